#include "tests/kit/made_up_stage_5.h"

#include <cmath>
#include <string>

#include "tests/kit/made_up_goons.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"
#include "tests/kit/made_up_stage_1_scenes.h"
#include "tests/kit/made_up_sound.h"

using namespace made_up_stage_5;

namespace {

// Free room: the fixed ROM's 0x9600-0x9BFF for the lists, scripts and
// palette programs (read in whatever bank their readers select).
constexpr uint16_t lists_at = 0x9600;

// A camera path record: the right command and its limit, the other
// directions' commands as stage 1's records have them, the layer switches,
// and the segment kind.
DataRecord camera_record(const char* name, uint16_t at, uint8_t right, uint16_t limit, uint8_t kind)
{
    return {name, at_fixed(at),
            {bytes_piece({right}), word_piece(limit), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
             bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, kind})}};
}

// The animation sets of bank 0x25 (the played stage's layout): set 0 the
// bear's, 1 the pieces', 2 the rock's, 3 the crash effect's.
void add_animations(std::vector<DataRecord>& records)
{
    add_cued_animation_sets(records, {animation_bank, "stage_5", 0x6500, 0x6600},
                            {bear_colour, piece_colour, rock_colour, effect_colour});
}

// Game step 9 plays scene 6, whose stage parameters (bank 0x1F) hold every
// push line and block at y 0: no path segment lets the camera move up or
// down.
void add_scene(std::vector<DataRecord>& records)
{
    records.push_back({"stage_5_step_scene", at_table_entry("step_scenes", 9, 1), {bytes_piece({scene})}});
    records.push_back({"stage_5_parameters", at_banked(0x1F, static_cast<uint16_t>(0x7EDC + 8 * scene)), {bytes_piece(DataBytes(8, 0))}});
}

// The camera (read in bank 0x13): the walk goes right up to x 0x200 on a
// segment of kind 1 (the bear waits while the kind is not 0); the arena's
// segment stops the camera at 0x300 and never ends; after the fight the
// way on (the next segment) lets the scene script push it on to 0x380.
// The music cues (bank 0x13, 0x7948): at camera x 0x80, 0x180, the arena
// and the way on's end, each with its song; the last four are never
// reached.
void add_camera(std::vector<DataRecord>& records)
{
    records.push_back({"stage_5_camera_path", at_fixed(lists_at + 0x40),
                       {word_piece(0x0200), pointer_to("stage_5_walk_record"), word_piece(0xFFFF), pointer_to("stage_5_arena_record"),
                        word_piece(0xFFFF), pointer_to("stage_5_way_on_record")}});
    records.push_back(camera_record("stage_5_walk_record", lists_at + 0x50, 2, 0, 1));
    records.push_back(camera_record("stage_5_arena_record", lists_at + 0x70, 0, arena_x, 0));
    records.push_back(camera_record("stage_5_way_on_record", lists_at + 0x90, 0, way_on_x, 0));
    DataRecord cues{"stage_5_cues", at_banked(0x13, 0x7948), {}};
    int cue = 0;
    for (uint16_t x : {uint16_t(0x0080), uint16_t(0x0180), arena_x, way_on_x, uint16_t(0x7FFF), uint16_t(0x7FFF), uint16_t(0x7FFF),
                       uint16_t(0x7FFF)})
        cues.pieces.push_back(words_piece({x, made_up_sound::stage_5_cue_sound(cue++)}));
    records.push_back(cues);
}

}  // namespace

