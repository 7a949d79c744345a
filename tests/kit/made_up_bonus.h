// The made-up game's bonus stage 1: the records that the pumping contest
// after stage 1 reads (its players' records, its placements, its intro
// sound and the results screen's texts, box and hops), all in bank 0x10.
#pragma once

#include <vector>

#include "tests/kit/data_layout.h"

// Adds bonus stage 1's records to the made-up game's.
void add_made_up_bonus_1(std::vector<DataRecord>& records);

// The made-up bonus stage's objects and kinds: player n's pumped object in
// his player slot, its rider in his companion slot, its stand and pumping
// figure in object list 1; every kind animates with the shared animation.
namespace made_up_bonus {
constexpr uint16_t pumped(int n) { return static_cast<uint16_t>(0x4A40 + 0xC0 * n); }
constexpr uint16_t rider(int n) { return static_cast<uint16_t>(0x4AA0 + 0xC0 * n); }
constexpr uint16_t stand(int n) { return static_cast<uint16_t>(0x5280 + 0x60 * n); }
constexpr uint16_t pumper(int n) { return static_cast<uint16_t>(0x5400 + 0x60 * n); }
// Player n's bonus input byte: free byte 10 of his demo input record.
constexpr uint16_t bonus_input(int n) { return static_cast<uint16_t>(0x5810 + 16 * n + 10); }
constexpr uint8_t pumped_kind = 0x30;
constexpr uint8_t computer_pumped_kind = 0x34;
}  // namespace made_up_bonus
