// The goons of bank 0x14: the entry of each of the 34 goon types (its
// six-state table, then the end of its frame and the off-screen release),
// their setups, the goons that fight at once, and the entrance steps that
// the goons' step programs share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/objects/game_object.h"
#include "game/objects/type_dispatch.h"

// A goon's own bytes besides the engine's.
namespace goon_entrance {

constexpr uint16_t repeat = 0x3C;            // entrance wait counts
constexpr uint16_t hold_bits = object::spawn_cleared;   // type 0x06: bit 0 keeps its first pose, bit 7 not hittable
constexpr uint16_t x_mark = 0x3E;            // word: the entrance waits until x is below it
constexpr uint16_t angle_speed = 0x3E;       // word (type 0x1D): angle in the high byte, speed in the low
constexpr uint16_t direction_bit = 0x3A;     // type 0x15: bit 7, the way it walks in
constexpr uint16_t prop = object::parent;    // word (type 0x2B): its prop; the prop's parent is the goon
constexpr uint16_t cell_ahead = object::cell_under;     // types 0x6E and 0x73: the cell byte ahead
constexpr uint16_t floor_cell = object::cell_ahead;     // types 0x26: the cell byte it reached
constexpr uint16_t waiting_mark = 0x57;      // not 0 while it waits hidden (left out of the enemy count)

// The small moves every entrance step is made of.
inline void next_step(uint16_t goon) { ++field_byte(goon, object::step); }
inline void next_state(uint16_t goon) { ++field_byte(goon, object::state); }
inline void pose(uint16_t goon, uint8_t animation) { field_byte(goon, object::animation) = animation; }
inline void status(uint16_t goon, uint8_t flags) { field_byte(goon, object::flags) = flags; }

// Counts the timer (or the repeat) down: whether it was 1.
inline bool timer_ends(uint16_t goon) { return --field_byte(goon, object::timer) == 0; }
inline bool repeat_ends(uint16_t goon) { return --field_byte(goon, repeat) == 0; }

inline bool animation_ended(uint16_t goon) { return (field_byte(goon, object::animation_flags) & 0x01) != 0; }
inline bool at_animation_mark(uint16_t goon) { return (field_byte(goon, object::animation_flags) & 0x02) != 0; }

// The facing's layer bits 4-5 := those of `bits`.
inline void set_layer_bits(uint16_t goon, uint8_t bits)
{
    uint8_t& facing = field_byte(goon, object::facing);
    facing = static_cast<uint8_t>((facing & 0xCF) | (bits & 0x30));
}

// Height of a floor cell byte in pixels.
inline uint8_t cell_height(uint8_t cell) { return static_cast<uint8_t>((cell & 0x0F) * 8); }

// The floor cell under the goon, and whether it is a wall.
struct FloorCell {
    uint8_t byte;
    bool wall;
};

inline FloorCell floor_cell_of(RoutineResult found)
{
    uint8_t byte = static_cast<uint8_t>(found.value >> 8);
    return {byte, (byte & 0x80) != 0};
}

inline FloorCell cell_under_goon(uint16_t goon) { return floor_cell_of(vec_floor_cell_at_offset(goon, 0)); }

// `speed`, negated when `negate`.
inline uint16_t negated_when(bool negate, uint16_t speed)
{
    return negate ? static_cast<uint16_t>(-speed) : speed;
}

inline bool heading_left(uint16_t goon)
{
    return static_cast<uint8_t>(field_byte(goon, object::heading) - 0x40) < 0x80;
}

// aim_at_object on the result of target_nearest_player.
inline void aim_at_nearest_player(uint16_t goon) { vec_aim_at_object(goon, vec_target_nearest_player(goon)); }

// The variant as the word tables read through their pointers take it: bits
// 0-6 as a signed number.
inline int32_t variant_index(uint16_t goon) { return signed_state_index(field_byte(goon, object::variant)); }

// The entry of a table read at its CPU address: base + size x variant, the
// product taken in a signed byte; a reversed copy of its `size` bytes
// (record_byte / record_word read it).
inline const uint8_t* variant_record(uint16_t goon, uint16_t base, uint8_t size)
{
    auto product = static_cast<int8_t>(static_cast<uint8_t>(size * field_byte(goon, object::variant)));
    return data_record_at(static_cast<uint16_t>(base + product), size);
}

// A step program from step 0; a step outside it runs nothing.
template <size_t count>
constexpr DispatchTable<StateRoutine> step_program(const char* name, const StateRoutine (&entries)[count])
{
    return {name, entries, 0, static_cast<int32_t>(count), dispatch_outside_does_nothing};
}

// Runs the step routine the step byte selects (bit 7 ignored, signed); a
// step outside the program runs nothing.
inline void run_goon_step(const DispatchTable<StateRoutine>& program, uint16_t goon)
{
    run_selected_state(program, goon, field_byte(goon, object::step));
}

}  // namespace goon_entrance

