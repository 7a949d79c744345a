// Team moves: pairing, the box width, the leader's wait for a press, the
// countdown's start and end, standing, steering, jumping and falling as a
// pair, the leader's bounce and the launched player.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_hits.h"
#include "game/objects/team_moves.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/player_bench.h"

namespace {

using Words = std::vector<uint16_t>;

// Player 1 (character 1, slot 0) and player 2 (character 2, slot 1) side by
// side, both offering their team-move boxes. Bank 0x1C: box widths 20, 24,
// 28, 32; the team move record of characters 1 and 2 (team move 3, leader
// player 1 steering undecided, follower player 2, sound 0x1234, facing
// 0x00 / 0x40); team move 2's attack is move 53, the pose offsets 0x10.
// The walking table 0x7F21 walks left at -2, right at 2 and up at -1 a
// frame, the team-move table 0x7F5D right at 1.
struct TeamMoves : testing::Test {
    // Addresses of the two player objects in work RAM, not pointers. SetUp fills them in, and the
    // field helpers take them as they are.
    uint16_t player = 0;
    uint16_t other = 0;

    // Several tests call this again inside their loops, so that each case starts from the same two
    // players and tables instead of the state the last case left.
    void SetUp() override
    {
        player = place_bench_player();
        // x 216 puts the second player to the right of the first, who stands at x 200. The pairing
        // test relies on that gap to see which way the leader turns and that the follower is moved
        // onto him.
        other = place_object(player_slot(1), {{object::flags, 0xE0}, {object::kind, 2}, {object::x, 216},
                                              {object::y, 184}, {object::vitality, 30}});
        // Indexed by team move: entry 2 holds 28, the width the pairing test expects for a player
        // whose last team move was 2.
        place_banked(0x1C, 0x7FD1, {20, 24, 28, 32});
        // Records are eight bytes long and found by 4 * leader's character + follower's character.
        // Characters 1 and 2 give entry 6, 48 bytes into the table. The sound word is stored high
        // byte first.
        place_banked(0x1C, 0x7EA9 + 8 * (4 * 1 + 2), {3, 0x00, 0x81, 0x30, 0x12, 0x34, 0x00, 0x40});
        // The attack's move for each team move: entry 2 gives 53, the launch, and entry 3 gives
        // 54.
        place_banked(0x1C, 0x7DD5, {50, 51, 53, 54});
        // All sixteen entries are alike, so whichever team move and character a test uses, the
        // expected pose is the base pose plus 0x10, cut to 8 bits.
        std::vector<uint8_t> offsets(16, 0x10);
        for (size_t i = 0; i < offsets.size(); ++i) place_banked(0x1C, static_cast<uint16_t>(0x7E3D + i), {offsets[i]});
        // Four bytes for each direction value: the x speed word, then the y speed word, high byte
        // first. Left is input bit 1, so entry 1 starts with 0xFE00, which is -2 with eight
        // fraction bits.
        place_banked(0x1C, 0x7F21 + 4 * 1, {0xFE, 0x00, 0x00, 0x00});
        place_banked(0x1C, 0x7F21 + 4 * 2, {0x02, 0x00, 0x00, 0x00});
        place_banked(0x1C, 0x7F21 + 4 * 4, {0x00, 0x00, 0xFF, 0x00});
        // Only right is filled in here, at half the walking speed, so a test can tell from 0x0100
        // or 0x0200 which of the two tables was read.
        place_banked(0x1C, 0x7F5D + 4 * 2, {0x01, 0x00, 0x00, 0x00});
        // Selected after the tables are written. The countdown test, which changes one pose offset
        // later, selects the bank again for the same reason.
        select_player_bank();
    }

    // Makes the offer mutual: each player names the other as attacker, and the low bits of
    // hit_received hold the other's character, 0x82 on player 1 and 0x81 on player 2. Pairing
    // fails if one side does not match.
    void offer_boxes()
    {
        set_object_fields(player, {{object::flags, 0xE0}, {object::hit_received, 0x82}});
        set_field_word(player, object::attacker, other);
        set_object_fields(other, {{object::hit_received, 0x81}});
        set_field_word(other, object::attacker, player);
    }

    // Sets the link on both sides, since the code under test reaches the follower through the
    // leader's partner word and must be able to release both.
    void link()
    {
        for (uint16_t one : {player, other}) set_object_fields(one, {{player_field::link_state, 0xFF}});
        set_field_word(player, player_field::partner, other);
        set_field_word(other, player_field::partner, player);
    }