// Scene 6's spawn list (camera x + 336 reaches the trigger): food on the
// floor ahead at once; a group of goons, two of type 0x01 (one from each
// side) and one of type 0x0A from the right, held by a camera hold (stage
// event type 0, to no enemy left) that comes 16 pixels later, when the
// goons are counted; and the bear once the camera reaches x 634: it comes
// in at world x 1034 (screen x 330 with the camera at the arena, 64 more
// than the spawn's x) and y 192. In the whole game (`fat_goons` true) the
// group comes once the camera has moved 16 pixels (the players, who wait
// at the start until the idle object comes, walk into it and are beaten
// there once); after it, two by two from camera x 128 on, the goons that
// come in their own ways (out of doorways, from the back, passing by, from
// a side, running in, after a wait, walking in, jumping in, dropping,
// under an umbrella, descending with a prop, the generic goon, the thrower
// and the charges); then a food, the fat goons' wave (wave 3), two foods
// for the fight after it and six on the way to the bear, in the rows the
// players sweep. Without the fat goons the list is the boss fights' set's
// (the goons' group at camera x 208).
std::vector<DataPiece> stage_5_spawn_list(bool fat_goons)
{
    const std::vector<DataPiece> plain_goons = {spawn_list_entry({0x0220, 27, 0, 0x00, 0, 0x01}),
                                                spawn_list_entry({0x0220, 24, 0, 0x80, 0, 0x01}),
                                                spawn_list_entry({0x0220, 25, 0, 0x00, 0, 0x0A}),
                                                spawn_list_entry({0x0230, 0, 0, 0x0C, 0, 0x00})};
    std::vector<DataPiece> list = {spawn_list_entry({0x0100, 28, 0, 0x04, 0, 0x27})};
    if (!fat_goons) {
        list.insert(list.end(), plain_goons.begin(), plain_goons.end());
    } else {
        list.insert(list.end(), {spawn_list_entry({0x0160, 27, 0, 0x00, 0, 0x01}), spawn_list_entry({0x0160, 24, 0, 0x80, 0, 0x01}),
                                 spawn_list_entry({0x0160, 25, 0, 0x00, 0, 0x0A}), spawn_list_entry({0x0170, 0, 0, 0x0C, 0, 0x00}),
                                 spawn_list_entry({0x01D0, 27, 0, 0x00, 0x80, 0x16}), spawn_list_entry({0x01D0, 27, 0, 0x00, 1, 0x3C}),
                                 spawn_list_entry({0x01F0, 27, 0, 0x00, 0, 0x39}), spawn_list_entry({0x01F0, 24, 0, 0x00, 0, 0x26}),
                                 spawn_list_entry({0x0210, 24, 0, 0x00, 0, 0x27}), spawn_list_entry({0x0210, 22, 0, 0x80, 0x80, 0x3F}),
                                 spawn_list_entry({0x0230, 23, 0, 0x00, 0, 0x17}), spawn_list_entry({0x0230, 25, 0, 0x00, 0, 0x1D}),
                                 spawn_list_entry({0x0250, 21, 0, 0x00, 0, 0x15}), spawn_list_entry({0x0250, 24, 0, 0x00, 0, 0x06}),
                                 spawn_list_entry({0x0270, 28, 0, 0x00, 0, 0x18}), spawn_list_entry({0x0270, 22, 80, 0x00, 0, 0x1E}),
                                 spawn_list_entry({0x0280, 24, 96, 0x00, 0, 0x08}), spawn_list_entry({0x0280, 23, 120, 0x00, 0, 0x2B}),
                                 spawn_list_entry({0x0288, 25, 0, 0x00, 0, 0x1C}), spawn_list_entry({0x0288, 21, 0, 0x00, 0, 0x2E}),
                                 spawn_list_entry({0x0298, 22, 0, 0x80, 40, 0x25}), spawn_list_entry({0x0298, 26, 0, 0x00, 40, 0x2A}),
                                 spawn_list_entry({0x0280, 26, 0, 0x04, 0, 0x27}), spawn_list_entry({0x02C0, 0, 0, 0x0C, 3, 0x01}),
                                 spawn_list_entry({0x02C8, 29, 0, 0x04, 0, 0x27}), spawn_list_entry({0x02C8, 27, 0, 0x84, 0, 0x27}),
                                 spawn_list_entry({0x0300, 30, 0, 0x04, 0, 0x27}), spawn_list_entry({0x0300, 27, 0, 0x04, 0, 0x27}),
                                 spawn_list_entry({0x0340, 29, 0, 0x04, 0, 0x27}), spawn_list_entry({0x0340, 31, 0, 0x04, 0, 0x27}),
                                 spawn_list_entry({0x0380, 30, 0, 0x04, 0, 0x27}), spawn_list_entry({0x0380, 28, 0, 0x04, 0, 0x27})});
    }
    list.insert(list.end(), {spawn_list_entry({0x03CA, 26, 0, 0x00, 0, 0x20}), bytes_piece(DataBytes(8, 0xFF))});
    return list;
}

