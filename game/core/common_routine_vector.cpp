/*
 * Gives banked code one fixed set of entries to the common routines, each a thin wrapper that
 * hands its arguments on unchanged and returns the target's result as it is. No wrapper tests its
 * arguments, so the target's preconditions fall on the caller. Two kinds of entry do more than
 * call a named routine directly: some go through game_hooks, and the hit box and spawn entries
 * first store their record address in the shared pointer_register.
 */
#include "game/core/common_routine_vector.h"

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/stage_flow.h"
#include "game/core/text.h"
#include "game/enemies/enemy_engine.h"
#include "game/core/tilemap_streaming.h"
#include "game/objects/angles.h"
#include "game/objects/floor_map.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/object_utilities.h"
#include "runtime/board/runtime.h"

RoutineResult vec_apply_gravity(uint16_t object) { return apply_gravity(object); }
RoutineResult vec_sound_cpu_handshake() { return sound_cpu_handshake(); }
RoutineResult vec_land_if_falling(uint16_t object) { return land_if_falling(object); }
// Called through game_hooks instead of by name, so what runs depends on what that object holds for
// check_skip_buttons. The other hook entries work the same way.
uint8_t vec_check_skip_buttons(uint16_t argument) { return game_hooks.check_skip_buttons(argument); }
uint16_t vec_target_nearest_player(uint16_t enemy) { return target_nearest_player(enemy); }
void vec_enemy_turn_pose(uint16_t enemy) { enemy_turn_pose(enemy); }
void vec_clear_layer_a() { clear_layer_a(); }
void vec_clear_layer_b() { clear_layer_b(); }
void vec_clear_object_list_1_records() { clear_object_list_1_records(); }
void vec_clear_all_objects() { clear_all_objects(); }
void vec_clear_sprite_ram() { clear_sprite_ram(); }
void vec_clear_text_layer() { clear_text_layer(); }
// Both arguments are uint16_t object addresses, so swapping them still compiles; the order is the
// object looked from, then the one looked at.
uint16_t vec_direction_to_object(uint16_t from, uint16_t to) { return direction_to_object(from, to); }

uint16_t vec_direction_to_object_offset(uint16_t from, uint16_t to, uint16_t offset)
{
    return direction_to_object_offset(from, to, offset);
}

uint16_t vec_tilemap_fill_layer(uint16_t argument) { return game_hooks.tilemap_fill_layer(argument); }
uint16_t vec_run_enemy_action(uint16_t enemy) { return run_enemy_action(enemy); }
uint16_t vec_run_enemy_floor_move(uint16_t enemy) { return run_enemy_floor_move(enemy); }
void vec_enemy_start_get_up(uint16_t enemy) { enemy_start_get_up(enemy); }
void vec_release_link_if_holding(uint16_t enemy, uint16_t target) { release_link_if_holding(enemy, target); }
uint16_t vec_run_enemy_reaction(uint16_t enemy) { return run_enemy_reaction(enemy); }
void vec_release_target(uint16_t enemy) { release_target(enemy); }
void vec_finish_enemy_frame(uint16_t enemy) { finish_enemy_frame(enemy); }
uint16_t vec_run_enemy_approach(uint16_t enemy) { return run_enemy_approach(enemy); }
uint16_t vec_erase_text_at(uint16_t text) { return erase_text_at(text); }
void vec_enemy_flip_by_direction(uint16_t enemy) { enemy_flip_by_direction(enemy); }
// This entry and the next both take a uint8_t but hand it to different targets, one as a list and
// the other as list bits, so the compiler will not catch an argument meant for the other.
RoutineResult vec_allocate_object(uint8_t list) { return allocate_object(list); }
RoutineResult vec_allocate_object_in_list_bits(uint8_t list_bits) { return allocate_object_in_list_bits(list_bits); }
RoutineResult vec_floor_cell_ahead(uint16_t object) { return floor_cell_ahead(object); }
RoutineResult vec_floor_cell_ahead_x(uint16_t object) { return floor_cell_ahead_x(object); }
RoutineResult vec_floor_cell_ahead_y(uint16_t object) { return floor_cell_ahead_y(object); }
RoutineResult vec_floor_cell_at_offset(uint16_t object, uint16_t offsets) { return floor_cell_at_offset(object, offsets); }
void vec_enemy_start_approach(uint16_t enemy) { enemy_start_approach(enemy); }
void vec_init_generic_enemy(uint16_t enemy) { init_generic_enemy(enemy); }
RoutineResult vec_find_ranking_place(uint16_t score) { return find_ranking_place(score); }
void vec_insert_ranking_entry(uint16_t argument) { game_hooks.insert_ranking_entry(argument); }
uint16_t vec_aim_at_object(uint16_t enemy, uint16_t other) { return aim_at_object(enemy, other); }
uint16_t vec_next_rotation_value(uint16_t enemy) { return next_rotation_value(enemy); }
void vec_set_up_object_from_record(uint16_t object, uint16_t setup) { set_up_object_from_record(object, setup); }
uint16_t vec_request_palette_effect(uint16_t slot, uint16_t argument) { return request_palette_effect(slot, argument); }
void vec_play_scene_music() { play_scene_music(); }
uint16_t vec_print_game_text(uint16_t word) { return print_game_text(word); }
// The cell comes first and the value second; as both are plain words, a reversed call compiles
// without complaint.
void vec_print_hex_word(uint16_t cell, uint16_t value) { print_hex_word(cell, value); }
RoutineResult vec_print_text_at(uint16_t attribute_word, uint16_t text) { return print_text_at(attribute_word, text); }
void vec_queue_main_command(uint16_t word) { queue_main_command(word); }
void vec_request_sound(uint16_t word) { request_sound(word); }
void vec_queue_sound_request(uint16_t word) { queue_sound_request(word); }
void vec_request_sound_in_play(uint16_t word) { request_sound_in_play(word); }
// Unlike the other void-like object calls through game_hooks, this one passes a second word and
// returns the hook's result, so a replacement must supply both.
uint16_t vec_release_offscreen(uint16_t object, uint16_t value) { return game_hooks.release_offscreen(object, value); }
void vec_reset_sound_cpu() { reset_sound_cpu(); }

void vec_set_hit_box_from_record(uint16_t object, uint16_t box)
{
    // The box address goes two ways, as an argument and in pointer_register. The register is
    // written before the call and not restored, so any value a caller kept there is lost and has
    // to be saved beforehand.
    pointer_register = box;
    set_hit_box_from_record(object, box);
}

void vec_set_scene_tile_banks() { set_scene_tile_banks(); }
void vec_set_scroll_x(uint16_t value) { set_scroll_x(value); }
void vec_set_scroll_y(uint16_t value) { set_scroll_y(value); }
void vec_set_velocity_from_angle(uint16_t object, uint16_t angle_speed) { set_velocity_from_angle(object, angle_speed); }
void vec_set_velocity_from_angle_20(uint16_t object, uint16_t angle) { set_velocity_from_angle_20(object, angle); }

RoutineResult vec_spawn_object(uint16_t spawner, uint16_t record)
{
    // spawn_object receives only the spawner, so the record reaches it through pointer_register
    // and this store must come before the call. Without it the spawn would work from whatever
    // address an earlier call had left there, for instance the box from
    // vec_set_hit_box_from_record.
    pointer_register = record;
    return spawn_object(spawner);
}

void vec_stop_at_screen_edge(uint16_t object) { game_hooks.stop_at_screen_edge(object); }
