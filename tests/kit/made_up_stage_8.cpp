#include "tests/kit/made_up_stage_8.h"

#include <cstdlib>
#include <map>
#include <string>

#include "tests/kit/made_up_engine_kinds.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_stage_8;

namespace {

// Free room of the fixed ROM: the lists and scripts from 0xD000, the
// robot's boxes and small tables from 0xD100, the staff roll's texts from
// 0xD200 up to 0xD6FF.
constexpr uint16_t lists_at = 0xD000;
// The spawn list, in the engine kinds' room of the fixed ROM (0xD5CC on).
constexpr uint16_t spawn_list_at = 0xD5D0;
constexpr uint16_t robot_at = 0xD100;
constexpr uint16_t texts_at = 0xD200;
constexpr uint16_t texts_end = 0xD700;
constexpr uint8_t boss_bank = 0x1D;

// The scene: game step 15 plays scene 11 (whose set-up runs script 92);
// its stage parameters (bank 0x1F, 0x7EDC + 8 x scene) are all 0.
void add_scene(std::vector<DataRecord>& records)
{
    records.push_back({"stage_8_step_scene", at_table_entry("step_scenes", 15, 1), {bytes_piece({scene})}});
    records.push_back({"stage_8_parameters", at_banked(0x1F, static_cast<uint16_t>(0x7EDC + 8 * scene)), {bytes_piece(DataBytes(8, 0))}});
}

// The camera (read in bank 0x13): the players' push takes it right up to
// x 828 (a segment of kind 1, in which Pellow waits), then the arena's
// segment (kind 0) stops it at x 830, where the carry finds it; never left,
// up or down.
void add_camera(std::vector<DataRecord>& records)
{
    const auto record = [](const char* name, uint16_t at, uint8_t right, uint16_t limit, uint8_t kind) {
        return DataRecord{name, at_fixed(at),
                          {bytes_piece({right}), word_piece(limit), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                           bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, kind})}};
    };
    records.push_back({"stage_8_camera_path", at_fixed(lists_at),
                       {word_piece(walk_end_x), pointer_to("stage_8_walk_record"), word_piece(0xFFFF), pointer_to("stage_8_arena_record")}});
    records.push_back(record("stage_8_walk_record", lists_at + 0x10, 2, 0, 1));
    records.push_back(record("stage_8_arena_record", lists_at + 0x28, 0, arena_x, 0));
}

// The spawn list of scene 11: the robot (enemy type 0xEC) at the scene's
// first frame, which places itself at x 1056 of the scene and waits in its
// entrance until the carry has set `scene_over`; the wave (stage event type
// 1, wave 8) once the camera reaches x 0x100; then, on the way to the
// arena, the robot enemy, kind 0xB7 leaping in from the background, two
// foods, kind 0xB7 walking in and two foods more; Pellow (type 0xF6) on the players'
// row (y 192) once the camera reaches the arena (x 828 + 336), and the
// robot fight's blanking object (child type 0x21), which waits there for
// the end of the carry. (The boss fights keep the list without the engine
// kinds: made_up_boss_fights.cpp.)
void add_spawn_list(std::vector<DataRecord>& records)
{
    using namespace made_up_engine_kinds;
    // The engine kinds and their foods come only with two players or more
    // (a difficulty level of 2): the whole game's, not the one-player code
    // game's.
    constexpr uint8_t two_players = 2;
    records.push_back({"stage_8_spawn_place", at_fixed(lists_at + 0x40), {pointer_to("stage_8_spawn_list")}});
    records.push_back({"stage_8_spawn_list", at_fixed(spawn_list_at),
                       {spawn_list_entry({0x0100, 0, 0, 0x00, 0, 0xEC}), spawn_list_entry({0x0200, 0, 0, 0x0C, wave, 0x01}),
                        spawn_list_entry({0x0280, 24, 0, 0x00, 0, 0x30, two_players}),
                        spawn_list_entry({0x0300, 24, 0, 0x00, b7_leaps_in, 0x7D, two_players}),
                        spawn_list_entry({0x0380, 26, 0, 0x04, 0, 0x27, two_players}), spawn_list_entry({0x0380, 28, 0, 0x04, 0, 0x27, two_players}),
                        spawn_list_entry({0x0400, 22, 0, 0x00, b7_walks_in, 0x7D, two_players}),
                        spawn_list_entry({0x0460, 26, 0, 0x04, 0, 0x27, two_players}), spawn_list_entry({0x0460, 28, 0, 0x04, 0, 0x27, two_players}),
                        spawn_list_entry({walk_end_x + 336, 26, 0, 0x00, 0, 0xF6}),
                        spawn_list_entry({walk_end_x + 336, 28, 0, 0x08, 0, 0x21}), bytes_piece(DataBytes(8, 0xFF))}});
}

