#include "tests/kit/made_up_stage_7.h"

#include <string>

#include "tests/kit/made_up_engine_kinds.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_stage_7;

namespace {

// Free room: the fixed ROM's 0xCA00-0xCFFF for the lists and the script.
constexpr uint16_t lists_at = 0xCA00;
// The spawn list and the partner's script, in the engine kinds' room of
// the fixed ROM (0xCB29 on).
constexpr uint16_t spawn_list_at = 0xCB40;
constexpr uint16_t partner_script_at = 0xCD00;
// The script the kind 0x91 appearance point's partner runs.
constexpr uint8_t partner_script = 111;
// The boss's and its helpers' tables (bank 0x11) and the cutscenes' actor
// placements (bank 0x12) lie where the game reads them.
constexpr uint8_t boss_bank = 0x11;
constexpr uint8_t cutscene_bank = 0x12;

// The animation sets of bank 0x30, laid out as the played stage's: set 0
// the helpers', 1 the boss's, 2 the cutscene's actors', 3 the closing
// scene's lead.
void add_animations(std::vector<DataRecord>& records)
{
    add_cued_animation_sets(records, {animation_bank, "stage_7", 0x6500, 0x6600},
                            {helper_colour, boss_colour, actor_colour, closing_colour});
}

// Game step 13 plays scene 9: its story scene (the shared title placements
// 6, 7 and 9 and text), its set-up script (the scene's script 48, which
// ends at once), its stage parameters (all 0) and its spawn list.
void add_scene(std::vector<DataRecord>& records)
{
    records.push_back({"stage_7_step_scene", at_table_entry("step_scenes", 13, 1), {bytes_piece({scene})}});
    records.push_back({"stage_7_parameters", at_banked(0x1F, static_cast<uint16_t>(0x7EDC + 8 * scene)), {bytes_piece(DataBytes(8, 0))}});
}

// The camera path of stage slot 7: two segments that the players' push
// moves right (the shared record) up to x 0x400 and 0x800, then the
// arena's, which stops the camera at x 2192 (the screen shows world x
// 2256-2575, inside the boss's 2225-2574); after the fight the stage moves
// on to the last segment, which lets the cutscene's push carry the camera
// to x 2496 and stops it there.
void add_camera(std::vector<DataRecord>& records)
{
    const auto stop_at = [](const char* name, uint16_t at, uint16_t stop) {
        return DataRecord{name, at_fixed(at),
                          {bytes_piece({0}), word_piece(stop), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                           bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}};
    };
    records.push_back({"stage_7_camera_path", at_fixed(lists_at),
                       {word_piece(0x0400), pointer_to("camera_record"), word_piece(0x0800), pointer_to("camera_record"),
                        word_piece(0xFFFF), pointer_to("stage_7_arena_record"), word_piece(0xFFFF), pointer_to("stage_7_exit_record")}});
    records.push_back(stop_at("stage_7_arena_record", lists_at + 0x10, arena_camera_x));
    records.push_back(stop_at("stage_7_exit_record", lists_at + 0x30, exit_camera_x));
}

// Scene 9's spawn list (camera x + 336 reaches the trigger): the food on
// the floor ahead at 0x180; the script's partner (a child of type 12 from
// the left edge, running script 111) and the kind 0x91 appearance point
// that turns to it; a kind 0x91 walker coming in as kind 0x97; the
// dangling creature high over the place where the players stop for the
// wave (stage event type 1, wave 7) at 0x300; the throwable flyer; two
// foods; the Channel 6 door, which lets out kind 0xA1 enemies as it comes
// into view; a kind 0x91 walker that shouts and leaves, and the descending
// prop with its hanging pieces; the grabber rising out of the floor; the
// knight jumping in; a kind 0x91 walker that shouts and fights; two foods;
// kind 0xA1 enemies falling, running and dropping in, one after another,
// so that no more than one knight or creature is about at a time; a food
// (a second with two players) at the arena, where the players stand for
// the fight; the boss once the camera stops at the arena (row
// 24: y 208, from where its entrance walks it up to 200) and the kind 0xA1
// enemy of type 0x32 that keeps beside him until he falls; then the end.
// (The boss fights keep the list without the engine kinds:
// made_up_boss_fights.cpp.)
void add_spawn_list(std::vector<DataRecord>& records)
{
    using namespace made_up_engine_kinds;
    const uint16_t boss_trigger = static_cast<uint16_t>(arena_camera_x + 336);
    // The enemies that come only with two players or more (a difficulty
    // level of 2): the whole game's, not the one-player code game's.
    constexpr uint8_t two_players = 2;
    // Two foods come in before the camera stops at the arena: there they
    // lie where the players stop (screen x 64 + 336 - 80 = 320, rows 27 and
    // 29: y 184 and 168).
    const uint16_t arena_food_trigger = static_cast<uint16_t>(boss_trigger - 80);
    records.push_back({"stage_7_spawn_place", at_fixed(lists_at + 0x60), {pointer_to("stage_7_spawn_list")}});
    records.push_back({"stage_7_spawn_list", at_fixed(spawn_list_at),
                       {spawn_list_entry({0x0180, 28, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x01C0, 26, 0, 0x88, partner_script, 0x0C}),
                        spawn_list_entry({0x0200, 30, 0, 0x04, appearance_long, 0x18}),
                        spawn_list_entry({0x0240, 24, 0, 0x00, walker_walks_in, 0x10, two_players}),
                        spawn_list_entry({0x02B0, 24, 120, 0x00, creature_hangs, 0x11, two_players}),
                        spawn_list_entry({0x0300, 0, 0, 0x0C, wave, 0x01}),
                        spawn_list_entry({0x03C0, 26, 0, 0x04, 0, 0x7B, two_players}),
                        spawn_list_entry({0x0460, 26, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x0460, 28, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x04C0, 30, 0, 0x04, 0, 0x38, two_players}),
                        spawn_list_entry({0x05C0, 22, 0, 0x00, walker_shouts_and_leaves, 0x10, two_players}),
                        spawn_list_entry({0x05C0, 30, 200, 0x04, 0, 0x39}),
                        spawn_list_entry({0x0660, 24, 0, 0x00, grabber_rises, 0x14, two_players}),
                        spawn_list_entry({0x06E0, 26, 0, 0x00, knight_jumps_in, 0x75, two_players}),
                        spawn_list_entry({0x0760, 26, 0, 0x00, walker_shouts_and_fights, 0x10, two_players}),
                        spawn_list_entry({0x07A0, 26, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x07A0, 28, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x0800, 24, 0, 0x00, a1_falls_in, 0x3D, two_players}),
                        spawn_list_entry({0x08C0, 26, 0, 0x00, a1_runs_in, 0x33, two_players}),
                        spawn_list_entry({0x0900, 22, 0, 0x00, a1_drops_in, 0x3D, two_players}),
                        spawn_list_entry({arena_food_trigger, 27, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({arena_food_trigger, 29, 0, 0x04, 0, 0x27, two_players}),
                        spawn_list_entry({boss_trigger, 24, 0, 0x00, 0, 0x37}),
                        spawn_list_entry({boss_trigger, 20, 0, 0x00, a1_walks_in, 0x32}), bytes_piece(DataBytes(8, 0xFF))}});
}

// Script 111, the partner that the kind 0x91 appearance point turns to: a
// child of type 12, which names itself the scripts' partner
// (`script_partner_object`) every frame; it shows as kind 0x91 and walks
// right at half a pixel a frame for 400 frames (the camera, faster, leaves
// it behind: its script ends once it is off the screen).
void add_partner_script(std::vector<DataRecord>& records)
{
    records.push_back({"stage_7_script_111", at_fixed(partner_script_at),
                       {bytes_piece({0x00, made_up_engine_kinds::kind_91, 0x81, 0x03}), words_piece({0x0080, 0, 0}),
                        bytes_piece({0x07, 200, 0x07, 200, 0xFF})}});
    records.push_back(bank_entry_record("stage_7", "child_object_banks", 0x0C, 0x1F));
}

// The Channel 6 door (object list 1 type 0x38, bank 0x1B): variant 0 opens
// once it is left of screen x 336 and lets out list 0: a kind 0xA1 enemy
// of type 0x3D walking out 16 pixels before it, one of type 0x33 coming
// up 16 behind it, and, with two players or more, one of type 0x33
// jumping out. Its body deals nothing.
void add_channel_6_door(std::vector<DataRecord>& records)
{
    using namespace made_up_engine_kinds;
    constexpr uint8_t doors = 0x1B;
    records.push_back({"channel_6_door_box", at_banked(doors, 0x7000), {hit_box(0, 0, 16, 8, 32, 0, 0, 32)}});
    records.push_back(object_setup_record("channel_6_door_setup", at_banked(doors, 0x6482), made_up_engine_kinds::kind_97, 0x80,
                                          word_piece(0x7000), 0, 0));
    records.push_back({"channel_6_door_openings", at_table("channel_6_scenery_door_openings"), {words_piece({336}), bytes_piece({0, 0})}});
    records.push_back({"channel_6_door_lists", at_banked(doors, 0x6498), {pointer_to("channel_6_door_list_0")}});
    records.push_back({"channel_6_door_list_0", at_banked(doors, 0x7010),
                       {bytes_piece({0}), spawn_record_piece(-16, 0, 0, 0, a1_walks_in, 0x3D), bytes_piece({0}),
                        spawn_record_piece(16, 8, 0, 0, a1_rises_behind, 0x33), bytes_piece({1}),
                        spawn_record_piece(0, -8, 0, 0, a1_jumps_in, 0x33), bytes_piece({0x7F})}});
    records.push_back(bank_entry_record("stage_7", "object_list_1_banks", 0x38, doors));
}

// Wave 7 sends stage 3's list (the wave reads its list in bank 0x15): two
// goons of type 0x01 from both sides, then, both down, one of type 0x0A
// (and a second with two players or more); it ends when no enemy is left.
void add_wave(std::vector<DataRecord>& records)
{
    add_enemy_wave_entries(records, "stage_7_wave", wave, "stage_3_wave", 0, {0, 0, 0, 0});
}

// The boss (enemy type 0x37) and its helpers (object list 1 type 0x37),
// both run in bank 0x11, where their tables lie:
// - beaten by a knock-down at 200 vitality or less (224 at its entrance;
//   the players' jab, jab and blow take 16 before a knock-down), its
//   gauge in pieces of 8 (gauge row 4 names the stage-1 boss's colour
//   programs, which write the ring of colour block 3: the boss's);
// - animation entry n is animation n of kind 0x70; a body box, a strike of
//   6 and a dash of 4 (the players' ordinary hit kind 1);
// - a dash after 768 frames of walking without a target in reach, a quick
//   strike at one chance in four, the jump away at one chance in eight, a
//   walk of 1 pixel a frame by every rank;
// - a helper sends a goon of type 0x01 in (40 pixels up the screen from
//   itself) every 300 frames by every rank;
// - the helpers stand at 2335 - 64, - 16, + 144 and + 192 (world x) in
//   animation 5 (their attack pose is animation 2); the slides of states
//   1-6 go 16, 16, 16, 16, 32 and 32 pixels at 1, 1, 1, 1, 2 and 2 pixels a
//   frame, right, left, left, right, left and right, so that every helper
//   ends its entrance where it began.
void add_boss(std::vector<DataRecord>& records)
{
    const auto table = [&](const char* name, std::vector<DataPiece> pieces) { records.push_back({name, at_table(name), pieces}); };
    table("stage_7_boss_beaten_health_by_players", {bytes_piece(DataBytes(4, 200))});
    table("stage_7_boss_gauge_piece_health_by_players", {bytes_piece(DataBytes(4, 8))});
    DataRecord animations{"stage_7_boss_animations", at_table("stage_7_boss_animations"), {}};
    for (uint8_t n = 0; n < 14; ++n) animations.pieces.push_back(bytes_piece({boss_kind, n}));
    records.push_back(animations);
    table("stage_7_boss_hit_boxes", {hit_box(0, 0, 16, 8, 32, 0, 0, 32), hit_box(6, 1, 24, 8, 24, 20, 0, 32),
                                     hit_box(4, 1, 20, 8, 32, 0, 0, 32)});
    records.push_back({"stage_7_boss_dash_thresholds", at_banked(boss_bank, 0x7A99), {words_piece({768, 768, 768, 768})}});
    table("stage_7_boss_quick_attack_chances_by_players", {bytes_piece(DataBytes(4, 0x40))});
    table("stage_7_boss_jump_away_chances_by_players", {bytes_piece(DataBytes(4, 0x20))});
    table("stage_7_boss_speeds_by_rank", {bytes_piece(DataBytes(16, 0x20))});
    DataRecord times{"stage_7_boss_helper_attack_times_by_rank", at_table("stage_7_boss_helper_attack_times_by_rank"), {}};
    for (int rank = 0; rank < 16; ++rank) times.pieces.push_back(word_piece(300));
    records.push_back(times);
    DataRecord placements{"stage_7_boss_helper_placements", at_banked(boss_bank, 0x7AD9), {}};
    const int16_t offsets[4] = {-64, -16, 144, 192};
    for (int i = 0; i < 4; ++i) {
        placements.pieces.push_back(bytes_piece({5}));
        placements.pieces.push_back(word_piece(static_cast<uint16_t>(offsets[i])));
        placements.pieces.push_back(bytes_piece({static_cast<uint8_t>(0x33 + 2 * i)}));
    }
    records.push_back(placements);
    records.push_back({"stage_7_boss_attacker_spawn", at_banked(boss_bank, 0x7AE9),
                       {word_piece(0), word_piece(0xFFD8), bytes_piece({0, 0, 0, 0x01})}});
    table("stage_7_boss_helper_speeds", {words_piece({0x0100, 0xFF00, 0xFF00, 0x0100, 0xFE00, 0x0200})});
    records.push_back({"stage_7_boss_helper_slide_distances", at_banked(boss_bank, 0x7B15), {words_piece({16, 16, 16, 16, 32, 32})}});
    records.push_back({"stage_7_boss_gauge_row", at_table_entry("hurt_effect_rows", 4, 2), {pointer_to("boss_gauge_row")}});
}

// The cutscenes' actor placements (bank 0x12, 0x77BA + 8 n): object, kind,
// animation, x, z (0xFFFF: the given object; the x the step sets).
// - 20-23, the cutscene after the fight: child records 0-3 in a row at
//   world x 2595-2715 (the step adds 2255 to x), height 16, which its lift
//   raises;
// - 40 and 41, the chain's links and their partners (40 pixels above them);
// - 24, the closing scene's lead (child 0) from x 140 at height 96, and
//   25-28 player n's actor (child 1 + n, his kind) behind it;
// - 29, the lead again at x 360, height 100, which then comes back left at
//   half a pixel a frame to x 304; 30-33 player n's actor behind it.
// (An actor stands at y 128, below the picture's foot without a height.)
void add_cutscene_placements(std::vector<DataRecord>& records)
{
    const auto placement = [&](int n, uint16_t object, uint8_t kind, uint8_t animation, uint16_t x, uint16_t z) {
        records.push_back({"stage_7_placement_" + std::to_string(n), at_banked(cutscene_bank, static_cast<uint16_t>(0x77BA + 8 * n)),
                           {word_piece(object), bytes_piece({kind, animation}), words_piece({x, z})}});
    };
    const auto child = [](int n) { return static_cast<uint16_t>(0x4D40 + 0x60 * n); };
    for (int n = 0; n < 4; ++n) placement(20 + n, child(n), actor_kind, 0, static_cast<uint16_t>(340 + 40 * n), 16);
    placement(24, child(0), closing_kind, 0, 140, 96);
    for (int n = 0; n < 4; ++n)
        placement(25 + n, child(1 + n), static_cast<uint8_t>(n), 0, static_cast<uint16_t>(116 - 24 * n), 88);
    placement(29, child(0), closing_kind, 1, 360, 100);
    for (int n = 0; n < 4; ++n)
        placement(30 + n, child(1 + n), static_cast<uint8_t>(n), 1, static_cast<uint16_t>(392 + 24 * n), 88);
    placement(40, 0xFFFF, actor_kind, 1, 0xFFFF, 0);
    placement(41, 0xFFFF, actor_kind, 2, 0xFFFF, 40);
}

// Script 52, the stage event's script beside the cutscene's steps: the
// players in place take stage 3's script 60 (a walk to the right, then a
// pause until this script's end gives them back); it pushes the camera right at 2 pixels a frame until the camera has passed
// x 2495 (the last segment stops it on 2496, after the steps' mark 2480),
// stops pushing, gives the chain its signal (RAM 0x4882), waits for the
// chain (its first link reaches world x 2600 in 240 frames), ends the
// scene (scene_over: the lift begins), and ends 120 frames later, which
// ends the cutscene.
void add_script(std::vector<DataRecord>& records)
{
    const auto poke = [](uint16_t address, uint8_t value) {
        return bytes_piece({0x18, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), value});
    };
    records.push_back({"stage_7_script_52", at_fixed(lists_at + 0x100),
                       {bytes_piece({0x06, 0, 0, 0, 0, 0, 4, 60, 0}), bytes_piece({0x04}), words_piece({0x0200, 0, 0}), bytes_piece({0x17}),
                        word_piece(static_cast<uint16_t>(exit_camera_x - 1)), bytes_piece({0x04}), words_piece({0, 0, 0}),
                        poke(0x4882, 1), bytes_piece({0x07, 255, 0x07, 16}), poke(0x4881, 1), bytes_piece({0x07, 120, 0xFF})}});
}

}  // namespace

const char* made_up_stage_7_script(int number)
{
    if (number == partner_script) return "stage_7_script_111";
    return number == 52 ? "stage_7_script_52" : nullptr;
}

const char* made_up_stage_7_spawn_place(int scene_number)
{
    return scene_number == scene ? "stage_7_spawn_place" : nullptr;
}

const char* made_up_stage_7_camera_path(int slot)
{
    return slot == 7 ? "stage_7_camera_path" : nullptr;
}

int made_up_stage_7_animations(int at)
{
    const uint8_t kinds[4] = {helper_kind, boss_kind, actor_kind, closing_kind};
    for (int set = 0; set < 4; ++set)
        if (at == (kinds[set] < 0x80 ? kinds[set] : kinds[set] - 0x80 + 0x15)) return animation_bank << 8 | 2 * set;
    return -1;
}

void add_stage_7_records(std::vector<DataRecord>& records)
{
    add_animations(records);
    add_scene(records);
    add_camera(records);
    add_spawn_list(records);
    add_wave(records);
    add_boss(records);
    add_cutscene_placements(records);
    add_script(records);
    // The engine kinds it brings in.
    add_partner_script(records);
    add_kind_91_family(records);
    add_channel_6_door(records);
    add_kind_a1(records);
    add_descending_prop(records);
    add_kind_97_grabber(records);
    add_throwable_flyer(records);
    add_knight(records);
}
