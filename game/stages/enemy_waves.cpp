/*
 * Runs three kinds of stage event that hold the camera while enemies are fought. Each entry hands
 * the event record and its state byte to a state table, and the routines keep their progress in
 * the record's own bytes. All of them steer by live_enemy_count: they compare it with a limit, and
 * clearing the record's flags ends the event. The camera hold lasts one frame, so it has to be
 * made again in every frame of the event.
 */
#include "game/stages/enemy_waves.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// The event record's own bytes.
constexpr uint16_t group = object::action;              // the wave's current group
constexpr uint16_t next_record = object::behaviour;     // word: the next EnemyWaveSpawn record
constexpr uint16_t enemy_count = object::variant;       // the hold's limit; the wave number, then the next group's
constexpr uint16_t end_count = object::spawn_cleared;   // the wave's end count

// EnemyWaveSpawn bytes.
constexpr uint32_t wave_record_size = 8;
constexpr uint32_t spawn_x = 1;
constexpr uint32_t spawn_y = 2;
constexpr uint32_t spawn_z = 3;
constexpr uint32_t player_threshold = 4;
constexpr uint32_t spawn_list = 5;
constexpr uint32_t spawn_variant = 6;
constexpr uint32_t spawn_type = 7;
constexpr uint8_t end_of_list = 0xFF;
constexpr uint16_t last_list_byte = 0x7FFF;   // the lists lie in the bank window

// SpawnRecords of the locked fight (bank 0x15).
constexpr uint16_t fight_enemy = 0x79C5;
constexpr uint16_t second_fight_enemy = 0x79CD;
constexpr uint16_t released_object = 0x79D5;
constexpr uint16_t second_released_object = 0x79DD;
constexpr uint16_t fight_x = 224;
constexpr uint8_t second_enemy_above_level = 2;
constexpr uint8_t music_part_after_fight = 2;
constexpr uint16_t sound_after_fight = 0x9300;

// A wave alternates between 1 and 2, once for each group number, and goes to 3 only when spawning
// finds the 0xFF at the list's end.
enum : uint8_t {
    wave_spawning = 1,
    wave_waiting_next = 2,
    wave_waiting_end = 3,
};

uint8_t live_enemies()
{
    return board_read(board_address::live_enemy_count);
}

void hold_camera()
{
    ram_byte(ram::camera_locks) -= 1;
}

// Only a spawn that succeeded has a valid object in made.second, so the flag is tested before the
// fight's address is written to it.
void spawn_beside_fight(uint16_t fight, uint16_t record, bool links_back)
{
    RoutineResult made = vec_spawn_object(fight, record);
    if (links_back && made.flag) set_field_word(made.second, object::behaviour, fight);
}

}  // namespace

void stage_event_00_entry(uint16_t object, uint8_t state)
{
    run_selected_state(stage_event_00_states, object, state);
}

// The hold comes after the state routine whatever that did, so the camera is also held in the
// frame in which the wave ends.
void stage_event_01_entry(uint16_t object, uint8_t state)
{
    run_selected_state(stage_event_01_states, object, state);
    hold_camera();
}

void stage_event_04_entry(uint16_t object, uint8_t state)
{
    run_selected_state(stage_event_04_states, object, state);
}

// Runs the hold at once, so the first frame is not left without one.
void scroll_hold_event_start(uint16_t object)
{
    field_byte(object, object::state) = 1;
    scroll_hold_event(object);
}

void scroll_hold_event(uint16_t object)
{
    if (field_byte(object, enemy_count) < live_enemies()) hold_camera();
    else field_byte(object, object::flags) = 0;
}

// The wave number and the next group's limit share one byte, so the number must be read before the
// limit overwrites it. The group byte is not set here; spawning starts from the value already in
// the record.
void enemy_wave_start(uint16_t object)
{
    uint8_t wave = field_byte(object, enemy_count);
    field_byte(object, end_count) = table_byte(enemy_waves_end_enemies, wave);
    set_field_word(object, next_record, table_word(object_15_spawn_lists, wave));
    // Picks one of four columns: wave 2 with 3 players reads byte 2 * 4 + 2 = 10. A player count
    // of 0 wraps to column 3, the same as 4 players.
    int32_t players_less_one = (ram_byte(ram::players) - 1) & 3;
    field_byte(object, enemy_count) = table_byte(enemy_waves_next_wave_enemies, wave * 4 + players_less_one);
    field_byte(object, object::state) = wave_spawning;
}

