// The edition's parts that are not built yet, at their least: the menus
// only start an ARCADE game on accept and give up a start that does not
// come; the intro ends at once by itself; no menu backdrop, character
// colours, shirt or WIDE sides; nothing of them is drawn.
#pragma once

#include <cstdint>

struct HostFrame;

// Menus.
void run_menus(int32_t presses, const int32_t controller_presses[4]);
void draw_menus(HostFrame* frame);
// Character colours (once per edition frame).
void update_character_colours();
// The intro and the menu backdrop.
bool run_edition_intro(int32_t presses);
bool intro_skipped();
void draw_intro_overlay(HostFrame* frame);
void run_menu_backdrop();
void reset_menu_backdrop();
// The shirt colours.
void apply_tobbo_shirt();
// WIDE.
void wide_update_object_sides();
void reset_wide();
void wide_fill_plain_sides(HostFrame* frame);
void wide_close_hud_frame(HostFrame* frame);