// Wave 8 sends stage 3's list, as wave 7 does (the wave reads its list in
// bank 0x15, which has no room for another): two goons of type 0x01 from
// both sides, then, both down, one of type 0x0A (and a second with two
// players or more); it ends when no enemy is left (the robot waiting in its
// entrance is not counted).
void add_wave(std::vector<DataRecord>& records)
{
    add_enemy_wave_entries(records, "stage_8_wave", wave, "stage_3_wave", 0, {0, 0, 0, 0});
}

// The scripts: 92, scene 11's set-up, a short wait; 100, the carry after
// Pellow, whose camera stands at x 828 already; 96, the ride after the
// robot.
// Both carries first hand the players in place script 98, which holds each
// one until the carry's end gives him back.
void add_scripts(std::vector<DataRecord>& records)
{
    const DataPiece take_players = bytes_piece({0x06, 0, 0, 0, 0, 0, 4, 98, 0});
    records.push_back({"stage_8_script_92", at_fixed(lists_at + 0x80), {bytes_piece({0x07, 20, 0xFF})}});
    records.push_back({"stage_8_script_98", at_fixed(lists_at + 0x84), {bytes_piece({0x07, 1, 0x25, 0x0C})}});
    records.push_back({"stage_8_script_96", at_fixed(lists_at + 0x88), {take_players, bytes_piece({0x07, 60, 0xFF})}});
    records.push_back({"stage_8_script_100", at_fixed(lists_at + 0xA0), {take_players, bytes_piece({0x07, 60, 0xFF})}});
}

// The enemy, list-1 and child banks of the kinds that run in bank 0x1D:
// Pellow (0xF6, read before the table), the robot (0xEC, likewise), his
// bombs (child 0x1D, list-1 0x71), the robot's parts and end objects
// (list-1 0x62, 0x64-0x67 and 0xE7 before the table; children 0x25, 0x26)
// and its follower (child 0x29).
void add_banks(std::vector<DataRecord>& records)
{
    records.push_back({"stage_8_pellow_bank", at_table_entry("enemy_banks", -10, 1), {bytes_piece({boss_bank})}});
    records.push_back({"stage_8_robot_bank", at_table_entry("enemy_banks", -20, 1), {bytes_piece({boss_bank})}});
    records.push_back({"stage_8_final_object_bank", at_table_entry("object_list_1_banks", -25, 1), {bytes_piece({boss_bank})}});
    for (int type : {0x1D, 0x21, 0x22, 0x25, 0x26, 0x29})
        records.push_back({"stage_8_child_bank_" + std::to_string(type), at_table_entry("child_object_banks", type, 1),
                           {bytes_piece({boss_bank})}});
}

