// The stage starts (the screen cleared, the stage's first camera path
// segment from stage_slots, the scene of the step) and the steps that
// belong to one stage only: closing scenes, scene scripts, cutscenes, the
// stage 3 fight and stage 8's rides and fights.
#pragma once

#include <cstdint>

uint16_t start_stage_1();
uint16_t start_stage_2();
uint16_t start_stage_3();
uint16_t start_stage_3_part_2();
uint16_t start_stage_4();
uint16_t start_stage_5();
uint16_t start_stage_6();
uint16_t start_stage_7();
uint16_t start_stage_8();

uint16_t stage_1_closing_scene();
uint16_t stage_2_scroll_setup();
uint16_t stage_2_scene_script();
uint16_t stage_2_cutscene();
uint16_t stage_3_gameplay_until_over();
uint16_t stage_3_fight_frame();
uint16_t stage_3_clear_enemies();
// 1 in the frame the closing objects end: the rest of the play frame is
// skipped.
uint16_t stage_3_closing_frame();
uint16_t stage_3_part_2_scene_script();
uint16_t stage_4_scene_script();
uint16_t stage_5_advance_camera();
uint16_t stage_5_scene_script();
uint16_t stage_5_cutscene();
uint16_t stage_6_cutscene();
uint16_t stage_6_closing_cutscene();
uint16_t stage_7_cutscene();
uint16_t stage_7_closing_cutscene();
uint16_t stage_8_cutscene();
uint16_t stage_8_scene_setup();
uint16_t stage_8_carry_players();
uint16_t stage_8_fight_frame();
uint16_t stage_8_ride();
uint16_t stage_8_closing_cutscene();
