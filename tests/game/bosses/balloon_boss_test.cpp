// The stage 2 balloon and its projectiles: the entrance's timing and zoom,
// the reactions to blows, the close attack with its placeholder, the coming
// forward to throw, the series of throws and the projectiles' spread and
// sway, the swoop's fall, the arena limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bosses/balloon_boss.h"
#include "game/bosses/boss_fields.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/balloon_data.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {
namespace balloon_boss_test {

using namespace balloon;

// The record behind enemy_slot(0). The tests place the balloon through the slot and read it
// through this address, so the two must go on naming the same object.
constexpr uint16_t balloon_record = object_slots::enemy_objects;
using boss_fixture::player_1;

// Bench for the balloon's update and its single steps. A test places the record, player 1 and the
// random byte, runs frames or calls one step directly, then reads the record back. Tests with a
// table of cases call SetUp themselves before a case, because the framework runs it once for the
// whole test and sounds, slots and speeds would otherwise carry over.
struct Balloon : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(balloon_data::place_balloon_data);
        select_rom_bank(balloon_data::bank);
        ram_byte(ram::players) = 1;
        board_write(board_address::enemy_player_count, 1);
        set_ram_word(ram::camera_x, 1900);   // x 68..435 is the arena
        // Against the chasing balloon at x 200, y 130 this is 50 to the left but with a y
        // difference of 130 - 140 = -10. That is outside the close attack's 0 to 16, so a test
        // that wants the attack moves the player first.
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 150}, {object::y, 140}, {object::shadow, 0x30}});
    }

    // The state is read afresh from the record, so a state set in one frame is acted on in the
    // next. The counter goes up after the update: a test that sets it to 0 has its first frame see
    // 0.
    static void frame()
    {
        zibbo_balloon_update(balloon_record, field_byte(balloon_record, object::state));
        ram_byte(ram::frame_counter_low) += 1;
    }

    // Timed steps are tested by running one frame less than their length, checking that nothing
    // has changed yet, and then running the last frame alone.
    static void frames(int count)
    {
        for (int n = 0; n < count; ++n) frame();
    }

    // These two return copies for checking; writes go through field_byte, set_field_word or
    // set_object_fields.
    static uint8_t byte(uint16_t offset) { return field_byte(balloon_record, offset); }
    static uint16_t word(uint16_t offset) { return field_word(balloon_record, offset); }

    // A blow of `kind` by player 1 as the collision pass marks it.
    static void hit(uint8_t kind)
    {
        // The flag is added with an or, so that the state's own flags, such as hittable, stay as
        // the balloon had them. The blow takes effect when the update or zibbo_balloon_take_hit
        // runs next.
        field_byte(balloon_record, object::flags) |= object_flag::hit;
        field_byte(balloon_record, object::hit_received) = kind;
        set_field_word(balloon_record, object::attacker, player_1);
    }

    // Chasing at x 200, y 130, height 32, vitality 100, player 1 its target.
    static void place_chasing(std::initializer_list<ObjectField> more = {})
    {
        // vitality and close_attack_vitality start equal, so no loss counts toward a close attack
        // unless a test makes them differ.
        place_object(enemy_slot(0), {{object::flags, 0xD8}, {object::type, 0x05}, {object::state, 1}, {object::x, 200},
                                     {object::y, 130}, {object::z, 32}, {object::vitality, 100},
                                     {close_attack_vitality, 100}, {object::animation, 1}});
        field_byte(balloon_record, retarget_counter) = 10;
        // The extra fields go in after the common ones and so override them, as a case with its
        // own state or vitality needs. The target is written last and stays player 1 whatever is
        // passed.
        set_object_fields(balloon_record, more);
        set_field_word(balloon_record, boss::target, player_1);
    }
};

// ---- The entrance -----------------------------------------------------------

