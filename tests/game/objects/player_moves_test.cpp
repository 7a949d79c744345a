// Standing, jumping and the attacks: the jump attack, the jump, the idle
// pose, the team-move box, the plain, rapid, air, close-range and jump
// attacks, the carried things' attacks and throws, and the joint lift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_moves.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/player_bench.h"

namespace {

using Words = std::vector<uint16_t>;

// Player 1 standing; bank 0x1C holds: the close-range steps 0, 1, 2, end
// and its records, the two air records, and a walking table whose right
// entry is 0x0200.
struct PlayerMoves : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        player = place_bench_player();
        // The list maps a combo position to a record number, and 0xFF ends it. The records that
        // follow are four bytes each: move, animation, damage and hit kind. The first one reads as
        // animation word 0x06BA and attack word 0x0813.
        place_banked(0x1C, 0x7DEB, {0, 1, 2, 0xFF});
        place_banked(0x1C, 0x7DF7, {0x06, 0xBA, 0x08, 0x13, 0x06, 0xBB, 0x09, 0x13, 0x07, 0xBC, 0x0A, 0x13});
        // High: damage 10, kind 19, gravity 0x50, z 0x200, x 0x100 / 0xFF00.
        place_banked(0x1C, 0x7E07, {0x0A, 0x13, 0x00, 0x50, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x00});
        // Low: damage 6, kind 17, gravity 0x30, z 0x100, x 0x80 / 0xFF80.
        place_banked(0x1C, 0x7E11, {0x06, 0x11, 0x00, 0x30, 0x01, 0x00, 0x00, 0x80, 0xFF, 0x80});
        place_banked(0x1C, 0x7F21 + 4 * 2, {0x02, 0x00, 0x00, 0x00});
        // The bank is selected last, once its bytes are in place, because the moves read these
        // tables through the bank window.
        select_player_bank();
    }

    // The first value holds the buttons newly pressed this frame, the second those held down. 0x10
    // is attack and 0x20 jump; the low four bits are directions, 0x01 left, 0x02 right, 0x04 up
    // and 0x08 down.
    void press(uint8_t pressed, uint8_t now = 0)
    {
        set_object_fields(player, {{player_field::input_pressed, pressed}, {player_field::input_now, now}});
    }

    // Move and animation are joined into one word, the move in the high byte, so a single
    // comparison checks both: 0x0DB9 is move 13 with animation 0xB9.
    uint16_t animation_word() const
    {
        return static_cast<uint16_t>(field_byte(player, player_field::move) << 8 | field_byte(player, object::animation));
    }
};

TEST_F(PlayerMoves, AttackAndJumpTogetherGiveTheJumpAttackAndAJumpStartsAt0x780)
{
    press(0x30);
    player_move_stand(player);
    EXPECT_EQ(animation_word(), 0x0DB9);
    // 0x600, then the attack frame's gravity 0x60.
    EXPECT_EQ(field_word(player, object::z_speed), 0x05A0);
    EXPECT_EQ(queued_sound_requests(), (Words{0x3F21}));

    // The jump needs a fresh setup, because the player is already in move 13 and a sound is
    // queued.
    SetUp();
    press(0x20);
    player_move_stand(player);
    EXPECT_EQ(field_byte(player, player_field::move), 2);
    // The first rising frame runs at once: 0x780 - 0x40.
    EXPECT_EQ(field_word(player, object::z_speed), 0x0740);
    EXPECT_EQ(field_byte(player, player_field::move_step), 1);
    EXPECT_EQ(field_byte(player, object::animation), 0x83);
}

