// The edition's two small scenes made of the game's own graphics while the
// game sits in its attract mode: the intro at start-up, in which four
// figures walk across the title picture and draw a black curtain off it,
// and the backdrop behind the menus (the second title layer, one figure and
// the menu music). Both drive the board only through the game's common
// routines, palette and sound requests and object records in the enemy
// area, which the game's own frame processing moves and draws.
#pragma once

#include <cstdint>

struct HostFrame;
struct StateSerializer;

// The intro's and the backdrop's state, saved in the section "console".
struct IntroScenes {
    int32_t intro_frames;           // frames since the intro began
    int32_t intro_phase;            // 0 title set-up, 1 walk, 2 hold, 3 fade out, 4 done
    int32_t intro_phase_frames;
    int32_t curtain_x;              // left edge of the black curtain, the figures' raw x
    int32_t intro_fade;             // 0-256: below 256 the picture is darkened by fade / 256
    uint8_t intro_skipped;          // cut short by a press
    uint8_t pad_15[3];
    int32_t backdrop_state;         // 0 not set up, 1 waiting for the layer clear, 2 ready
    int32_t backdrop_music_timer;   // -1: the music has not been asked for yet
};
static_assert(sizeof(IntroScenes) == 32);

constexpr int32_t intro_phase_done = 4;
constexpr int32_t backdrop_ready = 2;

extern IntroScenes intro_scenes;
// The state as the program starts with it: all zero but the music timer -1.
IntroScenes intro_scenes_at_start();

// Once per attract frame on the presentation page; true while the intro
// runs.
bool run_edition_intro(int32_t presses);
// True when accept or start cut the intro short.
bool intro_skipped();
// The presentation page's overlay: black before the title shows, then the
// curtain and the fade.
void draw_intro_overlay(HostFrame* frame);
// The four figures in the first four enemy records.
void place_intro_actors();

// Once per attract frame on every page but starting.
void run_menu_backdrop();
bool menu_backdrop_ready();
// The backdrop is set up again and the music asked for anew.
void reset_menu_backdrop();

// The intro's and the backdrop's fields of the section "console", after
// the flow's own; a read refuses phases and states the scenes never make.
void write_intro_state(StateSerializer* serializer);