TEST_F(Balloon, EntranceRisesBacksAwayComesBackDropsAndLifts)
{
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x05}});
    // A segment kind of 1 holds the balloon back: it sets camera_wait and stays in action 0. The
    // entrance begins on the first frame that finds the kind at 0.
    ram_byte(ram::camera_segment_kind) = 1;
    set_ram_word(ram::camera_y, 40);
    frame();
    EXPECT_EQ(byte(camera_wait), 1);
    EXPECT_EQ(byte(object::flags), 4 | object_flag::zoomed);
    EXPECT_EQ(byte(object::action), 0);

    ram_byte(ram::camera_segment_kind) = 0;
    // The request is checked as a rise of one, so the value from before the frame has to be kept.
    uint8_t music = ram_byte(ram::music_change_request);
    frame();
    EXPECT_EQ(byte(object::flags), 0x98);
    EXPECT_EQ(byte(camera_wait), 0);
    EXPECT_EQ(word(object::x), 192);
    EXPECT_EQ(word(object::y), 296);
    // As a signed word 0xFFC0 is -64, so the balloon starts below the floor. Speeds hold whole
    // units in the high byte and a fraction in the low one: 0x0100 is one unit a frame.
    EXPECT_EQ(word(object::z), 0xFFC0);
    EXPECT_EQ(word(object::z_speed), 0x0100);
    EXPECT_EQ(byte(object::zoom_x), 0x60);
    EXPECT_EQ(byte(object::vitality), 160);
    EXPECT_EQ(byte(object::step), 128);
    EXPECT_EQ(ram_byte(ram::music_change_request), music + 1);

    // 128 frames of rising.
    frames(127);
    // The step count was set to 128 on the frame that placed the balloon, so 127 more frames leave
    // one to go and the next frame makes the change.
    EXPECT_EQ(byte(object::action), 1);
    frame();
    EXPECT_EQ(byte(object::action), 2);
    EXPECT_EQ(word(object::y_speed), 0xFF80);
    EXPECT_EQ(word(object::z_speed), 0);
    EXPECT_EQ(byte(object::facing), 0);
    EXPECT_EQ(byte(object::step), 192);
    EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x7900);

    // 192 frames backing away: 191 counted, of which 48 have bits 0-1 clear.
    ram_byte(ram::frame_counter_low) = 0;
    // The frames see counts 0 to 190, and the multiples of 4 among them, 0 to 188, are 48. The
    // zoom goes from 0x60 = 96 down to 48 = 0x30, where the way back begins.
    frames(191);
    EXPECT_EQ(byte(object::action), 2);
    EXPECT_EQ(byte(object::zoom_x), 0x60 - 48);
    EXPECT_EQ(byte(object::zoom_y), 0x60 - 48);
    frame();
    EXPECT_EQ(byte(object::action), 3);
    EXPECT_EQ(word(object::y_speed), 0x0080);
    EXPECT_EQ(byte(object::step), 80);

    // 80 coming back: frames 192-270 of the count, 20 of them second frames.
    frames(79);
    EXPECT_EQ(byte(object::zoom_x), 0x30 + 20);
    frame();
    EXPECT_EQ(byte(object::action), 4);
    // Counting had brought the zoom to 48 + 20 = 68, so the 0x40 = 64 found here is set outright
    // on the last frame and is not one more step.
    EXPECT_EQ(byte(object::zoom_x), 0x40);
    EXPECT_EQ(byte(object::zoom_y), 0x40);
    EXPECT_EQ(word(object::y_speed), 0);

    // The drop: landing on the floor.
    set_object_fields(balloon_record, {{object::z, 0}, {object::z_speed, 0xFE00}});
    frame();
    EXPECT_EQ(byte(object::action), 5);
    EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
    EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x6500);
    // The damage field holds the hit box number plus one; the checks for boxes 2, 3 and 4 further
    // down expect 3, 4 and 5 in the same way.
    EXPECT_EQ(byte(object::damage), 2);   // hit box 1

    // The lift to height 32, not hittable on the way.
    frame();
    EXPECT_EQ(byte(lift_step), 1);
    EXPECT_EQ(byte(object::flags) & (object_flag::hittable | object_flag::invulnerable), 0);
    EXPECT_EQ(word(object::z_speed), 0x0080);
    // 31 is still short of the goal, so the state stays 0. From 33 the height is put back to
    // exactly 32, so an overshoot does not stay in the record.
    set_object_fields(balloon_record, {{object::z, 31}});
    frame();
    EXPECT_EQ(byte(object::state), 0);
    set_object_fields(balloon_record, {{object::z, 33}});
    frame();
    EXPECT_EQ(byte(object::state), 1);
    EXPECT_EQ(word(object::z), 32);
    EXPECT_EQ(word(object::z_speed), 0);
    EXPECT_NE(byte(object::flags) & object_flag::hittable, 0);
    // An animation started by the code reads as its number with bit 7 set: 0x81 is animation 1,
    // and 0x8A further down is animation 10.
    EXPECT_EQ(byte(object::animation), 0x81);
    // The test never wrote a target, so the entrance itself must have chosen one by the time the
    // chase starts.
    EXPECT_EQ(word(boss::target), player_1);
}

// ---- Blows ------------------------------------------------------------------

