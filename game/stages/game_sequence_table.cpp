/*
 * Holds the play mode's routines in one numbered table, so that a phase, step or sub-step is
 * chosen by a number kept in work RAM. The first entries are picked by mode_phase; a step program
 * among them picks further entries by adding a counter to its own base. A routine such as
 * game_over_fade moves play on by raising that counter rather than by calling its successor, so
 * the next routine is reached on a later dispatch.
 */
#include "game/stages/game_sequence_table.h"

#include "game/core/sequencing.h"
#include "game/stages/bonus_stages.h"
#include "game/stages/ending.h"
#include "game/stages/play_mode_phases.h"
#include "game/stages/play_sequence.h"
#include "game/stages/scene_steps.h"
#include "game/stages/stage_starts.h"

// An entry's position is its meaning: bases such as the 126 in run_game_over_steps are plain
// numbers, so an entry added or removed in the middle shifts the programs after it. With base 126
// and game_step 0, 1 and 2, that program reaches game_over_fade, show_game_over and
// wait_then_enter_ranking. Shared routines such as step_scene_setup are repeated because a program
// counts through neighbouring entries.
const SequenceRoutine game_sequence_table_entries[game_sequence_table_size] = {
    run_game_step_from_setup, run_game_step, run_continue_phase, run_game_over_steps,   // 0
    run_step_program_4, step_clear_all, step_fade_palette, run_player_entry_steps,   // 4
    run_opening_steps, run_stage_1_steps, run_bonus_1_steps, run_stage_2_steps,   // 8
    skip_game_step, run_stage_3_steps, run_stage_3_part_2_steps, run_stage_4_steps,   // 12
    run_stage_5_steps, skip_game_step_line_scroll_off, run_stage_6_steps, run_bonus_2_steps,   // 16
    run_stage_7_steps, skip_game_step, run_stage_8_steps, run_ending_steps,   // 20
    start_player_entry, player_entry_frame, player_entry_countdown, clear_for_opening,   // 24
    wait_layer_clears, run_opening, start_stage_1, step_story_scene,   // 28
    start_stage_1_scene, step_scene_setup, step_gameplay_frame, step_clear_enemies,   // 32
    step_frame_without_enemies, stage_1_closing_scene, start_bonus_1, start_bonus_1_layers,   // 36
    bonus_1_intro, bonus_1_play, end_bonus_step, start_stage_2,   // 40
    step_story_scene, start_stage_2_scene, step_scene_setup, step_gameplay_frame,   // 44
    stage_2_scroll_setup, stage_2_scene_script, stage_2_cutscene, start_stage_3,   // 48
    step_story_scene, start_stage_3_scene, step_scene_setup, stage_3_gameplay_until_over,   // 52
    stage_3_fight_frame, stage_3_clear_enemies, reduced_frame_with_collisions, stage_3_closing_frame,   // 56
    start_stage_3_part_2, start_stage_3_part_2_scene, step_scene_setup, step_gameplay_frame,   // 60
    step_clear_enemies, step_frame_without_enemies, stage_3_part_2_scene_script, start_stage_4,   // 64
    step_story_scene, start_stage_4_scene, step_scene_setup, step_gameplay_frame,   // 68
    step_clear_enemies, step_frame_without_enemies, stage_4_scene_script, start_stage_5,   // 72
    step_story_scene, start_stage_5_scene, step_scene_setup, step_gameplay_frame,   // 76
    step_clear_enemies, stage_5_advance_camera, stage_5_scene_script, stage_5_cutscene,   // 80
    start_stage_6, step_story_scene, start_stage_6_scene, scene_setup_with_camera,   // 84
    step_gameplay_frame, clear_enemies_with_camera, reduced_frame_with_camera, stage_6_cutscene,   // 88
    stage_6_closing_cutscene, start_bonus_2, start_bonus_2_layers, bonus_2_intro,   // 92
    bonus_2_play, wait_bonus_2_results, bonus_2_cutscene, start_stage_7,   // 96
    step_story_scene, start_stage_7_scene, step_scene_setup, step_gameplay_frame,   // 100
    step_clear_enemies, advance_camera_when_all_in, stage_7_cutscene, stage_7_closing_cutscene,   // 104
    start_stage_8, step_story_scene, stage_8_cutscene, start_stage_8_scene,   // 108
    stage_8_scene_setup, step_gameplay_frame, reduced_frame_with_event_flag, stage_8_carry_players,   // 112
    stage_8_fight_frame, step_gameplay_frame, step_clear_enemies, step_frame_without_enemies,   // 116
    stage_8_ride, object_lists_frame, stage_8_closing_cutscene, step_clear_screen,   // 120
    step_ending, step_after_ending, game_over_fade, show_game_over,   // 124
    wait_then_enter_ranking, set_up_name_entry_screen, run_name_entry, finish_name_entry,   // 128
};

// The size comes from the same constant as the array, so the bounds check and the entries cannot
// drift apart.
const DispatchTable<SequenceRoutine> game_sequence_table = {"game_sequence_table", game_sequence_table_entries, 0,
                                                            game_sequence_table_size, dispatch_outside_stops};

uint16_t run_game_sequence_entry(int32_t index)
{
    // The routine is called without a test for null. That relies on dispatch_outside_stops, which
    // ends the run for a bad index; a table that lets bad indexes pass needs the test that
    // run_opening_list makes.
    return dispatch_entry(game_sequence_table, index)();
}
