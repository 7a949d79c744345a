// A scripted bench run of the park's carousel through the real walkers
// (object list 1, the children, the enemies), their type entries and the
// object mover, with stand-in records and a true quarter-wave cosine table:
// the spawner holds the camera and puts out three ring children, each puts
// out two orbiters; the stand-in police car's stop signal starts the show;
// the orbiters leave the ring one at a time (order 2 of a ring first, no
// more than two out with the one-player limit of 1), land, aim and the
// first one charges at the stand-in player. Two runs give the same board-state hash in every
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/enemies/park_enemies.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/banked_enemy_bench.h"
#include "tests/game/enemies/park_records.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace park_records;

constexpr int run_frames = 900;
constexpr int signal_frame = 120;
constexpr uint16_t spawner_x = 100;   // 164 after its set-up
constexpr uint16_t spawner_y = 150;

void place_run_records()
{
    std::vector<uint8_t> cosines;
    for (int i = 0; i < 64; ++i) cosines.push_back(static_cast<uint8_t>(std::lround(255 * std::cos(i * 3.14159265358979 / 128))));
    place(cosines);
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x0F), {bank});   // object_list_1_banks
    place_fixed(static_cast<uint16_t>(0xF54C + 0x1E), {bank});   // child_object_banks
    place_fixed(static_cast<uint16_t>(0xF54C + 0x0B), {bank});
    place_fixed(static_cast<uint16_t>(0xF387 + 0x1A), {bank});   // enemy_banks
}

struct Orbiter {
    uint16_t record;
    std::vector<uint8_t> states;
};

struct RunRecord {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> spawner_states;
    std::vector<uint8_t> camera_locks;
    std::vector<uint8_t> children_alive;     // live ring children
    std::vector<uint8_t> enemies_alive;      // live orbiters
    std::vector<int> left_ring;              // live orbiters that have left the ring
    std::vector<std::vector<uint8_t>> states;   // each enemy slot's state
    std::vector<std::vector<uint8_t>> steps;
    std::vector<std::vector<uint16_t>> x_speeds;
    std::vector<uint8_t> orders;             // each enemy slot's leaving order
    std::vector<uint8_t> spawner_out;        // spawner's orbiters_out
};

RunRecord run_carousel()
{
    banked_enemy_bench::reset(bank, place_run_records);
    uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x0F}, {object::x, spawner_x},
                                                     {object::y, spawner_y}});
    board_write(board_address::police_car_stopped, 0);
    ram_byte(ram::camera_locks) = 0;
    set_ram_word(ram::random_word, 0x5A3C);
    RunRecord record;
    int frame = 0;
    step_frames(run_frames, [&] {
        if (frame == signal_frame) board_write(board_address::police_car_stopped, 1);
        advance_random_word();
        walk_object_list_1();
        walk_child_objects();
        walk_enemy_objects();
        stage_object_bench::step_stand_in_animations();
        move_objects_and_sprites();

        record.hashes.push_back(board_state_hash());
        record.spawner_states.push_back(field_byte(spawner, object::state));
        record.camera_locks.push_back(ram_byte(ram::camera_locks));
        record.spawner_out.push_back(field_byte(spawner, park_orbit::orbiters_out));
        uint8_t children = 0, enemies = 0;
        for (uint16_t n = 0; n < object_slots::child_count; ++n)
            if (field_byte(object_at_slot(child_slot(n)), object::type) == 0x1E &&
                field_byte(object_at_slot(child_slot(n)), object::flags) != 0)
                ++children;
        std::vector<uint8_t> states, steps;
        std::vector<uint16_t> x_speeds;
        int off = 0;
        for (uint16_t n = 0; n < object_slots::enemy_count; ++n) {
            uint16_t enemy = object_at_slot(enemy_slot(n));
            if (field_byte(enemy, object::flags) != 0) ++enemies;
            states.push_back(field_byte(enemy, object::state));
            steps.push_back(field_byte(enemy, object::step));
            x_speeds.push_back(field_word(enemy, object::x_speed));
            if (field_byte(enemy, object::flags) != 0 && field_byte(enemy, object::state) >= 5) ++off;
        }
        record.children_alive.push_back(children);
        record.enemies_alive.push_back(enemies);
        record.left_ring.push_back(off);
        record.states.push_back(states);
        record.steps.push_back(steps);
        record.x_speeds.push_back(x_speeds);
        ++frame;
    });
    for (uint16_t n = 0; n < object_slots::enemy_count; ++n)
        record.orders.push_back(field_byte(object_at_slot(enemy_slot(n)), park_orbit::order));
    return record;
}

