// The edition's parts that are not built yet, at their least: the menus
// only start an ARCADE game on accept and give up a start that does not
// come; no character colours or shirt; nothing of them is drawn.
#pragma once

#include <cstdint>

struct HostFrame;

// Menus.
void run_menus(int32_t presses, const int32_t controller_presses[4]);
void draw_menus(HostFrame* frame);
// Character colours (once per edition frame).
void update_character_colours();
// The shirt colours.
void apply_tobbo_shirt();
