// The bonus stages' steps of the game sequence: bonus stage 1 after stage 1,
// bonus stage 2 after stage 6.
#pragma once

#include <cstdint>

uint16_t start_bonus_1();
uint16_t start_bonus_1_layers();
// Each frame of the intros until a skip press (after 208 frames) or their
// 384 frames end; each frame of the play until the award moves step_phase.
uint16_t bonus_1_intro();
uint16_t bonus_1_play();
uint16_t end_bonus_step();
uint16_t start_bonus_2();
uint16_t start_bonus_2_layers();
uint16_t bonus_2_intro();
uint16_t bonus_2_play();
uint16_t wait_bonus_2_results();
uint16_t bonus_2_cutscene();
