// The stage 8 boss and his bombs: the refills, the grab timer, the
// entrance child, the first bar's walk, the run's start and the bombs
// after it, the aim at the end of a run, the dash, the retreat's jump, the
// hit reactions and the second bar's hit limit, the throws with a full
// child list, and the bombs' flight, waiting, bounces and bursts, on the
// stand-in data of stage_8_data.h.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/bosses/boss_fields.h"
#include "game/bosses/stage_8_boss.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/game/bosses/stage_8_data.h"

namespace {
namespace stage_8_boss_test {

using namespace stage_8_boss;

using boss_fixture::boss_record;
using boss_fixture::player_1;
constexpr uint16_t bomb = object_slots::child_objects;
using stage_8_data::bank;

bool sound_queued(uint16_t sound)
{
    std::vector<uint16_t> sounds = boss_fixture::queued_sounds();
    return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}

struct Stage8Boss : testing::Test {
    void SetUp() override { set_up_with(stage_8_data::place_stage_8_data); }

    // The bench on the stand-in data that `place` puts in.
    template <typename Place>
    static void set_up_with(Place place)
    {
        boss_fixture::reset_boss_bench(place);
        select_rom_bank(bank);
        ram_byte(ram::players) = 1;
        ram_byte(ram::playing) = 1;
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 200}});
    }

    // He stands at 200, 200 in the state that does nothing, on his first bar.
    static void place_boss(std::initializer_list<ObjectField> more)
    {
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x76}, {object::x, 200}, {object::y, 200},
                                     {object::vitality, 100}, {refills, 2}, {grab_mark, 128}, {boss::state_timer, 10}});
        set_object_fields(boss_record, more);
    }

    static void hit(uint8_t kind)
    {
        field_byte(boss_record, object::flags) |= object_flag::hit;
        field_byte(boss_record, object::hit_received) = kind;
        set_field_word(boss_record, object::attacker, player_1);
    }

    static uint8_t state() { return field_byte(boss_record, boss::state_timer); }
    static uint8_t timer() { return field_byte(boss_record, boss::timer); }
};

TEST_F(Stage8Boss, VitalityOf72OrLessIsRefilledWhileRefillsRemain)
{
    struct Case {
        uint8_t refills, vitality, refills_after, vitality_after;
    };
    for (Case c : {Case{2, 72, 1, 128}, Case{2, 73, 2, 73}, Case{1, 10, 0, 128}, Case{0, 72, 0, 72}}) {
        place_boss({{refills, c.refills}, {object::vitality, c.vitality}});
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(field_byte(boss_record, refills), c.refills_after) << int(c.refills) << " " << int(c.vitality);
        EXPECT_EQ(field_byte(boss_record, object::vitality), c.vitality_after);
    }
    // His own random word steps each frame: 0 x 5 + 0x3711, then x 5 + 0x3711.
    EXPECT_EQ(field_word(boss_record, own_random), 0x3711);
    stage_8_boss_update(boss_record, 0);
    EXPECT_EQ(field_word(boss_record, own_random), (0x3711 * 5 + 0x3711) & 0xFFFF);
}

TEST_F(Stage8Boss, TheGrabWindUpIsShortUnlessHeLostMoreThan16SinceTheLastGrab)
{
    set_object_fields(player_1, {{object::x, 247}, {object::y, 215}});   // 47 and 15 away: in range
    struct Case {
        uint8_t vitality, timer, mark;
    };
    for (Case c : {Case{112, 20, 128}, Case{111, 10, 111}}) {
        place_boss({{object::vitality, c.vitality}, {boss::state_timer, 11}});
        stage_8_boss_grab_check(boss_record);
        EXPECT_EQ(state(), 29);
        EXPECT_EQ(field_byte(boss_record, object::animation), 0x80 + 29);
        EXPECT_EQ(timer(), c.timer) << int(c.vitality);
        EXPECT_EQ(field_byte(boss_record, grab_mark), c.mark);
    }
    // 48 away is out of range.
    set_object_fields(player_1, {{object::x, 248}});
    place_boss({{boss::state_timer, 11}, {boss::timer, 7}});
    stage_8_boss_grab_check(boss_record);
    EXPECT_EQ(state(), 11);
    EXPECT_EQ(timer(), 7);
}

