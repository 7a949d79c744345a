// quorbles.ini: the edition's settings, read at start-up and written back
// whenever something changes them.
#include "runtime/host/settings.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/files/own_file.h"
#include "runtime/files/pending_write.h"

Settings settings = default_settings();
char settings_path[settings_path_size] = {};
bool settings_file_writable = true;
bool launcher_full_screen = false;
void (*apply_window_settings_hook)() = nullptr;
WindowApplied last_window_applied = {-1, -1, -1};
int screen_size_seen[2] = {0, 0};
OwnFile settings_file;

namespace {

const char* const pixels_names[] = {"sharp", "smooth", "bilinear", "crt"};
const char* const wide_names[] = {"off", "16:9", "20:9", "16:10", "auto"};
const char* const difficulty_names[] = {"easy", "normal", "difficult", "very difficult"};
const char name_characters[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";

// A line of the file is read in pieces of at most this many characters.
constexpr size_t line_piece_length = 127;

bool is_format_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The rest of the line after prefix, or null when the line does not begin
// with it.
const char* after_prefix(const char* line, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    return std::strncmp(line, prefix, length) == 0 ? line + length : nullptr;
}

// A formatted read of a decimal number: blanks skipped, an optional sign,
// at least one digit; what follows is ignored. A number past the int's
// range reads as the nearest limit.
bool read_number(const char* text, int* value)
{
    while (is_format_space(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (number <= INT_MAX) number = number * 10 + (*text - '0');
    if (negative) number = -number;
    *value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : int(number);
    return true;
}

// "key=%d": the number after the prefix.
bool read_keyed_number(const char* line, const char* prefix, int* value)
{
    const char* rest = after_prefix(line, prefix);
    return rest && read_number(rest, value);
}

// "key=%31s": the first blank-delimited word after the prefix, cut to 31
// characters.
bool read_keyed_word(const char* line, const char* prefix, char (&word)[32])
{
    const char* rest = after_prefix(line, prefix);
    if (!rest) return false;
    while (is_format_space(*rest)) ++rest;
    size_t length = 0;
    while (rest[length] && !is_format_space(rest[length]) && length < 31) ++length;
    if (length == 0) return false;
    std::memcpy(word, rest, length);
    word[length] = 0;
    return true;
}

int name_index(const char* text, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp(text, names[i]) == 0) return i;
    return -1;
}

bool is_settings_name(const char* text)
{
    const size_t length = std::strlen(text);
    if (length < 1 || length > size_t(settings_name_length)) return false;
    for (size_t i = 0; i < length; ++i)
        if (!std::strchr(name_characters, text[i])) return false;
    return true;
}

// Trailing line feeds, carriage returns and spaces go (a tab stops it);
// then the spaces and tabs around the first "=".
void trim_line(char* line)
{
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r' || line[length - 1] == ' '))
        line[--length] = 0;
    char* equals = std::strchr(line, '=');
    if (!equals) return;
    char* key_end = equals;
    while (key_end > line && (key_end[-1] == ' ' || key_end[-1] == '\t')) --key_end;
    const char* value = equals + 1;
    while (*value == ' ' || *value == '\t') ++value;
    *key_end++ = '=';
    std::memmove(key_end, value, std::strlen(value) + 1);
}

}  // namespace

Settings default_settings()
{
    Settings s = {};
    s.window_scale = 3;
    s.full_screen = 0;
    s.pixels = 0;
    s.integer_scale = 0;
    s.wide = 4;
    s.volume = 5;
    s.fps = 0;
    s.vsync = 1;
    s.sound = 0;
    s.difficulty = 1;
    s.lives = 2;
    s.continues = 3;
    s.demo_sound = 1;
    s.screen = 0;
    s.tobbo_shirt = 1;
    s.travix_code = 0;
    s.name[0] = 0;
    s.settings_changed = 0;
    return s;
}

const char* pixels_name(int pixels) { return pixels >= 0 && pixels < 4 ? pixels_names[pixels] : pixels_names[0]; }
const char* wide_name(int wide) { return wide >= 0 && wide < 5 ? wide_names[wide] : wide_names[0]; }
const char* difficulty_name(int difficulty)
{
    return difficulty >= 0 && difficulty < 4 ? difficulty_names[difficulty] : difficulty_names[1];
}

void read_settings_line(char* line, Settings* s)
{
    trim_line(line);
    int number = 0;
    char word[32];
    const char* rest = nullptr;
    // Each test takes the line when its key matches and its value is
    // acceptable; a value out of range falls through to the later tests.
    if (read_keyed_number(line, "window_scale=", &number) && number >= 1 && number <= 6) {
        s->window_scale = number;
    } else if (read_keyed_number(line, "full_screen=", &number)) {
        s->full_screen = number != 0;
    } else if (read_keyed_number(line, "volume=", &number) && number >= 0 && number <= 10) {
        s->volume = number;
    } else if (read_keyed_number(line, "fps=", &number)) {
        s->fps = number != 0;
    } else if (read_keyed_number(line, "vsync=", &number)) {
        s->vsync = number != 0;
    } else if (read_keyed_number(line, "integer_scale=", &number)) {
        s->integer_scale = number != 0;
    } else if (read_keyed_number(line, "lives=", &number) && number >= 1 && number <= 7) {
        s->lives = number;
    } else if (std::strcmp(line, "continues=unlimited") == 0) {
        s->continues = -1;
    } else if (read_keyed_number(line, "continues=", &number) && number >= 0 && number <= 9) {
        s->continues = number;
    } else if (read_keyed_number(line, "demo_sound=", &number)) {
        s->demo_sound = number != 0;
    } else if ((rest = after_prefix(line, "screen="))) {
        s->screen = std::strcmp(rest, "upside down") == 0;
    } else if ((rest = after_prefix(line, "sound="))) {
        s->sound = std::strcmp(rest, "stereo") == 0;
    } else if ((rest = after_prefix(line, "name=")) && is_settings_name(rest)) {
        std::memcpy(s->name, rest, std::strlen(rest) + 1);
    } else if ((rest = after_prefix(line, "tobbo_shirt="))) {
        s->tobbo_shirt = std::strcmp(rest, "arcade") != 0;
    } else if (read_keyed_number(line, "travix_code=", &number)) {
        s->travix_code = number != 0;
    } else if ((rest = after_prefix(line, "difficulty="))) {
        const int index = name_index(rest, difficulty_names, 4);
        if (index >= 0) s->difficulty = index;
    } else if (read_keyed_word(line, "pixels=", word)) {
        const int index = name_index(word, pixels_names, 4);
        if (index >= 0) s->pixels = index;
    } else if (read_keyed_word(line, "wide=", word)) {
        const int index = name_index(word, wide_names, 5);
        if (index >= 0) s->wide = index;
    }
}

void read_settings_text(const char* text, size_t length, Settings* into)
{
    char piece[line_piece_length + 1];
    size_t position = 0;
    while (position < length) {
        // As a line reader with a 128-byte buffer: up to 127 characters,
        // ending after a line feed.
        size_t count = 0;
        while (count < line_piece_length && position < length) {
            const char c = text[position++];
            piece[count++] = c;
            if (c == '\n') break;
        }
        piece[count] = 0;
        read_settings_line(piece, into);
    }
}

namespace {

// The file's name on the log.
const OwnFileWords settings_words = {"The settings file ", ""};

// A change of the record not yet in the file at settings_path.
PendingWrite settings_pending;

}  // namespace

bool read_settings_path(const char* path, Settings* into)
{
    if (!path || !path[0]) return false;
    size_t length = 0;
    OwnFileRead read = own_file_read;
    // A missing file is no news; one that is there and refused is, said
    // with why.
    char* text = read_own_file(&settings_file, path, settings_file_max, &settings_words, &length, &read);
    if (!text) return false;
    read_settings_text(text, length, into);
    std::free(text);
    return true;
}

void read_settings_file()
{
    settings_pending = PendingWrite{};
    read_settings_path(settings_path, &settings);
}

int format_settings_text(const Settings& s, bool launcher, char* out, size_t size)
{
    const int full_screen = s.full_screen == 0 ? 0 : launcher ? 0 : 1;
    char continues[16];
    if (s.continues == -1) std::snprintf(continues, sizeof continues, "unlimited");
    else std::snprintf(continues, sizeof continues, "%d", int(s.continues));
    int length = std::snprintf(
        out, size,
        "; The Quorbles Vexton Edition's settings, OPTIONS' (the game writes this file again when they change)\n"
        "; window_scale: the window, in times the game's picture, 1 to 6\nwindow_scale=%d\n"
        "; full_screen: 1 the whole screen, 0 a window (F11 or Alt+Enter in the game)\nfull_screen=%d\n"
        "; pixels: sharp, smooth, bilinear or crt (F3 in the game)\npixels=%s\n"
        "; integer_scale: 1 the picture a whole number of times its pixels, 0 as large as it fits\n"
        "integer_scale=%d\n"
        "; wide: off (the cabinet's picture), 16:10, 16:9, 20:9, or auto (the screen's shape)\nwide=%s\n"
        "; vsync: 1 each frame shown at the screen's refresh, 0 not\nvsync=%d\n"
        "; volume: 0 to 10, 5 the game's own\nvolume=%d\n"
        "; fps: 1 the frames a second at the picture's top right, 0 not\nfps=%d\n"
        "; difficulty: easy, normal, difficult or very difficult (the cabinet's)\ndifficulty=%s\n"
        "; lives: the lives a player starts ARCADE with, 1 to 7\nlives=%d\n"
        "; continues: ARCADE's continues, 0 to 9 or unlimited\ncontinues=%s\n"
        "; demo_sound: 1 the sound while the game shows itself, 0 none (the cabinet's)\ndemo_sound=%d\n"
        "; screen: normal or upside down (the cabinet's)\nscreen=%s\n"
        "; sound: mono (as the cabinet is wired) or stereo\nsound=%s\n"
        "; tobbo_shirt: orange (Tobbo's shirt orange, Dobbs's salmon) or arcade (the cabinet's)\n"
        "tobbo_shirt=%s\n"
        "; travix_code: 1 the Travix code has been entered on the menu (its TRAVIX CODE line), 0 not yet\n"
        "travix_code=%d\n",
        int(s.window_scale), full_screen, pixels_name(s.pixels), int(s.integer_scale), wide_name(s.wide),
        int(s.vsync), int(s.volume), int(s.fps), difficulty_name(s.difficulty), int(s.lives), continues,
        int(s.demo_sound), s.screen ? "upside down" : "normal", s.sound ? "stereo" : "mono",
        s.tobbo_shirt ? "orange" : "arcade", int(s.travix_code));
    if (length < 0 || size_t(length) >= size) return -1;
    if (s.name[0]) {
        char name[settings_name_length + 1];
        std::snprintf(name, sizeof name, "%s", s.name);
        const int more = std::snprintf(out + length, size - size_t(length),
                                       "; name: this device's in MULTIPLAYER's rooms\nname=%s\n", name);
        if (more < 0 || size_t(more) >= size - size_t(length)) return -1;
        length += more;
    }
    return length;
}

bool write_settings_path(const char* path, const Settings& from, FileFailure* failure)
{
    char text[4096];
    const int length = format_settings_text(from, launcher_full_screen, text, sizeof text);
    if (length < 0) return false;
    return write_own_file(&settings_file, path, text, size_t(length), &settings_words, failure);
}

namespace {

// A change marked by settings_changed, for the file when the run may write
// it; then the pending change written when it is due. Nothing is written
// while a LAN game runs (the record holds the host's game options then): a
// change that waits goes on waiting, and the game's end marks the player's
// own record as changed again.
void write_settings_when_due(bool lan_game_running, bool run_ends)
{
    const bool changed = settings.settings_changed != 0;
    settings.settings_changed = 0;
    if (changed && !run_ends && apply_window_settings_hook) apply_window_settings_hook();
    if (!settings_file_writable || !settings_path[0] || lan_game_running) return;
    if (changed) note_pending_change(&settings_pending);
    write_when_due(&settings_pending, run_ends, [] {
        if (settings.full_screen == 0) launcher_full_screen = false;
        return write_settings_path(settings_path, settings);
    });
}

}  // namespace

void settings_write_step(bool lan_game_running)
{
    write_settings_when_due(lan_game_running, false);
}

void settings_write_at_end(bool lan_game_running)
{
    write_settings_when_due(lan_game_running, true);
}

bool window_settings_need_apply(int window_scale, int full_screen, int wide_kind)
{
    if (window_scale == last_window_applied.window_scale && full_screen == last_window_applied.full_screen &&
        wide_kind == last_window_applied.wide_kind)
        return false;
    last_window_applied = {window_scale, full_screen, wide_kind};
    return true;
}

int wide_auto_kind_for_screen(int width, int height)
{
    const long long larger = width > height ? width : height;
    const long long smaller = width > height ? height : width;
    if (larger >= 2 * smaller) return 2;
    if (9 * larger >= 16 * smaller) return 1;
    if (2 * larger < 3 * smaller) return 0;
    return 3;
}

bool note_screen_size(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    if (width == screen_size_seen[0] && height == screen_size_seen[1]) return false;
    screen_size_seen[0] = width;
    screen_size_seen[1] = height;
    return true;
}