TEST_F(Balloon, BlowsWobbleThrowOrFlyOffByCounterChanceAndVitality)
{
    struct Case {
        const char* name;
        uint8_t kind;
        uint8_t counter;
        uint8_t random;
        uint8_t vitality;
        uint8_t state;
        uint8_t counter_after;
    };
    // A counter of 2 makes this the third blow: the counter returns to 0 and the random byte
    // decides, up to and including 0x80 for state 3, above it for 0xFE. Kind 19 gets that decision
    // at counter 0 or 1. At vitality 40 the result is 0xFE even with counter 0 and random 0, where
    // a healthier balloon would only wobble in state 0xFF.
    const Case cases[] = {
        {"below the limit", 1, 0, 0x00, 100, 0xFF, 1},
        {"at the limit, chance equal", 1, 2, 0x80, 100, 3, 0},
        {"at the limit, chance above", 1, 2, 0x81, 100, 0xFE, 0},
        {"kind 19 bypasses the counter", 19, 0, 0x10, 100, 3, 0},
        {"kind 19, chance above", 19, 1, 0xFF, 100, 0xFE, 0},
        {"at the beaten health", 1, 0, 0x00, 40, 0xFE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The odd x speed is there to be seen changing: the wobble must clear it, and the other
        // two reactions must replace it.
        place_chasing({{hit_counter, c.counter}, {object::vitality, c.vitality}, {object::x_speed, 0x0123}});
        ram_byte(ram::random_word) = c.random;
        ram_byte(ram::palette_request_kind) = 0;
        hit(c.kind);
        zibbo_balloon_take_hit(balloon_record);
        EXPECT_EQ(byte(object::state), c.state);
        EXPECT_EQ(byte(hit_counter), c.counter_after);
        EXPECT_EQ(byte(object::action), 0);
        EXPECT_EQ(byte(object::flags) & (object_flag::hittable | object_flag::invulnerable), 0);
        // The blow also writes to the attacker's record: its behaviour becomes 1 and held_object
        // takes the balloon's address. A change to the reaction has to keep both records in step.
        EXPECT_EQ(field_byte(player_1, object::behaviour), 1);
        EXPECT_EQ(field_word(player_1, player_field::held_object), balloon_record);
        EXPECT_EQ(boss_fixture::queued_sounds().front(), 0x6501);
        // No flash for a balloon sent off by its vitality.
        EXPECT_EQ(ram_byte(ram::palette_request_kind), c.vitality == 40 ? 0 : 2);
        if (c.state == 0xFF) {
            EXPECT_EQ(word(object::x_speed), 0);
        } else if (c.state == 3) {
            EXPECT_EQ(word(object::x_speed), 0x0600);   // x 200: toward the right
            EXPECT_EQ(word(object::y_speed), 0x0600);
            EXPECT_EQ(word(object::z_speed), 0x0600);
            EXPECT_EQ(byte(object::animation), 0x80);
        } else {
            EXPECT_EQ(word(object::z_speed), 0x0300);
            EXPECT_EQ(word(object::x_speed), 0x0600);   // the attacker at x 150 is on its left
        }
    }
}

TEST_F(Balloon, FlyOffIsBeatenAtHeight128OnlyAtTheBeatenHealth)
{
    // 40 is the highest vitality that counts as beaten and 41 the lowest that does not. Both
    // balloons stop at height 128, but the second keeps state 0xFE for one more frame and then
    // dives at -4 a frame in state 4.
    for (uint8_t vitality : {40, 41}) {
        SetUp();
        place_chasing({{object::state, 0xFE}, {object::z, 128}, {object::vitality, vitality}, {object::x_speed, 0x0600},
                       {object::z_speed, 0x0300}});
        set_field_word(balloon_record, object::attacker, player_1);
        frame();
        EXPECT_EQ(word(object::x_speed), 0);
        EXPECT_EQ(word(object::z_speed), 0);
        if (vitality == 40) {
            EXPECT_EQ(byte(object::state), 0xFD);
            EXPECT_EQ(byte(object::vitality), 0);
            EXPECT_EQ(byte(object::points), 0x30);
        } else {
            EXPECT_EQ(byte(object::state), 0xFE);
            EXPECT_EQ(byte(object::action), 1);
            frame();   // the swoop
            EXPECT_EQ(byte(object::state), 4);
            EXPECT_EQ(word(object::z_speed), 0xFC00);
        }
    }
    // Below 128 it goes on rising; outside x 64-383 its x speed turns.
    set_ram_word(ram::camera_x, 1700);
    place_chasing({{object::state, 0xFE}, {object::z, 127}, {object::x, 384}, {object::x_speed, 0x0600}});
    frame();
    EXPECT_EQ(byte(object::action), 0);
    EXPECT_EQ(word(object::x_speed), 0xFA00);
}

// ---- The close attack -------------------------------------------------------

TEST_F(Balloon, CloseAttackStartsWithin0To16BelowAnd16To64Beside)
{
    struct Case {
        int16_t dy;
        int16_t dx;
        bool starts;
    };
    // Both ends of each range count as inside: 0 and 16 for dy, 16 and 64 for dx on either side.
    // The failing rows lie one past an end, such as dy 17, dy -1 or dx 15, with the other distance
    // well within reach.
    const Case cases[] = {{0, 16, true},  {16, 64, true},  {16, -64, true}, {0, -16, true}, {17, 30, false},
                          {-1, 30, false}, {8, 15, false}, {8, -15, false}, {8, 65, false}, {8, -65, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << c.dy << " dx " << c.dx);
        SetUp();
        place_chasing();
        // The distances are balloon minus player, so the player is placed by subtracting: dx -64
        // puts it at x 264, and dy -1 puts it at y 131.
        set_object_fields(player_1, {{object::x, static_cast<uint16_t>(200 - c.dx)}, {object::y, static_cast<uint16_t>(130 - c.dy)}});
        // A random byte of 0 lets the chance pass, which leaves the distance alone to decide. The
        // next test uses 0xFF to shut the quick start off.
        ram_byte(ram::random_word) = 0;
        EXPECT_EQ(zibbo_balloon_quick_attack(balloon_record), c.starts);
        EXPECT_EQ(byte(object::state), c.starts ? 2 : 1);
        EXPECT_EQ(word(placeholder) != 0, c.starts);
    }
}

TEST_F(Balloon, CloseAttackPlaceholderServesTheStrikeAndIsFreedAtTheEndOrByABlow)
{
    place_chasing();
    // The distances are 200 - 160 = 40 and 130 - 120 = 10, both within reach.
    set_object_fields(player_1, {{object::x, 160}, {object::y, 120}});
    ram_byte(ram::random_word) = 0xFF;   // no quick start: 12 lost since the last attack starts it
    field_byte(balloon_record, close_attack_vitality) = 112;
    frame();
    // The balloon holds enemy slot 0, so the placeholder is expected in the next one. It takes
    // over the balloon's x and height.
    uint16_t record = object_at_slot(enemy_slot(1));
    ASSERT_EQ(word(placeholder), record);
    EXPECT_EQ(field_byte(record, object::type), 0x04);
    EXPECT_EQ(field_byte(record, object::flags), 4);
    EXPECT_EQ(field_word(record, object::x), 200);
    EXPECT_EQ(field_word(record, object::z), 32);
    // The mark moves down from 112 to the present vitality, so the same 12 points cannot set off
    // another attack. Because of the loss the wait is 0 frames; the second half of the test has
    // none and waits 32.
    EXPECT_EQ(byte(close_attack_vitality), 100);
    EXPECT_EQ(byte(object::step), 0);

    frame();   // the attack pose, no damage taken
    EXPECT_EQ(byte(object::action), 1);
    EXPECT_NE(byte(object::flags) & object_flag::invulnerable, 0);
    // The test writes the animation's flags itself instead of letting the frames play: 0x02 turns
    // the placeholder's strike on, and 0x01 ends it and starts the 32 frame recovery.
    field_byte(balloon_record, object::animation_flags) = 0x02;
    frame();
    EXPECT_NE(field_byte(record, object::flags) & object_flag::hittable, 0);
    EXPECT_EQ(field_byte(record, object::damage), 5);   // box 4
    EXPECT_EQ(byte(object::damage), 2);                 // box 1
    field_byte(balloon_record, object::animation_flags) = 0x01;
    frame();
    EXPECT_EQ(field_byte(record, object::flags) & object_flag::hittable, 0);
    EXPECT_EQ(byte(object::action), 2);
    EXPECT_EQ(byte(object::step), 32);
    // The placeholder stays taken for 31 frames of the recovery and is freed on the 32nd, together
    // with the return to the chase.
    frames(31);
    EXPECT_EQ(field_byte(record, object::flags), 4);
    frame();
    EXPECT_EQ(field_byte(record, object::flags), 0);
    EXPECT_EQ(word(placeholder), 0);
    EXPECT_EQ(byte(object::state), 1);

    // Without the loss the attack waits 32 frames; a blow frees the
    // placeholder before its reaction.
    SetUp();
    place_chasing();
    set_object_fields(player_1, {{object::x, 160}, {object::y, 120}});
    ram_byte(ram::random_word) = 0xFF;
    frame();
    EXPECT_EQ(byte(object::step), 32);
    // The address is kept before the blow, because placeholder reads 0 afterwards and the freed
    // record could no longer be found through it.
    record = word(placeholder);
    ASSERT_NE(record, 0);
    hit(1);
    frame();
    EXPECT_EQ(field_byte(record, object::flags), 0);
    EXPECT_EQ(word(placeholder), 0);
    EXPECT_EQ(byte(object::state), 0xFF);
}

TEST_F(Balloon, ATargetInTroubleMakesItWaitAndItResumesTheSwoopOnlyFromTheSwoop)
{
    place_chasing();
    // The balloon leaves its chase while its target is in state 0x85, keeps its own state in
    // kept_state and stands still. It looks at the target again each frame, so the wait has no
    // fixed length.
    set_object_fields(player_1, {{object::state, 0x85}});
    frame();
    EXPECT_EQ(byte(object::state), 5);
    EXPECT_EQ(byte(kept_state), 1);
    EXPECT_EQ(word(object::x_speed), 0);
    frame();
    EXPECT_EQ(byte(object::state), 5);
    set_object_fields(player_1, {{object::state, 0x01}});
    frame();
    EXPECT_EQ(byte(object::state), 1);
    EXPECT_EQ(byte(object::animation), 0x81);

    // Here the wait is entered with the swoop kept. The target is no longer in trouble, so one
    // frame brings back state 4, and kept_step returns as the action. Without that the swoop would
    // start again from its fall.
    place_chasing({{object::state, 5}, {kept_state, 4}, {kept_step, 1}});
    frame();
    EXPECT_EQ(byte(object::state), 4);
    EXPECT_EQ(byte(object::action), 1);
}

// ---- Throwing ---------------------------------------------------------------

TEST_F(Balloon, ComeForwardStopsFarFromX224AndArrivesAtZoom97)
{
    // 17 from x 224: the x speed stops at once; the zoom grows to 97.
    place_chasing({{object::state, 3}, {object::x, 241}, {object::x_speed, 0x0600}, {object::y, 400},
                   {object::y_speed, 0x0600}, {object::z, 56}, {object::z_speed, 0x0600}, {object::zoom_x, 95}});
    set_ram_word(ram::camera_y, 100);
    frame();
    EXPECT_EQ(word(object::x_speed), 0);
    EXPECT_EQ(word(object::y_speed), 0);
    EXPECT_EQ(word(object::z_speed), 0);
    EXPECT_EQ(byte(object::zoom_x), 96);
    EXPECT_EQ(byte(object::action), 0);
    frame();
    EXPECT_EQ(byte(object::zoom_x), 97);
    EXPECT_EQ(byte(object::action), 1);
    EXPECT_EQ(byte(object::step), 4);
    EXPECT_EQ(byte(object::flags) & object_flag::airborne, 0);
    EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x7900);

    // 16 away it keeps moving.
    place_chasing({{object::state, 3}, {object::x, 208}, {object::x_speed, 0x0600}, {object::zoom_x, 0x40}});
    frame();
    EXPECT_EQ(word(object::x_speed), 0x0600);
}