TEST_F(Stage8Boss, TheAimAtTheEndOfARunTakesTheOffsetOfTheRandomSlot)
{
    // Slots 1 and 3 both choose player 1 (the only one present); slot 3's
    // record gives an offset of -128: the point 172, left of him at 250.
    struct Case {
        uint8_t random;
        bool left;
    };
    for (Case c : {Case{1, false}, Case{3, true}}) {
        place_boss({{object::x, 250}, {boss::state_timer, 13}, {run_count, 1}, {run_speed, 2}, {object::x_speed, 0x0200}});
        ram_byte(ram::random_word) = c.random;
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), 14);
        EXPECT_EQ(timer(), 40);
        EXPECT_EQ((field_word(boss_record, object::x_speed) & 0x8000) != 0, c.left) << int(c.random);
        EXPECT_EQ((field_byte(boss_record, object::facing) & 0x40) != 0, c.left);
    }
}

TEST_F(Stage8Boss, HitsAreLightOnTheFloorAndStrongInTheAirOrAboveKind18)
{
    struct Case {
        uint8_t kind;
        uint16_t z, z_speed;
        uint8_t state;
        uint16_t z_speed_after;
    };
    const Case cases[] = {
        {18, 0, 0, 21, 0},
        {18, 10, 2000, 22, 1024},   // held to 1024
        {19, 0, 2000, 22, 2000},
        {16, 0, 0, 10, 0},          // not a counted hit
    };
    for (const Case& c : cases) {
        place_boss({{object::z, c.z}, {object::z_speed, c.z_speed}, {object::x_speed, 0x0100}});
        hit(c.kind);
        stage_8_boss_react_to_hit(boss_record);
        EXPECT_EQ(state(), c.state) << int(c.kind) << " " << c.z;
        EXPECT_EQ(field_word(boss_record, object::z_speed), c.z_speed_after);
        if (c.state != 10) {
            EXPECT_EQ(field_word(boss_record, object::x_speed), 0);
        }
    }
    // Struck from behind (the player faces the way he does) he turns round.
    for (uint8_t player_facing : {0x00, 0x40}) {
        set_object_fields(player_1, {{object::facing, player_facing}});
        place_boss({{object::facing, 0x00}});
        hit(18);
        stage_8_boss_react_to_hit(boss_record);
        EXPECT_EQ(field_byte(boss_record, object::facing) & 0x40, player_facing == 0 ? 0x40 : 0);
    }
    // Beaten.
    place_boss({{object::vitality, 10}});
    hit(18);
    stage_8_boss_react_to_hit(boss_record);
    EXPECT_EQ(state(), 23);
    EXPECT_TRUE(sound_queued(0x7900));
}

TEST_F(Stage8Boss, OnTheSecondBarHitsAboveTheLimitGiveASpellOfInvulnerability)
{
    struct Case {
        uint8_t refills, tally, tally_after;
        bool invulnerable;
    };
    // The limit byte for one player is 2.
    for (Case c : {Case{1, 2, 0, true}, Case{1, 1, 2, false}, Case{2, 2, 2, false}}) {
        place_boss({{refills, c.refills}, {bar_tally, c.tally}, {boss::state_timer, 21}, {object::flags, 0x80},
                    {object::animation_flags, 1}});
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), 9);
        EXPECT_EQ(field_byte(boss_record, bar_tally), c.tally_after) << int(c.refills) << " " << int(c.tally);
        EXPECT_EQ(field_byte(boss_record, object::flags), c.invulnerable ? 0xC4 : 0xC0);
        if (c.invulnerable) {
            EXPECT_EQ(field_byte(boss_record, bar_count), 60);
        }
    }
}

