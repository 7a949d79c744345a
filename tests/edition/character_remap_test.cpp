// Slots that play another character: the hooks against the game's own
// routines with every slot its own character, the kinds lent for the
// animation step and the players' frame, the palette request, the ranking
// entry, the name-entry and gauge pictures, the CRUNDLE LIFE blanking and
// the slots' recoloured sprite tiles.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "edition/character_remap.h"
#include "game/core/game_hooks.h"
#include "game/objects/game_object.h"
#include "runtime/board/assets_regions.h"
#include "tests/edition/edition_bench.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/tilemap_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Characters = std::array<int32_t, 4>;

constexpr Characters own = {0, 1, 2, 3};

// Kind k's animation lies in a bank of its own, so the bank that the
// animation step selects tells which kind it ran with.
uint8_t witness_bank(uint8_t kind)
{
    return static_cast<uint8_t>(0x30 + kind % 10 + 4 * (kind / 10));
}

uint8_t animated_kind()
{
    const uint8_t bank = ram_byte(ram::rom_bank_shadow);
    return static_cast<uint8_t>((bank - 0x30) % 4 + 10 * ((bank - 0x30) / 4));
}

// Palette programs of the player effects kind + 34 for kinds 0-3 and
// 10-13: the program of kind k at 0x7000 + 0x10 k, so the slot's program
// word (program + 4) tells the kind.
uint16_t palette_program(uint8_t kind)
{
    return static_cast<uint16_t>(0x7000 + 0x10 * kind);
}

void set_characters(const Characters& characters)
{
    for (int n = 0; n < 4; ++n) slot_character[n] = characters[n];
}

