// The edition's parts that are not built yet, at their least: the intro
// ends at once by itself; no menu backdrop (the menus draw over the board's
// picture at once); nothing of them is drawn.
#pragma once

#include <cstdint>

struct HostFrame;

// The intro and the menu backdrop.
bool run_edition_intro(int32_t presses);
bool intro_skipped();
void draw_intro_overlay(HostFrame* frame);
void run_menu_backdrop();
void reset_menu_backdrop();
bool menu_backdrop_ready();
