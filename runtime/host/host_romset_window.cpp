// The window that asks for the ROM set: 640 x 448 logical pixels, the
// title, the guidance lines and the last failure's message, in the font of
// font.bmp; a file or folder dropped on it is built into the pack.
#include "runtime/host/host_romset_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/host_startup_sdl.h"
#include "runtime/host/install_files.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/assets/romset.h"

// ask_for_rom_set first looks for a set already in place, and only then opens a window, draws a
// page and waits for a drop until a pack is built or the window closes. The message of the last
// failure steers the page: its ending decides between asking for a set and explaining why the
// assets cannot be kept or read. Messages are shortened by fit_window_message until
// wrap_window_message can lay them out whole in the lines left. When the window or its font fails,
// the same news goes to the log and a message box. The two function pointers let other code watch
// the drawn pages and replace the box.
void (*rom_set_window_drawn)(SDL_Renderer* renderer, bool building) = nullptr;

namespace {

int show_message_box(const char* title, const char* text);

}  // namespace

// Starts as SDL's box, declared above because its body comes later. A replacement must return 0
// when the box was shown, as window_not_shown takes anything else for a failure.
int (*rom_set_message_box)(const char* title, const char* text) = show_message_box;

namespace {

const char* const building_line = "Taking the graphics and sounds out of the ROM set...";
// The page of a set that cannot be kept where the game stands.
const char* const not_kept_heading = "The game cannot keep its assets";
const char* const not_kept_line = "It has the ROM set, but cannot write what it takes from it here:";
// The page of a pack beside the game that it cannot read.
const char* const unread_pack_heading = "The game cannot read its assets pack";
const char* const unread_pack_line = "It keeps the pack as it is, and writes no new one over it:";

// A line may end after a space or a path separator; the character stays on the line it ends.
bool breaks_after(char c) { return c == ' ' || c == '/' || c == '\\'; }

// The table covers codes 32 to 126 only, so callers must sort out other characters first.
int char_width(const uint8_t widths[95], unsigned char c) { return widths[c - 32]; }

void present(SDL_Renderer* renderer, bool building)
{
    // The hook runs before the present, while the renderer still holds the finished picture; after
    // it the contents are no longer defined.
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
    std::string text;
    if (rom_set_cannot_be_kept(message))
        text = "The game has its arcade ROM set, but cannot keep the graphics and sounds it takes from it; the "
               "window that says so does not open: " +
               why + ".";
    else if (rom_set_pack_unread(message))
        text = "The game cannot read the assets pack beside it, and keeps it as it is; the window that says so "
               "does not open: " +
               why + ".";
    else
        text = "The game takes its graphics and sounds from the arcade ROM set (quorbles.zip or .7z: the standard "
               "set, 4 Players World), and there is none beside it; the window that asks for one does not open: " +
               why + ".";
    if (message[0]) text += std::string("\n\n") + message;
    log_printf("%s\n", text.c_str());
    if (rom_set_message_box(title, text.c_str()) == 0) return rom_set_closed;
    log_printf("No message box either: %s\n", SDL_GetError());
    return rom_set_not_shown;
}

}  // namespace

// Each printable character advances by its width plus a gap of 2, and the gap after the last one
// is taken off. Widths 6 and 8 at scale 1 give 8 + 10 - 2 = 16. Other characters count for
// nothing, and an empty text gives 0 instead of a negative width.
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

// Fills starts and lengths, which need room for max_lines entries, and returns the lines used.
// Text beyond max_lines is left out without a sign; wraps_whole is how callers find out.
int wrap_window_message(const uint8_t widths[95], const char* text, int max_lines, size_t starts[], size_t lengths[])
{
    int lines = 0;
    size_t at = 0;
    const size_t total = std::strlen(text);
    while (lines < max_lines && at < total) {
        const char* rest = text + at;
        const size_t left = total - at;
        const size_t longest = left < rom_set_window_line_max ? left : rom_set_window_line_max;
        // The widths of the starts grow with their lengths: the longest
        // start that fits ends the scan.
        size_t take = 0;
        // `fits` is the longest start that fits and `take` the longest that also ends at a break
        // or at the text's end. If "ab c" fits but "ab cd" does not, take is 3, and the next line
        // begins with "cd".
        size_t fits = 0;
        int advance = 0;
        for (size_t length = 1; length <= longest; ++length) {
            const unsigned char c = static_cast<unsigned char>(rest[length - 1]);
            if (c >= 32 && c <= 126) advance += char_width(widths, c) + 2;
            if (advance - 2 > rom_set_window_text_width_max) break;
            fits = length;
            if (length == left || breaks_after(rest[length - 1])) take = length;
        }
        // A word wider than a line has no break to use and is cut where the room ends.
        if (take == 0) take = fits;
        if (take == 0) take = 1;  // one character wider than a line: shown alone
        starts[lines] = at;
        lengths[lines] = take;
        ++lines;
        at += take;
    }
    return lines;
}

