// The state and step tables of the type and action entries. Each table
// names its first state (negative: the backward states before state 0);
// a null row is an empty state. Users of a shared list point into it at
// their own starting position.
#pragma once

#include "game/core/dispatch.h"
#include "game/objects/type_dispatch.h"

// A const object at namespace scope is local to its source file by default in C++. The file that
// defines one of these tables must therefore see this declaration, or repeat extern, before the
// definition. Otherwise the definition stays private and the users of the name fail at link time,
// although each file compiles.
extern const DispatchTable<StateRoutine> enemy_02_states;
// The row of a state is its number minus the table's first state. With first state 0, state 3 is
// row 3; with first state -2, state -2 is row 0, state 0 is row 2 and state 3 is row 5. A row
// added or removed at the front needs the first state changed with it, or the states behind it
// pick up a neighbour's routine.
extern const DispatchTable<StateRoutine> enemy_07_states;
extern const DispatchTable<StateRoutine> enemy_09_states;
extern const DispatchTable<StateRoutine> enemy_0e_states;
extern const DispatchTable<StateRoutine> enemy_0f_states;
extern const DispatchTable<StateRoutine> enemy_10_states;
extern const DispatchTable<StateRoutine> enemy_12_states;
extern const DispatchTable<StateRoutine> enemy_13_states;
extern const DispatchTable<StateRoutine> enemy_14_states;
// A null row still holds its place. Taking one out of the middle moves the later rows down by one,
// so state 5 would run what state 6 ran before. A state that does nothing has to stay in the table
// as a null row.
extern const DispatchTable<StateRoutine> enemy_28_states;
extern const DispatchTable<StateRoutine> enemy_2c_states;
extern const DispatchTable<StateRoutine> enemy_2d_states;
extern const DispatchTable<StateRoutine> enemy_2f_states;
extern const DispatchTable<StateRoutine> enemy_30_states;
extern const DispatchTable<StateRoutine> enemy_31_states;
extern const DispatchTable<StateRoutine> enemy_32_states;
extern const DispatchTable<StateRoutine> enemy_33_states;
extern const DispatchTable<StateRoutine> enemy_35_states;
extern const DispatchTable<StateRoutine> enemy_36_states;
extern const DispatchTable<StateRoutine> enemy_38_states;
extern const DispatchTable<StateRoutine> enemy_3a_states;
extern const DispatchTable<StateRoutine> enemy_3d_states;
extern const DispatchTable<StateRoutine> enemy_66_states;
extern const DispatchTable<StateRoutine> enemy_6f_states;
extern const DispatchTable<StateRoutine> enemy_70_states;
extern const DispatchTable<StateRoutine> enemy_75_states;
extern const DispatchTable<StateRoutine> enemy_7a_states;
extern const DispatchTable<StateRoutine> enemy_7b_states;
extern const DispatchTable<StateRoutine> enemy_7d_states;
// The numbering starts again here, so the enemy tables are not in one sorted run. Look through
// both runs before adding a number. The suffixes are hexadecimal: enemy_10 is number 16 and
// enemy_1a is number 26.
extern const DispatchTable<StateRoutine> enemy_11_states;
extern const DispatchTable<StateRoutine> enemy_1a_states;
extern const DispatchTable<StateRoutine> enemy_21_states;
extern const DispatchTable<StateRoutine> enemy_22_states;
extern const DispatchTable<StateRoutine> enemy_23_states;
extern const DispatchTable<StateRoutine> enemy_24_states;
extern const DispatchTable<StateRoutine> enemy_65_states;
extern const DispatchTable<StateRoutine> enemy_69_states;
extern const DispatchTable<StateRoutine> enemy_72_states;
extern const DispatchTable<StateRoutine> enemy_77_states;
extern const DispatchTable<StateRoutine> enemy_7c_states;
// The two chain tables carry a word in place of a number, so a search by number does not find
// them.
extern const DispatchTable<StateRoutine> chain_segment_states;
extern const DispatchTable<StateRoutine> chain_head_states;
// The same number occurs in several families: enemy_02, child_02 and list_1_02 are three separate
// tables. They share one C++ type, so the compiler accepts any of them where another is meant, and
// only the prefix tells them apart.
extern const DispatchTable<StateRoutine> child_02_states;
extern const DispatchTable<StateRoutine> child_09_states;
extern const DispatchTable<StateRoutine> child_0a_states;
extern const DispatchTable<StateRoutine> child_0b_states;
extern const DispatchTable<StateRoutine> child_0d_states;
extern const DispatchTable<StateRoutine> child_0e_states;
extern const DispatchTable<StateRoutine> child_11_states;
extern const DispatchTable<StateRoutine> child_12_states;
extern const DispatchTable<StateRoutine> child_17_states;
extern const DispatchTable<StateRoutine> child_18_states;
extern const DispatchTable<StateRoutine> child_19_states;
extern const DispatchTable<StateRoutine> child_1a_states;
extern const DispatchTable<StateRoutine> child_1e_states;
extern const DispatchTable<StateRoutine> child_20_states;
extern const DispatchTable<StateRoutine> child_27_states;
extern const DispatchTable<StateRoutine> child_28_states;
// The numbers have gaps, for example from 03 to 05. A table is reached by its name and not by
// counting along these lines, and the order of the declarations says nothing about the order in
// memory.
extern const DispatchTable<StateRoutine> list_1_00_states;
extern const DispatchTable<StateRoutine> list_1_01_states;
extern const DispatchTable<StateRoutine> list_1_02_states;
extern const DispatchTable<StateRoutine> list_1_03_states;
extern const DispatchTable<StateRoutine> list_1_05_states;
extern const DispatchTable<StateRoutine> list_1_06_states;
extern const DispatchTable<StateRoutine> list_1_07_states;
extern const DispatchTable<StateRoutine> list_1_08_states;
extern const DispatchTable<StateRoutine> list_1_09_states;
extern const DispatchTable<StateRoutine> list_1_0f_states;
extern const DispatchTable<StateRoutine> list_1_11_states;
extern const DispatchTable<StateRoutine> list_1_15_states;
extern const DispatchTable<StateRoutine> list_1_16_states;
extern const DispatchTable<StateRoutine> list_1_17_states;
extern const DispatchTable<StateRoutine> list_1_18_states;
extern const DispatchTable<StateRoutine> list_1_1a_states;
extern const DispatchTable<StateRoutine> list_1_1b_states;
extern const DispatchTable<StateRoutine> list_1_1c_states;
extern const DispatchTable<StateRoutine> list_1_1d_states;
extern const DispatchTable<StateRoutine> list_1_1f_states;
extern const DispatchTable<StateRoutine> list_1_20_states;
// Another file's static initialiser may take the address of a table at any time. Reading its rows
// there is only sure when the table is constant-initialised, because C++ leaves the order of
// dynamic initialisation between source files open.
extern const DispatchTable<StateRoutine> list_1_21_states;
extern const DispatchTable<StateRoutine> list_1_22_states;
extern const DispatchTable<StateRoutine> list_1_23_states;
extern const DispatchTable<StateRoutine> list_1_25_states;
extern const DispatchTable<StateRoutine> list_1_26_states;
extern const DispatchTable<StateRoutine> list_1_27_states;
extern const DispatchTable<StateRoutine> list_1_28_states;
extern const DispatchTable<StateRoutine> list_1_29_states;
extern const DispatchTable<StateRoutine> list_1_2b_states;
extern const DispatchTable<StateRoutine> list_1_2c_states;
extern const DispatchTable<StateRoutine> list_1_2d_states;
extern const DispatchTable<StateRoutine> list_1_2e_states;
extern const DispatchTable<StateRoutine> list_1_2f_states;
extern const DispatchTable<StateRoutine> list_1_30_states;
extern const DispatchTable<StateRoutine> list_1_32_states;
extern const DispatchTable<StateRoutine> list_1_33_states;
extern const DispatchTable<StateRoutine> list_1_34_states;
extern const DispatchTable<StateRoutine> list_1_39_states;
extern const DispatchTable<StateRoutine> list_1_3a_states;
extern const DispatchTable<StateRoutine> list_1_3b_states;
extern const DispatchTable<StateRoutine> list_1_3c_states;
extern const DispatchTable<StateRoutine> list_1_3d_states;
extern const DispatchTable<StateRoutine> list_1_3e_states;
extern const DispatchTable<StateRoutine> list_1_3f_states;
// The list_1 run pauses after 5f and goes on with 60 below the obstacle tables.
extern const DispatchTable<StateRoutine> list_1_5d_states;
extern const DispatchTable<StateRoutine> list_1_5e_states;
extern const DispatchTable<StateRoutine> list_1_5f_states;

