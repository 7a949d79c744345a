// The players' bookkeeping: the PlayerStatusRecord of each player in work
// RAM, the PlayerDescriptor of each player in the fixed ROM (the addresses
// of his variables, so that one set of routines serves all four), the
// status machine that lets a player join on a credit, play out his lives,
// wait to continue and drop back to idle, the player count and the frame of
// the four player slots.
#pragma once

#include <cstdint>

// PlayerStatusRecord (8 bytes a player from player_status_records).
namespace status_record {

constexpr uint16_t lives_high = 0;     // high byte of the lives word, always 0
constexpr uint16_t lives = 1;
constexpr uint16_t vitality = 2;       // kept for the next set-up and the HUD
constexpr uint16_t set_up = 3;         // 0 to be set up, 1 set up, 2 invulnerability over
constexpr uint16_t score = 4;          // word, four BCD digits
constexpr uint16_t seized = 6;         // times an enemy seized the player, up to 5
constexpr uint16_t status = 7;         // 0-5

}  // namespace status_record

// PlayerDescriptor (27 bytes of fixed ROM; player_records holds the four
// addresses). Word fields are the addresses of the player's RAM variables.
namespace player_descriptor {

constexpr uint16_t join_input = 0;     // word: the input byte tested for the join press
constexpr uint16_t continue_byte = 2;  // word: a byte cleared when the continue time runs out
constexpr uint16_t lives = 4;          // word
constexpr uint16_t playing_bit = 6;    // byte: 1, 2, 4 or 8
constexpr uint16_t hud_record = 7;     // word: byte 0 the count shown, byte 1 a frame counter
constexpr uint16_t score = 9;          // word
constexpr uint16_t name = 11;          // three bytes: a new top_scores entry's name
constexpr uint16_t number = 14;        // byte: 0-3
constexpr uint16_t vitality = 15;      // word: set to 40 on joining
constexpr uint16_t second_vitality = 19;   // word: set to 40 on joining
constexpr uint16_t status = 23;        // word
constexpr uint16_t playing_state = 25; // word: the player's player_slot_states byte

}  // namespace player_descriptor

// The RAM variable that descriptor field `field` names, and a byte of it
// (at `offset`), read or written through the link accessors: a variable
// outside work RAM goes through the bus as the CPU's access would.
uint16_t player_variable(uint16_t descriptor, uint16_t field);
uint8_t read_player_variable(uint16_t descriptor, uint16_t field, uint16_t offset = 0);
void write_player_variable(uint16_t descriptor, uint16_t field, uint8_t value, uint16_t offset = 0);

// The player statuses.
enum PlayerStatus : uint8_t {
    player_idle = 0,
    player_joining = 1,
    player_playing = 2,
    player_continue_wait = 3,
    player_game_over = 4,
    player_continuing = 5,
};

// players := the players in `playing` (bits 0-3), at least 1
// (game_hooks.count_active_players stands for it).
void count_active_players();

// One frame of the four players through update_player_control, then
// players_ready (game_hooks.update_player_slots stands for it).
void update_player_slots();

// One step of each player's status machine, players 1 to 4. Returns 0. A
// status above 5 stops the run.
uint16_t run_player_records();

// The status routines: the player's descriptor and his coin_slots record.
void player_status_idle(uint16_t descriptor, uint16_t coin_slot);
void player_status_join(uint16_t descriptor, uint16_t coin_slot);
void player_status_playing(uint16_t descriptor, uint16_t coin_slot);
void player_status_continue_wait(uint16_t descriptor, uint16_t coin_slot);
void player_status_game_over(uint16_t descriptor, uint16_t coin_slot);

// Runs entry `entry` of the status routine table: 7 the all-out check, 8
// the continue countdown, 6 and 9 nothing. Entries 0-5 need a player and
// the entries past 9 lie outside the table: they stop the run.
void run_player_status_entry(uint8_t entry);