struct CharacterRemap : testing::Test {
    void SetUp() override
    {
        edition_bench_reset();
        place_boot_data();
        place_attract_data();
        for (uint8_t kind : {0, 1, 2, 3, 10, 11, 12, 13}) {
            const uint8_t bank = witness_bank(kind);
            place_fixed(static_cast<uint16_t>(0xE591 + 2 * kind), {bank, 0x10});
            place_banked(bank, 0x6010, {0x61, 0x00});
            place_banked(bank, 0x6100, {0x62, 0x00});
            place_banked(bank, 0x6200, {0x00, 4, 0x64, 0x00});
            place_banked(bank, 0x6400, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
            const uint16_t program = palette_program(kind);
            place_banked(0x2E, static_cast<uint16_t>(0x6000 + 2 * (kind + 34)),
                         {static_cast<uint8_t>(program >> 8), static_cast<uint8_t>(program)});
            place_banked(0x2E, program, {0x00, 0x00, 0x03, 0x05});
        }
        place_fixed(0xBADA + 4, {0xBB, 0x1F});   // palette request kind 2: start a program
        game_bench_load_tables();
        // The players' default ranking names: "AAn", n the slot.
        for (int n = 0; n < 4; ++n)
            place_fixed(static_cast<uint16_t>(0xE821 + 27 * n + 11), {'A', 'A', static_cast<uint8_t>('0' + n)});
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        // Animation bit 7: the step starts the animation afresh at its frame 0.
        for (uint16_t n = 0; n < 4; ++n) place_object(player_slot(n), {{object::kind, n}, {object::animation, 0x80}});
        set_game_step(1, 2, 0);
        character_colours = {};
    }
    void TearDown() override
    {
        set_characters(own);
        arcade_start = 0;
        game_hooks = game_routines;
    }
    static uint16_t player(int n) { return player_object(static_cast<uint16_t>(n)); }
    static uint16_t companion(int n) { return companion_of(player(n)); }
    // The game's ranking entry: initials, score, slot.
    static void set_entry(Bytes initials, uint8_t slot)
    {
        set_ram_bytes(ram::ranking_entry, {initials[0], initials[1], initials[2], 0x12, 0x34, slot});
    }
};

// With every slot its own character each hook does what the game's routine
// does, but that the gauge's picture 3 is drawn as picture 5.
TEST_F(CharacterRemap, OwnCharactersLeaveEveryHookAsTheGamesRoutine)
{
    set_game_step(1, 3, 0);
    set_object_fields(player(1), {{object::kind, 11}, {object::hit_received, 0x81}, {object::shadow, 0x15}});
    place_object(child_slot(0), {{object::kind, 12}, {object::animation, 0x80}});
    set_entry({'A', 'A', '1'}, 1);
    ram_byte(static_cast<uint16_t>(ram::player_status_records + 8 + 3)) = 1;
    set_rom_bank(0x20);
    struct Case {
        const char* name;
        std::function<void()> game;
        std::function<void()> hook;
    };
    const uint16_t child = object_at_slot(child_slot(0));
    const Case cases[] = {
        {"animation of a player", [] { game_routines.step_object_animation(player(1), field_word(player(1), object::sprite_block)); },
         [] { edition_step_object_animation(player(1), field_word(player(1), object::sprite_block)); }},
        {"animation in a bonus stage", [child] { game_routines.step_object_animation(child, field_word(child, object::sprite_block)); },
         [child] { edition_step_object_animation(child, field_word(child, object::sprite_block)); }},
        {"players' frame", [] { game_routines.update_player_slots(); }, [] { edition_update_player_slots(); }},
        {"companions' frame", [] { game_routines.update_player_companions(); },
         [] { edition_update_player_companions(); }},
        {"palette", [] { game_routines.request_player_palette(player(1)); },
         [] { edition_player_palette_effect(player(1)); }},
        {"ranking entry", [] { game_routines.insert_ranking_entry(0x0200); },
         [] { edition_insert_ranking_entry(0x0200); }},
        {"portrait", [] { game_routines.draw_gauge_picture(0x0107); }, [] { edition_draw_gauge_picture(0x0107); }},
        {"picture 3", [] { game_routines.draw_gauge_picture(0x0105); }, [] { edition_draw_gauge_picture(0x0103); }},
        {"name-entry picture", [] { set_rom_bank(0x11); game_routines.draw_name_entry_picture(0x0105); },
         [] { set_rom_bank(0x11); edition_draw_name_entry_picture(0x0105); }},
    };
    const BoardState start = board;
    for (const Case& c : cases) {
        board = start;
        clear_recorded_writes();
        c.game();
        const std::vector<uint8_t> game_ram = take_ram();
        const std::vector<BusWrite> game_writes = recorded_writes;
        board = start;
        clear_recorded_writes();
        c.hook();
        EXPECT_TRUE(ram_changes(game_ram, take_ram()).empty()) << c.name;
        ASSERT_EQ(recorded_writes.size(), game_writes.size()) << c.name;
        for (size_t i = 0; i < game_writes.size(); ++i) {
            EXPECT_EQ(recorded_writes[i].address, game_writes[i].address) << c.name << " write " << i;
            EXPECT_EQ(recorded_writes[i].byte, game_writes[i].byte) << c.name << " write " << i;
        }
    }
}

TEST_F(CharacterRemap, TheAnimationStepTakesTheChosenCharactersKind)
{
    const uint16_t child = object_at_slot(child_slot(0));
    struct Case {
        const char* name;
        Characters characters;
        uint8_t game_mode, mode_phase, step;
        uint16_t record;
        uint8_t kind;
        uint8_t animated;
    };
    constexpr Characters one_as_two = {0, 2, 2, 3};
    const Case cases[] = {
        {"slot 1 plays 2", one_as_two, 2, 1, 2, player(1), 1, 2},
        {"its second set", one_as_two, 2, 1, 2, player(1), 11, 12},
        {"its companion's second set", one_as_two, 2, 1, 2, companion(1), 11, 12},
        {"a companion of the first set", one_as_two, 2, 1, 2, companion(1), 1, 1},
        {"another kind", one_as_two, 2, 1, 2, player(1), 3, 3},
        {"a slot of its own", one_as_two, 2, 1, 2, player(0), 0, 0},
        {"out of play", one_as_two, 1, 1, 2, player(1), 1, 1},
        {"bonus stage 1", one_as_two, 2, 1, 3, child, 11, 12},
        {"bonus stage 2", one_as_two, 2, 1, 12, child, 11, 12},
        {"a bonus figure of slot 0", one_as_two, 2, 1, 3, child, 10, 10},
        {"a stage that is no bonus", one_as_two, 2, 1, 2, child, 11, 11},
        {"the bonus step in another phase", one_as_two, 2, 2, 3, child, 11, 11},
        {"own characters", own, 2, 1, 3, child, 11, 11},
    };
    for (const Case& c : cases) {
        SetUp();
        set_characters(c.characters);
        set_game_step(c.mode_phase, c.step, 0);
        ram_byte(ram::game_mode) = c.game_mode;
        set_object_fields(c.record, {{object::kind, c.kind}, {object::animation, 0x80}});
        ram_byte(ram::rom_bank_shadow) = 0;
        edition_step_object_animation(c.record, field_word(c.record, object::sprite_block));
        EXPECT_EQ(animated_kind(), c.animated) << c.name;
        EXPECT_EQ(field_byte(c.record, object::kind), c.kind) << c.name << ": the kind is given back";
    }
}

// The players' frame lends the set-up remapped slots their characters and
// gives them back; a hit that names the slot's character is cleared first.
TEST_F(CharacterRemap, ThePlayersFrameLendsAndGivesBackTheKinds)
{
    set_characters({0, 2, 2, 0});
    for (int n = 0; n < 4; ++n) ram_byte(static_cast<uint16_t>(ram::player_status_records + 8 * n + 3)) = n == 3 ? 0 : 1;
    bool marks[4];
    swap_in_character_kinds(marks);
    EXPECT_EQ((std::array<bool, 4>{marks[0], marks[1], marks[2], marks[3]}), (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(field_byte(player(1), object::kind), 2);
    EXPECT_EQ(field_byte(player(3), object::kind), 3) << "slot 3 is not set up yet";
    restore_character_kinds(marks);
    EXPECT_EQ(field_byte(player(1), object::kind), 1);

    // A kind that changed during the frame is left as it is.
    swap_in_character_kinds(marks);
    set_object_fields(player(1), {{object::kind, 12}});
    restore_character_kinds(marks);
    EXPECT_EQ(field_byte(player(1), object::kind), 12);

    set_object_fields(player(1), {{object::kind, 1}, {object::hit_received, 0x82}});
    set_object_fields(player(2), {{object::hit_received, 0x81}});
    edition_update_player_slots();
    EXPECT_EQ(field_byte(player(1), object::kind), 1);
    EXPECT_EQ(field_byte(player(1), object::hit_received), 0);
    EXPECT_EQ(field_byte(player(2), object::hit_received), 0x81);
    edition_update_player_companions();
    EXPECT_EQ(field_byte(player(1), object::kind), 1);
}

TEST_F(CharacterRemap, ShadowSlotBitsNameTheSlotAgain)
{
    set_characters({0, 2, 2, 0});
    struct Case {
        const char* name;
        int32_t slot;
        uint8_t value;
        bool linked;
        uint16_t partner;
        uint8_t result;
    };
    const Case cases[] = {
        {"the slot's own character", 1, 0x25, false, 0, 0x15},
        {"the partner plays that character", 1, 0x05, true, player(3), 0x35},
        {"not linked", 1, 0x05, false, player(3), 0x05},
        {"a partner of another character", 1, 0x3F, true, player(3), 0x3F},
        {"a partner that is no player", 1, 0x05, true, 0x4F80, 0x05},
    };
    for (const Case& c : cases) {
        set_object_fields(player(c.slot), {{player_field::link_state, c.linked ? 0x80u : 0u}});
        set_field_word(player(c.slot), player_field::partner, c.partner);
        EXPECT_EQ(remap_owner_bits(c.slot, c.value), c.result) << c.name;
    }
}

TEST_F(CharacterRemap, APalettteRequestUsesTheSlotNumber)
{
    set_characters({0, 2, 2, 3});
    struct Case {
        uint16_t record;
        uint8_t kind;
        uint8_t requested;
    };
    const uint16_t child = object_at_slot(child_slot(0));
    for (Case c : {Case{player(1), 2, 1}, Case{player(1), 1, 1}, Case{player(1), 11, 11}, Case{player(1), 12, 12},
                   Case{player(2), 2, 2}, Case{child, 2, 2}}) {
        for (uint16_t slot = 0x3C00; slot < 0x3C10; ++slot) board_write(slot, 0);
        set_object_fields(c.record, {{object::kind, c.kind}});
        EXPECT_EQ(edition_player_palette_effect(c.record), 0x3C00);
        EXPECT_EQ(board_read_word(0x3C02), palette_program(c.requested) + 4) << int(c.kind);
        EXPECT_EQ(field_byte(c.record, object::kind), c.kind);
    }
}

// Slot 3 plays character 0: the entry carries 0 and, while its initials are
// still slot 3's defaults, character 0's.
TEST_F(CharacterRemap, ARankingEntryCarriesTheChosenCharacter)
{
    set_characters({0, 1, 2, 0});
    struct Case {
        Bytes initials;
        uint8_t slot;
        Bytes stored;
    };
    const Case cases[] = {
        {{'A', 'A', '3'}, 3, {'A', 'A', '0', 0x12, 0x34, 0}},
        {{'A', 'B', '3'}, 3, {'A', 'B', '3', 0x12, 0x34, 0}},
        {{'A', 'A', '1'}, 1, {'A', 'A', '1', 0x12, 0x34, 1}},
        {{'A', 'A', '3'}, 4, {'A', 'A', '3', 0x12, 0x34, 4}},
    };
    for (const Case& c : cases) {
        set_entry(c.initials, c.slot);
        edition_insert_ranking_entry(0x0000);
        EXPECT_EQ(ram_bytes(ram::top_scores, 6), c.stored) << int(c.slot);
    }
}

TEST_F(CharacterRemap, PicturesShowTheChosenCharacter)
{
    set_characters({0, 2, 2, 3});
    using attract_data::picture_cell;
    using boot_data::gauge_picture_cell;
    // The game reaches the hooks through game_hooks.
    install_edition_hooks();
    // Name entry: slot 1's picture 5 as picture 6 (column offset 8, attribute bits 0x10).
    set_rom_bank(0x11);
    game_hooks.draw_name_entry_picture(0x0105);
    EXPECT_EQ(tile_cell(picture_cell(6) + 8), (TileCell{0x76, 0x16}));
    EXPECT_EQ(tile_cell(picture_cell(5) + 8), (TileCell{0, 0}));
    edition_draw_name_entry_picture(0x0001);
    EXPECT_EQ(tile_cell(picture_cell(1)), (TileCell{0x71, 0x01})) << "another picture";

    // Gauge: slot 1's portrait 7 as picture 8; picture 3 as 5; under
    // --arcade-start the pictures as asked.
    set_rom_bank(0x20);
    game_hooks.draw_gauge_picture(0x0107);
    EXPECT_EQ(tile_cell(gauge_picture_cell(8) + 32), (TileCell{0x58, 0x28 | 4}));
    EXPECT_EQ(tile_cell(gauge_picture_cell(7) + 32), (TileCell{0, 0}));
    edition_draw_gauge_picture(0x0203);
    EXPECT_EQ(tile_cell(gauge_picture_cell(5) + 64), (TileCell{0x55, 0x25 | 8}));
    EXPECT_EQ(tile_cell(gauge_picture_cell(3) + 64), (TileCell{0, 0}));
    arcade_start = 1;
    edition_draw_gauge_picture(0x0107);
    edition_draw_gauge_picture(0x0303);
    EXPECT_EQ(tile_cell(gauge_picture_cell(7) + 32), (TileCell{0x57, 0x27 | 4}));
    EXPECT_EQ(tile_cell(gauge_picture_cell(3) + 96), (TileCell{0x53, 0x23 | 12}));
}

// CRUNDLE LIFE: the panels of the slots other than the starting player's
// get the blank tile with attribute 0 in exactly their picture's cells and
// their four score cells; the starting player's panel is drawn.
TEST_F(CharacterRemap, CrundleLifeBlanksTheOtherPanels)
{
    using boot_data::gauge_picture_cell;
    using boot_data::score_cell;
    edition.edition_mode = mode_crundle_life;
    edition.starting_player = 1;
    controller_slot[1] = 2;
    set_rom_bank(0x20);
    clear_recorded_writes();
    edition_draw_gauge_picture(0x0100);
    // Picture 0 of panel 1 (column offset 32): a 2 x 1 block and a 1 x 2 block.
    const std::set<uint16_t> cells = {0x2320, 0x2321, 0x23A0, 0x23E0, score_cell(1), static_cast<uint16_t>(score_cell(1) + 1),
                                      static_cast<uint16_t>(score_cell(1) + 2), static_cast<uint16_t>(score_cell(1) + 3)};
    std::set<uint16_t> written;
    for (const BusWrite& w : writes_between(0x0000, 0x3FFF)) {
        const bool code = w.address >= 0x2000;
        written.insert(code ? w.address : static_cast<uint16_t>(w.address + 0x2000));
        EXPECT_EQ(w.byte, code ? 0x10 : 0) << std::hex << w.address;
    }
    EXPECT_EQ(written, cells);
    EXPECT_EQ(writes_between(0x0000, 0x3FFF).size(), 2 * cells.size());

    edition_draw_gauge_picture(0x0200);
    EXPECT_EQ(tile_cell(gauge_picture_cell(0) + 64), (TileCell{0x50, 0x20 | 8})) << "the starting player's panel";
    controller_slot[1] = -1;
    edition_draw_gauge_picture(0x0205);
    EXPECT_EQ(tile_cell(gauge_picture_cell(5) + 64), (TileCell{0x10, 0})) << "no slot yet: every panel blank";
}

// Slot 1 showing OLWEN (character 0) shows slot 0's saved tile bytes with
// slot 0's colour index 9 turned into its own 4; a third slot showing her
// too takes its own 10; leaving play or --arcade-start gives each slot its
// own bytes back.
TEST_F(CharacterRemap, SlotTilesShowTheCharacterInTheSlotsColour)
{
    auto piece = [](uint16_t tile) { return sprites_region + tile * 128u + 88; };
    const Bytes olwen = {0x99, 0x19, 0x91, 0x12};
    for (uint16_t tile = 0x7828; tile <= 0x782F; ++tile) {
        std::memset(sprites_region + tile * 128u, 0x77, 128);
        for (int i = 0; i < 40; ++i) piece(tile)[i] = static_cast<uint8_t>(tile & 0xFF);
    }
    for (uint16_t tile : {0x7828, 0x7829})
        for (int i = 0; i < 40; ++i) piece(tile)[i] = olwen[i % 4];
    auto bytes_of = [&](uint16_t tile) { return Bytes(piece(tile), piece(tile) + 40); };
    auto repeated = [](Bytes pattern) {
        Bytes all;
        for (int i = 0; i < 40; ++i) all.push_back(pattern[i % 4]);
        return all;
    };
    auto own_bytes = [](uint16_t tile) { return Bytes(40, static_cast<uint8_t>(tile & 0xFF)); };

    set_characters({0, 0, 0, 3});
    ram_byte(ram::game_mode) = 2;
    update_character_colours();
    for (uint16_t tile : {0x782C, 0x782D}) EXPECT_EQ(bytes_of(tile), repeated({0x44, 0x14, 0x41, 0x12})) << std::hex << tile;
    for (uint16_t tile : {0x782A, 0x782B}) EXPECT_EQ(bytes_of(tile), repeated({0xAA, 0x1A, 0xA1, 0x12})) << std::hex << tile;
    for (uint16_t tile : {0x7828, 0x7829}) EXPECT_EQ(bytes_of(tile), repeated(olwen));
    for (uint16_t tile : {0x782E, 0x782F}) EXPECT_EQ(bytes_of(tile), own_bytes(tile));
    EXPECT_EQ(sprites_region[0x782C * 128u + 87], 0x77) << "bytes 0-87 stay";
    EXPECT_EQ(character_colours.recolour_marks[1], 1);

    ram_byte(ram::game_mode) = 1;
    update_character_colours();
    for (uint16_t tile = 0x782A; tile <= 0x782F; ++tile) EXPECT_EQ(bytes_of(tile), own_bytes(tile)) << std::hex << tile;

    ram_byte(ram::game_mode) = 2;
    update_character_colours();
    arcade_start = 1;
    update_character_colours();
    for (uint16_t tile = 0x782A; tile <= 0x782F; ++tile) EXPECT_EQ(bytes_of(tile), own_bytes(tile)) << std::hex << tile;
}

}  // namespace
