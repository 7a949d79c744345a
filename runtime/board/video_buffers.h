// The renderer's large buffers (line buffers, decoded cell lines, kept
// lines and pictures, tile graphics by code) as parts of one block. On
// Linux the block lies on 2 MiB boundaries and asks for huge pages, and its
// parts that every frame writes are taken at the start, in a few faults: a
// frame's compose, the first included, then touches no page for the first
// time. Host-side, never saved.
#pragma once

#include <cstddef>
#include <type_traits>

// Where a part lies: with the parts every frame writes, or among those a
// frame writes only here and there (taken as they are first written).
enum class VideoBufferUse { whole, sparse };

// A zeroed part of the block of `bytes`, on a 64-byte boundary, for the
// start-up's static initialisation; the process stops when the block is
// full (its size is worked out from the buffers it holds).
void* take_video_buffer(size_t bytes, VideoBufferUse use);

template <typename T>
T& video_buffer(VideoBufferUse use = VideoBufferUse::whole)
{
    static_assert(std::is_trivially_default_constructible_v<T> && alignof(T) <= 64);
    return *static_cast<T*>(take_video_buffer(sizeof(T), use));
}

// The bytes of the block taken at the start (0 where the system gave no
// huge pages for it).
size_t video_buffers_taken_bytes();
