// The stage 5 boss, the bear (enemy type 0x20), and the objects of its
// stage: the pieces it throws up when it breaks through the scenery
// (falling_object: child type 0x01, enemy type 0x0B, list-1 type 0x0E), the
// falling rock (list-1 type 0x35) and a one-shot crash effect (list-1 type
// 0x36). The bear keeps its own state and timer word at +0x2E; every state
// change loads the pair together with a pose.
#pragma once

#include <cstdint>

// The bear's own bytes.
namespace bear {

constexpr uint16_t state = 0x2E;
constexpr uint16_t timer = 0x2F;
constexpr uint16_t chase_target = 0x34;     // word: the player it walks after
constexpr uint16_t roar_mark = 0x36;        // 1 after a roar for a player in trouble
constexpr uint16_t charge_counter = 0x3A;   // frames of fighting, stops at 0xFF
constexpr uint16_t knock_down_count = 0x3F; // knock-downs since the last long get-up
constexpr uint16_t knock_down_mark = 0x46;  // vitality at the last knock-down
constexpr uint16_t swipe_mark = 0x47;       // vitality at the last quick swipe
constexpr uint16_t uncounted = 0x57;        // 0xFF until the fight starts

// A piece's own bytes.
constexpr uint16_t piece_index = 0x2D;      // 0..10, the order of spawning
constexpr uint16_t fall_state = 0x2E;       // 0 waiting, else flying (a rock: settled)
constexpr uint16_t start_x = 0x50;          // words: where it was placed
constexpr uint16_t start_y = 0x52;
constexpr uint16_t start_z = 0x54;

}  // namespace bear

// The type entries (the record and its state byte).
void bear_update(uint16_t object, uint8_t state);
void falling_object(uint16_t object, uint8_t state);
void list_1_35_update(uint16_t object, uint8_t state);
void list_1_36_update(uint16_t object, uint8_t state);

// The start: its own fields and up to eleven pieces.
void bear_init(uint16_t object);
void spawn_bear_pieces(uint16_t object);

void bear_break_through(uint16_t object);
void bear_attack(uint16_t object);

// The shared steps of its states.
void bear_stand(uint16_t object, uint8_t state, uint8_t frames);
void bear_step(uint16_t object);
void bear_charge_check(uint16_t object);
void bear_hit_check(uint16_t object);
// Returns 1 when the hit beat it (the frame ends there).
uint8_t bear_charge_hit_check(uint16_t object);
void bear_knock_down(uint16_t object);
void bear_bounce(uint16_t object);
void bear_get_up(uint16_t object);
void bear_pick_target(uint16_t object);
void bear_strike(uint16_t object);
void bear_grow(uint16_t object);
