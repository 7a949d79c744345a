// Character choice and joining: the CHOOSE YOUR CHARACTER page over the
// game's first step, where every controller taking part picks and locks a
// character, and the picks by which a controller joins a running game. The
// controllers map to game player slots (controller_slot) and the slots to
// characters (slot_character); without repeated characters a character is
// taken once and its slot is its own.
#pragma once

#include <cstdint>

struct HostFrame;
struct StateSerializer;

extern int32_t last_lock_frame;   // page_frames at the last lock on the choice page

void open_character_choice();
void run_character_choice(const int32_t presses[4]);
void hold_opening_figures();
// On the game page: a lock has done its work once the controller's slot
// plays, and ends; from then on the slot's playing, or a join that waits
// for it, tells whether the controller is in the game.
void end_locks_of_playing_slots();
void choose_character(int32_t controller);
int32_t assign_character(int32_t controller, int32_t character);
bool slot_taken(int32_t controller, int32_t slot);
int32_t next_unlocked_choice(int32_t controller, int32_t start, int32_t step);
void begin_join_choice(int32_t controller);
void join_controller_step(int32_t controller, uint8_t new_bits, bool start);
bool join_pick_available(int32_t controller, int32_t character);
bool character_free_for_pick(int32_t controller, int32_t character);
int32_t next_free_pick(int32_t controller, int32_t start, int32_t step);
bool repeat_characters_allowed();
void reset_slot_characters();
void clear_last_lock_frame();

// The character names and the controllers' labels and colours.
const char* character_name(int32_t character);
extern const char* const controller_labels[4];
extern const uint32_t controller_colours[4];

void draw_character_choice(HostFrame* frame);
void draw_joins(HostFrame* frame);

// The section "characters": last_lock_frame.
void write_characters_state_section(StateSerializer* serializer);