TEST_F(PlayerMoves, StandingStillCountsToTheIdlePoseAndOffersTheTeamBox)
{
    // One frame short of the idle pose: this call makes 160, shows the pose and its balloon, and
    // starts the count again at 1 rather than 0.
    field_byte(player, player_field::stand_count) = 159;
    press(0);
    player_move_stand(player);
    EXPECT_EQ(field_byte(player, object::animation), 0xAF);
    EXPECT_EQ(field_byte(player, player_field::stand_count), 1);
    EXPECT_EQ(queued_sound_requests(), (Words{0x3F11}));
    EXPECT_EQ(field_byte(companion_of(player), companion_field::balloon_kind), 2);
    player_move_stand(player);
    EXPECT_EQ(field_byte(player, player_field::stand_count), 2);
    EXPECT_EQ(board_read(board_address::players_standing), 2);

    // The frame that brings the count to 32 does not yet offer the box. It is the next standing
    // frame, which finds 32 already there, that sets hit kind 0x81, so the offer comes one call
    // later.
    field_byte(player, player_field::link_state) = 31;
    player_move_stand(player);
    EXPECT_EQ(field_byte(player, player_field::link_state), 32);
    EXPECT_EQ(field_byte(player, object::hit_kind), 0);
    player_move_stand(player);
    EXPECT_EQ(field_byte(player, object::hit_kind), 0x81);
    EXPECT_EQ(field_byte(player, object::box_width), 16);
    EXPECT_EQ(field_byte(player, object::box_depth), 8);
}

TEST_F(PlayerMoves, StandingCountsTheTeamBoxUpTo32AndOffersItThere)
{
    // Below 32 the count goes on; at 32 the box is offered; above it (a
    // linked player's 0xFF) neither.
    struct Case {
        uint8_t link_state, link_state_after;
        bool offers;
    };
    for (Case c : {Case{0, 1, false}, Case{31, 32, false}, Case{32, 32, true}, Case{33, 33, false},
                   Case{0xFF, 0xFF, false}}) {
        SetUp();
        // Hit kind and damage start with values from an earlier attack. The offer must replace
        // both, with 0x81 and 0, and a frame without an offer must leave both alone.
        set_object_fields(player, {{object::hit_kind, 0x13}, {object::damage, 0x0A}});
        field_byte(player, player_field::stand_count) = 5;   // a byte in the target word
        field_byte(player, player_field::link_state) = c.link_state;
        press(0);
        player_move_stand(player);
        EXPECT_EQ(field_byte(player, player_field::link_state), c.link_state_after) << int(c.link_state);
        EXPECT_EQ(field_byte(player, object::hit_kind), c.offers ? 0x81 : 0x13) << int(c.link_state);
        EXPECT_EQ(field_byte(player, object::damage), c.offers ? 0 : 0x0A) << int(c.link_state);
        // The standing count goes from 5 to 6 in each case, whatever the link state does, so the
        // two counts do not depend on each other.
        EXPECT_EQ(field_byte(player, player_field::stand_count), 6) << int(c.link_state);
    }
}

TEST_F(PlayerMoves, AnAttackPressPicksUpOnlyAnObjectStillOfferedAndNotCarried)
{
    // The object's offer: hit kind 0xFF; byte +0x58 its carrier's number.
    constexpr uint16_t pick_up_carrier_byte = 0x58;
    struct Case {
        const char* name;
        uint8_t received, thing_hit_kind, carrier;
        bool picks_up;
    };
    // A pick-up takes three things together: the player was touched by an offer (0xFF), the object
    // still makes that offer, and its carrier byte is 0. Each of the other cases breaks one of
    // them.
    const Case cases[] = {
        {"offered", 0xFF, 0xFF, 0, true},
        {"no longer offered", 0xFF, 0x00, 0, false},
        {"carried by another", 0xFF, 0xFF, 2, false},
        {"not touched", 0x00, 0xFF, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        uint16_t thing = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, 4}, {object::x, 210},
                                                       {object::hit_kind, c.thing_hit_kind}, {object::state, 1}});
        field_byte(thing, pick_up_carrier_byte) = c.carrier;
        set_object_fields(player, {{object::hit_received, c.received}});
        // The attacker word is set even in the untouched case, so a leftover address in it must
        // not be enough for a pick-up.
        set_field_word(player, object::attacker, thing);
        press(0x10);
        player_move_stand(player);
        EXPECT_EQ(field_word(player, player_field::held_thing), c.picks_up ? thing : 0);
        EXPECT_EQ(field_byte(thing, object::state), c.picks_up ? 3 : 1);
        EXPECT_EQ(field_byte(player, player_field::move) == 0x2F, c.picks_up);
        // The press is not lost when nothing is picked up: it goes on into an ordinary attack,
        // which sets this byte to 1. A pick-up leaves it 0.
        EXPECT_EQ(field_byte(player, player_field::air_attack), c.picks_up ? 0 : 1);
    }
}