// Pellow (bank 0x1D). Every state's timer is short and its animation the
// state's own number with the restart bit; his walk in from x 416 lasts 80
// frames (to x 256), and then he stands (walk speed 0) and throws. State 8, in which
// he can be hit but takes no count of it, lasts one frame. The spawn records: the entrance's child and the
// floor-throw object are an effect object (child type 0x13) and a bomb in
// object list 1 (type 0x71); a bomb in the child list or in object list 1. Any counted hit
// beats him (beaten limits 255), so the first bar ends the fight. The
// tables by `players` overlap: entry 4 of one is entry 0 of the next.
void add_pellow(std::vector<DataRecord>& records)
{
    DataRecord starts{"stage_8_boss_state_starts", at_table("stage_8_boss_state_starts"), {}};
    for (int state = 0; state <= 30; ++state) {
        const uint8_t timer = state == 2 ? 80 : state == 8 ? 1 : state == 28 ? 32 : 12;
        starts.pieces.push_back(bytes_piece({timer, static_cast<uint8_t>(0x80 | (state & 0x3F))}));
    }
    records.push_back(starts);
    records.push_back({"stage_8_boss_spawns", at_banked(boss_bank, 0x7A78),
                       {words_piece({0, 0xFFE0}), bytes_piece({0, 0x13}),        // 0x7A78, child: the entrance's effect
                        words_piece({0, 0xFFE0}), bytes_piece({0, 0x1D}),        // 0x7A7E, child: a bomb
                        words_piece({0, 0xFFE0}), bytes_piece({0, 1, 0, 0x71}),  // 0x7A84, list 1: a bomb
                        words_piece({0, 0}), bytes_piece({0, 1, 0, 0x71})}});    // 0x7A8C, list 1: the floor throw
    records.push_back({"stage_8_boss_boxes", at_banked(boss_bank, 0x7A94), {short_hit_box(16, 8, 48, 0), short_hit_box(24, 8, 48, 8)}});
    std::map<uint16_t, uint8_t> bytes;
    const auto by_players = [&bytes](uint16_t at, uint8_t value) {
        for (uint16_t n = 1; n <= 4; ++n) bytes[uint16_t(at + n)] = value;
        bytes.emplace(at, value);
    };
    by_players(0x7AA5, 0x80);   // grabs instead of throws: only at -128
    by_players(0x7AA9, 1);      // one bomb a throw
    by_players(0x7AAD, 2);      // runs at 2 pixels a frame
    bytes[0x7AB1] = 0xD0;       // the second bar's hit limits: fixed ROM 0xD0C0
    bytes[0x7AB2] = 0xC0;
    bytes[0x7AB3] = bytes[0x7AB4] = 0;
    by_players(0x7AB5, 30);     // invulnerable for 30 frames
    by_players(0x7AB9, 0x80);   // keeps running at one chance in two
    by_players(0x7ABD, 255);    // beaten by any counted hit
    by_players(0x7AC1, 0x20);   // retreat, walk, jump and dash speeds
    by_players(0x7AC5, 0);
    by_players(0x7AC9, 0x20);
    by_players(0x7ACD, 0x30);
    for (uint16_t at = 0x7AD2; at < 0x7ADE; ++at) bytes[at] = 4;   // a bomb every few frames of a jump
    DataBytes run;
    for (uint16_t at = 0x7AA5; at < 0x7ADE; ++at) run.push_back(bytes.at(at));
    records.push_back({"stage_8_boss_tables", at_banked(boss_bank, 0x7AA5), {bytes_piece(run)}});
    // A bomb's burst has no box: it hurts neither the players nor Pellow, whom
    // it would send sliding across the open floor.
    records.push_back({"stage_8_boss_bomb_box", at_banked(boss_bank, 0x7ADE), {short_hit_box(0, 0, 0, 0)}});
    records.push_back({"stage_8_boss_hit_limits", at_fixed(lists_at + 0xC0), {bytes_piece({3, 3, 3, 3, 3})}});
}

