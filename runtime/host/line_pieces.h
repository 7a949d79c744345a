// Reading the host's small text files (controls.ini, input scripts, actions
// files) the way a reader of 255 characters at a time takes them.
#pragma once

#include <cstddef>

constexpr size_t line_capacity = 256;

// The next piece of a line: up to 255 bytes, or through the next line feed;
// a zero byte ends the text of its piece. False at the end of the text.
inline bool next_line_piece(const char* text, size_t length, size_t* position, char out[line_capacity])
{
    if (*position >= length) return false;
    size_t n = 0;
    while (*position < length && n < line_capacity - 1) {
        char c = text[(*position)++];
        out[n++] = c;
        if (c == '\n') break;
    }
    out[n] = 0;
    return true;
}

// The blanks of the C library: space and 0x09-0x0D.
inline bool is_c_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