    // Linked, the player leading in `move` with `team_move`, 100 frames left.
    void lead(uint8_t move, uint8_t team_move)
    {
        // Starts the pair without going through the hit check. Move 57 and flags 0x04 are what the
        // follower holds after a real pairing. The countdown of 100 is set on the leader alone and
        // is long enough not to run out in these tests.
        link();
        set_object_fields(player, {{player_field::move, move}, {player_field::team_move, team_move}});
        set_object_fields(other, {{player_field::move, 57}, {object::flags, 0x04}});
        set_field_word(player, player_field::team_countdown, 100);
    }

    // Both players' inputs, held and newly pressed.
    void inputs(uint8_t own_held, uint8_t own_pressed, uint8_t partner_held, uint8_t partner_pressed)
    {
        // The bits as the cases use them: 0x01 left, 0x02 right, 0x04 up, 0x10 attack, 0x20 jump,
        // 0x40 start. Held and pressed are set apart, so a test can hold a button without a new
        // press.
        set_object_fields(player, {{player_field::input_now, own_held}, {player_field::input_pressed, own_pressed}});
        set_object_fields(other, {{player_field::input_now, partner_held}, {player_field::input_pressed, partner_pressed}});
    }
};

// One check on the first player has to set up both: each field of the follower is written from the
// leader's call, with no call for the second player.
TEST_F(TeamMoves, TwoOfferedBoxesMakeAPair)
{
    // The old team move differs from the new one, 3, so the width shows the order of work: 28 is
    // entry 2, while a width read after the new team move was stored would be 32.
    field_byte(player, player_field::team_move) = 2;
    offer_boxes();
    check_player_hits(player);
    for (uint16_t one : {player, other}) {
        EXPECT_EQ(field_byte(one, object::box_width), 28);   // by the previous team move
        EXPECT_EQ(field_byte(one, player_field::team_move), 3);
        EXPECT_EQ(field_byte(one, player_field::link_state), 0xFF);
        EXPECT_EQ(field_byte(one, player_field::escape_presses), 0xFF);
    }
    EXPECT_EQ(field_word(player, player_field::partner), other);
    EXPECT_EQ(field_word(other, player_field::partner), player);
    EXPECT_EQ(field_byte(player, player_field::move), 48);
    EXPECT_EQ(field_byte(player, object::animation), 0xE3);
    // Bit 7 means that nobody steers yet. The follower gets the same value with bit 0 turned over,
    // 0x80, so the two never claim the same side.
    EXPECT_EQ(field_byte(player, player_field::heading), 0x81);
    EXPECT_EQ(field_byte(other, player_field::move), 57);
    EXPECT_EQ(field_byte(other, object::flags), 0x04);
    EXPECT_EQ(field_byte(other, player_field::heading), 0x80);
    EXPECT_EQ(field_byte(player, object::facing), 0x00);   // the follower is on his right
    EXPECT_EQ(field_word(other, object::x), 200);          // the follower on the leader
    // Exactly one request for the pair, not one for each player.
    EXPECT_EQ(queued_sound_requests(), (Words{0x1234}));
}

// Each case spoils one condition on the second player only; the first player's offer stays good.
// The check must then leave both players' moves alone.
TEST_F(TeamMoves, ABlinkingOrLinkedPlayerDoesNotPair)
{
    // SetUp must run before the offer is made again, as the spoiled field of the last case would
    // otherwise still stand in the way.
    for (int n = 0; n < 3; ++n) {
        SetUp();
        offer_boxes();
        if (n == 0) field_byte(other, player_field::blink_timer) = 5;
        if (n == 1) field_byte(other, player_field::link_state) = 0xFF;
        if (n == 2) field_byte(other, object::hit_received) = 0x83;   // offered to someone else
        check_player_hits(player);
        EXPECT_EQ(field_byte(player, player_field::move), 0) << n;
        EXPECT_EQ(field_byte(player, player_field::team_move), 0) << n;
        EXPECT_EQ(field_byte(other, player_field::move), 0) << n;
    }
}

// A countdown of 1 runs out in the very next frame, so one call is enough to see the end. What
// follows depends on the team move.
TEST_F(TeamMoves, TheCountdownsEnd)
{
    // Team moves other than 2 let go of both, standing.
    link();
    // The speed is given a value so that the 0 expected below shows the leader really being
    // stopped.
    set_object_fields(player, {{player_field::team_move, 1}, {player_field::move, 50}, {object::x_speed, 0x0100}});
    set_field_word(player, player_field::team_countdown, 1);
    team_move_frame(player, no_team_pose);
    for (uint16_t one : {player, other}) {
        EXPECT_EQ(field_byte(one, player_field::move), 0);
        EXPECT_EQ(field_byte(one, player_field::link_state), 0);
        EXPECT_EQ(field_word(one, object::x_speed), 0);
    }
    // The follower's flags are set to a fixed value: 0xE0 becomes 0xC0 here, and 0x04 becomes 0xC0
    // when a pair is broken up while waiting.
    EXPECT_EQ(field_byte(other, object::flags), 0xC0);

    // Team move 2 ends in its attack; the countdown passes 0.
    SetUp();
    // The link is needed again after SetUp, and it has to outlast the countdown here: the attack
    // is still a move of the pair.
    link();
    set_object_fields(player, {{player_field::team_move, 2}, {player_field::move, 50}});
    set_field_word(player, player_field::team_countdown, 1);
    team_move_frame(player, no_team_pose);
    EXPECT_EQ(field_byte(player, player_field::move), 53);
    EXPECT_EQ(field_byte(player, object::damage), 12);
    EXPECT_EQ(field_byte(player, object::hit_kind), 19);
    EXPECT_EQ(field_byte(player, object::animation), 0x08);   // offset 0x10 - 8 on the ground
    // The word wraps: 1 less 2 is 0xFFFF. The count is not held at 0, so code that tests it must
    // allow for a value beyond the end.
    EXPECT_EQ(field_word(player, player_field::team_countdown), 0xFFFF);
    EXPECT_EQ(field_byte(player, player_field::link_state), 0xFF);
}

// Move 48 ends on a new press by either player: a direction or attack starts the pair, start does
// not, and a jump press blocks even a direction given with it, as 0x22 (right and jump) shows.
TEST_F(TeamMoves, TheLeaderWaitsForADirectionOrAnAttackPress)
{
    struct Case {
        const char* name;
        uint8_t own_pressed, partner_pressed;
        uint8_t team_move, scene;
        bool begins, calls;   // move 49; the companion's call (move 3)
    };
    const Case cases[] = {
        {"nothing pressed", 0, 0, 1, 0, false, false},
        {"start is no direction", 0x40, 0, 1, 0, false, false},
        {"jump holds the start back", 0, 0x22, 1, 0, false, false},
        {"the partner presses right", 0, 0x02, 1, 0, true, true},
        {"the leader presses attack", 0x10, 0, 0, 0, true, true},
        {"team move 2 has no call", 0x10, 0, 2, 0, true, false},
        {"no call after the first scene", 0x08, 0, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        lead(48, c.team_move);
        // 0x55 is a marker no pose here produces, so a case that does not begin can show that the
        // animation was left alone.
        field_byte(player, object::animation) = 0x55;
        inputs(0, c.own_pressed, 0, c.partner_pressed);
        uint16_t companion = companion_of(player);
        // Any value but 0 will do: the call has to clear it, and without a call it must remain 9.
        field_byte(companion, companion_field::blink_counter) = 9;
        // The companion's call needs scene 0 as well as a team move below 2. The last case differs
        // from a calling one only in this byte's effect on the call: the pair still begins.
        ram_byte(ram::scene_number) = c.scene;
        team_move_start(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.begins ? 49 : 48) << c.name;
        // The frame of the start: the pose 0xE4 + 0x10, the countdown on by one.
        EXPECT_EQ(field_byte(player, object::animation), c.begins ? 0xF4 : 0x55) << c.name;
        // Going from 100 to 99 shows that the starting frame is a full team frame and not just a
        // change of move.
        EXPECT_EQ(field_word(player, player_field::team_countdown), c.begins ? 99 : 100) << c.name;
        if (c.begins) {
            // Loaded with 3 at the start, the value from which team move 1 counts attack presses
            // down to its shout.
            EXPECT_EQ(field_byte(player, player_field::team_press_count), 3) << c.name;
        }
        EXPECT_EQ(field_byte(companion, companion_field::move), c.calls ? 3 : 0) << c.name;
        EXPECT_EQ(field_byte(companion, companion_field::blink_counter), c.calls ? 0 : 9) << c.name;
        if (c.calls) {
            EXPECT_EQ(field_byte(companion, object::kind), 0xB1) << c.name;
            EXPECT_EQ(field_byte(companion, object::animation), 0x80) << c.name;
        }
    }

    // A script event, or the floor falling away under the leader, ends the
    // pair at once: both stand, and the leader runs his own move 0 in the
    // same frame (falling from it in the air).
    for (bool script : {true, false}) {
        SetUp();
        lead(48, 1);
        // The partner presses right, which would begin the move by itself. The event and the
        // missing floor must therefore be looked at before the press.
        inputs(0, 0x02, 0, 0);
        board_write(board_address::script_event_flag, script ? 1 : 0);
        // Raising the leader to z 8 stands in for the floor falling away, as he is then above his
        // ground.
        if (!script) set_field_word(player, object::z, 8);
        team_move_start(player);
        EXPECT_EQ(field_byte(player, player_field::move), script ? 0 : 3) << script;
        EXPECT_EQ(field_byte(other, player_field::move), 0) << script;
        EXPECT_EQ(field_byte(other, object::flags), 0xC0) << script;
        // Only bit 7 is compared, the bit that marks a linked player; the other bits are left
        // open.
        for (uint16_t one : {player, other}) EXPECT_EQ(field_byte(one, player_field::link_state) & 0x80, 0) << script;
    }
}

// Move 49 lands the pair and passes to move 50 in one call, clearing what a jump or attack may
// have left behind.
TEST_F(TeamMoves, TheCountdownStartsAt480OnBothAndThePairLands)
{
    struct Case {
        uint8_t team_move;
        uint8_t pose_offset;
        uint8_t animation;
    };
    // Team move 0 lands without a pose; a negative offset keeps the pose.
    for (Case c : {Case{0, 0x10, 0x55}, Case{3, 0x10, 0xFC}, Case{3, 0xF0, 0x55}}) {
        SetUp();
        // Entry 4 * 3 + 1 belongs to team move 3 with a leader of character 1. An offset of 0x10
        // gives 0xEC + 0x10 = 0xFC; 0xF0 is negative as a signed byte and leaves 0x55 in place.
        place_banked(0x1C, 0x7E3D + 4 * 3 + 1, {c.pose_offset});
        select_player_bank();
        lead(49, c.team_move);
        // Every field the landing must reset begins with a value other than the expected one, so a
        // reset left out would show.
        set_object_fields(player, {{object::animation, 0x55}, {object::z, 3}, {object::x_speed, 0x0100},
                                   {player_field::timer, 7}, {player_field::air_attack_used, 5}});
        team_move_begin(player);
        EXPECT_EQ(field_byte(player, player_field::move), 50);
        EXPECT_EQ(field_word(player, player_field::team_countdown), 479) << "counted in the same frame";
        // The follower keeps the full 480, because only the leader's call counts a frame down, and
        // it counts his own word.
        EXPECT_EQ(field_word(other, player_field::team_countdown), 480);
        EXPECT_EQ(field_word(player, object::z), 0);
        EXPECT_EQ(field_word(player, object::x_speed), 0);
        EXPECT_EQ(field_byte(player, player_field::timer), 0);
        EXPECT_EQ(field_byte(player, player_field::air_attack_used), 0);
        EXPECT_EQ(field_byte(player, object::animation), c.animation) << int(c.team_move) << " " << int(c.pose_offset);
    }
}

// One frame of move 50 for each way out of it. The jump and the attack come from the partner's
// press with the leader pressing nothing, so both players' inputs must be read.
TEST_F(TeamMoves, TheStandingPairJumpsFallsOrAttacks)
{
    struct Case {
        const char* name;
        uint8_t team_move;
        uint16_t z;
        uint8_t own_pressed, partner_pressed;
        uint8_t move;
        uint16_t z_speed;
        uint8_t animation, damage, hit_kind, timer;
    };
    // The poses wrap at 8 bits: 0xF0 + 0x10 gives 0x00 for the jump, and 0xF4 + 0x10 gives 0x04
    // for the fall.
    const Case cases[] = {
        // Pose 0xF0 + 0x10, 8-bit.
        // Neither touches the box.
        {"the partner presses jump", 1, 0, 0, 0x20, 51, 0x0780, 0x00, 3, 3, 0x33},
        {"the floor falls away", 1, 8, 0, 0, 52, 0x0600, 0x04, 3, 3, 0x11},
        // Team move 3's attack is move 54: pose offset 0x10 - 8 on the ground.
        {"the partner presses attack", 3, 0, 0, 0x10, 54, 0, 0x08, 12, 19, 0x11},
    };
    for (const Case& c : cases) {
        SetUp();
        lead(50, c.team_move);
        // Damage and hit kind start at 3 so that jump and fall can be seen to keep them, while the
        // attack writes 12 and 19 over them.
        set_object_fields(player, {{object::z, c.z}, {player_field::timer, 0x11}, {player_field::move_step, 9},
                                   {object::animation, 0x55}, {object::damage, 3}, {object::hit_kind, 3}});
        inputs(0, c.own_pressed, 0, c.partner_pressed);
        team_move_stand(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move) << c.name;
        EXPECT_EQ(field_word(player, object::z_speed), c.z_speed) << c.name;
        EXPECT_EQ(field_byte(player, object::animation), c.animation) << c.name;
        EXPECT_EQ(field_byte(player, object::damage), c.damage) << c.name;
        EXPECT_EQ(field_byte(player, object::hit_kind), c.hit_kind) << c.name;
        EXPECT_EQ(field_byte(player, player_field::timer), c.timer) << c.name;
        // The attack starts on the ground, so the airborne flag is expected for the jump and the
        // fall alone.
        if (c.move != 54) {
            EXPECT_EQ(field_byte(player, object::flags) & object_flag::airborne, object_flag::airborne) << c.name;
        }
        // A jump starts its step count from 0, since the jump's later frames use that count to
        // decide when letting go of the button may end the rise.
        if (c.move == 51) {
            EXPECT_EQ(field_byte(player, player_field::move_step), 0) << c.name;
            EXPECT_EQ(field_byte(player, player_field::stand_count), 1) << c.name;
        }
    }
}

// In team moves 0 and 1 bit 0 of the leader's heading picks who steers: 1 is the leader, 0 his
// partner. Team move 2 ignores it and takes the partner's direction first, then the leader's.
TEST_F(TeamMoves, WhoSteersTheStandingPair)
{
    // The pair walks (a later walking frame: stand_count 0) or stands.
    struct Case {
        const char* name;
        uint8_t team_move, heading;
        uint8_t own_held, own_pressed, partner_held;
        uint8_t frame;
        uint16_t x_speed, y_speed;
        bool stands;
        uint8_t damage, hit_kind;
    };
    // Reading one row: in "attacking walks by the team table" the leader holds 0x12 (right and
    // attack) and has just pressed 0x10. The direction left is 2, its entry in the team-move table
    // is 0x0100, and the attack sets damage 4 and hit kind 19.
    const Case cases[] = {
        {"undecided: either's direction", 1, 0x81, 0, 0, 0x02, 0x08, 0x0200, 0, false, 0, 0},
        {"the leader steers with his own", 1, 1, 0x02, 0, 0x01, 0x08, 0x0200, 0, false, 0, 0},
        {"the partner steers with his", 1, 0, 0x02, 0, 0x01, 0x08, 0xFE00, 0, false, 0, 0},
        {"the steering partner holds nothing", 1, 0, 0x02, 0, 0, 0x08, 0, 0, true, 0, 0},
        {"a held attack does not steer", 1, 1, 0x10, 0, 0, 0x08, 0, 0, true, 0, 0},
        {"a pressed attack walks on the spot", 0, 1, 0x10, 0x10, 0, 0x08, 0, 0, false, 4, 19},
        {"attacking walks by the team table", 1, 1, 0x12, 0x10, 0, 0x08, 0x0100, 0, false, 4, 19},
        {"every 16th frame the walk hits", 1, 1, 0x02, 0, 0, 0x10, 0x0200, 0, false, 4, 17},
        {"team move 2: the partner's direction first", 2, 1, 0x02, 0, 0x04, 0x08, 0, 0xFF00, false, 0, 0},
        {"team move 2: else the player's own", 2, 0, 0x02, 0, 0, 0x08, 0x0200, 0, false, 0, 0},
        {"team move 2: none held", 2, 1, 0, 0, 0, 0x08, 0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        lead(50, c.team_move);
        // The speeds start at 0x0333, so a row that expects 0 proves that the speed was written,
        // not merely never set.
        set_object_fields(player, {{player_field::heading, c.heading}, {object::animation, 0x55},
                                   {object::x_speed, 0x0333}, {object::y_speed, 0x0333}});
        field_byte(player, player_field::stand_count) = 0;   // a byte in the target word's place
        inputs(c.own_held, c.own_pressed, c.partner_held, 0);
        // The walk hits when the low four bits of the counter are 0. 0x10 meets that and 0x08 does
        // not, which keeps the other rows free of a hit.
        ram_byte(ram::frame_counter_low) = c.frame;
        team_move_stand(player);
        EXPECT_EQ(field_byte(player, player_field::move), 50) << c.name;
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed) << c.name;
        EXPECT_EQ(field_word(player, object::y_speed), c.y_speed) << c.name;
        // Standing puts stand_count back to 1, so the next walk opens with the frame that settles
        // who steers.
        EXPECT_EQ(field_byte(player, player_field::stand_count), c.stands ? 1 : 0) << c.name;
        EXPECT_EQ(field_byte(player, object::damage), c.damage) << c.name;
        EXPECT_EQ(field_byte(player, object::hit_kind), c.hit_kind) << c.name;
        // Standing takes pose 0xE8 + 0x10; walking keeps the pose.
        EXPECT_EQ(field_byte(player, object::animation), c.stands ? 0xF8 : 0x55) << c.name;
    }
    // Team move 0 standing holds its animation's step instead of a pose.
    lead(50, 0);
    // There is no SetUp before this part; the fields it depends on are set here again. With a pose
    // taken, the animation would be 0xF8 and not 0x55.
    set_object_fields(player, {{player_field::heading, 1}, {object::animation, 0x55}, {object::animation_flags, 0}});
    inputs(0, 0, 0, 0);
    team_move_stand(player);
    EXPECT_EQ(field_byte(player, player_field::stand_count), 1);
    EXPECT_EQ(field_byte(player, object::animation), 0x55);
    EXPECT_EQ(field_byte(player, object::animation_flags), 0x40);
}

// The partner holds left in all three cases, so the leader steers whenever he holds anything that
// counts, and the partner only when the leader holds nothing.
TEST_F(TeamMoves, TheFirstWalkingFrameDecidesWhoSteers)
{
    // Undecided steering goes to the first player with a direction or
    // attack held; the pair then stands again, stopped.
    for (uint8_t own_held : {uint8_t{0x02}, uint8_t{0x10}, uint8_t{0x00}}) {
        SetUp();
        lead(50, 1);
        set_object_fields(player, {{player_field::heading, 0x81}});
        // The value 1 selects the deciding frame; the walking cases of the previous test set 0 to
        // get past it.
        field_byte(player, player_field::stand_count) = 1;
        set_object_fields(other, {{player_field::heading, 0x80}});
        inputs(own_held, 0, 0x01, 0);
        team_move_stand(player);
        uint8_t steers = own_held != 0 ? 1 : 0;
        EXPECT_EQ(field_byte(player, player_field::heading), steers) << int(own_held);
        // Both headings lose bit 7 and end up opposite: 1 and 0, or 0 and 1. Settling only one of
        // them would leave the pair with two players steering or none.
        EXPECT_EQ(field_byte(other, player_field::heading), steers ^ 1) << int(own_held);
        EXPECT_EQ(field_byte(player, player_field::stand_count), 0);
        // A direction is held, yet the speed is 0: the deciding frame does not read the walking
        // table, so movement starts a frame later at the earliest.
        EXPECT_EQ(field_word(player, object::x_speed), 0);
        EXPECT_EQ(field_byte(player, player_field::move), 50);
    }
}

// The press count lies on the leader and is shared: presses of either player lower it, and the one
// who makes the third press chooses the sound.
TEST_F(TeamMoves, TeamMoveOneShoutsOnEveryThirdAttackByWhoPressedIt)
{
    lead(50, 1);
    set_object_fields(player, {{player_field::heading, 1}, {player_field::team_press_count, 3}});
    // Traced from 3: the leader's presses give 2, 1, then 0, which is loaded again as 3. Next come
    // the partner's 2, the leader's 1 and the partner's third press, again 3.
    const struct {
        bool own;
        uint8_t count;
    } presses[] = {{true, 2}, {true, 1}, {true, 3}, {false, 2}, {true, 1}, {false, 3}};
    for (const auto& p : presses) {
        inputs(0, p.own ? 0x10 : 0, 0, p.own ? 0 : 0x10);
        team_move_stand(player);
        EXPECT_EQ(field_byte(player, player_field::team_press_count), p.count);
    }
    // Two sounds for six presses: 0x3F2A for the leader's third press, then 0x3F2B for the
    // partner's. The other four presses must ask for none.
    EXPECT_EQ(queued_sound_requests(), (Words{0x3F2A, 0x3F2B}));
}

// The rise goes on while either player holds jump. Letting go ends it only once the step count has
// reached 4, and a speed below 0 ends it even with the button held.
TEST_F(TeamMoves, TheJumpRisesWhileEitherHoldsJumpAndFallsPastTheTop)
{
    struct Case {
        const char* name;
        uint16_t z_speed;
        uint8_t step;
        uint8_t own_held, partner_held;
        uint8_t move;
        uint16_t x_speed;
    };
    // The step is counted before it is tested: 3 becomes 4 and the pair falls, 2 becomes 3 and it
    // rises on. At the top 0x0040 - 0x40 is 0, not yet falling; 0x003F - 0x40 is 0xFFFF, which is
    // negative.
    const Case cases[] = {
        {"the partner holds jump and right", 0x0400, 3, 0, 0x22, 51, 0x0200},
        {"let go after the fourth frame", 0x0400, 3, 0x01, 0, 52, 0xFE00},
        {"let go on the third", 0x0400, 2, 0, 0, 51, 0},
        {"at the top", 0x0040, 9, 0x20, 0, 51, 0},
        {"past the top", 0x003F, 9, 0x20, 0, 52, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        lead(51, 1);
        set_object_fields(player, {{object::z, 40}, {object::z_speed, c.z_speed}, {player_field::move_step, c.step},
                                   {object::animation, 0x55}, {object::flags, 0xC8}});
        inputs(c.own_held, 0, c.partner_held, 0);
        team_move_jump(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move) << c.name;
        // The frame that turns the rise into a fall still takes off just 0x40; the fall's stronger
        // pull begins with move 52's own frames.
        EXPECT_EQ(field_word(player, object::z_speed), static_cast<uint16_t>(c.z_speed - 0x40)) << c.name;
        EXPECT_EQ(field_byte(player, player_field::move_step), c.step + 1) << c.name;
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed) << c.name;
        // Falling takes pose 0xF4 + 0x10.
        EXPECT_EQ(field_byte(player, object::animation), c.move == 52 ? 0x04 : 0x55) << c.name;
    }

    // An attack press in the air: once a jump, from team move 2 on.
    struct Attack {
        uint8_t team_move, used;
        uint8_t move;
    };
    // The middle case has air_attack_used already at 53, so the second attack of the same jump is
    // refused. The last is refused for its team move, though nothing has been used.
    for (Attack a : {Attack{2, 0, 53}, Attack{2, 53, 51}, Attack{1, 0, 51}}) {
        SetUp();
        lead(51, a.team_move);
        set_object_fields(player, {{object::z, 40}, {object::z_speed, 0x0400}, {player_field::air_attack_used, a.used}});
        // The partner holds jump as well as pressing attack, so a refused attack leaves the pair
        // rising in move 51.
        inputs(0, 0, 0x20, 0x30);
        team_move_jump(player);
        EXPECT_EQ(field_byte(player, player_field::move), a.move) << int(a.team_move) << " " << int(a.used);
        EXPECT_EQ(field_byte(player, object::damage), a.move == 53 ? 12 : 0) << int(a.team_move) << " " << int(a.used);
        if (a.move == 53) {
            EXPECT_EQ(field_byte(player, object::animation), 0x0C) << "offset 0x10 - 4 in the air";
        }
    }
}

TEST_F(TeamMoves, TheFallsGravityAndLanding)
{
    // 0xC0 a frame while z_speed - 0x40 stays above -0x300, then 0x40.
    struct Case {
        uint16_t z_speed, after;
    };
    // Around the limit: 0xFD41 is -0x2BF, and less 0x40 it is -0x2FF, still above -0x300, so the
    // full 0xC0 comes off and gives 0xFC81. 0xFD40 reaches -0x300 exactly and loses only 0x40. The
    // last case shows that a faster fall is not capped.
    for (Case c : {Case{0x0000, 0xFF40}, Case{0xFD41, 0xFC81}, Case{0xFD40, 0xFD00}, Case{0xF000, 0xEFC0}}) {
        SetUp();
        lead(52, 1);
        // z 200 is high enough that even the fastest case, about 16 a frame, cannot land during
        // the call.
        set_object_fields(player, {{object::z, 200}, {object::z_speed, c.z_speed}, {object::flags, 0xC8}});
        inputs(0, 0, 0, 0);
        team_move_fall(player);
        EXPECT_EQ(field_word(player, object::z_speed), c.after) << std::hex << c.z_speed;
        EXPECT_EQ(field_byte(player, player_field::move), 52);
    }
    // Landing: on the ground, stopped, standing in move 50 (pose 0xEC + 0x10).
    SetUp();
    lead(52, 1);
    // Falling at 4 a frame from z 4 brings the pair to the ground within this one call.
    set_object_fields(player, {{object::z, 4}, {object::z_speed, 0xFC00}, {object::flags, 0xC8},
                               {object::x_speed, 0x0200}, {object::y_speed, 0x0100}});
    inputs(0, 0, 0, 0);
    team_move_fall(player);
    EXPECT_EQ(field_byte(player, player_field::move), 50);
    EXPECT_EQ(field_word(player, object::z), 0);
    EXPECT_EQ(field_word(player, object::z_speed), 0);
    EXPECT_EQ(field_word(player, object::x_speed), 0);
    EXPECT_EQ(field_word(player, object::y_speed), 0);
    EXPECT_EQ(field_byte(player, object::flags) & object_flag::airborne, 0);
    EXPECT_EQ(field_byte(player, object::animation), 0xFC);
}

// A bounce keeps move 52 but turns the speed upward; any other landing goes to move 50 and stops.
TEST_F(TeamMoves, OnlyACharacterZeroLeaderBouncesFromAFastFall)
{
    struct Case {
        uint8_t character;
        uint16_t z_speed;
        uint8_t move_after;
        uint16_t z_speed_after;
    };
    // 0xF700 is -0x900 and comes back as half of that, 0x0480. 0xF800, -0x800, is too slow and
    // lands. Character 1 lands even at 0xF000, so speed alone does not make a bounce.
    for (Case c : {Case{0, 0xF700, 52, 0x0480}, Case{0, 0xF800, 50, 0}, Case{1, 0xF000, 50, 0}}) {
        SetUp();
        link();
        set_object_fields(player, {{object::kind, c.character}, {player_field::move, 52}, {object::z, 4},
                                   {object::z_speed, c.z_speed}, {object::flags, 0xC8}});
        set_field_word(player, player_field::team_countdown, 100);
        team_move_fall(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_after) << int(c.character) << " " << c.z_speed;
        EXPECT_EQ(field_word(player, object::z_speed), c.z_speed_after) << int(c.character) << " " << c.z_speed;
        // The bounce starts below the ground by the new speed's high byte.
        EXPECT_EQ(field_word(player, object::z), c.move_after == 52 ? 0xFFFC : 0) << int(c.character);
    }
}

// At the end of a team attack's animation: the launch (move 53) sends the
// leader off from 56 above his partner, left or right as he faces, his z
// fraction cleared only when he stood on his ground; another attack falls
// in the air (z above the ground, signed) or lands.
TEST_F(TeamMoves, TheTeamAttacksEndLaunchesFallsOrLandsByHeightAndFacing)
{
    struct Case {
        const char* name;
        uint8_t move;
        uint16_t z, ground;
        uint8_t facing;
        uint8_t move_after;
        uint16_t x_speed_after;   // of the launch
        uint8_t z_fraction_after;
    };
    // Ground 0xFFF0 is -16, so a player at z 0 is not standing on it and keeps his fraction, 0x80.
    // For the other attacks z 9 over ground 8 falls into move 52, and z 8 lands in move 50.
    const Case cases[] = {
        {"the launch from the ground, facing right", 53, 8, 8, 0x00, 55, 0x0800, 0x00},
        {"the launch from the ground, facing left", 53, 8, 8, 0x40, 55, 0xF800, 0x00},
        {"the launch in the air", 53, 9, 8, 0x00, 55, 0x0800, 0x80},
        {"the launch below a ground under 0", 53, 0, 0xFFF0, 0x40, 55, 0xF800, 0x80},
        {"another attack in the air", 54, 9, 8, 0x00, 52, 0, 0x80},
        {"another attack on the ground", 54, 8, 8, 0x00, 50, 0, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        lead(c.move, 3);
        // Bit 0 of the animation flags marks the animation's end, without which the attack would
        // simply go on. The old speed, 0x0300, differs from both launch speeds.
        set_object_fields(player, {{object::z, c.z}, {object::ground, c.ground}, {object::z_fraction, 0x80},
                                   {object::facing, c.facing}, {object::x_speed, 0x0300},
                                   {object::animation_flags, 0x01}});
        // The partner's height is set apart from the leader's so that 10 + 56 = 66 can only come
        // from the partner's z.
        set_object_fields(other, {{object::z, 10}});
        team_attack_frame(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_after);
        EXPECT_EQ(field_byte(player, object::z_fraction), c.z_fraction_after);
        // The speed is checked for the launch alone; the 0 in the rows of the other attack only
        // fills the field.
        if (c.move == 53) {
            EXPECT_EQ(field_word(player, object::x_speed), c.x_speed_after);
            EXPECT_EQ(field_word(player, object::z), 10 + 56);
            // The launch changes the partner too: he takes up move 54 and is turned the way the
            // leader faces.
            EXPECT_EQ(field_byte(other, player_field::move), 54);
            EXPECT_EQ(field_byte(other, object::facing) & 0x40, c.facing);
        }
    }
}

// A speed of 0 is what the launched player's move takes as a stop, and move_step holds how many
// stops remain, starting at 3.
TEST_F(TeamMoves, TheLaunchedPlayerTurnsAtEachStopAndStandsAfterTheThird)
{
    set_object_fields(player, {{player_field::move, 55}, {player_field::move_step, 3}, {object::z, 60},
                               {object::damage, 8}, {object::hit_kind, 17}});
    struct Step {
        uint8_t facing;
        uint16_t x_speed;
        uint8_t move;
    };
    // The first two stops turn the facing bit 0x40 over and send him off at 8 a frame the new way:
    // 0xF800 to the left, then 0x0800 to the right. The third leaves the facing as it is and
    // returns him to move 0.
    for (Step s : {Step{0x40, 0xF800, 55}, Step{0x00, 0x0800, 55}, Step{0x00, 0, 0}}) {
        // The move sets a new speed at each turn, so the test has to clear it before every call to
        // make the next stop.
        set_field_word(player, object::x_speed, 0);
        player_move_launched(player);
        EXPECT_EQ(field_byte(player, object::facing), s.facing);
        EXPECT_EQ(field_word(player, object::x_speed), s.x_speed);
        EXPECT_EQ(field_byte(player, player_field::move), s.move);
    }
    EXPECT_EQ(field_byte(player, object::animation), 0x80);
    EXPECT_EQ(field_byte(player, object::hit_kind), 0);
    // The end of the flight does not put him on the ground; his height stays at 60.
    EXPECT_EQ(field_word(player, object::z), 60);
    // Flying on: nothing turns.
    set_object_fields(player, {{player_field::move, 55}, {player_field::move_step, 3}, {object::x_speed, 0x0800}});
    // With a speed other than 0 the step count must stay 3; counting every frame would use up the
    // turns in mid-flight.
    player_move_launched(player);
    EXPECT_EQ(field_byte(player, player_field::move_step), 3);
}

}  // namespace