// Camera y 100: y 356 and beyond stops the y speed; above height 55 the z
// speed stops; the zoom grows by one a frame up to 97. Only with all three
// speeds 0 and the zoom at 97 or more does it take its place to throw.
TEST_F(Balloon, ComeForwardArrivesOnlyWithEverySpeedStoppedAndTheZoomAt97OrMore)
{
    struct Case {
        const char* name;
        uint8_t zoom;
        uint16_t y, z;
        uint8_t zoom_after;
        uint16_t y_speed_after, z_speed_after;
        bool arrives;
    };
    // The last two rows each miss arrival by one unit in a single field. The 0xC0 row guards the
    // comparison's type: as an unsigned byte it is 192 and past 97, but read as signed it would be
    // -64 and the zoom would grow.
    const Case cases[] = {
        {"zoom 96 grows to 97 and arrives", 96, 356, 56, 97, 0, 0, true},
        {"zoom 97 grows no more", 97, 356, 56, 97, 0, 0, true},
        {"zoom 0xC0 stays", 0xC0, 356, 56, 0xC0, 0, 0, true},
        {"at height 55 it still rises", 97, 356, 55, 97, 0, 0x0100, false},
        {"at y 355 it still comes down", 97, 355, 56, 97, 0x0100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        set_ram_word(ram::camera_y, 100);
        place_chasing({{object::state, 3}, {object::x, 224}, {object::y, c.y}, {object::y_speed, 0x0100}, {object::z, c.z},
                       {object::z_speed, 0x0100}, {object::zoom_x, c.zoom}, {object::zoom_y, c.zoom}});
        frame();
        EXPECT_EQ(byte(object::zoom_x), c.zoom_after);
        EXPECT_EQ(byte(object::zoom_y), c.zoom_after);
        EXPECT_EQ(word(object::y_speed), c.y_speed_after);
        EXPECT_EQ(word(object::z_speed), c.z_speed_after);
        EXPECT_EQ(byte(object::action), c.arrives ? 1 : 0);
        EXPECT_EQ(byte(object::flags) & object_flag::airborne, c.arrives ? 0 : object_flag::airborne);
        // The sounds are counted and not read with back(), since the queue may be empty when the
        // balloon has not arrived, and back() on an empty vector is undefined.
        std::vector<uint16_t> sounds = boss_fixture::queued_sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x7900), c.arrives ? 1 : 0);
        if (c.arrives) {
            EXPECT_EQ(byte(object::step), 4);
        }
    }
}

