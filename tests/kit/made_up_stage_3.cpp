#include "tests/kit/made_up_stage_3.h"

#include <string>
#include <utility>

#include "tests/kit/made_up_goons.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_stage_3;

namespace {

// Free room: bank 0x3C's window is the fixed ROM's 0x8000-0x9FFF (the
// animations), bank 0x3D's 0xA000-0xBFFF (the rest).
constexpr uint16_t animations_at = 0x8000;
constexpr uint16_t lists_at = 0xA000;

// The animation sets (bank 0x3C): set n's table names, for every
// animation, two frames of 4 frames each, the second with a cue, then an
// end mark that loops (more end marks after it for a frame index an
// earlier animation left further on). Every frame is the made-up square
// (sprite code 1) in the set's colour block: one piece, or two stacked
// for the gangsters and the closing figures.
struct AnimationSet {
    uint8_t colour;
    int pieces;
};
constexpr AnimationSet animation_sets[] = {
    {leader_colour, 2}, {partner_colour, 2}, {obstacle_colour, 1}, {barrier_colour, 1}, {closing_colour, 2}, {closing_colour, 1},
};
constexpr int set_count = int(sizeof animation_sets / sizeof animation_sets[0]);

void add_animations(std::vector<DataRecord>& records)
{
    DataRecord tables{"stage_3_animation_tables", at_fixed(animations_at), {}};
    for (int set = 0; set < set_count; ++set) {
        const std::string n = std::to_string(set);
        tables.pieces.push_back(pointer_to("stage_3_animations_" + n));
        records.push_back(repeated_record("stage_3_animations_" + n, at_fixed(static_cast<uint16_t>(animations_at + 0x10 + 0x100 * set)),
                                          128, {pointer_to("stage_3_frames_" + n)}));
        const uint8_t count = static_cast<uint8_t>(animation_sets[set].pieces - 1);
        DataRecord frames{"stage_3_frames_" + n, at_fixed(static_cast<uint16_t>(animations_at + 0x700 + 0x40 * set)),
                          {bytes_piece({count, 4}), pointer_to("stage_3_pieces_" + n), bytes_piece({static_cast<uint8_t>(0x10 | count), 4}),
                           pointer_to("stage_3_pieces_" + n)}};
        for (int end = 0; end < 12; ++end) {
            frames.pieces.push_back(bytes_piece({0x81, 0}));
            frames.pieces.push_back(pointer_to("stage_3_frames_" + n));
        }
        records.push_back(frames);
        DataRecord pieces{"stage_3_pieces_" + n, at_fixed(static_cast<uint16_t>(animations_at + 0x900 + 0x20 * set)), {}};
        for (int piece = 0; piece < animation_sets[set].pieces; ++piece) {
            pieces.pieces.push_back(word_piece(0x0001));
            pieces.pieces.push_back(bytes_piece({animation_sets[set].colour, 0, 0xF8, static_cast<uint8_t>(-16 * piece)}));
        }
        records.push_back(pieces);
    }
    records.push_back(tables);
}

// The two scenes: game step 6 plays scene 3, game step 7 scene 4. Their
// stage parameters (bank 0x1F, 0x7EDC + 8 x scene) hold every push line
// and block at y 0: the camera paths let no push move the camera up or
// down anyway.
void add_scenes(std::vector<DataRecord>& records)
{
    records.push_back({"stage_3_step_scenes", at_table_entry("step_scenes", 6, 1), {bytes_piece({scene, part_2_scene})}});
    records.push_back({"stage_3_parameters", at_banked(0x1F, static_cast<uint16_t>(0x7EDC + 8 * scene)), {bytes_piece(DataBytes(16, 0))}});
}

// The camera (read in bank 0x13): the first part goes right through two
// segments of the shared record up to x 0x140 and 0x240, then stops at its
// arena's x 0x300; the second part stays at x 16, where its scene start put
// it, once the rise has ended.
void add_camera(std::vector<DataRecord>& records)
{
    const auto arena = [](const char* name, uint16_t at, uint16_t stop) {
        return DataRecord{name, at_fixed(at),
                          {bytes_piece({0}), word_piece(stop), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                           bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}};
    };
    records.push_back({"stage_3_camera_path", at_fixed(lists_at + 0x100),
                       {word_piece(0x0140), pointer_to("camera_record"), word_piece(0x0240), pointer_to("camera_record"),
                        word_piece(0xFFFF), pointer_to("stage_3_arena_record")}});
    records.push_back(arena("stage_3_arena_record", lists_at + 0x110, arena_x));
    records.push_back({"stage_3_part_2_camera_path", at_fixed(lists_at + 0x130), {word_piece(0xFFFF), pointer_to("stage_3_part_2_arena_record")}});
    records.push_back(arena("stage_3_part_2_arena_record", lists_at + 0x140, 0x0010));
    // The rise's layer A y edge offsets: two thresholds on the way up, then
    // one that the rise (to 1280) never passes.
    records.push_back({"stage_3_part_2_layer_offsets", at_table("stage_3_part_2_layer_offsets"),
                       {words_piece({0x0200, 0x0000, 0x0400, 0x0000, 0x7FFF, 0x0000})}});
}

}  // namespace

