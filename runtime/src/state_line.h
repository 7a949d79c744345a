// The one-line summary of the game's and the edition's state that goes with
// every frame dump.
#pragma once

#include <cstddef>

// Writes the line into the buffer: at most size - 1 characters, cut when
// longer. Returns the buffer.
char* format_state_line(char* buffer, size_t size);

// The name of an edition page as the line prints it ("?" outside 0-14).
const char* edition_page_name(int page);