TEST_F(Balloon, ASeriesThrowsElevenAndFallsBackToChildrenThenEndsWhenBothListsAreFull)
{
    // A step of 1 runs out on the first frame, so the first throw comes at once. After it the step
    // is 4, which one frame and the three at the end of the loop use up.
    place_chasing({{object::state, 3}, {object::action, 1}, {object::step, 1}, {throw_count, 0}});
    ram_byte(ram::random_word) = 0;   // 4 frames apart
    std::vector<uint16_t> thrown;
    for (int n = 0; n < 11; ++n) {
        // The way is read before the frame, because it chooses the animation of this throw and the
        // update may move it on to the next one.
        uint8_t way = byte(throw_way);
        frame();
        EXPECT_EQ(byte(object::animation), 0x80 | (4 + way)) << n;
        EXPECT_EQ(byte(object::step), 4) << n;
        frames(3);
    }
    // 10 in list 1, the 11th a child.
    for (uint16_t i = 0; i < 10; ++i) {
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(i)), object::type), 0x31) << i;
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(i)), object::flags), 0xC8) << i;
    }
    EXPECT_EQ(field_byte(object_at_slot(child_slot(0)), object::type), 0x10);
    EXPECT_EQ(field_word(object_at_slot(child_slot(0)), thrower), balloon_record);
    frame();   // the 12th count throws nothing
    EXPECT_EQ(field_byte(object_at_slot(child_slot(1)), object::flags), 0);
    EXPECT_EQ(byte(object::action), 2);
    EXPECT_EQ(byte(object::animation), 0x80);

    // Both lists full: the series ends at the first throw, without a sound.
    SetUp();
    // A record with only its flags set already counts as taken, so nothing more is needed to fill
    // the ten slots of list 1 and the six child slots.
    for (uint16_t i = 0; i < 10; ++i) place_object(list_1_slot(i), {{object::flags, 0x80}});
    for (uint16_t i = 0; i < 6; ++i) place_object(child_slot(i), {{object::flags, 0x80}});
    place_chasing({{object::state, 3}, {object::action, 1}, {object::step, 1}});
    frame();
    EXPECT_EQ(byte(object::action), 2);
    // The count goes up even though no projectile found a slot.
    EXPECT_EQ(byte(throw_count), 1);
    for (uint16_t sound : boss_fixture::queued_sounds()) EXPECT_NE(sound, 0x2600);
}

