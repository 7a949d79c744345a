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
constexpr size_t rom_set_window_line_max = 254;
// The message's lines: 16 pixels high, 20 apart.
constexpr int rom_set_window_line_step = 20;

// The search's asker (assets_find.h): the candidates first, then the
// window, until a set dropped on it builds the pack or the window is closed.
// With SDL's "dummy" or "offscreen" video the window is not waited on. When
// the window cannot be shown (no window, renderer or font), what it would
// ask for goes to the log and into a message box (rom_set_message_box):
// rom_set_closed once the box is closed, rom_set_not_shown when no box can
// be shown either.
RomSetAnswer ask_for_rom_set(const char* title, const char* program_folder, const char* pack_path,
                             const char* last_message, const char* game);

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

// Splits a message into at most max_lines lines (start and length of each,
// into arrays of max_lines): each the longest start of what is left, at
// most 254 characters, no wider than 592 pixels at scale 1, ending at the
// end of the text or just after a space, '/' or '\'; when there is none,
// the longest start that fits. The count of lines.
int wrap_window_message(const uint8_t widths[95], const char* text, int max_lines, size_t starts[], size_t lengths[]);

// The message as the window shows it in max_lines lines: whole when it
// wraps into them; else its longest path (a run without spaces that holds
// a '/' or '\') shortened from its middle, "..." standing for what is left
// out, by as little as makes the whole fit, and the next longest when even
// "..." alone is too long; a message that still does not fit is shortened
// from its own middle. The path's start and its file's name stay.
std::string fit_window_message(const uint8_t widths[95], const std::string& message, int max_lines);

// The lines a message has from y down to the window's bottom.
int window_message_lines(int y);

// True when the message says that what the game takes from the ROM set
// cannot be kept where the game stands (format_not_kept_message's and
// format_pack_not_kept_message's, assets_build.h): the set is there, so
// the window asks for no other.
bool rom_set_cannot_be_kept(const char* message);

// True when the message says that the pack beside the game cannot be read
// (assets_pack_unread's, assets_build.h): it is kept, and the window asks
// for no set to replace it.
bool rom_set_pack_unread(const char* message);

void draw_window_text(SDL_Renderer* renderer, const WindowFont* font, const char* text, size_t length, int y,
                      int scale, uint8_t red, uint8_t green, uint8_t blue);
// The message from y to the window's bottom (fit_window_message), each
// line centred.
void draw_wrapped_message(SDL_Renderer* renderer, const WindowFont* font, const char* text, int y);
// Draws the whole window (without presenting it): the title, then while
// building one line; else the guidance lines (drop the set here, or put it
// beside the game) and the message below them, or, when the set cannot be
// kept or the pack beside the game cannot be read, a heading and a line
// that say so and the message below them.
void draw_rom_set_window(SDL_Renderer* renderer, const WindowFont* font, const char* title, bool building,
                         const char* message);

// Shows a message box with no parent window: 0 when it was shown (and
// closed), negative when it could not be. SDL's simple message box; a test
// may put its own in place.
extern int (*rom_set_message_box)(const char* title, const char* text);

// Test hook: when set, called after each drawing of the window, before it
// is presented (building: the "Taking ..." picture).
extern void (*rom_set_window_drawn)(SDL_Renderer* renderer, bool building);