TEST_F(PlayerMoves, WalkingUpTakesItsOwnPose)
{
    // The first walking frame restarts the walk (0x81, 0x82 up), later
    // frames keep it running (1, 2 up); walking ends standing's counts.
    struct Case {
        uint8_t stand_count, held, animation;
    };
    // A stand count other than 0 tells the walk that the player was standing the frame before. Up
    // wins over left and right in the choice of pose, so 0x06, up and right, gives 0x82 just as
    // 0x04 does.
    for (Case c : {Case{5, 0x06, 0x82}, Case{5, 0x04, 0x82}, Case{5, 0x02, 0x81}, Case{5, 0x08, 0x81},
                   Case{0, 0x05, 2}, Case{0, 0x02, 1}, Case{0, 0x08, 1}}) {
        SetUp();
        set_object_fields(player, {{player_field::link_state, 7}, {player_field::player_flags, 1}});
        field_byte(player, player_field::stand_count) = c.stand_count;
        press(0, c.held);
        player_move_stand(player);
        EXPECT_EQ(field_byte(player, object::animation), c.animation) << int(c.stand_count) << " " << int(c.held);
        EXPECT_EQ(field_byte(player, player_field::stand_count), 0);
        EXPECT_EQ(field_byte(player, player_field::link_state), 0);
        // player_flags is cleared on the first walking frame alone; with a stand count of 0 the
        // walk is already running and the 1 stays. The link count is dropped in both situations.
        EXPECT_EQ(field_byte(player, player_field::player_flags), c.stand_count ? 0 : 1);
    }
}

TEST_F(PlayerMoves, CharacterOneRidesTheKindFourObjectInItsPose26)
{
    // Character 1 carrying a kind-4 object whose animation is 26 (bits 0 and
    // 7 aside) rides it: the pose + 97, the object on his position and
    // speeds. Otherwise the carry pose + 8 x (kind - 3), the object held at
    // the walking carry table's offsets (x + 10, 20 up).
    struct Case {
        uint8_t character, kind, object_animation;
        bool rides;
    };
    // Masking out bits 0 and 7 turns 0x9B into 0x1A, which is 26, and 27 into 26, so both are
    // ridden, while 28 and 24 are not. The last two cases fail on the character and on the kind.
    for (Case c : {Case{1, 4, 26, true}, Case{1, 4, 0x9B, true}, Case{1, 4, 27, true}, Case{1, 4, 28, false},
                   Case{1, 4, 24, false}, Case{0, 4, 26, false}, Case{1, 5, 26, false}}) {
        SetUp();
        // Offsets are two bytes per character in rows of eight bytes per kind, the first row being
        // kind 3. Character 1 with kind 4 reads 0x7E55 + 2 + 8 = 0x7E5F.
        place_banked(0x1C, static_cast<uint16_t>(0x7E55 + 2 * c.character + 8 * (c.kind - 3)), {10, 20});
        set_object_fields(player, {{object::kind, c.character}, {object::x_speed, 0x0123}, {object::z, 4}});
        uint16_t thing = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, c.kind},
                                                       {object::animation, c.object_animation}, {object::x, 50}});
        set_field_word(player, player_field::held_thing, thing);
        pose_player_with_held(0x7E55, player, 0x81);
        SCOPED_TRACE(testing::Message() << int(c.character) << " " << int(c.kind) << " " << int(c.object_animation));
        // Riding gives 0x81 + 97 = 0xE2. Carrying gives 0x89 for kind 4 and 0x91 for kind 5, one
        // block of eight poses per kind.
        EXPECT_EQ(field_byte(player, object::animation), c.rides ? 0x81 + 97 : 0x81 + 8 * (c.kind - 3));
        EXPECT_EQ(field_word(thing, object::x), c.rides ? 200 : 210);
        EXPECT_EQ(field_word(thing, object::x_speed), c.rides ? 0x0123 : 0);
        // A ridden object shares the player's z of 4; a held one is raised by the table's 20 to
        // 24.
        EXPECT_EQ(field_word(thing, object::z), c.rides ? 4 : 24);
    }
    // Attacking while riding: move 4 with animation 0xE0 rather than 0xB0.
    for (uint8_t object_animation : {26, 28}) {
        SetUp();
        uint16_t thing = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, 4},
                                                       {object::animation, object_animation}});
        set_field_word(player, player_field::held_thing, thing);
        press(0x10);
        player_move_stand(player);
        EXPECT_EQ(animation_word(), object_animation == 26 ? 0x04E0 : 0x04B0);
    }
}

