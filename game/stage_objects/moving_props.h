// Scenery and props that move by themselves:
//   list-1 0x16        the rising scenery: rises out of the stage when the
//                      camera reaches its mark, holding the camera;
//   list-1 0x25, 0x68  the looping prop: crosses the screen over and over
//                      (0x68 leaves once the camera is far enough);
//   child 0x02         the thrown piece: flies out from its thrower and back;
//   list-1 0x39        the descending prop: comes down, can be hit for a
//                      while and goes up again;
//   list-1 0x3A        the hanging piece: changes its picture once its
//                      parent reaches a state.
#pragma once

#include <cstdint>

namespace moving_prop {

constexpr uint16_t camera_mark = 0x3E;     // word, rising scenery
constexpr uint16_t attached = 0x31;        // thrown piece: nonzero while its thrower owns it
constexpr uint16_t frames = 0x3C;          // hanging piece: frames before its second picture
constexpr uint16_t awaited_state = 0x3D;   // hanging piece: the parent state it waits for

}  // namespace moving_prop

void rising_scenery_start(uint16_t object);
void rising_scenery_wait(uint16_t object);
void rising_scenery_rise(uint16_t object);

void list_1_68_start(uint16_t object);
void list_1_25_wrap(uint16_t object);
void list_1_68_wrap_until(uint16_t object);
void list_1_68_despawn(uint16_t object);

void child_02_throw(uint16_t object);
void child_02_turn(uint16_t object);
void child_02_wait_parent(uint16_t object);
void child_02_sub_steps(uint16_t object);
void child_02_settle(uint16_t object);
void child_02_detach(uint16_t object);
void child_02_follow_floor(uint16_t object);

void list_1_39_start(uint16_t object);
void list_1_39_appear(uint16_t object);
void list_1_39_stop(uint16_t object);
void list_1_39_descend(uint16_t object);
void list_1_39_expose(uint16_t object);
void list_1_39_withdraw(uint16_t object);

void list_1_3a_start(uint16_t object);
void list_1_3a_wait_parent(uint16_t object);
void list_1_3a_count(uint16_t object);
