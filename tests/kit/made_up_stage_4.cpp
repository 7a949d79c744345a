#include "tests/kit/made_up_stage_4.h"

#include <string>

#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"
#include "tests/kit/made_up_stage_4_street.h"

using namespace made_up_stage_4;

namespace {

// Free room: fixed ROM 0x9000-0x95FF (lists, scripts, boxes), readable
// whatever bank is selected, and bank 0x23 (animations).
constexpr uint16_t lists_at = 0x9000;
constexpr uint16_t street_list_at = 0xB100;
constexpr uint8_t animation_bank = 0x23;
// Animation sets of bank 0x23, by kind.
enum AnimationSet { boss_set, scenery_set, figure_set, closing_set, set_count };

constexpr uint8_t obstacle_bank = 0x16;
constexpr uint8_t boss_bank = 0x1E;

// Game step 8 plays scene 5 (its set-up script, 48, ends at once); the
// scene's stage parameters hold every push line and block at y 0.
void add_scene(std::vector<DataRecord>& records)
{
    records.push_back({"stage_4_step_scene", at_table_entry("step_scenes", 8, 1), {bytes_piece({scene})}});
    records.push_back({"stage_4_parameters", at_banked(0x1F, static_cast<uint16_t>(0x7EDC + 8 * scene)), {bytes_piece(DataBytes(8, 0))}});
}

// The camera path of stage slot 5: seven segments that the players' push
// moves right (stage 1's record) up to x 0x140, 0x240, ... 0x640 and 0x6E0,
// then the arena's, which stops the camera at x 0x700 (the floor map's
// columns there are those of x 0x300: its 64 columns wrap every 512
// pixels, and the scenery's floor edge stays in the same columns).
void add_camera(std::vector<DataRecord>& records)
{
    records.push_back({"stage_4_camera_path", at_fixed(lists_at + 0xB0),
                       {word_piece(0x0140), pointer_to("camera_record"), word_piece(0x0240), pointer_to("camera_record"),
                        word_piece(0x0340), pointer_to("camera_record"), word_piece(0x0440), pointer_to("camera_record"),
                        word_piece(0x0540), pointer_to("camera_record"), word_piece(0x0640), pointer_to("camera_record"),
                        word_piece(0x06E0), pointer_to("camera_record"), word_piece(0xFFFF), pointer_to("stage_4_arena_record")}});
    records.push_back({"stage_4_arena_record", at_fixed(lists_at + 0x90),
                       {bytes_piece({0}), word_piece(arena_x), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                        bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}});
}

// Scene 5's spawn list (camera x + 336 reaches the trigger): the street's
// objects (made_up_stage_4_street.h) in the order of their triggers, and
// among them the wave (stage event type 1, wave 4) once the camera reaches
// x 0xB0; the food on the floor ahead at 0x140; at the arena the boss (off
// the screen's right edge, hidden until the scenery has settled) and, in
// the same frame (its trigger already passed), the street scenery of
// variant 0 at screen x 264. The food, the boss and the scenery stand on
// row 28 (y 176). The list lies in fixed ROM from 0xB100 (the street's
// room), its place word in the stage's room.
void add_spawn_list(std::vector<DataRecord>& records)
{
    const uint16_t arena_trigger = static_cast<uint16_t>(arena_x + 336);
    std::vector<SpawnEntry> entries = stage_4_street_spawns();
    const auto before = [&entries](uint16_t trigger) {
        size_t at = 0;
        while (at < entries.size() && entries[at].trigger <= trigger) ++at;
        return entries.begin() + long(at);
    };
    entries.insert(before(0x0200), {0x0200, 0, 0, 0x0C, wave, 0x01});
    entries.insert(before(0x0290), {0x0290, scenery_row, 0, 0x04, 0, 0x27});
    records.push_back({"stage_4_spawn_place", at_fixed(lists_at), {pointer_to("stage_4_spawn_list")}});
    DataRecord list{"stage_4_spawn_list", at_fixed(street_list_at), {}};
    for (const SpawnEntry& entry : entries) list.pieces.push_back(spawn_list_entry(entry));
    list.pieces.push_back(spawn_list_entry({arena_trigger, scenery_row, 0, 0x00, 0, boss_type}));
    list.pieces.push_back(spawn_list_entry({static_cast<uint16_t>(arena_x + 200), scenery_row, 0, 0x04, 0, scenery_type}));
    list.pieces.push_back(bytes_piece(DataBytes(8, 0xFF)));
    records.push_back(list);
}

// Wave 4 (its list in bank 0x15, where the wave reads it, after stage 1's
// and stage 3's): two goons of type 0x01 from both sides, then, both down, one of
// type 0x0A (and a second with two players or more); it ends when no enemy
// is left.
void add_wave(std::vector<DataRecord>& records)
{
    add_enemy_wave_entries(records, "stage_4_wave", wave, "stage_4_wave", 0, {0, 0, 0, 0});
    records.push_back({"stage_4_wave", at_banked(0x15, 0x7F80),
                       {bytes_piece({0, 44, 21, 0, 0, 0x00, 0, 0x01}), bytes_piece({0, 4, 23, 0, 0, 0x00, 0, 0x01}),
                        bytes_piece({1, 44, 22, 0, 0, 0x00, 0, 0x0A}), bytes_piece({1, 6, 22, 0, 1, 0x00, 0, 0x0A}),
                        bytes_piece({0xFF, 0, 0, 0, 0, 0, 0, 0})}});
}

// The scripts (`story_scripts` names them):
// - 104, the figure the boss's entrance places (child type 7): it stands
//   at screen x 120, y 150 and waits paused; the closing frees it.
// - 12, the closing: the players in place take script 105, the closing
//   figure comes (script 106, child type 7), and 120 frames later the
//   script ends and gives the players back.
// - 105, a player's part: a walk to the right for 60 frames, then a pause
//   until the closing's end gives him back.
// - 106, the closing figure: walks left across for 100 frames.
void add_scripts(std::vector<DataRecord>& records)
{
    records.push_back({"stage_4_script_104", at_fixed(lists_at + 0x100),
                       {bytes_piece({0x00, figure_kind, 0x80, 0x02}), words_piece({120, 150, 0}), bytes_piece({0x0C})}});
    records.push_back({"stage_4_script_12", at_fixed(lists_at + 0x120),
                       {bytes_piece({0x06, 0, 0, 0, 0, 0, 4, player_script, 0}),
                        bytes_piece({0x06, 0, 0, 0, 0, 0, 2, closing_figure_script, 0x07}), bytes_piece({0x07, 120, 0xFF})}});
    records.push_back({"stage_4_script_105", at_fixed(lists_at + 0x140),
                       {bytes_piece({0x03}), words_piece({0x0100, 0, 0}), bytes_piece({0x07, 60, 0x25, 0x0C})}});
    records.push_back({"stage_4_script_106", at_fixed(lists_at + 0x160),
                       {bytes_piece({0x00, closing_kind, 0x81, 0x02}), words_piece({330, 190, 0}), bytes_piece({0x03}),
                        words_piece({0xFF00, 0, 0}), bytes_piece({0x07, 100, 0xFF})}});
}

// The street scenery (list-1 type 0x1F, bank 0x16): kind 0xB4, a box
// that deals nothing; its floor edge: the flags of columns 1-16 (the right
// half) and column 32 (the leftmost, which is the raised pattern's first
// byte) pick the raised pattern, six cells of 0x10, the others the plain
// one, six cells of 0 (the made-up floor's own).
void add_scenery(std::vector<DataRecord>& records)
{
    records.push_back({"stage_4_scenery_box", at_fixed(lists_at + 0x200), {hit_box(0, 0, 16, 8, 32, 0, 0, 32)}});
    records.push_back({"street_scenery_setup", at_banked(obstacle_bank, 0x7BEC),
                       {bytes_piece({scenery_kind, 0x81}), pointer_to("stage_4_scenery_box"), bytes_piece({1, 0})}});
    DataBytes flags(32, 0);   // elements 0-31; element 32 is the raised pattern's first byte
    for (int n = 1; n <= 16; ++n) flags[size_t(n)] = 1;
    records.push_back({"street_scenery_edge_flags", at_table("ludds_street_scenery_floor_edge_flags"), {bytes_piece(flags)}});
    records.push_back({"street_scenery_raised_edge", at_banked(obstacle_bank, 0x7C12), {bytes_piece(DataBytes(6, raised_cell))}});
    records.push_back({"street_scenery_plain_edge", at_banked(obstacle_bank, 0x7C18), {bytes_piece(DataBytes(6, 0))}});
}

// The football player (bank 0x1E): his entrance places the scene's figure
// (child type 7, script 104) as the scene event object; boxes for his
// stand, his tackle area and his teammates; strikes after 40 frames;
// speeds spread by 20; beaten at 156 vitality or less, gauge pieces of 4
// (stage 1's gauge colours, row 2); his tackle area (child type 5) where he
// stands, the first teammate (child type 6) there too and each next one 24
// pixels on (the teammates' own records step them 24 more).
void add_boss(std::vector<DataRecord>& records)
{
    records.push_back({"football_scene_figure_spawn", at_banked(boss_bank, 0x7D9A),
                       {words_piece({0, 0}), bytes_piece({0, 2, figure_script, 0x07})}});
    records.push_back({"football_standing_box", at_banked(boss_bank, 0x7DA2), {short_hit_box(16, 8, 40, 0)}});
    records.push_back({"football_attack_delays", at_table("football_player_attack_delays_by_players"), {bytes_piece({40, 40, 40, 40})}});
    // The speed spreads by rank / 2 (16), whose last byte is the beaten
    // limits' unused entry 0, then the limits by players and the gauge
    // pieces by players (its entry 0 the limits' last byte).
    records.push_back({"football_speeds_limits_pieces", at_table("football_player_speed_ranges_by_rank"),
                       {bytes_piece(DataBytes(16, 20)), bytes_piece(DataBytes(4, beaten_limit)), bytes_piece(DataBytes(4, gauge_piece))}});
    records.push_back({"football_child_spawns", at_banked(boss_bank, 0x7DC2),
                       {words_piece({0, 0}), bytes_piece({0, 5}), words_piece({0, 0}), bytes_piece({0, 6}),
                        bytes_piece({16, 8, 32, 0}), bytes_piece({12, 8, 32, 0})}});
    DataRecord teammates{"football_teammates", at_banked(boss_bank, 0x7DD6), {}};
    for (uint8_t n = 0; n < 8; ++n) teammates.pieces.push_back(bytes_piece({static_cast<uint8_t>(0x91 + n), 24}));
    teammates.pieces.push_back(words_piece({24, 0}));
    teammates.pieces.push_back(bytes_piece({0, 6, 0, 0}));
    records.push_back(teammates);
    records.push_back({"football_gauge_row", at_table_entry("hurt_effect_rows", 2, 2), {pointer_to("boss_gauge_row")}});
    for (uint8_t type : {uint8_t(5), uint8_t(6)})
        records.push_back({"football_child_bank_" + std::to_string(type), at_table_entry("child_object_banks", type, 1), {bytes_piece({boss_bank})}});
}

void add_animations(std::vector<DataRecord>& records)
{
    add_cued_animation_sets(records, {animation_bank, "stage_4", 0x6600, 0x6700},
                            {boss_colour, scenery_colour, figure_colour, closing_colour});
}

}  // namespace

const char* made_up_stage_4_script(int number)
{
    switch (number) {
    case closing_script: return "stage_4_script_12";
    case figure_script: return "stage_4_script_104";
    case player_script: return "stage_4_script_105";
    case closing_figure_script: return "stage_4_script_106";
    default: return nullptr;
    }
}

const char* made_up_stage_4_spawn_place(int scene_number)
{
    return scene_number == scene ? "stage_4_spawn_place" : nullptr;
}

const char* made_up_stage_4_camera_path(int slot)
{
    return slot == 5 ? "stage_4_camera_path" : nullptr;
}

int made_up_stage_4_animations(int at)
{
    const uint8_t kinds[set_count] = {boss_kind, scenery_kind, figure_kind, closing_kind};
    for (int set = 0; set < set_count; ++set)
        if (at == kinds[set] - 0x80 + 0x15) return animation_bank << 8 | 2 * set;
    return made_up_stage_4_street_animations(at);
}

void add_stage_4_records(std::vector<DataRecord>& records)
{
    add_scene(records);
    add_camera(records);
    add_spawn_list(records);
    add_wave(records);
    add_scripts(records);
    add_scenery(records);
    add_boss(records);
    add_animations(records);
    add_stage_4_street_records(records);
}