TEST_F(Balloon, ThrowSpreadAndUpwardSpeedFollowTheRandomByte)
{
    struct Case {
        uint8_t r;
        uint16_t spread;
        uint16_t y_speed;
    };
    // y speed: -((entry r & 7 whole part, n + 1) << 8 | r).
    const Case cases[] = {{0x00, 0x0000, 0xFF00}, {0x7F, 0x00FE, 0xF781}, {0x80, 0xFE00, 0xFE80}, {0xFF, 0xFEFE, 0xF701}};
    for (const Case& c : cases) {
        for (uint8_t way : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "r " << int(c.r) << " way " << int(way));
            SetUp();
            place_chasing();
            ram_byte(ram::random_word) = c.r;
            EXPECT_EQ(zibbo_balloon_throw_projectile(balloon_record, way), 0);
            uint16_t projectile = object_at_slot(list_1_slot(0));
            // Ways 0 and 2 mirror each other at 2.5 units a frame, and way 1 has no sideways speed
            // of its own.
            uint16_t base = way == 0 ? 0x0280 : way == 2 ? 0xFD80 : 0;
            // The sum has to wrap to 16 bits as the record's word does: for way 2 and r 0xFF,
            // 0xFD80 + 0xFEFE is 0x1FC7E, and 0xFC7E is stored.
            EXPECT_EQ(field_word(projectile, object::x_speed), static_cast<uint16_t>(base + c.spread));
            EXPECT_EQ(field_word(projectile, object::y_speed), c.y_speed);
            EXPECT_EQ(field_word(projectile, object::z_speed), 0x0280);
            EXPECT_EQ(field_byte(projectile, object::animation), 0x88);
            EXPECT_EQ(field_byte(projectile, object::damage), 3);   // box 2
            EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x2600);
        }
    }
}

