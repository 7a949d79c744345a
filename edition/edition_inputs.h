// The edition's input path: the controllers' bytes become menu presses on
// the edition's pages and the player ports of the slots they drive in a
// game; the edition adds its own presses (joins, scene and opening skips,
// the boss rush crossing) and writes every input port of the board once a
// frame. A join works the board's own inputs: two frames of the slot's coin,
// five with its attack and jump held off, then attack pulses until the game
// shows the slot playing.
//
// apply_player_inputs, add_menu_presses and start_press_pauses are declared
// in edition_frame.h.
#pragma once

#include <cstdint>

struct StateSerializer;

struct JoinSlot {
    int32_t frames;          // 0 idle; 1, 2, 3 ... while the join runs
    uint8_t insert_coin;
    uint8_t until_playing;
    uint8_t unused[2];       // always 0
};
static_assert(sizeof(JoinSlot) == 8);

extern JoinSlot join_slots[4];
extern uint8_t previous_inputs[4];
extern uint8_t slot_skip_presses[4];   // per slot: frames left of an injected scene-skip press
extern uint8_t opening_skip_step;      // 1 while stage 1's opening is to be skipped
extern uint8_t skip_blank_frames;      // frames of black picture left after it
extern uint8_t seen_slots[4];          // per controller: bit n once it has fed slot n
extern uint64_t skip_check_frame;      // board frame after the last skip-button check

// The MenuPress bits of newly pressed input bits.
int32_t menu_press_of(uint8_t new_bits);
void set_previous_inputs(const uint8_t bytes[4]);
bool start_join(int32_t slot, bool insert_coin, bool until_playing);
bool is_joining(int32_t slot);
uint8_t slot_join_flags(int32_t slot);
// The slot's join runs with until_playing.
bool joins_until_playing(int32_t slot);
void clear_seen_slots();
void clear_joins();
bool opening_skip_active();
bool opening_skip_blanking();
uint8_t code_skip_presses(int32_t slot);

// The section "joins": the four JoinSlots, previous_inputs, then the
// port-steering bytes (slot_skip_presses, opening_skip_step,
// skip_blank_frames, seen_slots, skip_check_frame).
void write_joins_state_section(StateSerializer* serializer);
