// The object engine's screen tests over every x: with both side widths 0
// each routine keeps exactly the board's own bounds (the arcade program's
// tests, x - lo taken as an unsigned 16-bit value), and with widths set
// its bounds move out by them, x + L - lo against L + R + the span.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/objects/object_routines.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

constexpr uint8_t selects_nothing = 0x40;   // a state past every entry's table

uint16_t no_release(uint16_t, uint16_t value)
{
    return value;
}

struct ArcadeScreenTests : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        fill_floor_map(0x00);
        game_bench_load_tables();
        game_hooks = game_routines;
        game_hooks.release_offscreen = no_release;
        set_widths(0, 0);
    }
    void TearDown() override
    {
        game_hooks = game_routines;
        set_widths(0, 0);
    }
    static void set_widths(int32_t left, int32_t right)
    {
        wide_object_left = left;
        wide_object_right = right;
    }
};

// x + L - lo (unsigned 16-bit) below L + R + span.
bool within(uint16_t x, uint16_t lo, uint16_t span, int32_t left, int32_t right)
{
    return static_cast<uint16_t>(x + left - lo) < static_cast<uint16_t>(left + right + span);
}

TEST_F(ArcadeScreenTests, ListEntriesFreeOutsideTheirOwnBounds)
{
    struct Case {
        const char* name;
        void (*entry)(uint16_t object, uint8_t state);
        uint8_t type, state;   // the record's type and state bytes
        uint16_t lo, span;     // kept while x - lo < span
    };
    const Case cases[] = {
        {"list_1_1c_entry in state 7", list_1_1c_entry, 0x1C, 7, 0, 448},
        {"list_1_28_entry", list_1_28_entry, 0x28, 0, 16, 416},
        {"list_1_72_entry", list_1_72_entry, 0x72, 0, 64, 448},
        {"list_1_30_entry", list_1_30_entry, 0x30, 0, 64, 400},
        {"child_02_entry", child_02_entry, 0x02, 0, 0, 448},
        {"list_1_7a_entry", list_1_7a_entry, 0x7A, 0, 16, 432},
        {"list_1_11_entry", list_1_11_entry, 0x11, 0, 0, 496},
        {"list_1_0f_entry", list_1_0f_entry, 0x0F, 0, 0, 480},
        {"list_1_08_entry", list_1_08_entry, 0x08, 0, 0, 448},
    };
    const struct {
        int32_t left, right;
    } widths[] = {{0, 0}, {48, 88}, {88, 0}};
    for (const Case& c : cases) {
        for (const auto& w : widths) {
            SCOPED_TRACE(testing::Message() << c.name << " sides " << w.left << " " << w.right);
            set_widths(w.left, w.right);
            auto kept = [&c](uint16_t x) {
                uint16_t object = place_object(list_1_slot(3), {{object::flags, 0xC0}, {object::type, c.type},
                                                                {object::state, c.state}, {object::x, x}});
                c.entry(object, selects_nothing);
                return field_byte(object, object::flags) != 0;
            };
            auto bounds = [&c, &w](uint16_t x) { return within(x, c.lo, c.span, w.left, w.right); };
            EXPECT_TRUE(x_sweep_differences(kept, bounds).empty());
        }
    }
}

TEST_F(ArcadeScreenTests, TheGamesFormsOfTheHookedTestsKeepTheBoardsBounds)
{
    // The edition widens these through its hooks; the game's own forms test
    // the board's screen whatever the widths say.
    set_widths(48, 88);
    auto place = [](uint16_t x) {
        return place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::x, x}, {object::x_speed, 0x0300}});
    };
    struct Case {
        const char* name;
        bool (*kept)(uint16_t object);
        uint16_t lo, span;
    };
    const Case cases[] = {
        {"free_when_offscreen",
         [](uint16_t object) { return free_when_offscreen(object, 0) == 1 && field_byte(object, object::flags) != 0; },
         64, 384},
        {"within_wide_screen", [](uint16_t object) { return within_wide_screen(object) != 0; }, 80, 288},
        {"release_offscreen",
         [](uint16_t object) {
             release_offscreen(object, 0);
             return field_byte(object, object::flags) != 0;
         },
         0, 448},
        {"stop_at_screen_edge",
         [](uint16_t object) {
             stop_at_screen_edge(object);
             return field_word(object, object::x_speed) != 0;
         },
         16, 416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = [&](uint16_t x) { return c.kept(place(x)); };
        auto bounds = [&c](uint16_t x) { return within(x, c.lo, c.span, 0, 0); };
        EXPECT_TRUE(x_sweep_differences(kept, bounds).empty());
    }
}

}  // namespace
