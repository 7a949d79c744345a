// The cutscenes' actors: ordinary object records placed from the
// placement records object_12_placements (bank 0x12), the players' actors
// of the stage 7 closing scene, the blanking of an absent player's panel
// and the child actors' routines that the cutscene step table runs by a
// child record's type byte.
#pragma once

#include <cstdint>

// The actors' own record bytes.
namespace actor_field {
constexpr uint16_t order_number = 0x30;   // the child actor's place among the present players
constexpr uint16_t start_delay = 0x31;
constexpr uint16_t player_index = 0x32;   // 0-3, 4 for the actor that is no player
constexpr uint16_t zoom_wraps = 0x33;
constexpr uint16_t list_1_countdown = 0x29;   // the stage 8 cutscene's object list 1 actors
constexpr uint16_t countdown = 0x2A;          // the closing actors
constexpr uint16_t stop_offset = 0x2B;        // word
constexpr uint16_t line_up_player = 0x2D;     // 0-3
}  // namespace actor_field

// The stage 8 closing scene's line-up mark x (word), written before the
// scene; the stage 8 cutscene's scroll speed word.
constexpr uint16_t line_up_mark_x = 0x18F4;
constexpr uint16_t stage_8_scroll_speed = 0x18EB;

// The start delay bytes (one per order number) and the 4-byte launch
// records (x speed word, z speed word) of the child actors, in bank 0x12.
constexpr uint16_t child_actor_delays = 0x7962;
constexpr uint16_t child_actor_launches = 0x7966;

// Places the actor of placement (second >> 8): into the record its first
// word names, or into `given` when that word is 0xFFFF. Returns the record.
uint16_t spawn_scene_actor(uint16_t given, uint16_t second);
// The stage 7 closing scene's lead actor and the present players' actors;
// scene_timer := 240 and the step moves on.
void spawn_player_actors(uint16_t object);
// Blanks an absent player's panel: blanking record (argument & 0x7F) of
// absent_player_blanks, player (argument >> 8).
void blank_absent_player_area(uint16_t argument);

// The child actor routines, by the child record's type byte 0-2.
void child_actor_launch(uint16_t object);
void child_actor_fly(uint16_t object);
void child_actor_land(uint16_t object);

// The stage 8 cutscene's object list 1 actors: the four records from 0x5280
// with flags bit 7 set, each by its state byte; and their states 0-5.
void run_list_1_actor_states();
void list_1_actor_descend(uint16_t object);
void list_1_actor_land(uint16_t object);
void list_1_actor_wait_frame(uint16_t object);
void list_1_actor_pause(uint16_t object);
void list_1_actor_walk_off(uint16_t object);
void list_1_actor_leave(uint16_t object);

// The stage 8 closing scene's actors: a frame of the seven object list 1
// records by their state bytes until the timer ends, then the last
// screen; the four kinds' action dispatchers and their actions.
void run_closing_actor_states(uint16_t object);
void run_closing_actor_kind_1(uint16_t object);
void run_closing_actor_kind_2(uint16_t object);
void run_closing_actor_kind_3(uint16_t object);
void run_closing_actor_kind_4(uint16_t object);
void actor_wait_32(uint16_t object);
void actor_wait_128(uint16_t object);
void actor_run_after_wait(uint16_t object);
void actor_walk_after_wait(uint16_t object);
void actor_stroll_after_wait(uint16_t object);
void actor_pose_after_wait(uint16_t object);
void actor_stop_at_mark_with_call(uint16_t object);
void actor_stop_at_mark(uint16_t object);
void actor_finish_line_up(uint16_t object);
