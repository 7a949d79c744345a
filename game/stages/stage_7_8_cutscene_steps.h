// The cutscene step routines of stages 7 and 8 (entries 37-57 and 64-71 of
// the cutscene step table): the stage 7 cutscene's main and parallel lists,
// the stage 7 closing scene, the stage 8 cutscene and the stage 8 closing
// scene with its line-up. Each takes its list's base address.
#pragma once

#include <cstdint>

// The work bytes of these lists in bonus_state.
namespace late_cutscene {
constexpr uint16_t speed = 0x18EB;            // word: stage 7's lift speed, stage 8's scroll speed
constexpr uint16_t chain_moves = 0x18ED;      // stage 7: the count of chain moves
constexpr uint16_t stop_distance = 0x18EE;    // word, 0x0808
constexpr uint16_t moving_link = 0x18F0;      // word
constexpr uint16_t first_link = 0x18F2;       // word
constexpr uint16_t mark_x = 0x18F4;           // words: the line-up mark, written before the scene
constexpr uint16_t mark_y = 0x18F6;
constexpr uint16_t saved_scroll_x = 0x18F8;
constexpr uint16_t saved_scroll_y = 0x18FA;
constexpr uint16_t chosen_player = 0x18FC;    // high nibble: the striking player's number
}  // namespace late_cutscene

// The chain's links: the next link and the partner, words in the link.
namespace chain_link {
constexpr uint16_t next = 0x2A;
constexpr uint16_t partner = 0x28;
constexpr uint8_t count = 6;
}  // namespace chain_link

// Stage 7 cutscene, main list.
void place_stage_7_cutscene_actors(uint16_t object);
void wait_for_stage_7_camera(uint16_t object);
void wait_for_scene_over(uint16_t object);
void lift_stage_7_cutscene(uint16_t object);
// Stage 7 cutscene, parallel list (on scene_sub_step).
void wait_for_stage_7_signal(uint16_t object);
// A ring of six links, each a record of the enemy list (or of object list 1
// when that is full) with a partner record allocated the same way. When
// neither list has a free record the ring closes on the links made so far;
// a link whose partner finds no record is freed again.
void place_stage_7_actor_chain(uint16_t object);
void move_stage_7_actor_chain(uint16_t object);
void clear_stage_7_signal(uint16_t object);
// Places the actor of `placement` with `record` as the given object: type
// 244, x 2120 - camera x, y camera y + 144. Returns the placed record.
uint16_t place_chain_actor(uint16_t record, uint8_t placement);

// Stage 7 closing scene (entry 47 is spawn_player_actors).
void blank_screen_for_stage_7_closing(uint16_t object);
void set_up_stage_7_closing_screen(uint16_t object);
void fly_stage_7_closing_actors(uint16_t object);
void slow_stage_7_closing_actors(uint16_t object);
void end_stage_7_closing_scene(uint16_t object);
// Flags bit 4 on the five child records from 0x4D40; the four from 0x4DA0
// take the lead's speeds and its first zoom byte.
void keep_child_actors_in_formation();

// Stage 8 cutscene.
void blank_screen_for_stage_8_cutscene(uint16_t object);
void set_up_stage_8_cutscene_screen(uint16_t object);
void scroll_stage_8_cutscene(uint16_t object);
void stop_stage_8_cutscene_actors(uint16_t object);
void land_stage_8_lead_actor(uint16_t object);
void wait_stage_8_lead_actor_gone(uint16_t object);
void end_stage_8_cutscene(uint16_t object);
// The skip of the stage 8 cutscene.
void abort_stage_8_cutscene();

// Stage 8 closing scene (entry 70 is run_closing_actor_states).
void blank_screen_for_stage_8_closing(uint16_t object);
void set_up_stage_8_closing_screen(uint16_t object);
void wait_stage_8_closing_timer(uint16_t object);
void set_up_stage_8_closing_layer_b(uint16_t object);
void place_stage_8_closing_actors(uint16_t object);
void line_up_ending_actors(uint16_t object);
void end_stage_8_closing_scene(uint16_t object);
