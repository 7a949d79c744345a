// Object utilities: the top-score table, flag setters, the body box,
// requests keyed by the character, the landing comparison, the pose beside
// a held thing and the effect object's entry.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_utilities.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Puts each test on a reset bench with every object slot placed from an empty field list, so a
// test need only place the slots it uses and a field it doesn't list is not left over from an
// earlier test.
struct ObjectUtilities : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }
};

// Ten records with scores 0x9000, 0x8000, ..., 0x0000, initials 'A'+k,
// byte +5 = k and bytes +6/+7 = 0xE0 + k, 0xF0 + k.
struct TopScores : ObjectUtilities {
    // The base SetUp must run first: its bench reset comes before the table is written, not after
    // it.
    void SetUp() override
    {
        ObjectUtilities::SetUp();
        for (uint8_t k = 0; k < 10; ++k) {
            uint8_t letter = static_cast<uint8_t>('A' + k);
            // Records are 8 bytes apart and the score is a word at bytes +3/+4, high byte first.
            // For k = 3 the bytes are 0x60, 0x00, so 'DDD' has 0x6000.
            set_ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * k),
                          {letter, letter, letter, static_cast<uint8_t>((9 - k) << 4), 0x00, k,
                           static_cast<uint8_t>(0xE0 + k), static_cast<uint8_t>(0xF0 + k)});
        }
        // The new entry has six bytes only and ties with the fifth record's 0x5000. Its byte 7
        // tells it from the records' own k when it lands in the table.
        set_ram_bytes(ram::ranking_entry, {'X', 'Y', 'Z', 0x50, 0x00, 7});
        // Ten records of 8 bytes end just before this address, so a shift that runs one record too
        // far overwrites the 0x5A.
        ram_byte(0x49D0) = 0x5A;   // the first player status byte after the table
    }

    static std::vector<uint8_t> record(uint16_t place)
    {
        return ram_bytes(static_cast<uint16_t>(ram::top_scores + 8 * place), 8);
    }
};

TEST_F(TopScores, ThePlaceOfAScore)
{
    struct Case {
        uint16_t score;
        uint16_t place;
        uint8_t found;
    };
    // The place is that of the first record whose score is not above the given one: 0x8FFF fails
    // against 0x9000 and stops at 0x8000, place 1.
    const Case cases[] = {
        {0x9999, 0, 1}, {0x9000, 0, 1},   // equal is placed above
        {0x8FFF, 1, 1}, {0x5000, 4, 1},   // the fifth's score: fifth
        {0x0000, 9, 1},
    };
    for (const Case& c : cases) {
        RoutineResult result = find_ranking_place(c.score);
        EXPECT_EQ(result.value, c.place) << std::hex << c.score;
        EXPECT_EQ(result.flag, c.found);
        EXPECT_EQ(result.second, ram::top_scores + 8 * c.place);
    }
    // The last score goes from 0x0000 to 0x0010, since no unsigned score can be lower than zero
    // and the search would otherwise always find a place.
    set_ram_bytes(ram::top_scores + 8 * 9 + 3, {0x00, 0x10});
    RoutineResult below_all = find_ranking_place(0x0009);
    // Ten is one past the last place. The flag tells the caller that nothing was found, and
    // insert_ranking_entry takes this same ten as "insert nothing".
    EXPECT_EQ(below_all.value, 10);
    EXPECT_EQ(below_all.flag, 0);
}

TEST_F(TopScores, InsertingAtTheFifthPlace)
{
    // The place travels in the high byte of the argument: 0x0400 is place 4, the fifth.
    insert_ranking_entry(0x0400);
    EXPECT_EQ(record(3), (std::vector<uint8_t>{'D', 'D', 'D', 0x60, 0, 3, 0xE3, 0xF3}));
    // Only the six entry bytes are written. Bytes +6/+7 still hold 0xE4, 0xF4 from the record that
    // stood here.
    EXPECT_EQ(record(4), (std::vector<uint8_t>{'X', 'Y', 'Z', 0x50, 0, 7, 0xE4, 0xF4}));
    // Records move down with all eight bytes, so 'EEE' brings its own 0xE4, 0xF4 along and places
    // 4 and 5 both show them.
    EXPECT_EQ(record(5), (std::vector<uint8_t>{'E', 'E', 'E', 0x50, 0, 4, 0xE4, 0xF4}));
    // The old ninth record is now last and 'JJJ' has dropped out.
    EXPECT_EQ(record(9), (std::vector<uint8_t>{'I', 'I', 'I', 0x10, 0, 8, 0xE8, 0xF8}));
    EXPECT_EQ(ram_byte(0x49D0), 0x5A);
}

