/*
 * Runs the per-frame work of a stage and offers the small steps that a stage program is built
 * from. A frame selects the ROM bank each group of routines needs, works out the difficulty rank,
 * then walks collisions, objects and players over shared work RAM. The step functions do one
 * frame's share and report progress by raising step_phase, so they are called again each frame
 * until the phase moves on. The remaining helpers reset object records, scroll positions and music
 * between those steps.
 */
#include "game/core/stage_flow.h"

#include <initializer_list>

#include "game/core/game_hooks.h"
#include "game/core/object_walkers.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_status.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/object_records.h"
#include "game/stages/camera_path.h"
#include "game/stages/play_mode_phases.h"
#include "game/stages/scene_scripts.h"
#include "runtime/board/program_tables.h"

constexpr uint16_t rank_by_difficulty = 0x7782;    // bank 0x20, one byte by difficulty
constexpr uint16_t scene_start_music = 0xE89D;
constexpr uint16_t scene_continue_music = 0xE8B5;
constexpr uint8_t child_list = 2;

// The sum wraps at 16 bits: 0 gives 0x3711, which gives 0x4A66. With multiplier 5 and an odd
// increment, all 65536 values come up before one repeats.
void advance_random_word()
{
    set_ram_word(ram::random_word, static_cast<uint16_t>(ram_word(ram::random_word) * 5 + 0x3711));
}

// True when any of the conditions that show progress holds this frame.
static bool idle_count_restarts()
{
    // camera_segment_kind is the odd one out: it restarts the count when zero, the others when
    // nonzero.
    return ram_byte(ram::idle_object_active) != 0 || board_read(board_address::ordinary_enemy_count) != 0 ||
           ram_byte(ram::camera_segment_kind) == 0 || ram_byte(ram::camera_locks) != 0 ||
           ram_byte(ram::camera_y_lock) != 0 || ram_word(ram::scroll_speed_x) != 0;
}

// The rank is the sum of four parts: difficulty, number of players, time bonus and scene. Bank
// 0x20 must be selected first, because the difficulty part is read from there; run_gameplay_frame
// does this. The demo counts as difficulty 1 whatever the setting.
void update_rank()
{
    set_ram_word(ram::rank_step_frames, static_cast<uint16_t>(ram_word(ram::rank_step_frames) + 1));
    uint8_t difficulty = ram_byte(ram::demo_running) ? 1 : ram_byte(ram::difficulty_setting);
    uint8_t players_less_one = static_cast<uint8_t>(ram_byte(ram::players) - 1);
    uint8_t rank = *data_byte_at(static_cast<uint16_t>(rank_by_difficulty + difficulty));
    rank = static_cast<uint8_t>(rank + table_byte(rank_by_players, players_less_one));
    uint8_t scene = ram_byte(ram::scene_number);
    uint8_t& bonus = ram_byte(ram::rank_time_bonus);
    // The frame count restarts even when the bonus already stands at 5, so the bonus gains at most
    // one per full interval and stops there.
    if (ram_word(ram::rank_step_frames) >= table_word(rank_step_times, scene & 0x7F)) {
        if (bonus < 5) bonus += 1;
        set_ram_word(ram::rank_step_frames, 0);
    }
    rank = static_cast<uint8_t>(rank + bonus);
    rank = static_cast<uint8_t>(rank + table_byte(rank_by_scene, scene));
    set_ram_word(ram::idle_frames, static_cast<uint16_t>(ram_word(ram::idle_frames) + 1));
    ram_byte(ram::difficulty_level) = static_cast<uint8_t>((players_less_one & 3) + difficulty);
    if (idle_count_restarts()) set_ram_word(ram::idle_frames, 0);
    // The count was raised and then possibly zeroed above, so 256 is reached only after 256 frames
    // in a row without progress. The active flag set here then holds the count at zero while it
    // stays nonzero.
    if (ram_word(ram::idle_frames) >= 256) {
        // With the child list full nothing is sent and the count restarts.
        RoutineResult child = allocate_object(child_list);
        if (child.flag) {
            field_byte(child.second, object::type) = 8;
            set_ram_word(ram::idle_object, child.second);
            ram_byte(ram::idle_object_active) = 1;
        }
        set_ram_word(ram::idle_frames, 0);
    }
    ram_byte(ram::rank) = rank >= 32 ? 31 : rank;
}

// The bank selects belong to the calls that follow them, so a call moved across one would run with
// another bank in place. The rank is computed first and is current for everything later in the
// frame.
uint16_t run_gameplay_frame()
{
    select_rom_bank(0x20);
    update_rank();
    collide_players_enemies();
    game_hooks.spawn_scene_objects();
    walk_object_list_1();
    walk_enemy_objects();
    walk_child_objects();
    walk_stage_event();
    select_rom_bank(0x1C);
    game_hooks.update_player_slots();
    select_rom_bank(0x1F);
    game_hooks.update_player_companions();
    select_rom_bank(0x13);
    update_scroll_mode();
    run_player_records();
    return check_game_over();
}

uint16_t run_frame_without_enemies()
{
    ram_byte(ram::step_busy) = 1;
    walk_object_list_1();
    walk_child_objects();
    select_rom_bank(0x1C);
    game_hooks.update_player_slots();
    run_player_records();
    // Tested after the player routines have run, so the phase can move on in the same frame. Until
    // then the step repeats with step_busy at 1.
    if (board_read(board_address::players_ready) == 0) return 0;
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::scene_players) = ram_byte(ram::playing);
    return 1;
}

