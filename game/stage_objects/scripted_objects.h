// Objects that a small byte script moves (child type 0x2A, enemy type 0x68,
// object list 1 type 0x69; scripts in ROM bank 0x1E), and the scene's
// special object with its companion at fixed world positions (object list 1
// type 0x6D, child type 0x1F), which the scene's script switches between
// two looks.
#pragma once

#include <cstdint>

namespace scripted {

constexpr uint16_t next_opcode = 0x32;     // word: bank-0x1E address of the next opcode byte
constexpr uint16_t frames_left = 0x34;
constexpr uint16_t x_acceleration = 0x36;  // words, signed 8.8
constexpr uint16_t y_acceleration = 0x38;
constexpr uint16_t z_acceleration = 0x3A;
constexpr uint16_t landing_height = 0x3C;  // bit 7 set: no landing wait
constexpr uint16_t automatic_bits = 0x3D;  // ORed into the flags; nonzero: the zoom steps
constexpr uint16_t zoom_step = 0x3E;
constexpr uint16_t x_mark = 0x42;          // word; 0: no x wait

}  // namespace scripted

namespace scene_special {

constexpr uint16_t companion = 0x28;       // word
constexpr uint16_t look = 0x2A;            // written by the scene's script: nonzero = second look

}  // namespace scene_special

// The per-frame routine of the three scripted types.
void scripted_object_update(uint16_t object, uint8_t state);

void scripted_object_op_set_flags(uint16_t object, uint16_t operands);
void scripted_object_op_wait_frames(uint16_t object, uint16_t operands);
void scripted_object_op_set_kind_pose(uint16_t object, uint16_t operands);
void scripted_object_op_set_pose(uint16_t object, uint16_t operands);
void scripted_object_op_set_position(uint16_t object, uint16_t operands);
void scripted_object_op_set_speeds(uint16_t object, uint16_t operands);
void scripted_object_op_set_accelerations(uint16_t object, uint16_t operands);
void scripted_object_op_toggle_status_08(uint16_t object, uint16_t operands);
void scripted_object_op_set_shadow(uint16_t object, uint16_t operands);
void scripted_object_op_wait_landing(uint16_t object, uint16_t operands);
void scripted_object_op_sound(uint16_t object, uint16_t operands);
void scripted_object_op_set_zoom(uint16_t object, uint16_t operands);
void scripted_object_op_set_zoom_step(uint16_t object, uint16_t operands);
void scripted_object_op_stop(uint16_t object, uint16_t operands);
void scripted_object_op_wait_x(uint16_t object, uint16_t operands);

void scene_special_object_update(uint16_t object, uint8_t state);
void scene_special_object_child_update(uint16_t object, uint8_t state);
void scene_special_object_init(uint16_t object);
void scene_special_object_init_child(uint16_t object);
void scene_special_object_show(uint16_t object);
void scene_special_object_hide(uint16_t object);