TEST_F(Balloon, ProjectilesSwayByTheirRecordAddressAndAHitOnTheLastDriftFrameWins)
{
    uint16_t first = object_at_slot(list_1_slot(0));
    uint16_t second = object_at_slot(list_1_slot(1));   // 0x52E0
    // The sway's direction comes from the record's address, so the expectations below hold only at
    // these two addresses. If the slots move, the test stops here and not at a puzzling speed.
    ASSERT_EQ(first, 0x5280);
    ASSERT_EQ(second, 0x52E0);
    for (uint16_t projectile : {first, second}) {
        place_object(list_1_slot(projectile == first ? 0 : 1),
                     {{object::flags, 0xC8}, {object::type, 0x31}, {object::state, 0}, {object::animation_flags, 1}});
    }
    ram_byte(ram::frame_counter_low) = 0;
    for (uint16_t projectile : {first, second}) zibbo_balloon_projectile_update(projectile, 0);
    EXPECT_EQ(field_word(first, object::x_speed), 0xFF80);   // (0 + 0x80) bit 5 clear
    EXPECT_EQ(field_word(second, object::x_speed), 0x0080);  // (0 + 0xE0) bit 5 set
    EXPECT_EQ(field_word(first, object::z_speed), 0xFFC0);
    EXPECT_EQ(field_byte(first, object::state), 1);
    EXPECT_EQ(field_byte(first, drift_counter), 31);
    EXPECT_EQ(field_byte(first, object::animation), 0x89);

    // The drift runs out: the pop, then the fall.
    set_object_fields(first, {{drift_counter, 1}, {object::animation_flags, 0}});
    zibbo_balloon_projectile_update(first, 1);
    EXPECT_EQ(field_byte(first, object::state), 2);
    EXPECT_EQ(field_byte(first, object::animation), 0x8B);
    EXPECT_EQ(boss_fixture::queued_sounds().back(), 0x6F00);

    // Struck on that frame instead: popped by the hit, no drift.
    size_t sounds = boss_fixture::queued_sounds().size();
    set_object_fields(second, {{drift_counter, 1}, {object::animation_flags, 0}, {object::flags, 0xE8}});
    zibbo_balloon_projectile_update(second, 1);
    EXPECT_EQ(field_byte(second, object::state), 0xFF);
    // The counter still at 1 shows that the hit is dealt with before the countdown. In the other
    // order the projectile would go on to state 2 and fall.
    EXPECT_EQ(field_byte(second, drift_counter), 1);
    EXPECT_EQ(field_word(second, object::x_speed), 0);
    EXPECT_EQ(field_byte(second, object::animation), 0x8B);
    EXPECT_EQ(field_byte(second, object::flags) & object_flag::hittable, 0);
    EXPECT_EQ(boss_fixture::queued_sounds().size(), sounds + 1);

    // Falling: animation 10, box 3; on the floor the second pop, then gone.
    set_object_fields(first, {{object::animation_flags, 1}, {object::x_speed, 0x0080}});
    zibbo_balloon_projectile_update(first, 2);
    EXPECT_EQ(field_byte(first, object::state), 3);
    EXPECT_EQ(field_byte(first, object::animation), 0x8A);
    EXPECT_EQ(field_byte(first, object::damage), 4);
    EXPECT_EQ(field_word(first, object::x_speed), 0);
    // Height 0 with a downward speed stands for reaching the floor. That pop leads to state 0xFF,
    // the same state as after a hit, and the update in that state frees the record by clearing its
    // flags.
    set_object_fields(first, {{object::z, 0}, {object::z_speed, 0xFF00}});
    zibbo_balloon_projectile_update(first, 3);
    EXPECT_EQ(field_byte(first, object::state), 0xFF);
    EXPECT_EQ(field_byte(first, object::animation), 0x8C);
    zibbo_balloon_projectile_update(first, 0xFF);
    EXPECT_EQ(field_byte(first, object::flags), 0);
}

