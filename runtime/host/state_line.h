// The one-line summary of the game's and the edition's state that goes with
// every frame dump.
#pragma once

#include <cstddef>

struct EditionFields;

// Writes the line into the buffer: at most size - 1 characters, cut when
// longer. Returns the buffer.
char* format_state_line(char* buffer, size_t size);

// The same from given edition fields, the mode text (printed when the mode
// is not 0) and the code stage's name (printed when a code stage is chosen).
char* format_state_line_with(char* buffer, size_t size, const EditionFields& edition, const char* mode_text,
                             const char* stage_name);

// The name of an edition page as the line prints it ("?" outside 0-14).
const char* edition_page_name(int page);
