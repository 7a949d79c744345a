// A fixture for the players' move tests: player 1 (character 1) standing on
// a flat floor at x 200, y 184, with his status record, the sound queue
// emptied and ROM bank 0x1C selected after the caller's bank-0x1C data.
#pragma once
#include <cstdint>
#include <vector>

// Every slot afresh, the floor flat at height 0, the camera at 0/0; player
// 1 in slot 0 with flags 0xC0 and 30 vitality; status record 0x49D0 with
// 3 lives. Returns the player.
uint16_t place_bench_player();
// Loads the tables from the bench image and selects bank 0x1C.
void select_player_bank();
// The sound requests queued since the bench was placed.
std::vector<uint16_t> queued_sound_requests();
// The player's move and step as one word, move high.
uint16_t move_word_of(uint16_t player);
constexpr uint16_t bench_status_record = 0x49D0;