TEST_F(PlayerMoves, PlainAttacksNineNineThenTen)
{
    press(0x10);
    player_move_stand(player);
    // A plain attack does not start at once. Move 41 first puts out a box 32 wide, with flag 0x02
    // making it live, and player_grab_probe then picks the attack by what that box met.
    EXPECT_EQ(field_byte(player, player_field::move), 41);   // the probe
    EXPECT_EQ(field_byte(player, object::box_width), 32);
    EXPECT_EQ(field_byte(player, object::flags) & 0x02, 0x02);

    const uint16_t expected[] = {0x09B5, 0x09B5, 0x0AB6};
    const uint16_t attack_words[] = {0x0411, 0x0411, 0x0412};
    for (int n = 0; n < 3; ++n) {
        // Putting the flags back to 0xC0 stands for a probe that met nobody: bit 0x20, which the
        // close sequence test sets, is clear. The combo count is left alone, since it is what
        // carries the sequence from 9 through 9 to 10.
        field_byte(player, object::flags) = 0xC0;
        player_grab_probe(player);
        EXPECT_EQ(animation_word(), expected[n]) << n;
        EXPECT_EQ(field_word(player, player_field::attack_word), attack_words[n]) << n;
    }
    EXPECT_EQ(field_byte(player, player_field::combo_count), 0);

    // A held direction always gives move 10 and starts the count again.
    field_byte(player, player_field::combo_count) = 1;
    // From a count of 1 the sequence would give move 9 once more, so move 10 here can come only
    // from the held direction.
    press(0, 0x02);
    player_grab_probe(player);
    EXPECT_EQ(animation_word(), 0x0AB6);
    EXPECT_EQ(field_byte(player, player_field::combo_count), 0);
}

TEST_F(PlayerMoves, RapidAttacksEndInMoveTwelveOnTheEighth)
{
    for (int n = 1; n <= 8; ++n) {
        // Each round plants the gap and tap count of a fast series of presses, and the attack uses
        // up the tap count. There is no SetUp in the loop because the combo count has to build up
        // over the eight rounds; setting the move to 0 at the end lets him stand again.
        set_object_fields(player, {{player_field::press_gap, 5}, {player_field::tap_count, 4}});
        press(0x10);
        player_move_stand(player);
        EXPECT_EQ(animation_word(), n < 8 ? 0x0BB7 : 0x0CB8) << n;
        EXPECT_EQ(field_byte(player, player_field::tap_count), 0);
        EXPECT_EQ(field_word(player, player_field::attack_word), 0x0414);
        field_byte(player, player_field::move) = 0;
    }
    EXPECT_EQ(field_byte(player, player_field::combo_count), 0);
}

TEST_F(PlayerMoves, TheAirRecordGoesByHeight)
{
    struct Case {
        uint16_t z;
        uint8_t facing;
        uint16_t attack_word, gravity, z_speed, x_speed;
    };
    // The attack frame's gravity takes 0x60 off the record's z speed; the x
    // speed is the record's second (left) or first one by the facing.
    for (Case c : {Case{63, 0x00, 0x0611, 0x0030, 0x00A0, 0x0080}, Case{64, 0x00, 0x0A13, 0x0050, 0x01A0, 0x0100},
                   Case{63, 0x40, 0x0611, 0x0030, 0x00A0, 0xFF80}, Case{64, 0x40, 0x0A13, 0x0050, 0x01A0, 0xFF00}}) {
        SetUp();
        // Height 64 is the first to take the high record. Low: 0x0100 - 0x60 = 0x00A0. High:
        // 0x0200 - 0x60 = 0x01A0. Facing bit 0x40 picks the second x speed, so 0xFF80 or 0xFF00
        // carries him to the left.
        set_object_fields(player, {{object::z, c.z}, {object::flags, 0xC8}, {object::facing, c.facing}});
        press(0x10);
        player_move_air(player);
        EXPECT_EQ(animation_word(), 0x09C5) << c.z;   // the animation 16 higher
        EXPECT_EQ(field_word(player, player_field::attack_word), c.attack_word) << c.z;
        EXPECT_EQ(field_word(player, player_field::jump_gravity), c.gravity) << c.z;
        EXPECT_EQ(field_word(player, object::z_speed), c.z_speed) << c.z;
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed) << c.z;
        EXPECT_EQ(field_byte(player, player_field::air_attack_used), 1);
    }
}