TEST_F(TopScores, InsertingAtTheTopDropsTheLast)
{
    // The low byte 0xFF must not matter; the place is still 0.
    insert_ranking_entry(0x00FF);
    EXPECT_EQ(record(0), (std::vector<uint8_t>{'X', 'Y', 'Z', 0x50, 0, 7, 0xE0, 0xF0}));
    for (uint16_t k = 1; k < 10; ++k) {
        uint8_t old = static_cast<uint8_t>(k - 1);
        uint8_t letter = static_cast<uint8_t>('A' + old);
        EXPECT_EQ(record(k), (std::vector<uint8_t>{letter, letter, letter, static_cast<uint8_t>((9 - old) << 4), 0, old,
                                                   static_cast<uint8_t>(0xE0 + old), static_cast<uint8_t>(0xF0 + old)}));
    }
    EXPECT_EQ(ram_byte(0x49D0), 0x5A);
}

TEST_F(TopScores, TheLastPlaceMovesNothingAndNoPlaceInsertsNothing)
{
    std::vector<uint8_t> before = take_ram();
    insert_ranking_entry(0x0900);
    std::vector<RamChange> changes = ram_changes(before, take_ram());
    // Without this check the loop below would pass on an empty list, even if nothing had been
    // inserted.
    ASSERT_FALSE(changes.empty());
    // Place 9 starts at 0x49C8, and the range stops after six bytes, so a write to bytes +6/+7 or
    // to another record fails here.
    for (const RamChange& change : changes) EXPECT_TRUE(change.address >= 0x49C8 && change.address < 0x49CE);

    before = take_ram();
    insert_ranking_entry(0x0A00);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
}

TEST_F(ObjectUtilities, FlagsAndTheBodyBox)
{
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}});
    toggle_active_set_invulnerable(player);
    // 0xC0 with bit 0x80 flipped and bit 0x04 set gives 0x44. The second call flips 0x80 back but
    // leaves 0x04 set, hence 0xC4.
    EXPECT_EQ(field_byte(player, object::flags), 0x44);
    toggle_active_set_invulnerable(player);
    EXPECT_EQ(field_byte(player, object::flags), 0xC4);
    mark_airborne(player);
    // Airborne is bit 0x08 alone, so setting and clearing it leaves the other flags as they were.
    EXPECT_EQ(field_byte(player, object::flags), 0xCC);
    clear_airborne(player);
    EXPECT_EQ(field_byte(player, object::flags), 0xC4);

    // Each of the nine bytes starts with a value unlike the expected result wherever the call must
    // write, so the kept ones can be told from the changed ones.
    set_object_fields(player, {{object::damage, 9}, {object::hit_kind, 3}, {object::hit_received, 4}, {object::box_width, 1},
                               {object::box_depth, 2}, {object::box_height, 33}, {object::box_x, 5}, {object::box_y, 6},
                               {object::box_z, 7}});
    set_body_hit_box(player);
    // The nine fields lie side by side from damage on. Damage, hit kind and box_x are cleared,
    // width and depth become 14 and 6, and hit_received, height, box_y and box_z keep their
    // values.
    EXPECT_EQ(ram_bytes(static_cast<uint16_t>(player + object::damage), 9),
              (std::vector<uint8_t>{0, 0, 4, 14, 6, 33, 0, 6, 7}));
}

TEST_F(ObjectUtilities, SoundsKeyedByTheCharacter)
{
    // The write pointer is set to the first slot so that the test knows where the request lands.
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    uint16_t player = place_object(player_slot(2), {{object::kind, 0xE0}});
    request_character_sound(player, 0x3F24);
    EXPECT_EQ(ram_bytes(ram::sound_queue_first_slot, 2), (std::vector<uint8_t>{0x3F, 0x04}));   // 0x24 + 0xE0, no carry

    // The hurt voice, then the hit spark on the attacker's side.
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}});
    set_object_fields(player, {{object::kind, 2}, {object::x, 50}, {object::attacker, enemy}});
    play_hurt_voice_and_spark(player);
    // The next request follows two bytes on. Its low byte is 0x24 plus character 2, which is 38.
    EXPECT_EQ(ram_bytes(ram::sound_queue_first_slot + 2, 2), (std::vector<uint8_t>{0x3F, 38}));
    EXPECT_EQ(field_byte(companion_of(player), companion_field::move), 6);
    // The enemy at 100 is to the right of the player at 50, so the spark stands 16 pixels to the
    // right.
    EXPECT_EQ(field_word(companion_of(player), object::x), 66);
}

TEST_F(ObjectUtilities, ThePlayersPaletteEffect)
{
    // Request kind 2 starts palette program kind + 34 in the first free slot.
    place_fixed(0xBADA + 4, {0xBB, 0x1F});
    // Character 3 selects program 34 + 3 = 37; the word at that index points to the program at
    // 0x7000.
    place_banked(0x2E, 0x6000 + 2 * 37, {0x70, 0x00});
    place_banked(0x2E, 0x7000, {0x00, 0x00, 0x03, 0x05});
    // The bytes are placed before this call because the code under test works from the loaded
    // tables.
    game_bench_load_tables();
    uint16_t player = place_object(player_slot(1), {{object::kind, 3}});
    EXPECT_EQ(request_player_palette(player), 0x3C00);
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 2);
    EXPECT_EQ(board_read(0x3C00), 2);
    // The slot's pointer has moved past the four program bytes, from 0x7000 to 0x7004.
    EXPECT_EQ(board_read_word(0x3C02), 0x7004);
}

