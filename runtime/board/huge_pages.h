// Large buffers on 2 MiB boundaries that ask for huge pages (on Linux), so
// that the pages of a buffer written nearly whole are taken in a few faults
// rather than one fault for every 4 KiB. Elsewhere they are plain buffers.
#pragma once

#include <cstddef>

constexpr size_t huge_page_size = 0x200000;

#if defined(__linux__)
#define QUORBLES_HUGE_PAGE_ALIGNED alignas(huge_page_size)
#else
#define QUORBLES_HUGE_PAGE_ALIGNED
#endif

// Asks for huge pages over the whole 2 MiB steps that lie inside the range,
// before anything touches it (a hint only: without them the range is taken
// a page at a time). True when the system took the hint.
bool advise_huge_pages(void* start, size_t length);

// Takes the pages of a range now, where the system gives huge pages for it:
// each of its 2 MiB steps in one fault. As soon as a step comes as small
// pages (none to be had, or another system) the rest is left to be taken as
// it is first written, so that this never costs more faults than the
// writes would. Returns the bytes from `start` on that are taken.
size_t take_huge_pages(void* start, size_t length);

// Buffers of this many bytes or more are worth whole 2 MiB steps.
constexpr size_t huge_page_buffer_bytes = 256 * 1024;

// On Linux, memory for a buffer of at least `huge_page_buffer_bytes` bytes,
// rounded up to whole 2 MiB steps that ask for huge pages (`*bytes` becomes
// the rounded size), to be freed with free(). Null, `*bytes` unchanged, for
// a smaller buffer, on another system or when there is no memory: the
// caller then takes plain memory.
void* allocate_huge_page_steps(size_t* bytes);