namespace {

// The text is whole when the last line ends where the text ends. No lines at all also count as
// whole, which covers an empty text.
bool wraps_whole(const uint8_t widths[95], const std::string& text, int max_lines)
{
    std::vector<size_t> starts(static_cast<size_t>(max_lines)), lengths(static_cast<size_t>(max_lines));
    const int lines = wrap_window_message(widths, text.c_str(), max_lines, starts.data(), lengths.data());
    return lines == 0 || starts[size_t(lines - 1)] + lengths[size_t(lines - 1)] == text.size();
}

// The text with its piece [from, from + length) cut to `keep` characters:
// the first half of them, "...", the rest from the piece's end.
std::string cut_middle(const std::string& text, size_t from, size_t length, size_t keep)
{
    // An odd character goes to the tail: "abcdefgh" cut to 5 keeps 2 and 3 and becomes "ab...fgh".
    // keep must not exceed length; 0 leaves just the dots.
    const size_t head = keep / 2;
    const size_t tail = keep - head;
    return text.substr(0, from + head) + "..." + text.substr(from + length - tail);
}

// The piece cut by as little as makes the text fit (the most characters
// kept that fit, found by halving); false when even "..." alone does not.
bool fit_by_cutting(const uint8_t widths[95], std::string* text, size_t from, size_t length, int max_lines)
{
    if (!wraps_whole(widths, cut_middle(*text, from, length, 0), max_lines)) return false;
    size_t fits = 0;
    size_t too_many = length;
    // `fits` is a count known to fit, `too_many` one taken as too long; the full length qualifies
    // because the dots make the text longer still. From 0 and 10, with 6 as the most that fits, it
    // tries 5, 7 and 6, then stops at 6 and 7.
    while (too_many - fits > 1) {
        const size_t keep = fits + (too_many - fits) / 2;
        if (wraps_whole(widths, cut_middle(*text, from, length, keep), max_lines))
            fits = keep;
        else
            too_many = keep;
    }
    *text = cut_middle(*text, from, length, fits);
    return true;
}

// The runs without spaces that hold a '/' or '\', longest first.
struct Run {
    size_t from, length;
};
std::vector<Run> path_runs(const std::string& text)
{
    std::vector<Run> runs;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // The last run has no space after it; the minimum turns the search's "not found" into the
        // end of the text.
        const size_t end = std::min(text.find(' ', at), text.size());
        if (text.find_first_of("/\\", at) < end) runs.push_back({at, end - at});
        at = end;
    }
    // The sort is stable, so runs of equal length stay in text order.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.length > b.length; });
    return runs;
}

}  // namespace

// Returns the message unchanged if it fits. Otherwise paths are shortened first, which leaves the
// words around them readable, and the middle of the whole message is cut only when that is not
// enough.
std::string fit_window_message(const uint8_t widths[95], const std::string& message, int max_lines)
{
    if (wraps_whole(widths, message, max_lines)) return message;
    // Each path in turn, from the longest; one that is cut to "..." moves
    // the paths after it.
    std::string text = message;
    std::vector<Run> runs = path_runs(message);
    for (const Run& run : runs) {
        // A run of 3 characters or fewer would gain nothing from being replaced by the dots.
        if (run.length <= 3) continue;
        if (fit_by_cutting(widths, &text, run.from, run.length, max_lines)) return text;
        // Even without this path the text is too long, so it stays as "..." while the next one is
        // tried.
        text = cut_middle(text, run.from, run.length, 0);
        for (Run& later : runs)
            if (later.from > run.from) later.from -= run.length - 3;
    }
    // The last resort starts from the original message, not from the text with its paths already
    // cut away.
    std::string whole = message;
    if (fit_by_cutting(widths, &whole, 0, whole.size(), max_lines)) return whole;
    return "...";
}

// The first line needs only the height of a cell, and each further one a full step. With a height
// of 448, a cell of 16 and a step of 24, y = 308 leaves 124, which gives 5 + 1 = 6 lines. Negative
// room is caught first, as the division rounds toward zero and would still yield one line.
int window_message_lines(int y)
{
    const int room = rom_set_window_height - y - font_cell_size;
    return room < 0 ? 0 : room / rom_set_window_line_step + 1;
}

