// Fuzz target of the settings file reader: whatever the text, every field
// stays in its range, and the record written out reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/host/settings.h"

namespace {

// Checks the reader's promise for each ranged field. The bounds are inclusive, and continues is
// the one field here that may go below zero, down to -1.
bool in_range(const Settings& s)
{
    const auto flag = [](uint8_t v) { return v == 0 || v == 1; };
    if (s.window_scale < 1 || s.window_scale > 6 || s.pixels < 0 || s.pixels > 3 || s.wide < 0 || s.wide > 4 ||
        s.volume < 0 || s.volume > 10 || s.difficulty < 0 || s.difficulty > 3 || s.lives < 1 || s.lives > 7 ||
        s.continues < -1 || s.continues > 9)
        return false;
    if (!flag(s.full_screen) || !flag(s.integer_scale) || !flag(s.fps) || !flag(s.vsync) || !flag(s.sound) ||
        !flag(s.demo_sound) || !flag(s.screen) || !flag(s.tobbo_shirt) || !flag(s.travix_code))
        return false;
    // strnlen stops at the end of the array, so a name without a terminator is not read past it.
    const size_t length = strnlen(s.name, sizeof s.name);
    if (length > 10) return false;
    // strchr would also match a zero byte, but the loop ends before the terminator.
    for (size_t i = 0; i < length; ++i)
        if (!std::strchr(" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-", s.name[i])) return false;
    return true;
}

// settings_changed is left out of the comparison, as it is checked by itself in the target.
bool same_fields(const Settings& a, const Settings& b)
{
    return a.window_scale == b.window_scale && a.full_screen == b.full_screen && a.pixels == b.pixels &&
           a.integer_scale == b.integer_scale && a.wide == b.wide && a.volume == b.volume && a.fps == b.fps &&
           a.vsync == b.vsync && a.sound == b.sound && a.difficulty == b.difficulty && a.lives == b.lives &&
           a.continues == b.continues && a.demo_sound == b.demo_sound && a.screen == b.screen &&
           a.tobbo_shirt == b.tobbo_shirt && a.travix_code == b.travix_code && std::strcmp(a.name, b.name) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Settings s = default_settings();
    read_settings_text(reinterpret_cast<const char*>(data), size, &s);
    if (!in_range(s) || s.settings_changed) std::abort();

    char text[4096];
    const int length = format_settings_text(s, false, text, sizeof text);
    if (length <= 0) std::abort();
    // Starting from the defaults again means that a field the writer left out shows up as a
    // difference whenever s holds another value there.
    Settings back = default_settings();
    read_settings_text(text, size_t(length), &back);
    if (!same_fields(back, s)) std::abort();
    return 0;
}