TEST_F(Stage8Boss, OnTheFirstBarAWalksEndIsAThrowAndUpToFourComeInARow)
{
    struct Case {
        uint8_t random;
        uint16_t x_speed;
        uint8_t tally;
        uint8_t state;
        uint16_t x_speed_after;
        uint8_t count_after, tally_after;
    };
    // The stop-throwing chance is -64: a random byte of 0x80 tries a grab
    // (no player in range) and counts no throw.
    const Case cases[] = {
        {0x10, 0x0000, 0, 11, 0x0000, 1, 1},
        {0x10, 0x00C1, 0, 12, 0x00C1, 1, 1},    // moving fast: the throw keeps the speed
        {0x10, 0x00C0, 0, 11, 0x0000, 1, 1},    // 192 is not fast
        {0xC8, 0x0100, 0, 11, 0x0000, 1, 1},    // above 192 he always stops
        {0x10, 0x0000, 3, 11, 0x0000, 86, 0},   // the fourth in a row: the next walk is a full one
        {0x80, 0x0000, 0, 11, 0x0000, 86, 0},
    };
    for (const Case& c : cases) {
        place_boss({{boss::state_timer, 9}, {bar_count, 1}, {bar_tally, c.tally}, {object::x_speed, c.x_speed}});
        ram_byte(ram::random_word) = c.random;
        stage_8_boss_update(boss_record, 0);
        SCOPED_TRACE(testing::Message() << int(c.random) << " " << c.x_speed << " " << int(c.tally));
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.x_speed_after);
        EXPECT_EQ(field_byte(boss_record, bar_count), c.count_after);
        EXPECT_EQ(field_byte(boss_record, bar_tally), c.tally_after);
    }
}

// On the first bar's walk every 121st frame looks for a player in a state of
// 0x80 or above, and finding one stops the walk (state 19).
TEST_F(Stage8Boss, OnTheFirstBarsWalkEvery121stFrameAPlayerInTroubleStopsIt)
{
    struct Case {
        uint8_t frames, player_state;
        uint8_t state, frames_after;
    };
    for (Case c : {Case{120, 0x81, 19, 0}, Case{119, 0x81, 9, 120}, Case{120, 0x01, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.frames) << " " << int(c.player_state));
        SetUp();
        set_object_fields(player_1, {{object::state, c.player_state}});
        place_boss({{boss::state_timer, 9}, {boss::timer, 50}, {bar_count, 50}, {special_check, c.frames}});
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(field_byte(boss_record, special_check), c.frames_after);
        EXPECT_EQ(field_byte(boss_record, walks_cut_short), c.state == 19 ? 1 : 0);
        EXPECT_EQ(sound_queued(0x7900), c.state == 19);
    }
}

// The entrance's states 3 and 4 each last one frame and make the entrance
// child with its sound, but for state 3 when its timer runs out.
TEST_F(Stage8Boss, TheEntranceMakesItsChildInStates3And4ButWhenState3sTimerRunsOut)
{
    struct Case {
        uint8_t state, timer;
        bool made;
    };
    for (Case c : {Case{3, 2, true}, Case{3, 1, false}, Case{4, 1, true}, Case{4, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " timer " << int(c.timer));
        SetUp();
        place_boss({{boss::state_timer, c.state}, {boss::timer, c.timer}, {object::flags, 0x80}});
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), c.state + 1);
        uint16_t child = object_at_slot(child_slot(0));
        EXPECT_EQ(field_byte(child, object::flags) != 0 && field_byte(child, object::type) == 0x04, c.made);
        EXPECT_EQ(sound_queued(0x3F34), c.made);
    }
}

