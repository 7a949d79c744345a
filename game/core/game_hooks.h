// The routines of the game that the edition replaces with its own forms.
//
// The game calls these routines only through game_hooks. Its defaults are
// the game's own routines, which quorbles-arcade and the tests keep;
// quorbles installs the edition's forms at start (each of them calls the
// game's routine itself when no edition feature applies). An entry is added
// here with the routine it stands for.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

struct GameHooks {
    void (*run_attract_frame)(uint16_t argument);
    void (*run_play_frame)(uint16_t argument);
    uint8_t (*check_skip_buttons)(uint16_t argument);
    void (*insert_ranking_entry)(uint16_t argument);
    uint16_t (*step_object_animation)(uint16_t object, uint16_t argument);
    void (*draw_gauge_picture)(uint16_t picture_word);
    void (*draw_name_entry_picture)(uint16_t picture_word);
    uint16_t (*tilemap_fill_layer)(uint16_t argument);
    uint16_t (*tilemap_fill_both_layers)(uint16_t argument);
    uint8_t (*free_when_offscreen)(uint16_t object, uint16_t value);
    uint16_t (*release_offscreen)(uint16_t object, uint16_t value);
    void (*stop_at_screen_edge)(uint16_t object);
    uint8_t (*within_wide_screen)(uint16_t object);
    void (*list_1_28_entry)(uint16_t object, uint8_t state);
    void (*action_34_bounce)(uint16_t object);
    void (*free_left_of_mark)(uint16_t object);
    void (*obstacle_place_with_height)(uint16_t object);
    void (*kind_a1_leap_airborne)(uint16_t enemy);
    // Object engine.
    void (*spawn_scene_objects)();
    uint16_t (*request_player_palette)(uint16_t player);
    void (*limit_player_to_map)(uint16_t player);
    RoutineResult (*player_edge_step)(uint16_t object);
    // Game core.
    void (*count_active_players)();
    void (*update_player_slots)();
    void (*update_player_companions)();
    // Stages and story: the story interpreter's going on with an instruction
    // and its end of a turn.
    void (*run_story_opcode)(uint16_t address, uint16_t actor);
    void (*run_event_scripts)(uint16_t actor);
    // Enemies.
    void (*run_shared_action_75)(uint16_t enemy, uint8_t step);
    void (*run_shared_action_7b)(uint16_t enemy, uint8_t step);
    // Bosses.
    void (*zibbo_balloon_check_beaten)(uint16_t balloon);
};

// The table the game calls through, and the game's own routines.
extern GameHooks game_hooks;
extern const GameHooks game_routines;

// Widths in pixels of WIDE's left and right side columns; 0 while no side
// column shows (always in quorbles-arcade). Some of the game's off-screen
// tests widen their x bounds by them.
extern int32_t wide_object_left;
extern int32_t wide_object_right;