// Sends every record of the current group in one frame and leaves next_record at the first record
// of another group. If no record matches, the state still moves on and the group number rises, so
// gaps in the numbering are passed over, but the list must be in ascending order.
void enemy_wave_spawn(uint16_t object)
{
    uint16_t at = field_word(object, next_record);
    if (at > last_list_byte) stop_program("enemy_wave_spawn read a wave list past its bank at", at);
    if (rom_byte_at(at) == end_of_list) {
        field_byte(object, object::state) = wave_waiting_end;
        return;
    }
    uint8_t players = board_read(board_address::enemy_player_count);
    while (rom_byte_at(at) == field_byte(object, group)) {
        // A whole record has to fit in the window: 0x7FF8 is the last address that passes.
        if (at + wave_record_size - 1 > last_list_byte)
            stop_program("enemy_wave_spawn read a wave list past its bank at", at);
        const uint8_t* record = data_record_at(at, wave_record_size);
        // The threshold must be below the player count: 0 spawns for one player or more, 2 only
        // from three players up.
        if (record_byte(record, wave_record_size, player_threshold) < players) {
            RoutineResult made = vec_allocate_object_in_list_bits(record_byte(record, wave_record_size, spawn_list));
            // With no free object the record is passed over and not tried again, so a group can
            // come out smaller than listed.
            if (made.flag) {
                uint16_t spawned = made.second;
                uint8_t z = record_byte(record, wave_record_size, spawn_z);
                field_byte(spawned, object::variant) = record_byte(record, wave_record_size, spawn_variant);
                field_byte(spawned, object::type) = record_byte(record, wave_record_size, spawn_type);
                set_field_word(spawned, object::x, static_cast<uint16_t>(record_byte(record, wave_record_size, spawn_x) * 8));
                // The list's y counts in units of 8 from the camera, while x is scaled by 8 with
                // no camera added.
                set_field_word(spawned, object::y,
                               static_cast<uint16_t>(record_byte(record, wave_record_size, spawn_y) * 8 + ram_word(ram::camera_y)));
                set_field_word(spawned, object::z, z);
                set_field_word(spawned, object::ground, z);
            }
        }
        at = static_cast<uint16_t>(at + wave_record_size);
        if (at > last_list_byte) stop_program("enemy_wave_spawn read a wave list past its bank at", at);
    }
    set_field_word(object, next_record, at);
    field_byte(object, object::state) = wave_waiting_next;
}

// This wait also follows the last group: the count must first fall to the next-group limit before
// spawning can find the list's end and the end count applies.
void enemy_wave_wait_next(uint16_t object)
{
    if (live_enemies() > field_byte(object, enemy_count)) return;
    field_byte(object, group) += 1;
    field_byte(object, object::state) = wave_spawning;
}

void enemy_wave_wait_end(uint16_t object)
{
    if (live_enemies() <= field_byte(object, end_count)) field_byte(object, object::flags) = 0;
}

// The check runs in this same frame, so live_enemy_count must already include the new enemies; if
// it read 0 the fight would end as it began. The second enemy comes from difficulty level 3 up.
void start_locked_fight(uint16_t object)
{
    set_field_word(object, object::x, fight_x);
    spawn_beside_fight(object, fight_enemy, true);
    if (ram_byte(ram::difficulty_level) > second_enemy_above_level) spawn_beside_fight(object, second_fight_enemy, true);
    field_byte(object, object::state) = 1;
    end_locked_fight_when_clear(object);
}

void end_locked_fight_when_clear(uint16_t object)
{
    if (live_enemies() != 0) {
        hold_camera();
        return;
    }
    ram_byte(ram::scene_music_part) = music_part_after_fight;
    vec_request_sound(sound_after_fight);
    field_byte(object, object::flags) = 0;
    // These two get no link back, as the fight's record has just been given up.
    spawn_beside_fight(object, released_object, false);
    spawn_beside_fight(object, second_released_object, false);
}