// Wherever his run ends, the run is started from state 9 with his speeds
// 0, so the floor cell "ahead" is the one he stands on: a wall there turns
// the run's random direction round. The run speed here is 9, so the walk's
// own look ahead (9 to either side) finds no wall. The x speed's low byte
// is the low byte of that cell's address: row 21, column 17, 0x4551.
TEST_F(Stage8Boss, TheRunStartsAgainstItsRandomDirectionOnAWallCell)
{
    struct Case {
        uint8_t random;
        bool wall;
        uint8_t speed;
    };
    for (Case c : {Case{0x00, false, 9}, Case{0x00, true, 0xF7}, Case{0x80, false, 0xF7}, Case{0x80, true, 9}}) {
        SCOPED_TRACE(testing::Message() << "random " << int(c.random) << " wall " << c.wall);
        set_up_with([] {
            stage_8_data::place_stage_8_data();
            stage_8_data::place_for_players(0x7AAD, 9);   // run speeds
        });
        ram_byte(floor_cell_address(21, 17)) = c.wall ? 0x80 : 0x00;
        place_boss({{refills, 1}, {boss::state_timer, 9}, {object::x, 204}});
        ram_byte(ram::random_word) = c.random;
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), 13);
        EXPECT_EQ(field_byte(boss_record, run_speed), c.speed);
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.speed << 8 | 0x51);
        EXPECT_EQ(field_byte(boss_record, run_count), 127);
    }
}

// After a run (state 14): one bomb on frames whose low two bits are 0 when
// the run's marked frames came to a multiple of 4; at the end of the timer
// back to state 9.
TEST_F(Stage8Boss, AfterARunABombEveryFourthFrameWhenTheMarksCameToAMultipleOf4)
{
    struct Case {
        uint8_t marks, frame, timer;
        bool bomb;
        uint8_t state;
    };
    const Case cases[] = {
        {4, 4, 40, true, 14},  {4, 5, 40, false, 14}, {4, 6, 40, false, 14}, {4, 7, 40, false, 14},
        {5, 4, 40, false, 14}, {6, 4, 40, false, 14}, {0, 0, 40, true, 14},  {4, 4, 1, true, 9},
        {4, 5, 2, false, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marks " << int(c.marks) << " frame " << int(c.frame) << " timer " << int(c.timer));
        SetUp();
        place_boss({{boss::state_timer, 14}, {boss::timer, c.timer}, {run_marks, c.marks}, {refills, 1}});
        ram_byte(ram::frame_counter_low) = c.frame;
        stage_8_boss_update(boss_record, 0);
        uint16_t child = object_at_slot(child_slot(0));
        EXPECT_EQ(field_byte(child, object::type) == 0x1D, c.bomb);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(timer(), c.state == 9 ? 90 : c.timer - 1);
    }
}

// The dash goes on while the speeds add up to 193 or more and its timer
// runs; below 193, or at the timer's end, back to state 9, stopped.
TEST_F(Stage8Boss, TheDashEndsBelowASpeedSumOf193OrWithItsTimer)
{
    struct Case {
        uint16_t x_speed, y_speed;
        uint8_t timer;
        uint8_t state;
    };
    const Case cases[] = {
        {0x0080, 0xFFC0, 60, 9},    // 128 + 64
        {0x0081, 0xFFC0, 60, 20},   // 129 + 64
        {0xFF7F, 0x0040, 60, 20},
        {0x0081, 0xFFC0, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_speed << " " << c.y_speed << " timer " << int(c.timer));
        place_boss({{boss::state_timer, 20}, {boss::timer, c.timer}, {refills, 0}, {object::x_speed, c.x_speed},
                    {object::y_speed, c.y_speed}});
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), c.state);
        EXPECT_NE(field_byte(boss_record, object::flags) & object_flag::airborne, 0);
        if (c.state == 20) {
            EXPECT_EQ(timer(), c.timer - 1);
            EXPECT_EQ(field_word(boss_record, object::x_speed), c.x_speed);
        } else {
            EXPECT_EQ(field_word(boss_record, object::x_speed), 0);
            EXPECT_EQ(field_word(boss_record, object::y_speed), 0);
            EXPECT_EQ(field_byte(boss_record, object::box_width), 0x14);   // standing
        }
    }
}

