#include "tests/kit/made_up_stage_6.h"

#include <cmath>
#include <iterator>

#include "tests/kit/made_up_engine_kinds.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_stage_6;

namespace {

// Free room: the fixed ROM's 0xA600-0xAFFF for the lists, bank 0x27 for
// the animations.
constexpr uint16_t lists_at = 0xA600;
// The spawn list, in the engine kinds' room of the fixed ROM (0xA6E8 on).
constexpr uint16_t spawn_list_at = 0xA700;
constexpr uint8_t animation_bank = 0x27;
// The boss's bank.
constexpr uint8_t boss_bank = 0x1A;
// The chain's tail and links (their bank bytes lie before each walker's
// table: they are made in whichever list has room) and the homing object
// (a child).
constexpr uint8_t tail_type = 0xFE;
constexpr uint8_t link_type = 0xFF;
constexpr uint8_t homing_type = 0x20;

// The animation sets (bank 0x27), laid out as the played stage's: set 0
// the boss's (its own kind and the shapes 0xBA, 0xD0 and 0xD1 it takes;
// 0xBB, the second, takes stage 3's obstacle set), 1 the chain's links and
// tail, 2 the homing object's, 3 the one-shot effect's, 4 the follower's.
constexpr uint8_t set_colours[] = {boss_colour, chain_colour, homing_colour, effect_colour, follower_colour};
struct KindSet {
    uint8_t kind;
    int set;
};
constexpr KindSet kind_sets[] = {
    {boss_kind, 0}, {0xBA, 0}, {0xD0, 0}, {0xD1, 0}, {link_kind, 1}, {tail_kind, 1}, {homing_kind, 2}, {effect_kind, 3}, {follower_kind, 4},
};

void add_animations(std::vector<DataRecord>& records)
{
    add_cued_animation_sets(records, {animation_bank, "stage_6", 0x6A00, 0x6D00},
                            std::vector<uint8_t>(std::begin(set_colours), std::end(set_colours)));
}

// Game step 11 plays scene 8: its stage parameters (bank 0x1F, 0x7EDC +
// 8 x scene) hold every push line and block at y 0.
void add_scene(std::vector<DataRecord>& records)
{
    records.push_back({"stage_6_step_scene", at_table_entry("step_scenes", game_step, 1), {bytes_piece({scene})}});
    records.push_back({"stage_6_parameters", at_banked(0x1F, static_cast<uint16_t>(0x7EDC + 8 * scene)), {bytes_piece(DataBytes(8, 0))}});
}

// The camera (read in bank 0x13): two segments of the shared record that
// the players' push moves right up to x 0x140 and 0x240, then the arena's,
// which stops the camera at x 0x300; its last byte (the segment kind) 0
// lets the boss appear at once.
void add_camera(std::vector<DataRecord>& records)
{
    records.push_back({"stage_6_camera_path", at_fixed(lists_at + 0x80),
                       {word_piece(0x0140), pointer_to("camera_record"), word_piece(0x0240), pointer_to("camera_record"),
                        word_piece(0xFFFF), pointer_to("stage_6_arena_record")}});
    records.push_back({"stage_6_arena_record", at_fixed(lists_at + 0x90),
                       {bytes_piece({0}), word_piece(arena_camera_x), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                        bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}});
}

// Scene 8's spawn list, by camera x + 336: a food on the floor ahead; the
// kind 0xC7 flier; the wave, two goons of type 0x01 from both sides (the
// second 352 pixels further left: from the left edge), then the gorilla
// from the left edge and one goon of type 0x0A; the bringer, which brings
// the flying saxophone in, and the lumberjack walking in; a second food;
// the boss once the camera stops at the arena (on the players' rows: y
// 192); then the end. (The boss fights keep the list without the engine
// kinds: made_up_boss_fights.cpp.)
void add_spawn_list(std::vector<DataRecord>& records)
{
    records.push_back({"stage_6_spawn_place", at_fixed(lists_at), {pointer_to("stage_6_spawn_list")}});
    const uint16_t boss_trigger = static_cast<uint16_t>(arena_camera_x + 336);
    using namespace made_up_engine_kinds;
    records.push_back({"stage_6_spawn_list", at_fixed(spawn_list_at),
                       {spawn_list_entry({0x0180, 27, 0, 0x04, 0, 0x27}), spawn_list_entry({0x01C0, 24, 0, 0x00, 0, 0x72}),
                        spawn_list_entry({0x01E0, 22, 0, 0x00, 0, 0x01}), spawn_list_entry({0x01E0, 25, 0, 0x80, 0, 0x01}),
                        spawn_list_entry({0x0240, 24, 0, 0x80, gorilla_from_the_left, 0x31}),
                        spawn_list_entry({0x0260, 23, 0, 0x00, 0, 0x0A}), spawn_list_entry({0x0300, 30, 0, 0x00, 0, 0x77}),
                        spawn_list_entry({0x0340, 24, 0, 0x00, lumberjack_walking_in, 0x2F}),
                        spawn_list_entry({0x03C0, 27, 0, 0x04, 0, 0x27}), spawn_list_entry({boss_trigger, 26, 0, 0x00, 0, boss_type}),
                        bytes_piece(DataBytes(8, 0xFF))}});
}

// Script 76, scene 8's set-up: a short wait.
void add_scripts(std::vector<DataRecord>& records)
{
    records.push_back({"stage_6_script_76", at_fixed(lists_at + 0xC0), {bytes_piece({0x07, 30, 0xFF})}});
}

// The bank tables: the boss (type 0xF8: the byte 8 before the enemies'
// table), the chain's links (type 0xFF) and tail (0xFE) in whichever list
// they are made (the bytes 1 and 2 before each table), the homing object
// (child type 0x20). The chain head (0x7F), the follower (0x63) and the
// one-shot effect (0x6A) of object list 1 are in that table's own record.
void add_banks(std::vector<DataRecord>& records)
{
    records.push_back(bank_entry_record("stage_6", "enemy_banks", boss_type, boss_bank));
    for (const char* table : {"enemy_banks", "object_list_1_banks", "child_object_banks"})
        for (uint8_t type : {tail_type, link_type}) records.push_back(bank_entry_record("stage_6", table, type, boss_bank));
    records.push_back(bank_entry_record("stage_6", "child_object_banks", homing_type, boss_bank));
}

// The boss (bank 0x1A). Its phases follow one another on their first
// counted blow: the threshold of phases 1-4 is 254 for every player count,
// that of phase 0 (the appearance and the changes) 0, so that a blow then
// only flashes it. Next states by phase: a flash, then the changes 6, 10
// and 14 and the death 19; states after a blow that leaves the phase on:
// a flash, then the reactions 5, 9 and 13 and the flash 18 (each resumes a
// state of the boss's own, never one that resumes again). Its boxes deal
// nothing.
void add_boss(std::vector<DataRecord>& records)
{
    const auto at = [](uint16_t address) { return at_banked(boss_bank, address); };
    records.push_back({"stage_6_boss_boxes", at(0x7768),
                       {hit_box(0, 0, 16, 8, 32, 0, 0, 32), hit_box(0, 0, 20, 8, 32, 0, 0, 32),
                        hit_box(0, 0, 16, 8, 16, 0, 0, 16)}});
    records.push_back({"stage_6_burst_box", at(0x7788), {hit_box(0, 0, 8, 8, 8, 0, 0, 8)}});
    records.push_back({"stage_6_boss_next_states", at_table("object_1a_next_states"), {bytes_piece({2, 6, 10, 14, 19})}});
    records.push_back({"stage_6_boss_states_after", at_table("object_1a_states_after"), {bytes_piece({2, 5, 9, 13, 18})}});
    records.push_back({"stage_6_boss_level_rows", at_table("object_1a_level_rows"),
                       {pointer_to("stage_6_boss_thresholds"), pointer_to("stage_6_boss_thresholds", 5),
                        pointer_to("stage_6_boss_thresholds", 5), pointer_to("stage_6_boss_thresholds", 5),
                        pointer_to("stage_6_boss_thresholds", 5)}});
    records.push_back({"stage_6_boss_thresholds", at_fixed(lists_at + 0xD0), {bytes_piece({0, 0, 0, 0, 0, 254, 254, 254, 254, 254})}});
    records.push_back(object_setup_record("stage_6_boss_setup", at(0x77D0), boss_kind, 0x00, word_piece(0x7768), 255, 0));
    // Chase legs of 20 frames (by the leg count 7 to 1).
    records.push_back({"stage_6_boss_chase_legs", at_table("object_1a_chase_leg_times"), {bytes_piece(DataBytes(8, 20))}});
    records.push_back({"stage_6_boss_change_spawn", at(0x7812), {spawn_record_piece(0, 0, 0, 1, 0, 0x63)}});
    records.push_back({"stage_6_boss_bounces", at_table("object_1a_bounce_animations"), {bytes_piece({0x85, 0x85, 0x85, 0x85})}});
    // Poses of 40 frames; the fifth (cycle count 3) ends the poses.
    records.push_back({"stage_6_boss_pose_times", at_table("object_1a_pose_times"), {bytes_piece({40, 40, 40, 0x80, 40, 40, 40, 40})}});
    records.push_back({"stage_6_boss_pose_animations", at_table("object_1a_pose_animations"),
                       {bytes_piece({0x82, 0x83, 0x82, 0x83, 0x82, 0x83, 0x82, 0x83})}});
    records.push_back({"stage_6_boss_leap_speeds", at_table("object_1a_leap_speeds"), {bytes_piece(DataBytes(16, 0x20))}});
    records.push_back({"stage_6_boss_leap_heights", at_table("object_1a_leap_heights"), {bytes_piece(DataBytes(16, 4))}});
    records.push_back({"stage_6_boss_throw_spawn", at(0x788C), {spawn_record_piece(16, 0, 32, 0x20, 0, 0)}});
    records.push_back({"stage_6_boss_repeats", at_table("object_1a_repeat_animations"), {bytes_piece({0x84, 0x84, 0x84, 0x84})}});
    records.push_back({"stage_6_boss_chain_spawn", at(0x78BC), {spawn_record_piece(0, 0, 48, 1, 0, 0x7F)}});
    records.push_back({"stage_6_boss_approach_times", at_table("object_1a_approach_times"), {bytes_piece(DataBytes(16, 60))}});
    records.push_back({"stage_6_boss_released", at_table("object_1a_released_objects"),
                       {pointer_to("stage_6_released_object"), pointer_to("stage_6_released_object"), pointer_to("stage_6_released_object"),
                        pointer_to("stage_6_released_object")}});
    records.push_back({"stage_6_released_object", at_fixed(lists_at + 0xE0), {spawn_record_piece(0, 0, 16, 1, 0, 0x6A)}});
}

// The companions (bank 0x1A): the homing object thrown at 2 pixels a frame
// that aims after 20 frames, its trail and the objects the death lets go
// (one-shot effects), the follower, and the chain: all variants 0, whose
// links hang 16 apart; the tail swings a path of four steps and, armed by
// the boss, a path that arms after 30 frames for 60; the special path two
// steps. The swing's sines peak at 255.
void add_companions(std::vector<DataRecord>& records)
{
    const auto at = [](uint16_t address) { return at_banked(boss_bank, address); };
    records.push_back({"stage_6_launches", at_table("object_1a_launches"), {bytes_piece({2, 20, 2, 20, 2, 20, 2, 20})}});
    records.push_back(object_setup_record("stage_6_homing_setup", at(0x792E), homing_kind, 0x00, word_piece(0x7788), 1, 0));
    records.push_back({"stage_6_trail_spawn", at(0x793C), {spawn_record_piece(0, 0, 0, 1, 0, 0x6A)}});
    records.push_back(object_setup_record("stage_6_effect_setup", at(0x7948), effect_kind, 0x00, word_piece(0x7788), 0, 0));
    records.push_back(object_setup_record("stage_6_follower_setup", at(0x7952), follower_kind, 0x00, word_piece(0x7788), 0, 0));
    DataRecord chain = object_setup_record("stage_6_chain_setup", at(0x7988), link_kind, 0x00, word_piece(0x7788), 1, 0);
    chain.pieces.push_back(bytes_piece(DataBytes(24, 0)));
    records.push_back(chain);
    records.push_back({"stage_6_chain_links", at_table("object_1a_chain_links"), {bytes_piece({16, 0x80})}});
    records.push_back(object_setup_record("stage_6_tail_setup", at(0x79D6), tail_kind, 0x00, word_piece(0x7788), 1, 0));
    records.push_back({"stage_6_path_choices", at_table("object_1a_path_choices"), {bytes_piece(DataBytes(8, 0))}});
    DataRecord starts{"stage_6_path_starts", at_table("object_1a_path_starts"), {}};
    for (int n = 0; n < 3; ++n) {
        starts.pieces.push_back(pointer_to("stage_6_first_path"));
        starts.pieces.push_back(bytes_piece({30, 60}));
    }
    records.push_back(starts);
    records.push_back({"stage_6_path_times", at_table("object_1a_path_times"), {bytes_piece({30, 30, 30})}});
    const auto path = [&](const char* name, uint16_t address, DataBytes steps) {
        DataRecord record{name, at(address), {bytes_piece(steps), bytes_piece({0xFF, 0xFF}), pointer_to("stage_6_first_path"),
                                              pointer_to("stage_6_first_path"), bytes_piece({2})}};
        records.push_back(record);
    };
    path("stage_6_first_path", 0x79F3, {0, 16, 8, 16, 16, 16, 8, 16});
    path("stage_6_special_path", 0x7D72, {0, 24, 0, 24});
    DataBytes sines;
    const double quarter = std::acos(0.0);
    for (int i = 0; i < 64; ++i) sines.push_back(static_cast<uint8_t>(std::lround(255 * std::sin(i / 64.0 * quarter))));
    records.push_back({"stage_6_chain_sines", at_table("object_1a_sines"), {bytes_piece(sines)}});
}

}  // namespace