TEST_F(PlayerMoves, TheJumpAttacksBoxIsLiveOnlyAtZSpeed0x240)
{
    // The frame's gravity comes off before the box is decided: 0x02A0 - 0x60 = 0x0240. A jump
    // attack starting at 0x600 arrives there on its tenth frame, 1536 - 10 x 96 = 576. A change to
    // the start speed or the gravity could step past that value.
    set_object_fields(player, {{object::z, 100}, {object::z_speed, 0x02A0}, {player_field::move, 13}});
    player_move_jump_attack(player);
    EXPECT_EQ(field_byte(player, object::damage), 12);
    EXPECT_EQ(field_byte(player, object::hit_kind), 19);
    EXPECT_EQ(field_byte(player, object::box_width), 16);
    EXPECT_EQ(field_byte(player, object::box_x), 8);
    EXPECT_EQ(field_byte(player, object::flags) & 0x02, 0x02);
    // The next frame is at 0x01E0. Damage, hit kind and the live flag have to be taken back, or
    // the box would go on hitting.
    player_move_jump_attack(player);
    EXPECT_EQ(field_byte(player, object::damage), 0);
    EXPECT_EQ(field_byte(player, object::hit_kind), 0);
    EXPECT_EQ(field_byte(player, object::box_width), 14);
    EXPECT_EQ(field_byte(player, object::flags) & 0x02, 0);
}

TEST_F(PlayerMoves, TheCloseSequenceRestartsAtOneWithRecordZero)
{
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 180}});
    struct Case {
        uint8_t position;
        uint16_t animation_word, attack_word;
        uint8_t next_position;
    };
    // Position 2 reads record 2 and moves on to 3. Position 3 finds the end mark 0xFF, so record 0
    // is used and the next position is 1, not 0. Position 1 then reads record 1.
    for (Case c : {Case{2, 0x07BC, 0x0A13, 3}, Case{3, 0x06BA, 0x0813, 1}, Case{1, 0x06BB, 0x0913, 2}}) {
        // Flag 0x20 is the difference from the plain attack test: with it the probe has met
        // someone, and the attacker word says whom. The facing starts at 0, to the right, so that
        // the turn toward x 180 shows.
        set_object_fields(player, {{object::flags, 0xE0}, {player_field::combo_position, c.position},
                                   {object::facing, 0}});
        set_field_word(player, object::attacker, enemy);
        player_grab_probe(player);
        EXPECT_EQ(animation_word(), c.animation_word) << int(c.position);
        EXPECT_EQ(field_word(player, player_field::attack_word), c.attack_word) << int(c.position);
        EXPECT_EQ(field_byte(player, player_field::combo_position), c.next_position) << int(c.position);
        EXPECT_EQ(field_byte(player, object::facing) & 0x40, 0x40);   // turned to the enemy on his left
    }
}

TEST_F(PlayerMoves, TheCarriedThingsAttacks)
{
    struct Case {
        uint8_t kind;
        bool object;
        uint16_t animation_word;
        Words sounds;
    };
    for (Case c : {Case{4, true, 0x04B0, {}}, Case{5, true, 0x05B1, {}}, Case{6, false, 0x06B2, {0x6A00}},
                   Case{7, false, 0x07B3, {}}}) {
        SetUp();
        field_byte(player, object::kind) = 0;
        uint16_t thing = c.kind;
        // Kinds 4 and 5 are objects of their own, and held_thing is the address of their record.
        // Kinds 6 and 7 have no record, and held_thing is the small number itself. In both forms
        // the kind becomes the move number, and the animation is 0xB0 + kind - 4.
        if (c.object) thing = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, c.kind}});
        set_field_word(player, player_field::held_thing, thing);
        press(0x10);
        player_move_stand(player);
        EXPECT_EQ(animation_word(), c.animation_word) << int(c.kind);
        EXPECT_EQ(queued_sound_requests(), c.sounds) << int(c.kind);
        EXPECT_EQ(field_word(player, player_field::jump_gravity), 64);
    }
    EXPECT_EQ(field_word(player, player_field::attack_word), 0x0813);
}