// Backing away (state 15, off the 64-frame ticks): he jumps when both his
// speeds are 0 or after more than five retreats; with either speed left he
// backs away from the player, here to the left.
TEST_F(Stage8Boss, BackingAwayHeJumpsWhenStoppedOrAfterMoreThanFiveRetreats)
{
    struct Case {
        uint16_t x_speed, y_speed;
        uint8_t tally;
        bool jumps;
    };
    const Case cases[] = {
        {0x0000, 0x0000, 0, true},  {0x0000, 0x0100, 0, false}, {0x0100, 0x0000, 0, false},
        {0x0100, 0x0000, 5, false}, {0x0100, 0x0000, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_speed << " " << c.y_speed << " tally " << int(c.tally));
        place_boss({{boss::state_timer, 15}, {refills, 0}, {run_count, 1}, {bar_tally, c.tally}, {bar_count, 7},
                    {object::x_speed, c.x_speed}, {object::y_speed, c.y_speed}});
        set_field_word(boss_record, retreat_from, player_1);
        ram_byte(ram::frame_counter_low) = 1;
        stage_8_boss_update(boss_record, 0);
        EXPECT_EQ(state(), c.jumps ? 16 : 15);
        EXPECT_EQ(field_byte(boss_record, run_count), 1);
        if (c.jumps) {
            EXPECT_EQ(field_word(boss_record, object::z_speed), 0x0900 - 0x60);   // launched, then a frame of falling
            EXPECT_EQ(field_word(boss_record, object::z), 1);
            EXPECT_NE(field_byte(boss_record, object::flags) & object_flag::airborne, 0);
            EXPECT_EQ(field_byte(boss_record, bar_tally), 0);
            EXPECT_EQ(field_byte(boss_record, bar_count), 0);
        } else {
            EXPECT_NE(field_word(boss_record, object::x_speed) & 0x8000, 0);   // away from the player on his right
            EXPECT_EQ(field_byte(boss_record, bar_tally), c.tally);
        }
    }
}

TEST_F(Stage8Boss, AGrabWindsUpStrikesTwiceAndReturns)
{
    set_object_fields(player_1, {{object::x, 240}});
    place_boss({{boss::state_timer, 29}, {boss::timer, 1}, {object::flags, 0xC4}});
    stage_8_boss_update(boss_record, 0);
    EXPECT_EQ(state(), 17);
    EXPECT_EQ(field_byte(boss_record, object::box_width), 0x20);   // the grab box
    EXPECT_EQ(field_byte(boss_record, object::flags), 0xC4);
    // The grab hurts on its marked frames.
    field_byte(boss_record, object::animation_flags) = 2;
    stage_8_boss_update(boss_record, 0);
    EXPECT_EQ(field_word(boss_record, object::damage), 0x040A);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0xC0);
    field_byte(boss_record, object::animation_flags) = 1;
    stage_8_boss_update(boss_record, 0);
    EXPECT_EQ(state(), 18);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0xC4);
    field_byte(boss_record, object::animation_flags) = 1;
    stage_8_boss_update(boss_record, 0);
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(field_byte(boss_record, object::box_width), 0x14);   // standing again
}

TEST_F(Stage8Boss, AThrowMakesItsBombsAndFromTheFloorOneObjectMore)
{
    struct Case {
        uint16_t x, y, z;
        bool child_list_full;
        uint8_t count, child_bombs, list_1_first, list_1_second;
    };
    const Case cases[] = {
        {200, 200, 0, false, 2, 2, 0x74, 0},
        {49, 145, 0, false, 1, 1, 0x74, 0},
        {48, 200, 0, false, 1, 1, 0, 0},     // too far left
        {416, 200, 0, false, 1, 1, 0, 0},    // too far right
        {200, 144, 0, false, 1, 1, 0, 0},    // not below 144
        {200, 200, 8, false, 1, 1, 0, 0},    // in the air
        {200, 200, 0, true, 3, 0, 0x71, 0},  // one bomb in object list 1 and no more
    };
    for (const Case& c : cases) {
        for (uint16_t n = 0; n < object_slots::child_count; ++n)
            place_object(child_slot(n), {{object::flags, c.child_list_full ? 0x80u : 0u}, {object::type, 0x30}});
        for (uint16_t n = 0; n < object_slots::list_1_count; ++n) place_object(list_1_slot(n), {});
        place_boss({{object::x, c.x}, {object::y, c.y}, {object::z, c.z}});
        stage_8_boss_throw_bombs(boss_record, c.count);
        int bombs = 0;
        for (uint16_t n = 0; n < object_slots::child_count; ++n) {
            uint16_t child = object_at_slot(child_slot(n));
            if (field_byte(child, object::type) != 0x1D) continue;
            ++bombs;
            EXPECT_EQ(field_word(child, object::parent), boss_record);
        }
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " " << c.child_list_full);
        EXPECT_EQ(bombs, c.child_bombs);
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(0)), object::type), c.list_1_first);
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(1)), object::flags), c.list_1_second);
    }
}