namespace {

// True when the message ends with the advice.
bool ends_with_advice(const char* message, const char* advice)
{
    if (!message) return false;
    const size_t length = std::strlen(message);
    const size_t advice_length = std::strlen(advice);
    return length >= advice_length && std::strcmp(message + length - advice_length, advice) == 0;
}

}  // namespace

// The kind of failure is read from the message's ending, so a message must end with its advice to
// the letter; one cut short in a small buffer would get the page that asks for a set. Null gives
// false.
bool rom_set_cannot_be_kept(const char* message)
{
    return ends_with_advice(message, not_kept_advice) || ends_with_advice(message, link_not_kept_advice);
}

bool rom_set_pack_unread(const char* message)
{
    return ends_with_advice(message, unread_pack_advice);
}

// Returns an empty string on success, else the reason, with font->texture null. The texture
// belongs to the caller, who destroys it before the renderer.
std::string load_window_font(SDL_Renderer* renderer, const char* folder, WindowFont* font)
{
    font->texture = nullptr;
    const std::string path = std::string(folder) + font_picture_name;
    size_t length = 0;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    uint8_t* bytes = read_file_bytes(path.c_str(), &length, picture_file_max, &problem, &failure);
    if (!bytes)
        return failure.kind != file_failure_none ? file_cannot_be_read(path, failure)
                                                 : file_cannot_be_read(path, "the file is empty");
    static FontBlock block;
    const char* error = read_font_bmp(bytes, length, &block);
    // SDL decodes the picture only after read_font_bmp has accepted it. The surface has its own
    // pixels, so the bytes can be freed right away.
    SDL_Surface* surface = error ? nullptr : SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes, int(length)), 1);
    std::free(bytes);
    if (!surface) return file_cannot_be_read(path, error ? error : SDL_GetError());
    for (int code = 32; code <= 126; ++code) font->widths[code - 32] = uint8_t(font_char_width(block, code));
    // Black becomes transparent, so only the glyphs are copied onto the page.
    SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 0, 0));
    font->texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!font->texture) return std::string("The window's font cannot be made: ") + SDL_GetError();
    return std::string();
}

void draw_window_text(SDL_Renderer* renderer, const WindowFont* font, const char* text, size_t length, int y,
                      int scale, uint8_t red, uint8_t green, uint8_t blue)
{
    // The centring relies on window_text_width skipping and advancing just as the loop below does;
    // change both together.
    int x = (rom_set_window_width - window_text_width(font->widths, text, length, scale)) / 2;
    // The tint stays on the texture until it is set again, so each call sets its own.
    SDL_SetTextureColorMod(font->texture, red, green, blue);
    for (size_t i = 0; i < length && text[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c > 126) continue;
        const int width = char_width(font->widths, c);
        if (c != ' ') {
            // The font has 16 cells of 16 x 16 in a row, starting at the space. 'A' is 65 - 32 =
            // 33: column 1, row 2, so its cell is at 16, 32. A width of 0 is raised to 1 to keep
            // the rectangle from being empty.
            const SDL_Rect source = {((c - 32) & 15) * 16, ((c - 32) >> 4) * 16, width > 0 ? width : 1, 16};
            const SDL_Rect target = {x, y, source.w * scale, 16 * scale};
            SDL_RenderCopy(renderer, font->texture, &source, &target);
        }
        x += scale * (width + 2);
    }
}

void draw_wrapped_message(SDL_Renderer* renderer, const WindowFont* font, const char* text, int y)
{
    const int max_lines = window_message_lines(y);
    if (max_lines == 0) return;
    const std::string shown = fit_window_message(font->widths, text, max_lines);
    std::vector<size_t> starts(static_cast<size_t>(max_lines)), lengths(static_cast<size_t>(max_lines));
    // The same wrapping and line limit that the fitting used, so the lines drawn hold the whole
    // shortened text.
    const int lines = wrap_window_message(font->widths, shown.c_str(), max_lines, starts.data(), lengths.data());
    for (int i = 0; i < lines; ++i)
        draw_window_text(renderer, font, shown.c_str() + starts[size_t(i)], lengths[size_t(i)],
                         y + rom_set_window_line_step * i, 1, 255, 110, 90);
}