// The robot (bank 0x1D): 40 vitality in every phase and beaten at any hit
// (each hit ends a phase), slow walks, an aimed shot after 80 frames of
// its shot counter (so that even its short second phase fires one, part
// 10's bomb) and a held part after 16 of its own (which form 2 holds out
// once no player is in its reach), attacks after a 32-frame wind-up, one
// shot a volley. Its boxes deal nothing. Every animation is of its own
// kind. The parts: 0-4 bouncing pieces (list-1 type 0x65, part 1 0x66), 5
// and 9-13 shots (child type 0x25; 10 and 12, of the second and fourth
// phases, bombs of child type 0x26), 6 the layer piece, 7 the target that
// ends the fight (list-1 type 0x62), 8 the entrance's piece (list-1 type
// 0x64), 14 the held part (enemy type 0x6A).
void add_robot(std::vector<DataRecord>& records)
{
    records.push_back({"grist_robot_volleys_by_players", at_table("grist_robot_volleys_by_players"), {bytes_piece({1, 1, 1, 1})}});
    records.push_back({"grist_robot_shot_y_speeds", at_table("grist_robot_shot_y_speeds"), {words_piece({0, 0x0040, 0xFFC0})}});
    records.push_back({"grist_robot_healths", at_table("grist_robot_healths"), {bytes_piece({40, 40, 40, 40, 40})}});
    DataRecord beaten{"grist_robot_beaten_healths", at_table("grist_robot_beaten_healths"), {}};
    DataRecord walks{"grist_robot_walk_speeds", at_table("grist_robot_walk_speeds"), {}};
    DataRecord quick{"grist_robot_quick_attack_chances", at_table("grist_robot_quick_attack_chances"), {}};
    for (int phase = 0; phase < 5; ++phase) {
        beaten.pieces.push_back(pointer_to("stage_8_robot_beaten"));
        walks.pieces.push_back(pointer_to("stage_8_robot_walk"));
        quick.pieces.push_back(pointer_to("stage_8_robot_quick"));
    }
    records.push_back(beaten);
    records.push_back(walks);
    records.push_back(quick);
    records.push_back({"stage_8_robot_beaten", at_fixed(robot_at + 0x90), {bytes_piece({255, 255, 255, 255})}});
    records.push_back({"stage_8_robot_walk", at_fixed(robot_at + 0x98), {bytes_piece(DataBytes(16, 0x10))}});
    records.push_back({"stage_8_robot_quick", at_fixed(robot_at + 0xA8), {bytes_piece({0, 0, 0, 0})}});
    records.push_back({"grist_robot_second_attack_chances_by_players", at_table("grist_robot_second_attack_chances_by_players"),
                       {bytes_piece({0, 0, 0, 0})}});
    DataRecord times{"grist_robot_times", at_table("grist_robot_shot_times"), {}};
    for (int n = 0; n < 16; ++n) times.pieces.push_back(word_piece(80));   // shots, by (phase + rank) / 2
    for (int n = 0; n < 16; ++n) times.pieces.push_back(word_piece(16));   // held parts, by (stage x 4 + rank) / 2
    records.push_back(times);
    DataRecord animations{"grist_robot_animations", at_table("grist_robot_animations"), {}};
    for (uint8_t n = 0; n < 0x36; ++n) animations.pieces.push_back(bytes_piece({robot_kind, n}));
    records.push_back(animations);
    DataRecord boxes{"grist_robot_hit_boxes", at_table("grist_robot_hit_boxes"), {}};
    DataRecord box_records{"stage_8_robot_boxes", at_fixed(robot_at), {}};
    for (int n = 0; n < 17; ++n) {
        boxes.pieces.push_back(pointer_to("stage_8_robot_boxes", 8 * n));
        box_records.pieces.push_back(hit_box(0, 0, 16, 8, 48, 0, 0, 0));
    }
    records.push_back(boxes);
    records.push_back(box_records);
    struct Part {
        uint8_t x;
        int8_t y, z;
        uint8_t type, kind, animation;
    };
    const Part parts[15] = {
        {16, 0, 32, 0x65, 0x13, 0x81},  {16, 0, 32, 0x66, 0x13, 0x81}, {16, 0, 32, 0x65, 0x13, 0x81},
        {16, 0, 32, 0x65, 0x13, 0x81},  {16, 0, 32, 0x65, 0x13, 0x81}, {24, 0, 24, 0x25, 0x13, 0x81},
        {0, -16, 0, 0x22, 0x13, 0x89},  {48, 0, 0, 0x62, 0xCC, 0x81},  {24, 0, 32, 0x64, 0x13, 0x81},
        {24, 0, 24, 0x25, 0x13, 0x81},  {24, 0, 24, 0x26, 0x13, 0x81}, {24, 0, 24, 0x25, 0x13, 0x81},
        {24, 0, 24, 0x26, 0x13, 0x81},  {24, 0, 24, 0x25, 0x13, 0x81}, {48, 0, 0, 0x6A, 0x13, 0x81},
    };
    DataRecord part_records{"object_1d_parts", at_table("object_1d_parts"), {}};
    for (const Part& p : parts)
        part_records.pieces.push_back(bytes_piece({p.x, static_cast<uint8_t>(p.y), static_cast<uint8_t>(p.z), p.type, p.kind, p.animation, 0, 0}));
    records.push_back(part_records);
}