// ---- The bombs ---------------------------------------------------------------

struct Stage8Bombs : Stage8Boss {
    static void place_bomb(std::initializer_list<ObjectField> more)
    {
        place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x1D}, {object::x, 200}, {object::y, 200},
                                     {object::parent, boss_record}});
        set_object_fields(bomb, more);
    }

    static uint8_t bomb_state() { return field_byte(bomb, 0x2E); }
};

TEST_F(Stage8Bombs, BombsThrownAfterARunWait160FramesBeforeTheyBurst)
{
    place_boss({{boss::state_timer, 14}});
    place_bomb({});
    board_write_word(board_address::scene_event_object, 0);
    stage_8_boss_thrown_update(bomb, 0);
    EXPECT_EQ(bomb_state(), 3);
    EXPECT_EQ(field_byte(bomb, 0x2F), 160);
    EXPECT_EQ(field_byte(bomb, object::flags), 0x88);
    EXPECT_EQ(field_byte(bomb, object::kind), 0x9C);
    EXPECT_EQ(field_byte(bomb, object::animation), 0x89);
    EXPECT_EQ(field_byte(bomb, object::shadow), 2);
    EXPECT_EQ(board_read_word(board_address::scene_event_object), 0x3711);   // the bombs' random word stepped
    for (int frame = 1; frame < 160; ++frame) stage_8_boss_thrown_update(bomb, 0);
    EXPECT_EQ(bomb_state(), 3);
    stage_8_boss_thrown_update(bomb, 0);
    EXPECT_EQ(bomb_state(), 2);
    EXPECT_EQ(field_byte(bomb, object::animation), 0x8A);
    EXPECT_EQ(field_word(bomb, object::damage), 0x0405);
    EXPECT_EQ(field_byte(bomb, object::flags), 0xC0);
    EXPECT_EQ(field_byte(bomb, object::box_width), 0x18);
    EXPECT_TRUE(sound_queued(0x6F00));
    // The burst stops hurting on its marked frame and ends with its animation.
    field_byte(bomb, object::animation_flags) = 2;
    stage_8_boss_thrown_update(bomb, 0);
    EXPECT_EQ(field_byte(bomb, object::flags), 0x80);
    field_byte(bomb, object::animation_flags) = 1;
    stage_8_boss_thrown_update(bomb, 0);
    EXPECT_EQ(field_byte(bomb, object::flags), 0);
}

// In flight a bomb over a floor cell of 0xFF ahead stops in x and y; any
// other cell, a wall among them, lets it fly on.
TEST_F(Stage8Bombs, AFlyingBombStopsOverACellOf0xFFAhead)
{
    for (uint8_t cell : {0xFF, 0xFE, 0x80, 0x00}) {
        fill_floor_map(cell);
        place_boss({{boss::state_timer, 11}});
        place_bomb({{object::flags, 0x88}, {0x2E, 1}, {object::z, 30}, {object::z_speed, 0x0100}, {object::x_speed, 0x0100},
                    {object::y_speed, 0x0080}});
        stage_8_boss_thrown_update(bomb, 0);
        bool stops = cell == 0xFF;
        EXPECT_EQ(field_word(bomb, object::z_speed), 0x0100 - 24) << int(cell);
        EXPECT_EQ(field_word(bomb, object::x_speed), stops ? 0 : 0x0100) << int(cell);
        EXPECT_EQ(field_word(bomb, object::y_speed), stops ? 0 : 0x0080) << int(cell);
    }
}

