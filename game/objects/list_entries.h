// The type entries of the child, object-list-1 and chain objects: each
// takes the object's record and its state byte.
#pragma once

#include <cstdint>

void chain_head_entry(uint16_t object, uint8_t state);
void chain_segment_entry(uint16_t object, uint8_t state);
// Ends with child_02_held_and_flicker, declared at the bottom so that it can also be run without
// the rest of this entry.
void child_02_entry(uint16_t object, uint8_t state);
void child_09_entry(uint16_t object, uint8_t state);
void child_0a_entry(uint16_t object, uint8_t state);
void child_0b_entry(uint16_t object, uint8_t state);
void child_0d_entry(uint16_t object, uint8_t state);
void child_0e_entry(uint16_t object, uint8_t state);
// A hit does not free this object: it stays active and goes to state 0xFF.
void child_11_entry(uint16_t object, uint8_t state);
void child_12_entry(uint16_t object, uint8_t state);
void child_17_entry(uint16_t object, uint8_t state);
void child_18_entry(uint16_t object, uint8_t state);
// Frees the object when it is hit, or when its ground lies lower than the floor cell under it.
void child_19_entry(uint16_t object, uint8_t state);
void child_1a_entry(uint16_t object, uint8_t state);
void child_1e_entry(uint16_t object, uint8_t state);
// A hit sends it to state 6. As long as it is live its width follows its vertical speed, so a
// zoom_x written by a state routine does not last.
void child_20_entry(uint16_t object, uint8_t state);
void child_27_entry(uint16_t object, uint8_t state);
void child_28_entry(uint16_t object, uint8_t state);
// `state` is ignored here and in types 0x01 and 0x60: the record's own byte is used, so passing
// another value has no effect.
void list_1_00_entry(uint16_t object, uint8_t state);
void list_1_01_entry(uint16_t object, uint8_t state);
void list_1_02_entry(uint16_t object, uint8_t state);
void list_1_03_entry(uint16_t object, uint8_t state);
void list_1_05_entry(uint16_t object, uint8_t state);
void list_1_06_entry(uint16_t object, uint8_t state);
void list_1_07_entry(uint16_t object, uint8_t state);
// Needs the street_prop home position in the record, since the distance at which it turns back is
// measured from there.
void list_1_08_entry(uint16_t object, uint8_t state);
void list_1_09_entry(uint16_t object, uint8_t state);
// Reads the player count that the spawn walk stores on the board, so it belongs after that walk,
// as update_object_lists orders it. It also changes the shared camera locks while it is live and
// its x is below 224.
void list_1_0f_entry(uint16_t object, uint8_t state);
void list_1_11_entry(uint16_t object, uint8_t state);
void list_1_15_entry(uint16_t object, uint8_t state);
void list_1_16_entry(uint16_t object, uint8_t state);
void list_1_17_entry(uint16_t object, uint8_t state);
void list_1_18_entry(uint16_t object, uint8_t state);
void list_1_1a_entry(uint16_t object, uint8_t state);
void list_1_1b_entry(uint16_t object, uint8_t state);
void list_1_1c_entry(uint16_t object, uint8_t state);
void list_1_1d_entry(uint16_t object, uint8_t state);
// Runs the selected state and nothing more, as do types 0x18, 0x21 and 0x6F.
void list_1_1f_entry(uint16_t object, uint8_t state);
void list_1_20_entry(uint16_t object, uint8_t state);
void list_1_21_entry(uint16_t object, uint8_t state);
void list_1_22_entry(uint16_t object, uint8_t state);
void list_1_23_entry(uint16_t object, uint8_t state);
void list_1_25_entry(uint16_t object, uint8_t state);
void list_1_26_entry(uint16_t object, uint8_t state);
void list_1_27_entry(uint16_t object, uint8_t state);
// Applies the type's own bounds, 16 and 431; for other bounds there is the variant below.
void list_1_28_entry(uint16_t object, uint8_t state);
// The same entry freeing a live object whose signed x is below `left` or
// `end` or more, unless `kept` holds for it.
void list_1_28_entry_outside(uint16_t object, uint8_t state, int16_t left, int16_t end, bool (*kept)(uint16_t object));
void list_1_29_entry(uint16_t object, uint8_t state);
void list_1_2b_entry(uint16_t object, uint8_t state);
void list_1_2c_entry(uint16_t object, uint8_t state);
void list_1_2d_entry(uint16_t object, uint8_t state);
void list_1_2e_entry(uint16_t object, uint8_t state);
void list_1_2f_entry(uint16_t object, uint8_t state);
void list_1_30_entry(uint16_t object, uint8_t state);
void list_1_32_entry(uint16_t object, uint8_t state);
void list_1_33_entry(uint16_t object, uint8_t state);
void list_1_34_entry(uint16_t object, uint8_t state);
void list_1_39_entry(uint16_t object, uint8_t state);
void list_1_3a_entry(uint16_t object, uint8_t state);
void list_1_3b_entry(uint16_t object, uint8_t state);
void list_1_3c_entry(uint16_t object, uint8_t state);
void list_1_3d_entry(uint16_t object, uint8_t state);
void list_1_3e_entry(uint16_t object, uint8_t state);
void list_1_3f_entry(uint16_t object, uint8_t state);
void list_1_5d_entry(uint16_t object, uint8_t state);
void list_1_5e_entry(uint16_t object, uint8_t state);
// Besides its own step this also deals hits to enemies, so it can change records other than the
// one passed in.
void list_1_5f_entry(uint16_t object, uint8_t state);
// A grabbed object makes a sound from here at intervals while it is in state 0xFF.
void list_1_60_entry(uint16_t object, uint8_t state);
void list_1_61_entry(uint16_t object, uint8_t state);
void list_1_63_entry(uint16_t object, uint8_t state);
void list_1_68_entry(uint16_t object, uint8_t state);
void list_1_6a_entry(uint16_t object, uint8_t state);
void list_1_6b_entry(uint16_t object, uint8_t state);
void list_1_6e_entry(uint16_t object, uint8_t state);
void list_1_6f_entry(uint16_t object, uint8_t state);
// Bounded by z alone: it is freed outside -128 to 159, wherever it is on the screen.
void list_1_70_entry(uint16_t object, uint8_t state);
void list_1_72_entry(uint16_t object, uint8_t state);
void list_1_73_entry(uint16_t object, uint8_t state);
void list_1_75_entry(uint16_t object, uint8_t state);
void list_1_76_entry(uint16_t object, uint8_t state);
void list_1_77_entry(uint16_t object, uint8_t state);
void list_1_78_entry(uint16_t object, uint8_t state);
void list_1_79_entry(uint16_t object, uint8_t state);
void list_1_7a_entry(uint16_t object, uint8_t state);
// Also depends on its owner's record, which is watched after the state step.
void list_1_7b_entry(uint16_t object, uint8_t state);
void list_1_7c_entry(uint16_t object, uint8_t state);
void list_1_7d_entry(uint16_t object, uint8_t state);

// The last part of child type 0x02's after-step: the grab, its own screen
// bounds (0..447 and the side columns) and its hit box, which strikes on one
// frame in four (damage 2, hit kind 1) while its state is below 0x80.
void child_02_held_and_flicker(uint16_t object);