// The cutscene placements (bank 0x12, 0x77BA + 8 n). The stage's cutscene:
// 42-45 the players' figures in the object list 1 records from 0x5280, high
// up; 46-48 the records from 0x5400 (the lead actor first, at x 96, which
// lands and walks off to the right), 49 and 50 the records 0x5520 and
// 0x5580. The closing scene: 35 the first child, 36-38 the first three
// children, 39 the last screen's actor.
void add_placements(std::vector<DataRecord>& records)
{
    struct Placement {
        int number;
        uint16_t object;
        uint8_t kind, animation;
        uint16_t x, z;
    };
    const Placement placements[] = {
        {35, 0x4D40, ending_kind, 0x01, 160, 0},  {36, 0x4D40, ending_kind, 0x01, 112, 0}, {37, 0x4DA0, robot_kind, 0x02, 160, 0},
        {38, 0x4E00, pellow_kind, 0x03, 208, 0},  {39, 0x4D40, ending_kind, 0x04, 160, 0}, {42, 0x5280, 0, 0x01, 96, 240},
        {43, 0x52E0, 1, 0x01, 128, 240},          {44, 0x5340, 2, 0x01, 160, 240},         {45, 0x53A0, 3, 0x01, 192, 240},
        {46, 0x5400, pellow_kind, 0x02, 96, 200}, {47, 0x5460, robot_kind, 0x02, 224, 200}, {48, 0x54C0, robot_kind, 0x03, 256, 200},
        {49, 0x5520, ending_kind, 0x01, 64, 0},   {50, 0x5580, ending_kind, 0x02, 288, 0},
    };
    for (const Placement& p : placements)
        records.push_back({"stage_8_placement_" + std::to_string(p.number), at_table_entry("object_12_placements", p.number, 8),
                           {word_piece(p.object), bytes_piece({p.kind, p.animation}), words_piece({p.x, p.z})}});
}

