/*
 * Serves SDL's allocations from huge-page steps where it can and from the C library's heap
 * otherwise; both kinds of block are resized and released through the C library.
 */
#include "runtime/host/sdl_memory.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/board/huge_pages.h"

void* sdl_buffer_malloc(size_t size)
{
    // A copy goes in by address, so the fallback still asks for the caller's own size.
    size_t bytes = size;
    if (void* memory = allocate_huge_page_steps(&bytes)) return memory;
    return std::malloc(size);
}

void* sdl_buffer_calloc(size_t count, size_t size)
{
    // A wrapped product would give a block smaller than asked for; testing size first avoids
    // dividing by zero.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const size_t bytes = count * size;
    if (bytes < huge_page_buffer_bytes) return std::calloc(count, size);
    void* memory = sdl_buffer_malloc(bytes);
    if (memory) std::memset(memory, 0, bytes);
    return memory;
}

void* sdl_buffer_realloc(void* memory, size_t size)
{
    // A block that moves here is promised only ordinary malloc alignment, not a 2 MiB step.
    return std::realloc(memory, size);
}

void sdl_buffer_free(void* memory)
{
    std::free(memory);
}

void use_huge_pages_for_large_sdl_buffers()
{
#if defined(__linux__)
    SDL_SetMemoryFunctions(sdl_buffer_malloc, sdl_buffer_calloc, sdl_buffer_realloc, sdl_buffer_free);
#endif
}
