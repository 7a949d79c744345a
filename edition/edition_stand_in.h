// The edition's parts that are not built yet, at their least: the menus
// only start an ARCADE game on accept and give up a start that does not
// come; the intro ends at once by itself; no menu backdrop; nothing of
// them is drawn.
#pragma once

#include <cstdint>

struct HostFrame;

// Menus.
void run_menus(int32_t presses, const int32_t controller_presses[4]);
void draw_menus(HostFrame* frame);
// The intro and the menu backdrop.
bool run_edition_intro(int32_t presses);
bool intro_skipped();
void draw_intro_overlay(HostFrame* frame);
void run_menu_backdrop();
void reset_menu_backdrop();