const char* made_up_stage_6_script(int number)
{
    return number == 76 ? "stage_6_script_76" : nullptr;
}

const char* made_up_stage_6_spawn_place(int scene_number)
{
    return scene_number == scene ? "stage_6_spawn_place" : nullptr;
}

const char* made_up_stage_6_camera_path(int slot)
{
    return slot == camera_slot ? "stage_6_camera_path" : nullptr;
}

int made_up_stage_6_animations(int at)
{
    for (const KindSet& kind : kind_sets)
        if (at == kind.kind - 0x80 + 0x15) return animation_bank << 8 | 2 * kind.set;
    // The engine kinds of stages 6-8 animate from one bank, laid out with
    // stage 6's records.
    return engine_kind_animation(at);
}

void add_stage_6_records(std::vector<DataRecord>& records)
{
    add_animations(records);
    add_scene(records);
    add_camera(records);
    add_spawn_list(records);
    add_scripts(records);
    add_banks(records);
    add_boss(records);
    add_companions(records);
    // The engine kinds it brings in, and the animation sets of all the
    // engine kinds of stages 6-8.
    add_engine_kind_animations(records);
    add_kind_c7_flier(records);
    add_gorilla(records);
    add_bringer(records);
    add_flying_saxophone(records);
    add_lumberjack(records);
    // The closing line-up (placements 9-12), its wave table and the blank
    // of an absent player's panel are the ones stage 5's closing gives.
}
