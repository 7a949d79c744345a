// The window that asks for the ROM set when the program has no assets: it
// shows what is wanted and takes a set dropped on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/assets/assets_find.h"

struct SDL_Renderer;
struct SDL_Texture;

constexpr int rom_set_window_width = 640;
constexpr int rom_set_window_height = 448;
constexpr int rom_set_window_text_width_max = 592;
constexpr int rom_set_window_message_lines = 4;
constexpr size_t rom_set_window_line_max = 254;

// The search's asker (assets_find.h): the candidates first, then the
// window, until a set dropped on it builds the pack or the window is closed.
// With SDL's "dummy" or "offscreen" video the window is not waited on. When
// the window cannot be shown (no window, renderer or font), what it would
// ask for goes to the log and into a message box (rom_set_message_box):
// rom_set_closed once the box is closed, rom_set_not_shown when no box can
// be shown either.
RomSetAnswer ask_for_rom_set(const char* title, const char* program_folder, const char* pack_path,
                             const char* last_error, const char* game);

// The font's character widths (95, from space to tilde).
struct WindowFont {
    SDL_Texture* texture;
    uint8_t widths[95];
};

// Loads FOLDER + "font.bmp" into a texture (black transparent) and the
// widths; none (empty), or why not: "PATH cannot be read: REASON", or the
// texture's failure.
std::string load_window_font(SDL_Renderer* renderer, const char* folder, WindowFont* font);

// The width of a text at a scale: the sum of scale x (character width + 2)
// over its characters 32-126, less 2 x scale; 0 when not positive. Only the
// first length characters are measured.
int window_text_width(const uint8_t widths[95], const char* text, size_t length, int scale);

// Splits a message into at most four lines (start and length of each):
// each the longest start of what is left, at most 254 characters, no wider
// than 592 pixels at scale 1, ending at the end of the text or just after a
// space, '/' or '\'; when there is none, the longest start that fits.
int wrap_window_message(const uint8_t widths[95], const char* text, size_t starts[4], size_t lengths[4]);

void draw_window_text(SDL_Renderer* renderer, const WindowFont* font, const char* text, size_t length, int y,
                      int scale, uint8_t red, uint8_t green, uint8_t blue);
void draw_wrapped_message(SDL_Renderer* renderer, const WindowFont* font, const char* text, int y);
// Draws the whole window (without presenting it).
void draw_rom_set_window(SDL_Renderer* renderer, const WindowFont* font, const char* title, bool building,
                         const char* message);

// Shows a message box with no parent window: 0 when it was shown (and
// closed), negative when it could not be. SDL's simple message box; a test
// may put its own in place.
extern int (*rom_set_message_box)(const char* title, const char* text);

// Test hook: when set, called after each drawing of the window, before it
// is presented (building: the "Taking ..." picture).
extern void (*rom_set_window_drawn)(SDL_Renderer* renderer, bool building);
