// A bench for the enemies whose code and data lie in bank 0x18 (or another
// bank): the enemy tables, then the caller's stand-in records, then the
// loaded tables, empty records, an open floor of height 0, the bank
// selected and one player at (200, 120) to aim at.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game/enemies/banked_enemy_bench.h"
#include "tests/game/enemies/goon_entrance_fixture.h"

namespace bank_18_fixture {

using namespace enemy_fixture;

constexpr uint8_t bank = 0x18;

// Call first, then place the records in bank 0x18.
inline void start_bank_18_bench()
{
    banked_enemy_bench::start();
}

// Then this: loads the tables and places the player (returned), with
// `code_bank` selected.
inline uint16_t finish_enemy_bench(uint8_t code_bank)
{
    return banked_enemy_bench::finish(code_bank, 200);
}

inline uint16_t finish_bank_18_bench()
{
    return finish_enemy_bench(bank);
}

// The sound requests queued since the bench started, byte by byte.
using banked_enemy_bench::queued_sound_bytes;

}  // namespace bank_18_fixture
