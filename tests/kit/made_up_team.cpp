#include "tests/kit/made_up_team.h"

#include <string>

#include "tests/kit/made_up_sound.h"

// The pair records (0x7EA9 + 8 x (4 x first character + second character)):
// the first character, the one whose hit check finds the pair, leads (his
// player slot is 0x4A40 + 0xC0 x character, the record holding a quarter of
// the offset) and faces the other; the steering is decided by the first
// walk; the sound is one of the made-up sounds. The records of one character with
// himself are never read (four players play four characters): the first
// holds the pickup's vitalities, the last the walk's first velocities.
// Every team move's box is 24 wide; every team move's attack is the launch;
// the poses keep the animation (a negative offset) for team moves 0-2
// (team move 2's four share their bytes with the carry table at 0x7E45,
// which nothing carried in this game reads).
void add_made_up_team_moves(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x1C;
    for (uint8_t first = 0; first < 4; ++first)
        for (uint8_t second = 0; second < 4; ++second) {
            if (first == second) continue;
            const uint16_t at = static_cast<uint16_t>(0x7EA9 + 8 * (4 * first + second));
            records.push_back({"team_move_pair_" + std::to_string(first) + std::to_string(second), at_banked(bank, at),
                               {bytes_piece({made_up_team::team_move, static_cast<uint8_t>(0x30 * first), 0x80,
                                             static_cast<uint8_t>(0x30 * second)}),
                                word_piece(made_up_sound::team_move_sound), bytes_piece({0x00, 0x40})}});
        }
    records.push_back({"team_move_box_widths", at_table("team_move_box_widths"), {bytes_piece({24, 24, 24})}});
    records.push_back({"team_move_attack_states", at_table("team_move_attack_states"), {bytes_piece(DataBytes(4, made_up_team::launch_move))}});
    records.push_back({"team_move_animation_offsets", at_table("team_move_animation_offsets"), {bytes_piece(DataBytes(12, 0xFF))}});
}