// The obstacles' routine tables as their runners enter them: the byte the
// runner reads (read as a signed byte) selects the entry at its entry point.
extern const DispatchTable<StateRoutine> cemetery_obstacle_steps;       // step + 4
// Entered without an offset, so step 0 is entry 0. Its partner table below is entered by the
// sub-step instead, so the two cannot share one index.
extern const DispatchTable<StateRoutine> obstacle_held_steps_fe;        // step
// The offset makes room for two negative sub-steps: byte 0xFE is -2 and selects entry 0, 0xFF is
// -1 and selects entry 1, and 0 selects entry 2. Without the sign, 0xFE would count as 254 and
// lead to entry 256.
extern const DispatchTable<StateRoutine> obstacle_held_steps_ff;        // sub-step + 2
// Fifteen entries lie before sub-step 0: byte 0xF1 is -15 and selects entry 0, 0xFF is -1 and
// selects entry 14, and 0 selects entry 15.
extern const DispatchTable<StateRoutine> liftable_obstacle_sub_steps;   // sub-step + 15
// Both attached tables are entered by the sub-step, but at different places. Sub-step 1 is entry 1
// here and entry 3 in the next table, so a routine moved from one to the other needs its row
// shifted by two.
extern const DispatchTable<StateRoutine> attached_obstacle_steps_fe;    // sub-step
// The lowest sub-step with an entry is -2, at entry 0; a value of -3 would lead to entry -1,
// before the table.
extern const DispatchTable<StateRoutine> attached_obstacle_steps_ff;    // sub-step + 2
// Uses the same offset of 15 as liftable_obstacle_sub_steps, so equal sub-steps fall on equal
// entry numbers in both, though the tables are separate objects.
extern const DispatchTable<StateRoutine> stamped_obstacle_struck_steps; // sub-step + 15
extern const DispatchTable<StateRoutine> list_1_60_states;
extern const DispatchTable<StateRoutine> list_1_61_states;
extern const DispatchTable<StateRoutine> list_1_63_states;
extern const DispatchTable<StateRoutine> list_1_68_states;
extern const DispatchTable<StateRoutine> list_1_6a_states;
extern const DispatchTable<StateRoutine> list_1_6b_states;
extern const DispatchTable<StateRoutine> list_1_6e_states;
extern const DispatchTable<StateRoutine> list_1_6f_states;
extern const DispatchTable<StateRoutine> list_1_70_states;
extern const DispatchTable<StateRoutine> list_1_72_states;
extern const DispatchTable<StateRoutine> list_1_73_states;
extern const DispatchTable<StateRoutine> list_1_75_states;
extern const DispatchTable<StateRoutine> list_1_76_states;
extern const DispatchTable<StateRoutine> list_1_77_states;
extern const DispatchTable<StateRoutine> list_1_78_states;
extern const DispatchTable<StateRoutine> list_1_79_states;
extern const DispatchTable<StateRoutine> list_1_7a_states;
extern const DispatchTable<StateRoutine> list_1_7b_states;
extern const DispatchTable<StateRoutine> list_1_7c_states;
extern const DispatchTable<StateRoutine> list_1_7d_states;
// From here the tables are called steps, but their type is the same as that of the state tables,
// so the change of word gives no protection against passing the wrong kind.
extern const DispatchTable<StateRoutine> action_08_steps;
extern const DispatchTable<StateRoutine> action_09_steps;
extern const DispatchTable<StateRoutine> action_0a_steps;
extern const DispatchTable<StateRoutine> action_0b_steps;
extern const DispatchTable<StateRoutine> action_0c_steps;
extern const DispatchTable<StateRoutine> action_0d_steps;
extern const DispatchTable<StateRoutine> action_0e_steps;
extern const DispatchTable<StateRoutine> action_10_steps;
extern const DispatchTable<StateRoutine> action_1a_steps;
extern const DispatchTable<StateRoutine> action_1c_steps;
extern const DispatchTable<StateRoutine> action_1d_steps;
extern const DispatchTable<StateRoutine> action_1e_steps;
extern const DispatchTable<StateRoutine> action_1f_steps;
extern const DispatchTable<StateRoutine> action_20_steps;
extern const DispatchTable<StateRoutine> action_21_steps;
extern const DispatchTable<StateRoutine> action_22_steps;
extern const DispatchTable<StateRoutine> action_23_steps;
extern const DispatchTable<StateRoutine> action_24_steps;
extern const DispatchTable<StateRoutine> action_25_steps;
extern const DispatchTable<StateRoutine> action_26_steps;
extern const DispatchTable<StateRoutine> action_28_steps;
extern const DispatchTable<StateRoutine> action_29_steps;
extern const DispatchTable<StateRoutine> action_2a_steps;
extern const DispatchTable<StateRoutine> action_2b_steps;
extern const DispatchTable<StateRoutine> action_2c_steps;
extern const DispatchTable<StateRoutine> action_2d_steps;
extern const DispatchTable<StateRoutine> action_2e_steps;
extern const DispatchTable<StateRoutine> action_2f_steps;
extern const DispatchTable<StateRoutine> action_30_steps;
extern const DispatchTable<StateRoutine> action_31_steps;
extern const DispatchTable<StateRoutine> action_32_steps;
extern const DispatchTable<StateRoutine> action_34_steps;
extern const DispatchTable<StateRoutine> action_35_steps;
extern const DispatchTable<StateRoutine> action_36_steps;
extern const DispatchTable<StateRoutine> action_37_steps;
extern const DispatchTable<StateRoutine> action_38_steps;
extern const DispatchTable<StateRoutine> action_39_steps;
extern const DispatchTable<StateRoutine> action_3a_steps;
extern const DispatchTable<StateRoutine> action_3b_steps;
extern const DispatchTable<StateRoutine> action_3c_steps;
extern const DispatchTable<StateRoutine> action_3e_steps;

// The stage-event entries: the stage-event list (types 0 and 1) and the
// locked fight's states (type 4).
extern const DispatchTable<StateRoutine> stage_event_00_states;
extern const DispatchTable<StateRoutine> stage_event_01_states;
// The suffix goes from 01 to 04 because it follows the type number; it is not a position in a list
// of three.
extern const DispatchTable<StateRoutine> stage_event_04_states;
