// The window that asks for the ROM set: 640 x 448 logical pixels, the
// title, the guidance lines and the last failure's message, in the font of
// font.bmp; a file or folder dropped on it is built into the pack.
#include "runtime/host/host_romset_window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/assets/assets_build.h"
#include "runtime/host/font_bmp.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/assets/romset.h"

void (*rom_set_window_drawn)(SDL_Renderer* renderer, bool building) = nullptr;

namespace {

int show_message_box(const char* title, const char* text);

}  // namespace

int (*rom_set_message_box)(const char* title, const char* text) = show_message_box;

namespace {

const char* const building_line = "Taking the graphics and sounds out of the ROM set...";

bool breaks_after(char c) { return c == ' ' || c == '/' || c == '\\'; }

int char_width(const uint8_t widths[95], unsigned char c) { return widths[c - 32]; }

// Nobody can drop a file on a window of these drivers.
bool video_has_no_display()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

void present(SDL_Renderer* renderer, bool building)
{
    if (rom_set_window_drawn) rom_set_window_drawn(renderer, building);
    SDL_RenderPresent(renderer);
}

int show_message_box(const char* title, const char* text)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr);
}

// The window cannot be shown (`why`): what it would have asked for goes to
// the log and into a message box. The player who reads the box closes it
// as the window (rom_set_closed); when no box can be shown either, nobody
// was told on the screen, and the start ends as a failure.
RomSetAnswer window_not_shown(const char* title, const std::string& why, const char* message)
{
    std::string text = "The game takes its graphics and sounds from the arcade ROM set (quorbles.zip or .7z: the "
                       "standard set, 4 Players World), and there is none beside it; the window that asks for one "
                       "does not open: " +
                       why + ".";
    if (message[0]) text += std::string("\n\n") + message;
    log_printf("%s\n", text.c_str());
    if (rom_set_message_box(title, text.c_str()) == 0) return rom_set_closed;
    log_printf("No message box either: %s\n", SDL_GetError());
    return rom_set_not_shown;
}

}  // namespace

int window_text_width(const uint8_t widths[95], const char* text, size_t length, int scale)
{
    int width = 0;
    for (size_t i = 0; i < length && text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) continue;
        width += scale * (char_width(widths, c) + 2);
    }
    width -= 2 * scale;
    return width > 0 ? width : 0;
}

int wrap_window_message(const uint8_t widths[95], const char* text, size_t starts[4], size_t lengths[4])
{
    int lines = 0;
    size_t at = 0;
    const size_t total = std::strlen(text);
    while (lines < rom_set_window_message_lines && at < total) {
        const char* rest = text + at;
        const size_t left = total - at;
        const size_t longest = left < rom_set_window_line_max ? left : rom_set_window_line_max;
        size_t take = 0;
        size_t fits = 0;
        for (size_t length = longest; length > 0; --length) {
            if (window_text_width(widths, rest, length, 1) > rom_set_window_text_width_max) continue;
            if (fits == 0) fits = length;
            if (length == left || breaks_after(rest[length - 1])) {
                take = length;
                break;
            }
        }
        if (take == 0) take = fits;
        if (take == 0) take = 1;  // one character wider than a line: shown alone
        starts[lines] = at;
        lengths[lines] = take;
        ++lines;
        at += take;
    }
    return lines;
}

std::string load_window_font(SDL_Renderer* renderer, const char* folder, WindowFont* font)
{
    font->texture = nullptr;
    const std::string path = std::string(folder) + "font.bmp";
    size_t length = 0;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    uint8_t* bytes = read_file_bytes(path.c_str(), &length, picture_file_max, &problem, &failure);
    if (!bytes)
        return failure.kind != file_failure_none ? file_cannot_be_read(path, failure)
                                                 : file_cannot_be_read(path, "the file is empty");
    static FontBlock block;
    const char* error = read_font_bmp(bytes, length, &block);
    SDL_Surface* surface = error ? nullptr : SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, int(length)), 1);
    std::free(bytes);
    if (!surface) return file_cannot_be_read(path, error ? error : SDL_GetError());
    for (int code = 32; code <= 126; ++code) font->widths[code - 32] = uint8_t(font_char_width(block, code));
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
    font->texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!font->texture) return std::string("The window's font cannot be made: ") + SDL_GetError();
    return std::string();
}