namespace {

void add_spawn_list(std::vector<DataRecord>& records)
{
    records.push_back({"stage_5_spawn_place", at_fixed(lists_at), {pointer_to("stage_5_spawn_list")}});
    // (The list, longer than the room before the camera records, lies in
    // the goons' room of the fixed ROM.)
    records.push_back({"stage_5_spawn_list", at_fixed(made_up_goons::stage_5_list_at), stage_5_spawn_list(true)});
}

// Wave 3 (the wave tables' entries 3; its list in bank 0x15 after stage
// 3's goons): the fat goons of every kind and the goons that come in
// their own ways (from doorways, the back, a side, above, after a wait or
// a charge), in groups of four, each coming when the fight is down to
// two: first the fat goons that fight as soon as they are placed (their
// behaviour records hold the fat goon actions), then the fat goons' own
// entrances (walking in, waiting until the players are near, the carrier
// of an object, the descent, the jump out from behind a prop, the
// doorways, from the back, the charge), the goons', and the fighting fat
// goons again. Most come from the right, ahead of the players. It ends
// when no enemy is left.
void add_fat_goon_wave(std::vector<DataRecord>& records)
{
    add_enemy_wave_entries(records, "stage_5_fat_goon_wave", 3, "stage_5_fat_goon_wave", 0, {2, 2, 2, 2});
    const auto goon = wave_enemy;
    records.push_back({"stage_5_fat_goon_wave", at_banked(0x15, made_up_goons::fat_goon_wave_at),
                       {goon(0, 46, 22, 0, 0, 0x0E), goon(0, 44, 24, 0, 0, 0x0F), goon(0, 45, 25, 0, 0, 0x66), goon(0, 8, 21, 0, 0, 0x7A),
                        wave_food(1, 40, 21), goon(1, 46, 23, 0, 0, 0x7B), goon(1, 44, 22, 0, 0, 0x2C), goon(1, 28, 24, 0, 0, 0x3A), goon(1, 46, 25, 0, 0, 0x12),
                        wave_food(2, 40, 22), goon(2, 40, 22, 96, 0, 0x13), goon(2, 0, 24, 0, 0, 0x35), goon(2, 40, 27, 0, 0x80, 0x36), goon(2, 30, 27, 0, 1, 0x38),
                        wave_food(3, 40, 21), goon(3, 0, 0, 0, 0, 0x2D), goon(3, 8, 23, 0, 40, 0x28), goon(3, 46, 24, 0, 0, 0x2C), goon(3, 44, 22, 0, 0, 0x12),
                        wave_end()}});
}

// Script 36, the stage event's part after the fight (the stage event
// object's accelerations are the camera's pushes): the players in place
// take script 38; it pushes the camera right a pixel a frame until it has
// reached the way on's end (0x380), stops, and ends 30 frames later.
// Script 38, a player's part: a walk right at the camera's pace for 60
// frames, then a pause until the stage event's end gives him back.
void add_scripts(std::vector<DataRecord>& records)
{
    records.push_back({"stage_5_script_36", at_fixed(lists_at + 0x100),
                       {bytes_piece({0x06, 0, 0, 0, 0, 0, 4, 38, 0}), bytes_piece({0x04}), words_piece({0x0100, 0, 0}),
                        bytes_piece({0x17}), word_piece(way_on_x - 1), bytes_piece({0x25, 0x07, 30, 0xFF})}});
    records.push_back({"stage_5_script_38", at_fixed(lists_at + 0x120),
                       {bytes_piece({0x03}), words_piece({0x0100, 0, 0}), bytes_piece({0x07, 60, 0x25, 0x0C})}});
}

// The bear (bank 0x1E). Its break-through throws eleven pieces: eight of
// object list 1 (type 0x0E) and three children (type 0x01) when every
// record is free, each from its offset beside the bear and, once they fly,
// with a flight that takes it up the screen (y speed -2 to -4 whole pixels
// a frame) and off. Its stamps and landings drop rocks (object list 1
// type 0x35); while it grows it throws up the crash effect (type 0x36).
// Boxes: standing 20 wide, 8 deep, 40 high; charging 28 wide. It walks at
// 1 pixel a frame, waits 12 frames before a swipe, charges at 2 pixels a
// frame; beaten at 208 vitality or less, its gauge has pieces of 8.
void add_bear(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x1E;
    // The pieces' spawn records: 0x7E14 (tried last) and 0x7E24 (second)
    // make children, 0x7E1C (first) objects of list 1.
    records.push_back({"bear_piece_spawns", at_banked(bank, 0x7E14),
                       {words_piece({0, 0}), bytes_piece({0, 2, 0, 0x01}), words_piece({0, 0}), bytes_piece({0, 1, 0, 0x0E}),
                        words_piece({0, 0}), bytes_piece({0, 2, 0, 0x01})}});
    DataRecord offsets{"bear_piece_offsets", at_banked(bank, 0x7E2C), {}};
    DataRecord flights{"bear_piece_flights", at_banked(bank, 0x7E9C), {}};
    for (int n = 0; n < 11; ++n) {
        const int dx = -30 + 6 * n;
        offsets.pieces.push_back(bytes_piece({static_cast<uint8_t>(dx), static_cast<uint8_t>(n % 3 * 4 - 4), static_cast<uint8_t>(8 + 4 * (n % 4))}));
        const uint16_t x_speed = static_cast<uint16_t>((n - 5) * 0x0080);
        flights.pieces.push_back(word_piece(x_speed));
        flights.pieces.push_back(bytes_piece({static_cast<uint8_t>(-2 - n % 3), static_cast<uint8_t>(3 + n % 2)}));
    }
    records.push_back(offsets);
    records.push_back(flights);
    records.push_back({"bear_standing_box", at_banked(bank, 0x7E50), {short_hit_box(20, 8, 40, 0)}});
    records.push_back({"bear_drop_spawns", at_banked(bank, 0x7E54),
                       {words_piece({0, 0}), bytes_piece({0, 1, 0, 0x35}), words_piece({0, 0}), bytes_piece({0, 1, 0, 0x35})}});
    // Swipe delays by players - 1, beaten limits and gauge pieces by
    // players (read at the byte before plus players), walk speeds by rank / 2.
    records.push_back({"bear_attack_delays_by_players", at_table("bear_attack_delays_by_players"),
                       {bytes_piece(DataBytes(4, 12)), bytes_piece(DataBytes(4, bear_beaten)), bytes_piece(DataBytes(4, gauge_piece)),
                        bytes_piece(DataBytes(16, 0x20))}});
    DataRecord charges{"bear_charge_speeds_by_rank", at_table("bear_charge_speeds_by_rank"), {}};
    for (int rank = 0; rank < 8; ++rank) charges.pieces.push_back(word_piece(0x0200));
    records.push_back(charges);
    records.push_back({"bear_charge_box", at_banked(bank, 0x7E90), {short_hit_box(28, 8, 40, 0)}});
    records.push_back({"bear_growth_spawn", at_banked(bank, 0x7E94), {words_piece({0, 0}), bytes_piece({16, 1, 0, 0x36})}});
    // The child pieces run in the bear's bank, as the pieces of list 1, the
    // rocks and the effect do (made_up_stage.cpp).
    records.push_back({"bear_child_piece_bank", at_table_entry("child_object_banks", 0x01, 1), {bytes_piece({bank})}});
}

// The bear's gauge: row 3 of the gauge rows names palette programs 105-109
// (the programs in free room), which hold the bear's ring in their colours.
void add_gauge(std::vector<DataRecord>& records)
{
    const GaugeColour colours[5] = {{31, 31, 31}, {20, 0, 31}, {0, 31, 31}, {31, 12, 20}, {16, 16, 0}};
    records.push_back({"stage_5_gauge_row_address", at_table_entry("hurt_effect_rows", 3, 2), {pointer_to("stage_5_gauge_row")}});
    DataRecord row{"stage_5_gauge_row", at_fixed(lists_at + 0x140), {}};
    for (int n = 0; n < 5; ++n) row.pieces.push_back(word_piece(static_cast<uint16_t>(first_gauge_program + n)));
    records.push_back(row);
    add_gauge_colour_programs(records, "stage_5_gauge_program", first_gauge_program, bear_colour * 32 + 2 * 9, colours,
                              at_fixed(lists_at + 0x160));
}

// The screen shake (bank 0x13): steps of 2 pixels right and left in turn;
// the bear's shakes (kinds 1 and 2) last 8 steps.
void add_shake(std::vector<DataRecord>& records)
{
    records.push_back({"stage_5_shake_steps", at_table("screen_shake_steps"),
                       {words_piece({0x0200, 0xFE00, 0x0200, 0xFE00, 0x0200, 0xFE00, 0x0200, 0xFE00})}});
    records.push_back({"stage_5_shake_lengths", at_table_entry("screen_shake_lengths", 1, 1), {bytes_piece({8, 8})}});
}

// The cutscene after the fight (bank 0x12), every actor at height 64 (at
// y 128 it would stand below the picture's foot). Placement 8 stands the bear's
// figure in object list 1's first record (which the cutscene does not
// walk) at x 224; placements 9-12 put player n's line-up actor (kind n)
// into child record 0x4E60 - 0x60 n at x 96 + 64 n. Blanking record 0
// fills an absent player's 4 x 2 cells of layer B (row 22, from column 8
// + 16 n) with the blank tile. The wave's quarter cosine runs 0-255.
void add_cutscene(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x12;
    const auto placement = [&](int n, uint16_t object, uint8_t kind, uint8_t animation, uint16_t x) {
        records.push_back({"stage_5_placement_" + std::to_string(n), at_banked(bank, static_cast<uint16_t>(0x77BA + 8 * n)),
                           {word_piece(object), bytes_piece({kind, animation}), words_piece({x, 64})}});
    };
    placement(8, 0x5280, bear_kind, 0x00, 224);
    for (int n = 0; n < 4; ++n)
        placement(9 + n, static_cast<uint16_t>(0x4E60 - 0x60 * n), static_cast<uint8_t>(n), 0x12, static_cast<uint16_t>(96 + 64 * n));
    records.push_back({"stage_5_absent_blank_address", at_table("absent_player_blanks"), {pointer_to("stage_5_absent_blank")}});
    DataRecord blank{"stage_5_absent_blank", at_fixed(lists_at + 0x130), {bytes_piece({4, 2, 0x10, 0x00})}};
    for (int n = 0; n < 4; ++n) blank.pieces.push_back(word_piece(static_cast<uint16_t>(0x3000 + 64 * 22 + 8 + 16 * n)));
    records.push_back(blank);
    const double quarter = std::acos(0.0);
    DataBytes cosines;
    for (int i = 0; i < 64; ++i) cosines.push_back(static_cast<uint8_t>(std::lround(255 * std::sin(i / 64.0 * quarter))));
    records.push_back({"stage_5_wave_cosines", at_table("wave_cosines"), {bytes_piece(cosines)}});
}

}  // namespace

const char* made_up_stage_5_script(int number)
{
    if (number == 36) return "stage_5_script_36";
    if (number == 38) return "stage_5_script_38";
    return nullptr;
}

const char* made_up_stage_5_spawn_place(int scene_number)
{
    return scene_number == scene ? "stage_5_spawn_place" : nullptr;
}

const char* made_up_stage_5_camera_path(int slot)
{
    return slot == 6 ? "stage_5_camera_path" : nullptr;
}

int made_up_stage_5_animations(int at)
{
    const uint8_t kinds[4] = {bear_kind, piece_kind, rock_kind, effect_kind};
    for (int set = 0; set < 4; ++set)
        if (at == (kinds[set] < 0x80 ? kinds[set] : kinds[set] - 0x80 + 0x15)) return 2 * set;
    return -1;
}

void add_stage_5_records(std::vector<DataRecord>& records)
{
    add_animations(records);
    add_scene(records);
    add_camera(records);
    add_spawn_list(records);
    add_fat_goon_wave(records);
    add_scripts(records);
    add_bear(records);
    add_gauge(records);
    add_shake(records);
    add_cutscene(records);
}