// The first frame at which enemy slot n is in `state`, or the run's length.
size_t first_in_state(const RunRecord& r, size_t n, uint8_t state)
{
    for (size_t f = 0; f < r.states.size(); ++f)
        if (r.states[f][n] == state) return f;
    return r.states.size();
}

TEST(ParkCarouselRun, TheOrbitersLeaveOneByOneAfterTheSignalAndTheFirstChargesThePlayer)
{
    RunRecord first = run_carousel();
    RunRecord second = run_carousel();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // Frame 0 sets the spawner up; from frame 1 it holds the camera (its x
    // 164 is below 224): the release's count and the entry's, two a frame,
    // wrapping from 0.
    EXPECT_EQ(first.camera_locks[0], 0xFF) << "the entry's count on the set-up frame";
    EXPECT_EQ(first.spawner_states[0], 1);
    // With no enemy running the spawner releases at once: three ring
    // children, each with two orbiters, and it waits for the signal.
    EXPECT_EQ(first.spawner_states[1], 2);
    EXPECT_EQ(first.children_alive[1], 3);
    for (int f = 3; f < signal_frame; ++f) {
        ASSERT_EQ(first.enemies_alive[f], 6) << f;
        ASSERT_EQ(first.spawner_states[f], 2) << f;
        for (size_t n = 0; n < 6; ++n) ASSERT_LT(first.states[f][n], 5) << "nobody leaves before the signal: " << f;
    }
    // The signal: 64 frames' wait, then state 4 (orbiters are not counted
    // as running enemies) and at once 5.
    EXPECT_EQ(first.spawner_states[signal_frame], 3);
    EXPECT_EQ(first.spawner_states[signal_frame + 63], 3);
    EXPECT_EQ(first.spawner_states[signal_frame + 64], 4);
    EXPECT_EQ(first.spawner_states[signal_frame + 65], 5);

    // Orbiters leave (state 5) only after the ring children's 64 extra orbit
    // steps. The spawner counts each one out; with the limit 1 exceeded
    // (two out) nobody else leaves.
    size_t first_leave = first.states.size();
    for (size_t n = 0; n < 6; ++n) first_leave = std::min(first_leave, first_in_state(first, n, 5));
    ASSERT_LT(first_leave, first.states.size());
    EXPECT_GT(first_leave, static_cast<size_t>(signal_frame + 64));
    for (size_t f = 0; f < first.left_ring.size(); ++f) {
        ASSERT_LE(first.left_ring[f], 2) << f;
        ASSERT_EQ(first.spawner_out[f], first.left_ring[f]) << f;
    }

    // The first to leave is an order-2 orbiter; it rises 32 frames and
    // falls as many, lands (state 6), aims for 64 frames and charges: state
    // 8, step 3, at x speed 0x300 either way.
    size_t leaver = 0;
    for (size_t n = 0; n < 6; ++n)
        if (first.states[first_leave][n] == 5) leaver = n;
    EXPECT_EQ(first.orders[leaver], 2);
    size_t landed = first_in_state(first, leaver, 6);
    ASSERT_LT(landed, first.states.size());
    EXPECT_GE(landed, first_leave + 60);
    EXPECT_LE(landed, first_leave + 70);
    size_t charging = first.states.size();
    for (size_t f = landed; f < first.states.size(); ++f)
        if (first.states[f][leaver] == 8 && first.steps[f][leaver] == 3) {
            charging = f;
            break;
        }
    ASSERT_LT(charging, first.states.size()) << "the first orbiter charges within the run";
    uint16_t speed = first.x_speeds[charging][leaver];
    EXPECT_TRUE(speed == 0x0300 || speed == 0xFD00) << std::hex << speed;
}

}  // namespace