// Scene 4's list, by the height of the rise (an entry's x is its trigger +
// 48, from the left side trigger - 304): as the rise gets going, the
// goons' wave (wave 2) that it rises through and a pair of goons that
// ride the rise in (0x71 from below, 0x73 jumping in) while the wave's
// first group leaves room for them; the timed picture (child type 0x1C)
// and the rider (list-1 type 0x70); a goon and a fat goon jumping in
// (0x6E, 0x6F; the wave brings them too, should the enemy list be full
// here); a food and a barrier of variant 0; a fat goon from below (0x70).
std::vector<DataPiece> stage_3_part_2_spawn_list(bool goons)
{
    std::vector<DataPiece> list;
    if (goons)
        list = {spawn_list_entry({0x0020, 0, 0, 0x0C, 2, 0x01}), spawn_list_entry({0x0030, 24, 0, 0x00, 0, 0x71}),
                spawn_list_entry({0x0030, 26, 0, 0x00, 1, 0x73}), spawn_list_entry({0x00F0, 0, 0, 0x08, 0, 0x1C}),
                spawn_list_entry({0x00F0, 0, 0, 0x04, 0, 0x70}), spawn_list_entry({0x01C0, 23, 0, 0x00, 0, 0x6E}),
                spawn_list_entry({0x01C0, 25, 0, 0x00, 1, 0x6F})};
    list.insert(list.end(), {spawn_list_entry({0x01E0, 27, 0, 0x84, 0, 0x27}), spawn_list_entry({0x0230, 30, 0, 0x84, 0, 0x21})});
    if (goons)
        list.insert(list.end(), {spawn_list_entry({0x0280, 24, 0, 0x00, 0, 0x70})});
    list.push_back(bytes_piece(DataBytes(8, 0xFF)));
    return list;
}

