// What the host's state line reads of the edition: its page, the player
// slots and characters, the character choice and the joins, the continues,
// the game mode and the TRAVIX CODE options.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int edition_page_count = 15;

struct EditionFields {
    int32_t page;                  // EditionPage, 0-14
    int32_t controller_slot[4];    // per controller the player slot it drives, -1 none
    int32_t slot_character[4];     // per player slot the character it shows
    int32_t choice[4];             // per controller the character chosen, -1 not taking part
    uint8_t locked[4];             // per controller: its choice is locked, until its slot plays
    int32_t join_pick[4];          // per controller the character + 1 it picks to join, 0 none
    int32_t continues_used[4];     // joins each controller has used in this game
    int32_t continues_allowed;     // -1 unlimited
    int32_t mode;                  // EditionMode, 0 none
    uint8_t code_game;             // the game was started from the TRAVIX CODE page
    int32_t code_stage;            // its stage index
    uint8_t stage_jump_pending;
    uint8_t code_infinite_lives;
    uint8_t code_infinite_health;
    uint8_t code_repeat_characters;
};

void edition_fields(EditionFields* fields);
// The mode text of the state line ("mode %s%s, boss %d%s, player_count %u,
// rank %u, difficulty %u"), at most size - 1 characters.
void describe_mode(char* buffer, size_t size);
// The title of a code stage (index 10 or more gives the first).
const char* travix_stage_name(int index);