TEST_F(ObjectUtilities, TheNextHeightAgainstTheGround)
{
    struct Case {
        uint32_t z, z_speed, ground;
        uint16_t difference;
        uint8_t below;
    };
    // Speed counts 1/256 pixels and is signed: 0xF000 is 16 pixels down, so 0x20 - 0x10 - ground
    // 0x10 leaves 0. The last rows show that "below" is a true signed comparison and not the sign
    // bit of the difference.
    const Case cases[] = {
        {0x0020, 0xF000, 0x0010, 0x0000, 0},   // 16 pixels down: equal
        {0x0020, 0xE000, 0x0010, 0xFFF0, 1},   // 32 down: below
        {0x0020, 0x1000, 0x0010, 0x0020, 0},
        {0x0020, 0x00FF, 0x0020, 0x0000, 0},   // a fraction alone moves no pixel
        {0x0020, 0xFF80, 0x0020, 0xFFFF, 1},   // half a pixel down is the pixel below
        {0x7FF0, 0x2000, 0x0000, 0x8010, 1},   // the sum wraps to a negative height: below
        {0x8000, 0x0000, 0x0010, 0x7FF0, 1},   // the difference overflows (N 0, V 1): below
        {0x7FF0, 0x0000, 0xFFF0, 0x8000, 0},   // the difference overflows (N 1, V 1): not below
    };
    for (const Case& c : cases) {
        uint16_t thing = place_object(child_slot(0), {{object::z, c.z}, {object::z_speed, c.z_speed}, {object::ground, c.ground}});
        RoutineResult result = compare_next_height_with_ground(thing);
        EXPECT_EQ(result.value, c.difference) << std::hex << c.z << " " << c.z_speed;
        EXPECT_EQ(result.flag, c.below) << std::hex << c.z << " " << c.z_speed;
    }
}

TEST_F(ObjectUtilities, PoseBesideTheHeldThing)
{
    uint16_t held = place_object(enemy_slot(0), {{object::x, 200}});
    struct Case {
        uint32_t x;
        uint8_t facing;
    };
    // The turning point is 24 pixels left of the held thing: 200 - 24 = 176. Only an x above it
    // sets bit 0x40, so 177 gives 0x41 while 176 and 175 keep 0x01.
    for (Case c : {Case{177, 0x01}, Case{176, 0x01}, Case{175, 0x01}}) {
        uint16_t player = place_object(player_slot(0), {{object::x, c.x}, {object::facing, 0x01}, {object::held_thing, held}});
        pose_beside_held_thing(player, 0x20);
        EXPECT_EQ(field_byte(player, object::animation), 0x21);
        EXPECT_EQ(field_byte(player, object::facing), c.x > 176 ? 0x41 : c.facing) << c.x;
    }
    // Signed: x -8 is left of 200 - 24.
    uint16_t player = place_object(player_slot(0), {{object::x, 0xFFF8}, {object::held_thing, held}});
    pose_beside_held_thing(player, 0);
    // Read as unsigned, 0xFFF8 would be far to the right and bit 0x40 would be set.
    EXPECT_EQ(field_byte(player, object::facing), 0);
}

TEST_F(ObjectUtilities, TheEffectObjectLivesUntilItsAnimationEnds)
{
    // Bytes three and four spell 0xF2A0, the address of the eight bytes placed next.
    place_fixed(0xF290, {0x0E, 0x12, 0xF2, 0xA0, 9, 0x85});
    place_fixed(0xF2A0, {1, 2, 3, 4, 5, 6, 7, 8});
    game_bench_load_tables();
    uint16_t effect = place_object(child_slot(2), {{object::flags, 4}, {object::type, 0x13}, {object::x, 100}, {object::y, 80}});

    effect_object_entry(effect, 0);
    EXPECT_EQ(field_byte(effect, object::flags), 0x80);
    EXPECT_EQ(field_byte(effect, object::state), 1);
    EXPECT_EQ(field_byte(effect, object::kind), 0x0E);
    // The animation is the record's second byte, 0x12, with bit 0x80 set; the points are its last
    // byte, 0x85, without that bit.
    EXPECT_EQ(field_byte(effect, object::animation), 0x92);
    EXPECT_EQ(field_byte(effect, object::points), 0x05);

    // Frames alone do not end the object: with its animation flags still clear it stays in use.
    for (int frame = 0; frame < 3; ++frame) effect_object_entry(effect, 1);
    EXPECT_EQ(field_byte(effect, object::flags), 0x80);
    // Bit 0 of the animation flags marks the end of the animation; the next call then clears the
    // flags and so frees the slot.
    set_object_fields(effect, {{object::animation_flags, 0x01}});
    effect_object_entry(effect, 0x81);
    EXPECT_EQ(field_byte(effect, object::flags), 0);
}

}  // namespace