TEST_F(Stage8Bombs, ALaunchAimsItsHeightSpeedAtTheTarget)
{
    struct Case {
        uint16_t player_x, player_y, z_speed;
        bool whistle;
    };
    // 2 x (|dy| + 2 |dx|); above 702 a sound.
    for (Case c : {Case{250, 210, 220, false}, Case{150, 190, 220, false}, Case{376, 200, 704, true}, Case{375, 200, 700, false}}) {
        SetUp();
        set_object_fields(player_1, {{object::x, c.player_x}, {object::y, c.player_y}});
        place_boss({{boss::state_timer, 11}});
        place_bomb({});
        stage_8_boss_thrown_update(bomb, 0);
        EXPECT_EQ(bomb_state(), 1);
        EXPECT_EQ(field_word(bomb, object::z_speed), c.z_speed) << c.player_x;
        EXPECT_EQ(sound_queued(0x0301), c.whistle) << c.player_x;
    }
}

TEST_F(Stage8Bombs, ALandingBombBurstsOrBounces)
{
    struct Case {
        uint8_t boss_state, refills, vitality, player_state;
        uint16_t random;
        bool bursts;
    };
    const Case cases[] = {
        {14, 2, 50, 0, 0, false},
        {14, 2, 0, 0, 0, true},         // he is beaten
        {14, 2, 50, 0x80, 0, true},     // a player in a special state
        {13, 1, 50, 0, 0x0000, true},   // second bar: 0x3711, bit 15 clear
        {13, 1, 50, 0, 0x2000, false},  // 0xA000 + 0x3711 = 0xD711
        {9, 2, 50, 0, 0, true},
        {9, 0, 50, 0, 0, true},
    };
    for (const Case& c : cases) {
        set_object_fields(player_1, {{object::state, c.player_state}});
        place_boss({{boss::state_timer, c.boss_state}, {refills, c.refills}, {object::vitality, c.vitality}});
        place_bomb({{object::flags, 0x88}, {0x2E, 1}, {object::z, 0xFFFF}, {object::x_speed, 0xFEFF}, {object::y_speed, 0x0101},
                    {object::z_speed, 0xFEFD}});
        board_write_word(board_address::scene_event_object, c.random);
        stage_8_boss_thrown_update(bomb, 0);
        SCOPED_TRACE(testing::Message() << int(c.boss_state) << " " << int(c.refills) << " " << c.random);
        EXPECT_EQ(field_word(bomb, object::z), 0);
        if (c.bursts) {
            EXPECT_EQ(bomb_state(), 2);
            EXPECT_EQ(field_word(bomb, object::x_speed), 0);
            EXPECT_EQ(field_word(bomb, object::z_speed), 0);
        } else {
            // 3 x -0x0101 = -0x0303, >> 2 = -0x00C1; 3 x 0x0101 >> 2 = 0x00C0;
            // -(-0x0103 >> 1) = 0x0082.
            EXPECT_EQ(bomb_state(), 1);
            EXPECT_EQ(field_word(bomb, object::x_speed), 0xFF3F);
            EXPECT_EQ(field_word(bomb, object::y_speed), 0x00C0);
            EXPECT_EQ(field_word(bomb, object::z_speed), 0x0082);
        }
        if (c.refills == 1) {
            EXPECT_EQ(board_read_word(board_address::scene_event_object), (c.random * 5 + 0x3711) & 0xFFFF);
        }
    }
    // In the air it falls by 24 a frame.
    place_boss({{boss::state_timer, 14}});
    place_bomb({{object::flags, 0x88}, {0x2E, 1}, {object::z, 30}, {object::z_speed, 0x0100}, {object::x_speed, 0x0100}});
    stage_8_boss_thrown_update(bomb, 0);
    EXPECT_EQ(field_word(bomb, object::z_speed), 0x0100 - 24);
    EXPECT_EQ(field_word(bomb, object::x_speed), 0x0100);
}

}  // namespace stage_8_boss_test
}  // namespace
