// Buffers that ask for huge pages: the hint over whole 2 MiB steps only,
// taking a range's pages without changing its bytes, large buffers in whole
// steps, and the renderer's block handing out its parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/board/huge_pages.h"
#include "runtime/board/video_buffers.h"

namespace {

struct QUORBLES_HUGE_PAGE_ALIGNED ThreeSteps {
    uint8_t bytes[3 * huge_page_size];
};
ThreeSteps steps;

TEST(HugePages, LargeBuffersTakeWholeStepsAndSmallOnesPlainMemory)
{
    struct Case {
        size_t bytes;
        size_t whole_steps;   // 0: plain memory
    };
    const Case cases[] = {
        {0, 0},
        {256 * 1024 - 1, 0},
        {256 * 1024, 1},
        {huge_page_size, 1},
        {huge_page_size + 1, 2},
        {5 * huge_page_size - 4096, 5},
        {SIZE_MAX - 10, 0},   // no rounding past the largest size
    };
    for (const Case& c : cases) {
        size_t bytes = c.bytes;
        void* memory = allocate_huge_page_steps(&bytes);
#if defined(__linux__)
        const size_t expected = c.whole_steps;
#else
        const size_t expected = 0;
#endif
        if (expected == 0) {
            EXPECT_EQ(memory, nullptr) << c.bytes;
            EXPECT_EQ(bytes, c.bytes);
        } else {
            ASSERT_NE(memory, nullptr) << c.bytes;
            EXPECT_EQ(bytes, expected * huge_page_size) << c.bytes;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % huge_page_size, 0u) << c.bytes;
            std::memset(memory, 0x5A, bytes);
        }
        std::free(memory);
    }
}

TEST(HugePages, TheHintIsOnlyTakenForWholeStepsInTheRange)
{
    struct Case {
        size_t from;
        size_t length;
        bool whole_step;
    };
    const Case cases[] = {
        {0, huge_page_size - 1, false},          // one byte short of the first step
        {1, huge_page_size, false},              // a step's length, but straddling two
        {4096, 2 * huge_page_size - 8192, false}, // inside two steps, neither whole
        {0, huge_page_size, true},
        {1, 2 * huge_page_size, true},           // the second step is whole
        {0, 3 * huge_page_size, true},
    };
    for (const Case& c : cases) {
        const bool advised = advise_huge_pages(steps.bytes + c.from, c.length);
#if defined(__linux__)
        if (!c.whole_step) {
            EXPECT_FALSE(advised) << c.from << " + " << c.length;
        }
#else
        EXPECT_FALSE(advised);
#endif
    }
}

TEST(HugePages, TakingPagesKeepsTheBytesAndCountsWholeSteps)
{
    advise_huge_pages(steps.bytes, sizeof steps.bytes);
    for (size_t step = 0; step < 3; ++step) steps.bytes[step * huge_page_size] = uint8_t(0xA1 + step);
    steps.bytes[huge_page_size - 1] = 0x5C;
    // Not on a step's boundary: nothing is taken.
    EXPECT_EQ(take_huge_pages(steps.bytes + 64, 2 * huge_page_size), 0u);
    // Less than a step: nothing either.
    EXPECT_EQ(take_huge_pages(steps.bytes, huge_page_size - 1), 0u);
    const size_t taken = take_huge_pages(steps.bytes, 2 * huge_page_size + 4096);
    EXPECT_LE(taken, 2 * huge_page_size);
    EXPECT_EQ(taken % huge_page_size, 0u);
    for (size_t step = 0; step < 3; ++step) EXPECT_EQ(steps.bytes[step * huge_page_size], uint8_t(0xA1 + step));
    EXPECT_EQ(steps.bytes[huge_page_size - 1], 0x5C);
}

TEST(VideoBuffers, PartsAreZeroedAlignedAndApart)
{
    // Parts of odd sizes, whole and sparse by turns.
    struct Case {
        size_t bytes;
        VideoBufferUse use;
    };
    const Case cases[] = {
        {1, VideoBufferUse::whole},  {100, VideoBufferUse::sparse}, {64, VideoBufferUse::whole},
        {65, VideoBufferUse::whole}, {3, VideoBufferUse::sparse},   {4096, VideoBufferUse::whole},
    };
    uint8_t* parts[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        parts[i] = static_cast<uint8_t*>(take_video_buffer(cases[i].bytes, cases[i].use));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(parts[i]) % 64, 0u) << i;
        for (size_t k = 0; k < cases[i].bytes; ++k) ASSERT_EQ(parts[i][k], 0) << i << " byte " << k;
        std::memset(parts[i], 0xFF, cases[i].bytes);
    }
    // No two parts overlap; whole parts come one after another, each sparse
    // part below the one before it, and every sparse part above every whole one.
    for (size_t i = 0; i < std::size(cases); ++i)
        for (size_t j = 0; j < std::size(cases); ++j) {
            if (i == j) continue;
            const bool apart = parts[i] + cases[i].bytes <= parts[j] || parts[j] + cases[j].bytes <= parts[i];
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    EXPECT_EQ(parts[2], parts[0] + 64);
    EXPECT_EQ(parts[3], parts[2] + 64);
    EXPECT_EQ(parts[5], parts[3] + 128);
    EXPECT_EQ(parts[4] + 64, parts[1]);
    EXPECT_GT(parts[4], parts[5] + 4096);
    // What was taken at the start is whole steps.
    EXPECT_EQ(video_buffers_taken_bytes() % huge_page_size, 0u);
}

} // namespace