// The goon setups: an ObjectSetup of bank 0x14, then the fields each gives
// (faces left, class 1, aimed at the nearest player, retarget counter 16,
// behaviour word; a and a2 set no behaviour of their own but a2's).
void goon_setup_a(uint16_t goon);
void goon_setup_a2(uint16_t goon);
void goon_setup_b(uint16_t goon);
void goon_setup_c(uint16_t goon);
void goon_setup_d(uint16_t goon);
void goon_3b_init(uint16_t goon);
void goon_03_init(uint16_t goon);
void goon_0c_init(uint16_t goon);
void goon_67_init(uint16_t goon);
void goon_6b_init(uint16_t goon);

// facing := (facing AND 0xF6) OR 0x86.
void set_goon_sprite_bits(uint16_t goon);

// Vitality 1 when the variant is not 0.
void goon_weak_if_variant(uint16_t goon);

// The entrance steps that several step programs share.
void goon_step_wait_for_mark(uint16_t goon);
void goon_step_reach_floor(uint16_t goon);
void goon_step_stop_x_after_timer(uint16_t goon);
void goon_step_stop_after_timer(uint16_t goon);
void goon_step_land_then_approach(uint16_t goon);
void goon_step_stop_y_then_land(uint16_t goon);
void goon_step_end_when_animated(uint16_t goon);
void entrance_goon_walk_up(uint16_t goon);

// On an open cell under it: its layer bits and the ground's low byte from
// the cell.
void goon_follow_floor(uint16_t goon);

// The type entries (the goon and its state byte).
void run_goon_type_01(uint16_t goon, uint8_t state);
void run_goon_type_03(uint16_t goon, uint8_t state);
void run_goon_type_06(uint16_t goon, uint8_t state);
void run_goon_type_08(uint16_t goon, uint8_t state);
void run_goon_type_0a(uint16_t goon, uint8_t state);
void run_goon_type_0c(uint16_t goon, uint8_t state);
void run_goon_type_0d(uint16_t goon, uint8_t state);
void run_goon_type_15(uint16_t goon, uint8_t state);
void run_goon_type_16(uint16_t goon, uint8_t state);
void run_goon_type_17(uint16_t goon, uint8_t state);
void run_goon_type_18(uint16_t goon, uint8_t state);
void run_goon_type_1b(uint16_t goon, uint8_t state);
void run_goon_type_1c(uint16_t goon, uint8_t state);
void run_goon_type_1d(uint16_t goon, uint8_t state);
void run_goon_type_1e(uint16_t goon, uint8_t state);
void run_goon_type_25(uint16_t goon, uint8_t state);
void run_goon_type_26(uint16_t goon, uint8_t state);
void run_goon_type_27(uint16_t goon, uint8_t state);
void run_goon_type_29(uint16_t goon, uint8_t state);
void run_goon_type_2a(uint16_t goon, uint8_t state);
void run_goon_type_2b(uint16_t goon, uint8_t state);
void run_goon_type_2e(uint16_t goon, uint8_t state);
void run_goon_type_34(uint16_t goon, uint8_t state);
void run_goon_type_39(uint16_t goon, uint8_t state);
void run_goon_type_3b(uint16_t goon, uint8_t state);
void run_goon_type_3c(uint16_t goon, uint8_t state);
void run_goon_type_3f(uint16_t goon, uint8_t state);
void run_goon_type_67(uint16_t goon, uint8_t state);
void run_goon_type_6b(uint16_t goon, uint8_t state);
void run_goon_type_6d(uint16_t goon, uint8_t state);
void run_goon_type_6e(uint16_t goon, uint8_t state);
void run_goon_type_71(uint16_t goon, uint8_t state);
void run_goon_type_73(uint16_t goon, uint8_t state);
void run_goon_type_74(uint16_t goon, uint8_t state);