// Move 7 (a swing with a thing of kind 7) sounds 0x1E00 on each cue frame
// and is otherwise the attack the pair's move 56 plays; move 43, after a
// hand item is thrown away, sounds 0x1900 on a cue frame and stands again
// at the animation's end.
TEST_F(PlayerMoves, TheSwingsCueSoundAndTheItemThrowsEnd)
{
    struct Case {
        void (*move)(uint16_t player);
        uint8_t move_number;
        uint8_t animation_flags;
        Words sounds;
        uint8_t move_after;
    };
    // In the animation flags bit 1 is the cue and bit 0 the end. They are handled independently:
    // with 0x03 move 43 both sounds and stands again on the same frame.
    const Case cases[] = {
        {player_move_attack_sound, 7, 0x02, {0x1E00}, 7},
        {player_move_attack_sound, 7, 0x00, {}, 7},
        {player_move_partner_attack, 56, 0x02, {}, 56},
        {player_move_item_throw_end, 43, 0x02, {0x1900}, 43},
        {player_move_item_throw_end, 43, 0x00, {}, 43},
        {player_move_item_throw_end, 43, 0x01, {}, 0},
        {player_move_item_throw_end, 43, 0x03, {0x1900}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.move_number) + " " + std::to_string(c.animation_flags));
        SetUp();
        set_object_fields(player, {{player_field::move, c.move_number}, {object::animation, 0xB5},
                                   {object::animation_flags, c.animation_flags}});
        c.move(player);
        EXPECT_EQ(queued_sound_requests(), c.sounds);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_after);
    }

    // The same frame of the swing and of the pair's attack leaves the same
    // record.
    std::vector<uint8_t> records[2];
    for (int k = 0; k < 2; ++k) {
        SetUp();
        // Both runs get move number 7, even the one that calls the pair's attack, so the move byte
        // cannot make the records differ. The sound is queued outside the record and does not
        // enter the comparison.
        set_object_fields(player, {{player_field::move, 7}, {object::animation, 0xB5}, {object::animation_flags, 0x02}});
        (k == 0 ? player_move_attack_sound : player_move_partner_attack)(player);
        for (uint16_t n = 0; n < object::size; ++n) records[k].push_back(ram_byte(static_cast<uint16_t>(player + n)));
    }
    EXPECT_EQ(records[0], records[1]);
}

TEST_F(PlayerMoves, AHandItemEightServesTwentyThrows)
{
    set_field_word(player, player_field::held_thing, 8);
    field_byte(companion_of(player), companion_field::item_uses) = 20;
    for (int n = 1; n <= 20; ++n) {
        // Checked before each throw, so the item must still be in hand for the twentieth and go
        // only when that one ends.
        EXPECT_EQ(field_word(player, player_field::held_thing), 8) << n;
        // Flag 0x01 alone is the end of the throw, the frame that uses the item up. Move and flags
        // are set again each round so that each call is the end of a throw.
        set_object_fields(player, {{player_field::move, 8}, {object::animation_flags, 0x01}});
        player_move_throw_item(player);
    }
    EXPECT_EQ(field_word(player, player_field::held_thing), 0);
}

TEST_F(PlayerMoves, AThrowWaitsOnTheBusByte)
{
    // Each table has two bytes per character, ahead and up. The bench player reads the second
    // pair, so an object thrown from x 200 starts at 200 + 30 = 230.
    place_banked(0x1C, 0x7E1B, {0, 0, 10, 20, 0, 0, 0, 0});
    place_banked(0x1C, 0x7E23, {0, 0, 30, 8, 0, 0, 0, 0});
    select_player_bank();
    uint16_t crate = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, 4}, {object::state, 3}});
    set_field_word(player, player_field::held_thing, crate);
    set_object_fields(player, {{player_field::move, 4}, {object::animation_flags, 0x02}});
    // The bus byte reads tile RAM here: nonzero holds the throw back.
    board_write(board_address::throw_hold_byte, 1);
    player_move_throw(player);
    EXPECT_EQ(field_word(player, player_field::held_thing), crate);
    EXPECT_EQ(field_byte(crate, object::state), 3);
    // The cue flag is not set again: the player stayed in his throw while the byte was nonzero,
    // and the same call now releases the crate. Its state goes from 3, held, to 4, thrown.
    board_write(board_address::throw_hold_byte, 0);
    player_move_throw(player);
    EXPECT_EQ(field_word(player, player_field::held_thing), 0);
    EXPECT_EQ(field_byte(crate, object::state), 4);
    EXPECT_EQ(field_word(crate, object::x), 230);
    EXPECT_EQ(field_word(crate, object::x_speed), 0x0400);
    EXPECT_EQ(field_byte(player, player_field::move_step), 1);
    EXPECT_EQ(queued_sound_requests(), (Words{0x1900}));
}

