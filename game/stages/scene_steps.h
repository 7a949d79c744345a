// The steps that every stage program is built from: the scene starts, the
// story step, the set-up, gameplay and after-fight frame steps, and the
// three steps of the opening. Each runs once a frame while its entry of
// game_sequence_table is selected and returns that entry's result.
#pragma once

#include <cstdint>

uint16_t start_stage_1_scene();
uint16_t start_stage_2_scene();
uint16_t start_stage_3_scene();
uint16_t start_stage_3_part_2_scene();
uint16_t start_stage_4_scene();
uint16_t start_stage_5_scene();
uint16_t start_stage_6_scene();
uint16_t start_stage_7_scene();
uint16_t start_stage_8_scene();

uint16_t step_story_scene();
uint16_t step_scene_setup();
uint16_t scene_setup_with_camera();
uint16_t step_gameplay_frame();
uint16_t step_clear_enemies();
uint16_t clear_enemies_with_camera();
uint16_t step_frame_without_enemies();
uint16_t reduced_frame_with_camera();
uint16_t reduced_frame_with_collisions();
uint16_t reduced_frame_with_event_flag();
uint16_t advance_camera_when_all_in();
uint16_t object_lists_frame();

uint16_t clear_for_opening();
uint16_t wait_layer_clears();
uint16_t run_opening();

// A music change asked for by the scene: scene_music_part + 1, the request
// cleared and the scene's music played.
void take_music_change_request();
// run_frame_without_enemies, and in the frame in which it moved step_phase
// on (all players in place) stage_entry + 4, so that the camera path goes on
// with its next segment. Returns run_frame_without_enemies's result (1 in
// that frame, which ends the play frame early).
uint16_t frame_without_enemies_advancing_camera();
// game_step + 1 and the step bytes (step_phase, step_sub_phase,
// step_argument) cleared: the next step program starts at its step 0.
void finish_game_step();