namespace {

// The spawn lists. Scene 3, by camera x + 336: a cemetery obstacle, a food,
// the wave (stage event type 1, wave 1), a second obstacle, the liftable
// and the fixed stamped obstacles (list-1 types 0x61 and 0x60, on the
// rows the marching players take: they lift and throw the first and push
// the second away), the rising barrier, and last the stage event of type
// 3 that runs script 32. (On the rise, whose floor is all wall, the fixed
// one could not stamp itself into the floor.) Scene 4's
// (stage_3_part_2_spawn_list) by the rise.
void add_spawn_lists(std::vector<DataRecord>& records)
{
    records.push_back({"stage_3_spawn_place", at_fixed(lists_at), {pointer_to("stage_3_spawn_list")}});
    records.push_back({"stage_3_spawn_list", at_fixed(lists_at + 2),
                       {spawn_list_entry({0x0180, 29, 0, 0x04, 0, 0x5F}), spawn_list_entry({0x01A0, 27, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x01E0, 0, 0, 0x0C, 1, 0x01}), spawn_list_entry({0x0260, 26, 0, 0x04, 1, 0x5F}),
                        spawn_list_entry({0x0290, 27, 0, 0x04, 0, 0x61}), spawn_list_entry({0x02B0, 28, 0, 0x04, 0, 0x60}),
                        spawn_list_entry({0x0300, 30, 0, 0x04, 1, 0x21}), spawn_list_entry({0x0400, 0, 0, 0x0C, 0, 0x03}),
                        bytes_piece(DataBytes(8, 0xFF))}});
    records.push_back({"stage_3_part_2_spawn_place", at_fixed(lists_at + 0x80), {pointer_to("stage_3_part_2_spawn_list")}});
    records.push_back({"stage_3_part_2_spawn_list", at_fixed(lists_at + 0x82), stage_3_part_2_spawn_list(true)});
}

// Wave 1 (the wave tables' entries 1; its list in bank 0x15, where the
// wave reads it, after stage 1's): two goons of
// type 0x01 from both sides, then, both down, one of type 0x0A (and a
// second with two players or more); it ends when no enemy is left.
void add_wave(std::vector<DataRecord>& records)
{
    add_enemy_wave_entries(records, "stage_3_wave", 1, "stage_3_wave", 0, {0, 0, 0, 0});
    records.push_back({"stage_3_wave", at_banked(0x15, 0x7E30),
                       {bytes_piece({0, 44, 21, 0, 0, 0x00, 0, 0x01}), bytes_piece({0, 4, 23, 0, 0, 0x00, 0, 0x01}),
                        bytes_piece({1, 44, 23, 0, 0, 0x00, 0, 0x0A}), bytes_piece({1, 40, 21, 0, 1, 0x00, 0, 0x0A}),
                        bytes_piece({0xFF, 0, 0, 0, 0, 0, 0, 0})}});
}

// Wave 2 (the wave tables' entries 2; its list in bank 0x15), fought on
// the rise: the goons of every kind, in groups of four, each coming when
// the fight is down to two: first the goons that fight as soon as they
// are placed (their behaviour records hold the goon actions: several of
// each record, so that each action runs several times over), then those
// that charge, walk in from the back, pass by, come out of doorways, in
// from a side or after a wait, from above (jumping in, dropping, floating
// down under an umbrella, descending with a prop), the cemetery's
// umbrella goons, and the fighters again. It ends when no enemy is left.
// (Row r puts a goon at y 8 r below the camera's top, column c at screen
// x 8 c: 64 is the screen's left edge; the players ride the rise near x
// 330.) On the rise any number of the wave's goons may be up at once
// (the rise's list stops no entry for them).
void add_goon_wave(std::vector<DataRecord>& records)
{
    add_enemy_wave_entries(records, "stage_3_goon_wave", 2, "stage_3_goon_wave", 0, {3, 3, 3, 3});
    records.push_back({"cemetery_enemy_limits_by_players", at_table("cemetery_enemy_limits_by_players"), {bytes_piece(DataBytes(5, 7))}});
    const auto goon = wave_enemy;
    const auto food = wave_food;
    records.push_back({"stage_3_goon_wave", at_banked(0x15, made_up_goons::rise_wave_at),
                       {goon(0, 46, 22, 0, 0, 0x03), goon(0, 8, 24, 0, 0, 0x67), goon(0, 45, 25, 0, 0, 0x3B), goon(0, 9, 21, 0, 0, 0x6B),
                        food(1, 18, 24), goon(1, 46, 23, 0, 0, 0x0C), goon(1, 8, 22, 0, 0, 0x0D), goon(1, 45, 25, 0, 0, 0x67), goon(1, 9, 24, 0, 0, 0x3B),
                        food(2, 22, 23), goon(2, 45, 24, 0, 0, 0x6B), goon(2, 46, 21, 0, 0, 0x03), goon(2, 9, 24, 0, 40, 0x29), goon(2, 8, 25, 0, 40, 0x34),
                        food(3, 21, 24), goon(3, 30, 27, 0, 1, 0x1B), goon(3, 6, 24, 0, 0, 0x74), goon(3, 0, 22, 96, 0x81, 0x6D), goon(3, 46, 23, 0, 0, 0x67),
                        food(4, 26, 24), goon(4, 46, 22, 0, 0, 0x3B), goon(4, 8, 23, 0, 0, 0x6B), goon(4, 45, 25, 0, 1, 0x6E), goon(4, 9, 21, 0, 0, 0x6F),
                        food(5, 18, 24), goon(5, 46, 22, 0, 0, 0x66), goon(5, 8, 24, 0, 0, 0x0F), goon(5, 45, 25, 0, 0, 0x7B), goon(5, 9, 23, 0, 0, 0x0E),
                        food(6, 16, 24), food(6, 20, 25),
                        wave_end()}});
}

// The scripts (in free room; `story_scripts` names them):
// - 28 and 84, the set-ups of scenes 3 and 4: a short wait.
// - 32, the first part's stage event: once the camera passes x 0x2F0 it
//   ends the fight (boss_beaten: the obstacles let go of the floor and the
//   barrier rises), 200 frames later the scene (scene_over); its next turn
//   comes with the closing step, where the players in place take script
//   60 and the closing figure comes (script 58); it ends 120 frames later.
// - 88, the second part's closing: the same with the figure of script 59.
// - 60, a player's part of the closings: a walk to the right, then a pause
//   until the stage event's end gives him back.
// - 58 and 59, child figures (kind 0x52) that walk across for 100 frames.
void add_scripts(std::vector<DataRecord>& records)
{
    const auto poke = [](uint16_t address, uint8_t value) {
        return bytes_piece({0x18, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), value});
    };
    const auto spawn_figure = [](uint8_t script) { return bytes_piece({0x06, 0, 0, 0, 0, 0, 2, script, 0x07}); };
    // The players in place take script 60 (each keeps his slot's kind).
    const DataPiece take_players = bytes_piece({0x06, 0, 0, 0, 0, 0, 4, 60, 0});
    records.push_back({"stage_3_script_28", at_fixed(lists_at + 0x300), {bytes_piece({0x07, 30, 0xFF})}});
    records.push_back({"stage_3_script_84", at_fixed(lists_at + 0x304), {bytes_piece({0x07, 20, 0xFF})}});
    records.push_back({"stage_3_script_32", at_fixed(lists_at + 0x310),
                       {bytes_piece({0x17}), word_piece(end_camera_x), poke(0x487D, 1), bytes_piece({0x07, 200}), poke(0x4881, 1),
                        bytes_piece({0x07, 2}), take_players, spawn_figure(58), bytes_piece({0x07, 120, 0xFF})}});
    records.push_back({"stage_3_script_88", at_fixed(lists_at + 0x340), {take_players, spawn_figure(59), bytes_piece({0x07, 120, 0xFF})}});
    // A player walks right for 60 frames, stops and waits (paused) until
    // the stage event's script ends and gives him back.
    records.push_back({"stage_3_script_60", at_fixed(lists_at + 0x3A0),
                       {bytes_piece({0x03}), words_piece({0x0100, 0, 0}), bytes_piece({0x07, 60, 0x25, 0x0C})}});
    const auto figure = [](const char* name, uint16_t at, uint8_t pose, uint16_t x, uint16_t speed) {
        return DataRecord{name, at_fixed(at),
                          {bytes_piece({0x00, closing_kind, pose, 0x02}), words_piece({x, 200, 0}), bytes_piece({0x03}),
                           words_piece({speed, 0, 0}), bytes_piece({0x07, 100, 0xFF})}};
    };
    records.push_back(figure("stage_3_script_58", lists_at + 0x360, 0x80, 96, 0x0100));
    records.push_back(figure("stage_3_script_59", lists_at + 0x380, 0x81, 240, 0xFF00));
}

