/*
 * Builds the table of replaceable game routines and the working copy through which they are
 * called. Assigning an entry of game_hooks redirects the calls made through that entry, while
 * game_routines is const and keeps the default address, so a replacement can still fall back on
 * it. Both tables hold the same addresses at start.
 */
#include "game/core/game_hooks.h"

#include "game/bosses/balloon_boss.h"
#include "game/core/hud.h"
#include "game/core/name_entry.h"
#include "game/core/sequencing.h"
#include "game/core/tilemap_streaming.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/enemies/kind_a1_enemy.h"
#include "game/objects/floor_map.h"
#include "game/objects/list_entries.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_movement.h"
#include "game/objects/player_status.h"
#include "game/objects/sprite_list.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/park_objects.h"
#include "game/stage_objects/small_stage_objects.h"
#include "game/stages/story_scripts.h"

// Filled by position, so the order must be that of the fields in GameHooks. Two swapped entries of
// the same signature, such as run_attract_frame and run_play_frame, would still compile.
const GameHooks game_routines = {
    run_attract_frame,
    run_play_frame,
    check_skip_buttons,
    insert_ranking_entry,
    step_object_animation,
    draw_gauge_picture,
    draw_name_entry_picture,
    tilemap_fill_layer,
    tilemap_fill_both_layers,
    free_when_offscreen,
    release_offscreen,
    stop_at_screen_edge,
    within_wide_screen,
    list_1_28_entry,
    action_34_bounce,
    free_left_of_mark,
    obstacle_place_with_height,
    kind_a1_leap_airborne,
    // Object engine.
    spawn_scene_objects,
    request_player_palette,
    limit_player_to_map,
    player_edge_step,
    // Game core.
    count_active_players,
    update_player_slots,
    update_player_companions,
    // Stages and story.
    run_story_opcode,
    run_event_scripts,
    // Enemies.
    run_shared_action_75,
    run_shared_action_7b,
    // Bosses.
    zibbo_balloon_check_beaten,
};

GameHooks game_hooks = game_routines;

int32_t wide_object_left;
int32_t wide_object_right;