void draw_rom_set_window(SDL_Renderer* renderer, const WindowFont* font, const char* title, bool building,
                         const char* message)
{
    SDL_SetRenderDrawColor(renderer, 30, 64, 120, 255);
    SDL_RenderClear(renderer);
    const size_t title_length = std::strlen(title);
    const bool large = window_text_width(font->widths, title, title_length, 3) <= rom_set_window_text_width_max;
    draw_window_text(renderer, font, title, title_length, 100, large ? 3 : 2, 255, 217, 15);
    // A title too wide at scale 3 is drawn at 2, which makes it 16 lower in height, and everything
    // below moves up by that much: 180 becomes 164. `line` takes this off itself; the calls of
    // draw_wrapped_message have to do it in their argument.
    const int up = large ? 0 : 16;
    auto line = [&](const char* text, int y, int scale) {
        draw_window_text(renderer, font, text, std::strlen(text), y - up, scale, 255, 255, 255);
    };
    // This page returns before the message is looked at, so a null message is fine here.
    if (building) {
        line(building_line, 180, 1);
        return;
    }
    // A page that asks for no set: the heading, one line, the message.
    const bool not_kept = rom_set_cannot_be_kept(message);
    if (not_kept || rom_set_pack_unread(message)) {
        line(not_kept ? not_kept_heading : unread_pack_heading, 180, 2);
        line(not_kept ? not_kept_line : unread_pack_line, 220, 1);
        draw_wrapped_message(renderer, font, message, 260 - up);
        return;
    }
    line("Drop the arcade ROM set here", 180, 2);
    line("quorbles.zip or .7z: the standard set, 4 Players World (set 1)", 220, 1);
    line("The game takes its graphics and sounds from it, once.", 244, 1);
    line("Or put it beside the game, and start the game again.", 268, 1);
    if (message && message[0]) draw_wrapped_message(renderer, font, message, 308 - up);
}

RomSetAnswer ask_for_rom_set(const char* title, const char* program_folder, const char* pack_path,
                             const char* last_message, const char* game)
{
    static char message[rom_set_message_max];
    message[0] = 0;
    // A set already in place is built without a window. If the search fails, its own message wins
    // over last_message, which is used only when the search left none.
    if (find_rom_set(game, program_folder, pack_path, message, sizeof message)) return rom_set_built;
    if (last_message && last_message[0] && !message[0]) std::snprintf(message, sizeof message, "%s", last_message);
    // The set is there when it cannot be kept, and none is taken over a
    // pack that cannot be read (their messages are on the log).
    if (rom_set_cannot_be_kept(message))
        log_printf("The window says why the game cannot keep its assets\n");
    else if (rom_set_pack_unread(message))
        log_printf("The window says why the game cannot read its assets pack\n");
    else
        log_printf("The window asks for the ROM set (quorbles.zip, quorbles.7z, or the folder rom, beside the game or "
                   "dropped on it)%s%s\n",
                   message[0] ? ". " : "", message);

    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return window_not_shown(title, std::string("The window cannot be opened: ") + SDL_GetError(), message);
    // Nobody can drop a file on a window of SDL's dummy or offscreen driver.
    if (headless_video_driver()) return rom_set_not_asked;

    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          rom_set_window_width, rom_set_window_height, 0);
    SDL_Renderer* renderer = nullptr;
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    WindowFont font = {};
    std::string why_not;
    if (renderer) {
        // Pages are laid out in fixed logical coordinates; SDL enlarges them by whole factors
        // only, which keeps the glyph pixels even.
        SDL_RenderSetLogicalSize(renderer, rom_set_window_width, rom_set_window_height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        why_not = load_window_font(renderer, program_folder, &font);
    } else {
        why_not = std::string("The window cannot be opened: ") + SDL_GetError();
    }
    // Covers a missing window, renderer or font. The font's texture is null in each of these
    // cases, so just the renderer and window are released.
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
    // SDL_WaitEvent returns 0 on an error, which ends the loop like a closed window.
    while (!built && SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_DROPFILE) {
            // The build blocks this loop, so its page must be on the screen before it starts.
            draw_rom_set_window(renderer, &font, title, true, nullptr);
            present(renderer, true);
            built = event.drop.file && build_assets_from_rom_set(event.drop.file, pack_path, message, sizeof message);
            // SDL hands the dropped path over to the receiver, who must free it, whether or not
            // the build succeeded. The failure page drawn next uses the message the build left in
            // the buffer.
            SDL_free(event.drop.file);
            if (!built) {
                draw_rom_set_window(renderer, &font, title, false, message);
                present(renderer, false);
            }
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // Nothing redraws the page on a timer, so an uncovered window must be painted again
            // here.
            draw_rom_set_window(renderer, &font, title, false, message);
            present(renderer, false);
        }
    }
    // Textures go before their renderer, and the renderer before its window. The video subsystem
    // stays initialised.
    SDL_DestroyTexture(font.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return built ? rom_set_built : rom_set_closed;
}
