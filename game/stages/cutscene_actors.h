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
}  // namespace actor_field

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
