// Outside text (a script's words, an assets file's names and tokens, a
// device's name) as a message quotes it: the log and the message box get
// no control bytes and no broken characters from a file.
#pragma once

#include <cstddef>
#include <string_view>

// Writes the printable form of `text` into out (size bytes, always ended
// with a zero byte when size is not 0): printable ASCII (0x20-0x7E) as it
// stands, every other byte as \xHH with two upper-case hex digits (so
// 0xFF gives \xFF, a zero byte \x00). When it does not fit it is cut
// before the first byte whose form would not. Returns out.
char* write_printable_text(std::string_view text, char* out, size_t size);

constexpr size_t printable_text_capacity = 512;

// The same in a buffer of its own, for a message's argument:
// log_printf("bad word '%s'", printable_text(word).text).
struct PrintableText {
    char text[printable_text_capacity];
};
PrintableText printable_text(std::string_view text);