// The ending (bank 0x11). The family enters twice, 200 and 400 frames
// apart; the placements: 0 the lead actor in child slot 0 (its cue ends the
// family's part), 1 a figure in child slot 1, 2 the family's entrance into
// the object list 1 record 0x5280, 3 unused, 4 the last figure (0x52E0), 5
// the zooming figure in child slot 2, whose cycle ends with animation 7.
// The staff roll: 32 entries, each a title in big letters (rows 4-5 from
// column 14) and a line of names (row 20 from column 14), made of the
// made-up tiles.
void add_ending(std::vector<DataRecord>& records)
{
    // The closing fade's palette program 72 (0x0048 at 128 frames before the
    // end): the shared made-up program, like every number below 64.
    records.push_back({"ending_palette_program", at_banked(0x2E, 0x6000 + 2 * 72), {pointer_to("palette_program")}});
    records.push_back({"ending_family_waits", at_table("ending_family_waits"), {words_piece({200, 400, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})}});
    struct Placement {
        uint16_t object;
        uint8_t kind, animation;
        uint16_t x, z;
    };
    const Placement ending[6] = {{0x4D40, ending_kind, 0x01, 112, 0}, {0x4DA0, robot_kind, 0x01, 208, 0},
                                 {0x5280, pellow_kind, 0x02, 300, 0}, {0x52E0, pellow_kind, 0x03, 64, 0},
                                 {0x52E0, pellow_kind, 0x03, 64, 0},  {0x4E00, ending_kind, 0x07, 160, 32}};
    DataRecord placements{"ending_placements", at_table("ending_placements"), {}};
    for (const Placement& p : ending) {
        placements.pieces.push_back(word_piece(p.object));
        placements.pieces.push_back(bytes_piece({p.kind, p.animation}));
        placements.pieces.push_back(words_piece({p.x, p.z}));
    }
    records.push_back(placements);
    // The texts: title n "STAFF@n" (letters by number: big letter tiles
    // 4 c + 0x40 ...), names "NAMES@n@AND@MORE".
    DataRecord titles{"staff_roll_titles", at_table("staff_roll_titles"), {}};
    DataRecord names{"staff_roll_names", at_table("staff_roll_names"), {}};
    DataRecord texts{"staff_roll_texts", at_fixed(texts_at), {}};
    uint16_t at = texts_at;
    for (int n = 0; n < 32; ++n) {
        const std::string number = std::to_string(n);
        const std::string title = "STAFF@" + number + "#";
        const std::string line = "NAMES@" + number + "@AND@MORE#";
        titles.pieces.push_back(word_piece(at));
        DataPiece title_piece = word_piece(static_cast<uint16_t>(0x2000 + 64 * 4 + 14));
        title_piece.bytes.insert(title_piece.bytes.end(), title.begin(), title.end());
        at = static_cast<uint16_t>(at + title_piece.bytes.size());
        texts.pieces.push_back(title_piece);
        names.pieces.push_back(word_piece(at));
        DataPiece names_piece = word_piece(static_cast<uint16_t>(0x2000 + 64 * 20 + 14));
        names_piece.bytes.insert(names_piece.bytes.end(), line.begin(), line.end());
        at = static_cast<uint16_t>(at + names_piece.bytes.size());
        texts.pieces.push_back(names_piece);
    }
    if (at > texts_end) std::abort();
    records.push_back(titles);
    records.push_back(names);
    records.push_back(texts);
}

}  // namespace

const char* made_up_stage_8_script(int number)
{
    switch (number) {
    case 92: return "stage_8_script_92";
    case 96: return "stage_8_script_96";
    case 98: return "stage_8_script_98";
    case 100: return "stage_8_script_100";
    default: return nullptr;
    }
}

const char* made_up_stage_8_spawn_place(int scene_number)
{
    return scene_number == scene ? "stage_8_spawn_place" : nullptr;
}

const char* made_up_stage_8_camera_path(int slot)
{
    return slot == 8 ? "stage_8_camera_path" : nullptr;
}

int made_up_stage_8_animations(int at)
{
    // Pellow's kind, 0x9C, which his code sets, is stage 2's prop's too:
    // he animates with the prop's set there, and set 0 here goes unused.
    const uint8_t kinds[3] = {pellow_kind, robot_kind, ending_kind};
    for (int set = 1; set < 3; ++set)
        if (at == kinds[set] - 0x80 + 0x15) return animation_bank << 8 | 2 * set;
    return -1;
}

void add_stage_8_records(std::vector<DataRecord>& records)
{
    add_cued_animation_sets(records, {animation_bank, "stage_8", 0x6500, 0x6600}, {pellow_colour, robot_colour, ending_colour});
    add_scene(records);
    add_camera(records);
    add_spawn_list(records);
    add_wave(records);
    add_scripts(records);
    add_banks(records);
    add_pellow(records);
    add_robot(records);
    add_placements(records);
    add_ending(records);
    // The engine kinds it brings in.
    add_robot_enemy(records);
    add_kind_b7(records);
}
