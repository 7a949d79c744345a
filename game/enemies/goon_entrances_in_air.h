// The goons that enter through the air: the hat goon that jumps into the
// street, the goons that drop or float down under an umbrella, the goons
// that jump up from below the floor or ride up with the rising scroll, the
// goon that descends with a prop, and that prop (object list 1 type 0x0D).
#pragma once

#include <cstdint>

// The hat goon's jump-in (type 0x18).
void hat_goon_jump_in_init(uint16_t goon);
void hat_goon_jump_in_states(uint16_t goon);
void hat_goon_appear(uint16_t goon);
void hat_goon_jump(uint16_t goon);
void hat_goon_jump_forward(uint16_t goon);

// The drop (type 0x1E).
void dropping_goon_init(uint16_t goon);
void dropping_goon_states(uint16_t goon);
void dropping_goon_release(uint16_t goon);

// The umbrellas (types 0x08 and 0x6D).
void umbrella_goon_init(uint16_t goon);
void umbrella_goon_states(uint16_t goon);
void cemetery_umbrella_goon_init(uint16_t goon);
void cemetery_umbrella_goon_fall(uint16_t goon);

// From below (type 0x71).
void goon_from_below_init(uint16_t goon);
void goon_from_below_states(uint16_t goon);
void goon_from_below_land(uint16_t goon);

// The jump in on the rise (types 0x73 and 0x6E): placed, then (after the
// type's setup) started.
void jump_in_goon_place(uint16_t goon);
void jump_in_goon_start(uint16_t goon);
void jump_in_goon_states(uint16_t goon);
void jump_in_goon_rise(uint16_t goon);

// The descent with a prop (type 0x2B).
void descending_goon_init(uint16_t goon);
void descending_goon_states(uint16_t goon);
void descending_goon_descend(uint16_t goon);
void descending_goon_land(uint16_t goon);

// The prop: the object list 1 type 0x0D entry (the prop and its state
// byte), and its state 0.
void run_goon_prop(uint16_t prop, uint8_t state);
void goon_prop_init(uint16_t prop);