TEST_F(PlayerMoves, AThrownObjectFliesTheWayThePlayerFaces)
{
    place_banked(0x1C, 0x7E23, {0, 0, 30, 8, 0, 0, 0, 0});
    select_player_bank();
    struct Case {
        uint8_t facing;
        uint16_t x, x_speed;
    };
    for (Case c : {Case{0x00, 230, 0x0400}, Case{0x40, 170, 0xFC00}}) {
        // The crate gets y and z speeds that the throw has to clear, so it leaves with its x speed
        // alone. It is placed again and put back in his hand for each facing, because a throw
        // empties held_thing.
        uint16_t crate = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::kind, 4}, {object::state, 3},
                                                       {object::y_speed, 0x0100}, {object::z_speed, 0x0200}});
        set_object_fields(player, {{object::facing, c.facing}});
        set_field_word(player, player_field::held_thing, crate);
        // The facing mirrors both the offset and the speed: to the left x is 200 - 30 = 170 and
        // the speed -4 pixels, 0xFC00.
        throw_held_object(crate, 0x7E23, player);
        EXPECT_EQ(field_word(crate, object::x), c.x) << int(c.facing);
        EXPECT_EQ(field_word(crate, object::x_speed), c.x_speed) << int(c.facing);
        EXPECT_EQ(field_word(crate, object::y_speed), 0) << int(c.facing);
        EXPECT_EQ(field_word(crate, object::z_speed), 0) << int(c.facing);
        EXPECT_EQ(field_byte(crate, object::state), 4) << int(c.facing);
        EXPECT_EQ(field_word(player, player_field::held_thing), 0) << int(c.facing);
    }
}

TEST_F(PlayerMoves, AnItemThrowLaunchesTheItemOnItsCueAndUsesItUpAtItsEnd)
{
    // Animation flags: bit 1 the cue frame, bit 0 the animation's end.
    struct Case {
        uint8_t animation_flags;
        uint8_t uses;
        bool launched;
        uint8_t uses_after;
        uint16_t held_after;
    };
    // Launch and use are separate steps. The cue starts the companion as the flying item without
    // touching the uses, and the end takes one use off without launching. The item leaves the hand
    // only when the uses reach 0, so 1 empties it and 2 does not.
    for (Case c : {Case{0x00, 20, false, 20, 8}, Case{0x02, 20, true, 20, 8}, Case{0x01, 20, false, 19, 8},
                   Case{0x03, 20, true, 19, 8}, Case{0x01, 1, false, 0, 0}, Case{0x01, 2, false, 1, 8}}) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "flags " << int(c.animation_flags) << ", uses " << int(c.uses));
        uint16_t companion = companion_of(player);
        set_field_word(player, player_field::held_thing, 8);
        field_byte(companion, companion_field::item_uses) = c.uses;
        set_object_fields(player, {{player_field::move, 8}, {object::animation_flags, c.animation_flags}});
        player_move_throw_item(player);
        EXPECT_EQ(queued_sound_requests(), c.launched ? (Words{0x1900}) : (Words{}));
        // The companion object does the flying: its move and kind both take the item's number, 8,
        // while the player keeps the item in his hand.
        EXPECT_EQ(field_byte(companion, companion_field::move), c.launched ? 8 : 0);
        EXPECT_EQ(field_byte(companion, object::kind), c.launched ? 8 : 0);
        EXPECT_EQ(field_byte(companion, object::animation), c.launched ? 0x82 : 0);
        EXPECT_EQ(field_byte(companion, companion_field::item_uses), c.uses_after);
        EXPECT_EQ(field_word(player, player_field::held_thing), c.held_after);
    }
}