// The picture drawn when the first part's scene is over: "GRAVES" on the
// text layer's row 8 from column 29.
void add_tile_picture(std::vector<DataRecord>& records)
{
    records.push_back({"stage_3_tile_picture_address", at_table("tile_pictures"), {pointer_to("stage_3_tile_picture")}});
    records.push_back({"stage_3_tile_picture", at_fixed(lists_at + 0x400),
                       {bytes_piece({0x3D}), word_piece(0x2000 + 64 * 8 + 29), pointer_to("stage_3_tile_picture_data")}});
    records.push_back({"stage_3_tile_picture_data", at_fixed(lists_at + 0x408), {bytes_piece({6, 1, 0x00}), text_piece("GRAVES")}});
}

// The obstacles (bank 0x16) and the effect object: the cemetery obstacle
// (kind 0x50) at its variant's x, hiding food in variant 1's column; its
// debris the effect object (child type 0x13, kind 0x53, fixed ROM 0xF290);
// the rising barrier (kind 0x51). None can be lifted (hit kind 0).
void add_obstacles(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x16;
    records.push_back({"stage_3_obstacle_box", at_fixed(lists_at + 0x480), {hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back({"cemetery_obstacle_debris", at_banked(bank, 0x7B52), {bytes_piece({0, 0, 0, 0, 0, 0x13})}});
    records.push_back({"cemetery_obstacle_xs", at_banked(bank, 0x7B58), {words_piece({200, 250, 150, 100, 220, 180, 240, 120})}});
    DataRecord food{"cemetery_obstacle_food", at_banked(bank, 0x7B68), {}};
    for (int row = 0; row < 8; ++row) food.pieces.push_back(bytes_piece({0, 1, 0, 0, 0, 0, 0, 0}));
    records.push_back(food);
    const auto setup = [](const char* name, DataPlace place, uint8_t kind) {
        return DataRecord{name, place, {bytes_piece({kind, 0x00}), pointer_to("stage_3_obstacle_box"), bytes_piece({1, 0})}};
    };
    records.push_back(setup("cemetery_obstacle_setup", at_banked(bank, 0x7BA8), obstacle_kind));
    records.push_back(setup("rising_barrier_setup", at_banked(bank, 0x7BDC), barrier_kind));
    records.push_back(setup("effect_object_setup", at_fixed(0xF290), debris_kind));
}

// The stamped obstacles (list-1 types 0x60 and 0x61). Their code reads
// the records that bank 0x16 holds for other stages' kinds, so their
// entries put them in the free bank 0x00 with their records at the same
// addresses: the boxes, and the set-ups of the fixed one (0x7DCD) and the
// liftable one (0x7CB9), both of the carried look (kind 4, which the
// players' carry code throws) with the standing box, which a standing
// player lifts (hit kind 0xFF; the fixed one clears it at its start). 8
// vitality: a grab pushes a standing one away rather than crashing it.
// The boxes of a pushed, thrown, knocked or tumbling obstacle deal 8 of
// hit kind 20 to the enemies they fly into; the broken one nothing.
void add_stamped_obstacles(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x00;
    constexpr uint8_t carried_kind = 4;
    for (uint8_t type : {0x60, 0x61}) records.push_back(bank_entry_record("stage_3", "object_list_1_banks", type, bank));
    const auto box = [](uint8_t damage, uint8_t hit_kind) { return hit_box(damage, hit_kind, 12, 6, 16, 0, 0, 16); };
    records.push_back({"stamped_obstacle_standing_box", at_banked(bank, 0x7A98), {box(0, 0xFF)}});
    records.push_back({"stamped_obstacle_pushed_box", at_banked(bank, 0x7AA0), {box(8, 20)}});
    records.push_back({"stamped_obstacle_flying_boxes", at_banked(bank, 0x7AB8), {box(8, 20), box(8, 20)}});
    records.push_back({"stamped_obstacle_tumbling_boxes", at_banked(bank, 0x7AD0), {box(8, 20), box(0, 0)}});
    for (const auto& [name, at] : {std::pair{"fixed_stamped_obstacle_setup", 0x7DCD}, std::pair{"liftable_stamped_obstacle_setup", 0x7CB9}})
        records.push_back(object_setup_record(name, at_banked(bank, static_cast<uint16_t>(at)), carried_kind, 0x80,
                                              pointer_to("stamped_obstacle_standing_box"), 8, 0));
}

// The boss pair (bank 0x1E): the partner (variant 1) 48 pixels right of
// the leader, an effect object above the leader when its entrance ends, the
// hit boxes, always the slow wind-up, a follow-up at one chance in four,
// beaten at 176 vitality or less (the leader, at 128, with its first
// counted hit; the partner, at 192, after 16 damage), and walks of 0x18
// (leader) and 0x14 (partner) by every rank.
void add_boss_pair(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x1E;
    records.push_back({"stage_3_boss_partner_spawn", at_banked(bank, 0x7F08), {word_piece(48), word_piece(0), bytes_piece({0, 0, 1, 0x3E})}});
    records.push_back({"stage_3_boss_child_spawn", at_banked(bank, 0x7F10), {word_piece(0), word_piece(0xFFE0), bytes_piece({0, 0x13})}});
    records.push_back({"stage_3_boss_hit_boxes", at_banked(bank, 0x7F16),
                       {short_hit_box(12, 6, 36, 0), short_hit_box(12, 6, 32, 0), short_hit_box(12, 6, 64, 0),
                        short_hit_box(20, 6, 36, 12), short_hit_box(20, 6, 32, 12), short_hit_box(20, 6, 64, 12),
                        short_hit_box(12, 6, 48, 0), short_hit_box(24, 6, 32, 16)}});
    // Slow wind-ups by players - 1, follow-ups by players (the table's
    // entry 0 is the first's last byte), beaten limits by players (entry 0
    // is the follow-ups' last byte).
    records.push_back({"stage_3_boss_chances", at_table("stage_3_boss_slow_attack_chances_by_players"),
                       {bytes_piece({15, 15, 15, 15}), bytes_piece({0x40, 0x40, 0x40, 0x40}), bytes_piece({176, 176, 176, 176})}});
    records.push_back({"stage_3_boss_speeds", at_banked(bank, 0x7F42), {bytes_piece(DataBytes(16, 0x18)), bytes_piece(DataBytes(16, 0x14))}});
}

}  // namespace

const char* made_up_stage_3_script(int number)
{
    switch (number) {
    case 28: return "stage_3_script_28";
    case 32: return "stage_3_script_32";
    case 58: return "stage_3_script_58";
    case 59: return "stage_3_script_59";
    case 60: return "stage_3_script_60";
    case 84: return "stage_3_script_84";
    case 88: return "stage_3_script_88";
    default: return nullptr;
    }
}

const char* made_up_stage_3_spawn_place(int scene_number)
{
    if (scene_number == scene) return "stage_3_spawn_place";
    if (scene_number == part_2_scene) return "stage_3_part_2_spawn_place";
    return nullptr;
}

const char* made_up_stage_3_camera_path(int slot)
{
    if (slot == 3) return "stage_3_camera_path";
    if (slot == 4) return "stage_3_part_2_camera_path";
    return nullptr;
}

int made_up_stage_3_animations(int at)
{
    const uint8_t kinds[set_count] = {leader_kind, partner_kind, obstacle_kind, barrier_kind, closing_kind, debris_kind};
    for (int set = 0; set < set_count; ++set)
        if (at == (kinds[set] < 0x80 ? kinds[set] : kinds[set] - 0x80 + 0x15)) return 2 * set;
    return -1;
}

void add_stage_3_records(std::vector<DataRecord>& records)
{
    add_animations(records);
    add_scenes(records);
    add_camera(records);
    add_spawn_lists(records);
    add_wave(records);
    add_goon_wave(records);
    add_scripts(records);
    add_tile_picture(records);
    add_obstacles(records);
    add_stamped_obstacles(records);
    add_boss_pair(records);
}
