#include "runtime/board/video_buffers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/board/huge_pages.h"

namespace {

// The parts every frame writes come to some 3.4 MiB, the tile graphics by
// code to 5.6 MiB; the block has room to spare for both.
constexpr size_t whole_room = 2 * huge_page_size;
constexpr size_t sparse_room = 3 * huge_page_size;
constexpr size_t block_size = whole_room + sparse_room;

struct QUORBLES_HUGE_PAGE_ALIGNED VideoBlock {
    uint8_t bytes[block_size];
};
VideoBlock video_block;

// The whole parts from the block's start up, the sparse ones from its end
// down, so that the sparse parts' first bytes (the tile codes taken first)
// share the last huge page of the whole ones'.
size_t whole_end;
size_t sparse_start = block_size;
size_t taken_bytes;
bool block_started;

void start_block()
{
    block_started = true;
    advise_huge_pages(video_block.bytes, block_size);
    // The whole parts and the first step of the sparse ones.
    taken_bytes = take_huge_pages(video_block.bytes, whole_room + huge_page_size);
}

} // namespace

void* take_video_buffer(size_t bytes, VideoBufferUse use)
{
    if (!block_started) start_block();
    const size_t rounded = (bytes + 63) & ~size_t(63);
    if (rounded > sparse_start - whole_end ||
        (use == VideoBufferUse::whole && whole_end + rounded > whole_room)) {
        std::fprintf(stderr, "the video buffers' block is too small for a part of %zu bytes\n", bytes);
        std::abort();
    }
    if (use == VideoBufferUse::whole) {
        void* part = video_block.bytes + whole_end;
        whole_end += rounded;
        return part;
    }
    sparse_start -= rounded;
    return video_block.bytes + sparse_start;
}

size_t video_buffers_taken_bytes()
{
    return taken_bytes;
}