// The swoop's fall keeps y at 144 or more (a signed word) every frame, and
// on landing stops and shakes the screen.
TEST_F(Balloon, TheSwoopKeepsYAt144OrMoreUntilItLands)
{
    struct Case {
        uint16_t y, z;
        uint16_t y_after;
        bool lands;
    };
    // 0xFFF0 must be compared as signed: unsigned it is 65520, well over 144, and would be left
    // alone. The last row shows that y is raised on the landing frame too, not just during the
    // fall.
    const Case cases[] = {
        {143, 32, 144, false}, {144, 32, 144, false}, {145, 32, 145, false},
        {0xFFF0, 32, 144, false},   // -16
        {100, 0, 144, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " z " << c.z);
        SetUp();
        place_chasing({{object::state, 4}, {object::action, 0}, {object::y, c.y}, {object::z, c.z}, {object::z_speed, 0xFF00},
                       {object::x_speed, 0x0200}, {object::y_speed, 0x0200}});
        ram_byte(ram::scroll_mode) = 0;
        // The step is called directly, without the rest of the update. A y of 145 stays 145
        // despite the y speed of 2, so what is seen is the limit alone and no movement.
        zibbo_balloon_swoop_land(balloon_record);
        EXPECT_EQ(word(object::y), c.y_after);
        EXPECT_EQ(byte(object::action), c.lands ? 1 : 0);
        EXPECT_EQ(word(object::x_speed), c.lands ? 0 : 0x0200);
        EXPECT_EQ(word(object::y_speed), c.lands ? 0 : 0x0200);
        EXPECT_EQ(ram_byte(ram::scroll_mode), c.lands ? 1 : 0);
    }
}

// ---- Limits -----------------------------------------------------------------

TEST_F(Balloon, TheYLimitIsOffInStates0And3AndTheXLimitKeepsWorld1904To2271)
{
    set_ram_word(ram::camera_y, 0);
    // y 100 moving up 4: next 96, at the limit.
    for (uint8_t state : {0, 3, 0xFF}) {
        // State 0xFF stands here for the states that have the limit. In states 0 and 3 the balloon
        // must pass it, as the entrance and the coming forward place it at y 296 and 356.
        SetUp();
        place_chasing({{object::state, state}, {object::y, 100}, {object::y_speed, 0xFC00}});
        zibbo_balloon_limit_y(balloon_record);
        EXPECT_EQ(word(object::y_speed), state == 0xFF ? 0 : 0xFC00) << int(state);
    }
    // The limit looks at where the speed would take the balloon: 100 - 3 = 97 is allowed, while
    // 100 - 4 = 96 was stopped above. Only the speed is cleared; the position is not corrected.
    place_chasing({{object::y, 100}, {object::y_speed, 0xFD00}});
    zibbo_balloon_limit_y(balloon_record);
    EXPECT_EQ(word(object::y_speed), 0xFD00);   // 97 stays
    place_chasing({{object::y, 254}, {object::y_speed, 0x0200}});
    zibbo_balloon_limit_y(balloon_record);
    EXPECT_EQ(word(object::y_speed), 0);        // 256

    // camera x 1900: screen x 4..371 is world 1904..2271.
    struct Case {
        uint16_t x;
        uint16_t speed;
        bool kept;
    };
    // Here the end positions themselves are allowed: 6 - 2 = 4 and 369 + 2 = 371 keep their speed,
    // while 3 and 372 lose it.
    const Case cases[] = {{6, 0xFE00, true}, {6, 0xFD00, false}, {369, 0x0200, true}, {369, 0x0300, false}};
    for (const Case& c : cases) {
        place_chasing({{object::x, c.x}, {object::x_speed, c.speed}});
        zibbo_balloon_limit_x(balloon_record);
        EXPECT_EQ(word(object::x_speed), c.kept ? c.speed : 0) << c.x << " " << c.speed;
    }
}

TEST_F(Balloon, WobbleWidensNarrowsStretchesAndResumesTheChase)
{
    place_chasing({{object::state, 0xFF}, {object::zoom_x, 0x40}, {object::zoom_y, 0x40}});
    int count = 0;
    uint8_t widest = 0;
    uint8_t tallest = 0;
    // The cap of 100 frames turns a wobble that never ends into a failed check of the count and
    // not a test that hangs.
    while (byte(object::state) == 0xFF && count < 100) {
        frame();
        ++count;
        // The peaks are gathered frame by frame, because both zooms are back at 0x40 when the
        // wobble ends and the final values would not show that it took place.
        widest = std::max(widest, byte(object::zoom_x));
        tallest = std::max(tallest, byte(object::zoom_y));
    }
    // 8 widening (+1 step), 8 narrowing (+1), 8 stretching (+1), 8 back (+1), resume.
    EXPECT_EQ(count, 37);
    EXPECT_EQ(widest, 96);
    EXPECT_EQ(tallest, 96);
    EXPECT_EQ(byte(object::zoom_x), 0x40);
    EXPECT_EQ(byte(object::zoom_y), 0x40);
    EXPECT_EQ(byte(object::state), 1);
}

}  // namespace balloon_boss_test
}  // namespace