void draw_window_text(SDL_Renderer* renderer, const WindowFont* font, const char* text, size_t length, int y,
                      int scale, uint8_t red, uint8_t green, uint8_t blue)
{
    int x = (rom_set_window_width - window_text_width(font->widths, text, length, scale)) / 2;
    SDL_SetTextureColorMod(font->texture, red, green, blue);
    for (size_t i = 0; i < length && text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) continue;
        const int width = char_width(font->widths, c);
        if (c != ' ') {
            const SDL_Rect source = {((c - 32) & 15) * 16, ((c - 32) >> 4) * 16, width > 0 ? width : 1, 16};
            const SDL_Rect target = {x, y, source.w * scale, 16 * scale};
            SDL_RenderCopy(renderer, font->texture, &source, &target);
        }
        x += scale * (width + 2);
    }
}

void draw_wrapped_message(SDL_Renderer* renderer, const WindowFont* font, const char* text, int y)
{
    size_t starts[4];
    size_t lengths[4];
    const int lines = wrap_window_message(font->widths, text, starts, lengths);
    for (int i = 0; i < lines; ++i)
        draw_window_text(renderer, font, text + starts[i], lengths[i], y + 20 * i, 1, 255, 110, 90);
}

void draw_rom_set_window(SDL_Renderer* renderer, const WindowFont* font, const char* title, bool building,
                         const char* message)
{
    SDL_SetRenderDrawColor(renderer, 30, 64, 120, 255);
    SDL_RenderClear(renderer);
    const size_t title_length = std::strlen(title);
    const bool large = window_text_width(font->widths, title, title_length, 3) <= rom_set_window_text_width_max;
    draw_window_text(renderer, font, title, title_length, 100, large ? 3 : 2, 255, 217, 15);
    const int up = large ? 0 : 16;
    auto line = [&](const char* text, int y, int scale) {
        draw_window_text(renderer, font, text, std::strlen(text), y - up, scale, 255, 255, 255);
    };
    if (building) {
        line(building_line, 180, 1);
        return;
    }
    line("Drop the arcade ROM set here", 180, 2);
    line("quorbles.zip or .7z: the standard set, 4 Players World (set 1)", 220, 1);
    line("The game takes its graphics and sounds from it, once.", 244, 1);
    line("Or put it beside the game, and start the game again.", 268, 1);
    if (message && message[0]) draw_wrapped_message(renderer, font, message, 308 - up);
}

RomSetAnswer ask_for_rom_set(const char* title, const char* program_folder, const char* pack_path,
                             const char* last_error, const char* game)
{
    static char message[rom_set_message_max];
    message[0] = 0;
    if (find_rom_set(game, program_folder, pack_path, message, sizeof message)) return rom_set_built;
    if (last_error && last_error[0] && !message[0])
        std::snprintf(message, sizeof message, "quorbles.assets: %s", last_error);
    log_printf("The window asks for the ROM set (quorbles.zip, quorbles.7z, or the folder rom, beside the game or "
               "dropped on it)%s%s\n",
               message[0] ? ". " : "", message);

    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return window_not_shown(title, std::string("The window cannot be opened: ") + SDL_GetError(), message);
    if (video_has_no_display()) return rom_set_not_asked;

    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          rom_set_window_width, rom_set_window_height, 0);
    SDL_Renderer* renderer = nullptr;
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    WindowFont font = {};
    std::string why_not;
    if (renderer) {
        SDL_RenderSetLogicalSize(renderer, rom_set_window_width, rom_set_window_height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        why_not = load_window_font(renderer, program_folder, &font);
    } else {
        why_not = std::string("The window cannot be opened: ") + SDL_GetError();
    }
    if (!why_not.empty()) {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        return window_not_shown(title, why_not, message);
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    draw_rom_set_window(renderer, &font, title, false, message);
    present(renderer, false);

    bool built = false;
    SDL_Event event;
    while (!built && SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_DROPFILE) {
            draw_rom_set_window(renderer, &font, title, true, nullptr);
            present(renderer, true);
            built = event.drop.file && build_assets_from_rom_set(event.drop.file, pack_path, message, sizeof message);
            SDL_free(event.drop.file);
            if (!built) {
                draw_rom_set_window(renderer, &font, title, false, message);
                present(renderer, false);
            }
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            draw_rom_set_window(renderer, &font, title, false, message);
            present(renderer, false);
        }
    }
    SDL_DestroyTexture(font.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return built ? rom_set_built : rom_set_closed;
}