TEST_F(PlayerMoves, AnAirAttacksBoxIsLiveEveryEighthFrameAbove30UnlessHeHoldsAnEnemy)
{
    // Rising at 3 pixels a frame: no landing. The box carries the attack
    // word when the frame counter's low bits are 0 and z is above ground +
    // 30; holding an enemy shows the held-object mark and clears it.
    struct Case {
        uint8_t held_count, frame_counter;
        uint16_t z;
        uint8_t damage, hit_kind;
        bool mark;
    };
    // The low three bits of the frame counter decide: 0x08 has them at 0, 0x09 and 0x0F do not.
    // The height has to exceed 30, so 31 hits and 30 does not. With an enemy held, even frame 0x08
    // gives no damage.
    for (Case c : {Case{0, 0x08, 31, 0x0A, 0x13, false}, Case{0, 0x08, 30, 0, 0, false},
                   Case{0, 0x09, 100, 0, 0, false}, Case{0, 0x0F, 100, 0, 0, false},
                   Case{1, 0x08, 100, 0, 0, true}, Case{1, 0x09, 100, 0, 0, true}}) {
        SetUp();
        SCOPED_TRACE(testing::Message() << "held " << int(c.held_count) << ", frame " << int(c.frame_counter)
                                        << ", z " << c.z);
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 230}});
        // Damage and hit kind start at 0x55, which shows that a frame without a live box clears
        // them and does not merely skip them. The z speed is 0x0330 so that gravity 0x0030 leaves
        // 0x0300.
        set_object_fields(player, {{object::z, c.z}, {object::z_speed, 0x0330}, {object::flags, 0xC8},
                                   {player_field::air_attack, 1}, {object::damage, 0x55}, {object::hit_kind, 0x55}});
        field_byte(player, player_field::held_count) = c.held_count;
        set_field_word(player, player_field::held_object, enemy);
        set_field_word(player, player_field::attack_word, 0x0A13);
        set_field_word(player, player_field::jump_gravity, 0x0030);
        ram_byte(ram::frame_counter_low) = c.frame_counter;
        run_air_attack(player);
        EXPECT_EQ(field_word(player, object::z_speed), 0x0300);
        EXPECT_EQ(field_byte(player, object::damage), c.damage);
        EXPECT_EQ(field_byte(player, object::hit_kind), c.hit_kind);
        // The held count lasts for one frame: run_air_attack uses it for the mark and puts it back
        // to 0, so it has to be set again while the enemy is still held.
        EXPECT_EQ(field_byte(player, player_field::held_count), 0);
        EXPECT_EQ(field_byte(companion_of(player), object::kind), c.mark ? 0x0E : 0);
        EXPECT_EQ(field_byte(player, player_field::air_attack), 1);
    }
}

TEST_F(PlayerMoves, ThreePressesEachByTwoPlayersLiftAHeavyObject)
{
    uint16_t heavy = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::x, 210}});
    uint16_t other = place_object(player_slot(1), {{object::flags, 0xC0}, {object::kind, 2}, {object::x, 220},
                                                   {object::vitality, 30}});
    // The first pass runs player 1 alone, the second both. The presses are set back to 0 for each
    // pass, or those from the first would count toward the second.
    for (int players = 1; players <= 2; ++players) {
        for (uint16_t one : {player, other}) {
            set_object_fields(one, {{player_field::move, 44}, {player_field::grab_presses, 0}});
            set_field_word(one, player_field::held_thing, heavy);
        }
        for (int frame = 0; frame < 4; ++frame) {
            board_write(board_address::companions_following, 0);
            for (int n = 0; n < players; ++n) {
                uint16_t one = n == 0 ? player : other;
                // Three frames carry an attack press and the fourth none. That last frame gives
                // the lift a chance to start once the third presses are in.
                set_object_fields(one, {{player_field::input_pressed, frame < 3 ? 0x10u : 0u}, {player_field::input_now, 0}});
                player_move_hold_object(one);
            }
            update_player_companions();
        }
        EXPECT_EQ(field_byte(heavy, object::action), 2);
        // Three presses by one player leave him waiting in move 44. Only when both have pressed
        // does the lift, move 45, begin.
        EXPECT_EQ(field_byte(player, player_field::move), players == 2 ? 45 : 44) << players;
    }
}

}  // namespace
