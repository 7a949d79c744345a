// SDL's memory functions, so that its large buffers (the window surface,
// the streaming texture) lie on 2 MiB steps that ask for huge pages on
// Linux: a start then takes them in a few faults rather than one for every
// 4 KiB (a 960 x 672 window surface alone is some 630); see
// allocate_huge_page_steps. Elsewhere SDL keeps its own functions.
#pragma once

#include <cstddef>

// Before SDL_Init (SDL may have allocated before: the functions free what
// the C library's allocate).
void use_huge_pages_for_large_sdl_buffers();

// The allocation functions handed to SDL.
void* sdl_buffer_malloc(size_t size);
void* sdl_buffer_calloc(size_t count, size_t size);
void* sdl_buffer_realloc(void* memory, size_t size);
void sdl_buffer_free(void* memory);