uint16_t run_scene_setup()
{
    // The demo skips the script and moves on in its first frame.
    if (ram_byte(ram::demo_running)) {
        ram_byte(ram::step_phase) += 1;
    } else {
        // Set again on each call, so only a script that clears it during this frame ends the step.
        ram_byte(ram::step_busy) = 1;
        walk_child_objects();
        uint8_t scene = ram_byte(ram::scene_number);
        // The fourth byte of the scene's four-byte entry is the bank of its routine, which must be
        // in place before the script runs.
        select_rom_bank(table_element(scene_routines, scene, 4)[3]);
        run_scene_event_script(scene);
        if (ram_byte(ram::step_busy) == 0) ram_byte(ram::step_phase) += 1;
    }
    collide_players_enemies();
    run_player_records();
    return 0;
}

uint16_t clear_enemies_step()
{
    board_write(board_address::script_event_flag, 1);
    clear_enemy_records();
    ram_byte(ram::step_phase) += 1;
    run_player_records();
    return 0;
}

// Zeroes a record but its sprite block word.
static void clear_record_keeping_sprites(uint16_t record)
{
    // The word is saved before the loop wipes it and put back after, so the record keeps its own
    // sprite block.
    uint16_t sprites = field_word(record, object::sprite_block);
    for (uint16_t i = 0; i < object::size; ++i) field_byte(record, i) = 0;
    set_field_word(record, object::sprite_block, sprites);
}

// Every record of a list but the reserved ones (flags 1).
static void clear_unreserved_records(uint16_t first, uint16_t count)
{
    for (uint16_t n = 0; n < count; ++n) {
        uint16_t record = static_cast<uint16_t>(first + object::size * n);
        // Only the exact value 1 protects a record; flags with further bits set are cleared too.
        if (field_byte(record, object::flags) != 1) clear_record_keeping_sprites(record);
    }
}

void clear_enemy_records()
{
    clear_unreserved_records(object_slots::enemy_objects, object_slots::enemy_count);
}

void clear_object_list_1_records()
{
    clear_unreserved_records(object_slots::object_list_1, object_slots::list_1_count);
}

// Reserved records are wiped here as well. The sprite block word is worked out from the slot
// number, not from the old contents, so the records need not hold valid data beforehand.
void clear_all_objects()
{
    for (uint16_t n = 0; n < object_slots::count; ++n) {
        uint16_t record = object_at_slot(n);
        for (uint16_t i = 0; i < object::size; ++i) field_byte(record, i) = 0;
        set_field_word(record, object::sprite_block, sprite_block_of_slot(n));
    }
}

// The table holds one list address per scene, and the list is indexed by the music part. Nothing
// is requested once boss_beaten is set.
void play_music_from_scene_table(uint16_t table)
{
    if (ram_byte(ram::boss_beaten)) return;
    uint8_t scene = ram_byte(ram::scene_number);
    uint16_t list = data_word_at(static_cast<uint16_t>(table + 2 * scene));
    uint8_t part = ram_byte(ram::scene_music_part);
    // Scene 6 has two sounds per part, so its entries are four bytes: part 2 reads list + 8 and
    // list + 10, where another scene reads list + 4.
    if (scene == 6) {
        uint16_t at = static_cast<uint16_t>(list + 4 * part);
        request_sound_in_play(data_word_at(at));
        request_sound_in_play(data_word_at(static_cast<uint16_t>(at + 2)));
        return;
    }
    request_sound_in_play(data_word_at(static_cast<uint16_t>(list + 2 * part)));
}

void play_scene_music()
{
    play_music_from_scene_table(scene_start_music);
}

void play_scene_music_on_continue()
{
    play_music_from_scene_table(scene_continue_music);
}

// One axis of both layers and the camera: the six position words and the
// two offset words; the fraction bytes are left as they are.
static void set_scroll_axis(const uint16_t (&words)[6], uint16_t offset_a, uint16_t offset_b, uint16_t value)
{
    // The words from before get the same value as the current ones, so a jump leaves no difference
    // that looks like scrolling.
    for (uint16_t word : words) set_ram_word(word, value);
    set_ram_word(offset_a, 0);
    set_ram_word(offset_b, 0);
}

void set_scroll_x(uint16_t value)
{
    static const uint16_t words[6] = {ram::layer_a_scroll_x,        ram::layer_b_scroll_x, ram::layer_a_scroll_x_before,
                                      ram::layer_b_scroll_x_before, ram::camera_x,         ram::camera_x_before};
    set_scroll_axis(words, ram::layer_a_column_offset, ram::layer_b_column_offset, value);
}

void set_scroll_y(uint16_t value)
{
    static const uint16_t words[6] = {ram::layer_a_scroll_y,        ram::layer_b_scroll_y, ram::layer_a_scroll_y_before,
                                      ram::layer_b_scroll_y_before, ram::camera_y,         ram::camera_y_before};
    set_scroll_axis(words, ram::layer_a_row_offset, ram::layer_b_row_offset, value);
}

void set_scene_of_step()
{
    ram_byte(ram::scene_number) = table_byte(step_scenes, ram_byte(ram::game_step));
}
