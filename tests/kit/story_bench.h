// Fixtures for the story scripts' tests: a bench with bank 0x1F in the
// window, hand-made scripts behind story_scripts numbers, the sounds the
// game queued, and hooks that record where the interpreter goes on and
// where it ends a turn instead of running on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/kit/game_bench.h"

constexpr uint8_t story_bank = 0x1F;

// A fresh game bench with the standard object lists, stand-in angle tables
// (arctangents i + 1, sines 3 i + 16) and the sound queue empty; the tables
// are loaded and bank 0x1F selected. Scripts placed with
// place_story_script before story_bench_load take their numbers.
void story_bench_reset();
// Places a script's bytes at bank 0x1F:address and its number's entry in
// story_scripts (CPU 0x7078 + 2 x number).
void place_story_script(uint8_t number, uint16_t address, std::initializer_list<uint8_t> bytes);
// Script bytes without a number.
void place_script_bytes(uint16_t address, std::initializer_list<uint8_t> bytes);
// Loads the tables again (after place_story_script) and selects bank 0x1F.
void story_bench_load();

// Recording hooks: run_story_opcode records (address, actor) and stops
// there; run_event_scripts records the actor. story_hooks_restore puts the
// game's routines back.
extern std::vector<std::pair<uint16_t, uint16_t>> recorded_go_ons;
extern std::vector<uint16_t> recorded_turn_ends;
void story_hooks_record();
void story_hooks_restore();
