/*
 * Rounds addresses and sizes to 2 MiB steps for the Linux memory calls; elsewhere each function
 * just reports that nothing was done. allocate_huge_page_steps passes its new block to
 * advise_huge_pages before anything writes to it, and take_huge_pages can fault the steps in
 * afterwards.
 */
#include "runtime/board/huge_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

bool advise_huge_pages(void* start, size_t length)
{
#if defined(__linux__)
    // Start rounds up and end rounds down: 0x400000 bytes from 0x300000 give 0x400000 to 0x600000,
    // one whole step.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + huge_page_size - 1) & ~(huge_page_size - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + length) & ~(huge_page_size - 1);
    if (end <= first) return false;
    return madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
    (void)start;
    (void)length;
    return false;
#endif
}

size_t take_huge_pages(void* start, size_t length)
{
#if defined(__linux__)
    const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
    if (begin % huge_page_size != 0) return 0;
    const long small_page = sysconf(_SC_PAGESIZE);
    if (small_page <= 0) return 0;
    size_t taken = 0;
    while (length - taken >= huge_page_size) {
        // One write takes the step's first page; with a huge page the step's
        // last small page is then in memory too.
        volatile uint8_t* step = static_cast<uint8_t*>(start) + taken;
        // Storing the byte back keeps the contents, and volatile keeps the compiler from dropping
        // the write.
        step[0] = step[0];
        unsigned char in_memory = 0;
        void* last = const_cast<uint8_t*>(step) + huge_page_size - size_t(small_page);
        if (mincore(last, size_t(small_page), &in_memory) != 0 || (in_memory & 1) == 0) break;
        taken += huge_page_size;
    }
    return taken;
#else
    (void)start;
    (void)length;
    return 0;
#endif
}

void* allocate_huge_page_steps(size_t* bytes)
{
#if defined(__linux__)
    // The upper bound keeps the rounding below from wrapping past SIZE_MAX to a tiny size.
    if (*bytes < huge_page_buffer_bytes || *bytes > SIZE_MAX - huge_page_size) return nullptr;
    const size_t rounded = (*bytes + huge_page_size - 1) & ~(huge_page_size - 1);
    void* memory = std::aligned_alloc(huge_page_size, rounded);
    if (!memory) return nullptr;
    advise_huge_pages(memory, rounded);
    *bytes = rounded;
    return memory;
#else
    (void)bytes;
    return nullptr;
#endif
}
