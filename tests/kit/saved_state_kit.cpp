/*
 * Brings a system to a known frame and turns its state into bytes, either through a real state
 * file or straight from a serializer's buffer. Both ways use all_state_sections, so they agree on
 * the sections and their order. The byte helpers read the live global state, so
 * run_system_to_frame comes before them.
 */
#include "tests/kit/saved_state_kit.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "edition/state_file.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/pacing.h"
#include "tests/kit/fake_program.h"

bool run_system_to_frame(uint64_t frames)
{
    FakeProgram program;
    program.frames = frames;
    program.on_host_frame = [] {
        run_sound_to_frame_time();
        set_draw_this_frame(1);
    };
    const int code = run_fake_program(program);
    host_picture.left = 0;
    host_picture.right = 0;
    // Each pixel depends on its index and the frame count, cut to 24 bits: with board_frame at 3,
    // pixel 0 is 3.
    for (int i = 0; i < host_frame_stride * host_frame_rows; ++i)
        host_picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u + board.board_frame) & 0xFFFFFF;
    // A clean exit is not enough; the board must also have reached the frame asked for.
    return code == 0 && board.board_frame >= frames;
}

void all_state_sections(StateSerializer* serializer)
{
    serialize_game_state(serializer);
    serialize_host_sections(serializer);
}

std::vector<uint8_t> state_image_of_system(const std::string& tag)
{
    // A name of its own, so that processes running at once (fuzz workers,
    // test runs) never take each other's file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quorbles-state-kit-" + tag + "-" + std::to_string(std::random_device{}()) +
                                        ".state");
    std::vector<uint8_t> bytes;
    // A failed write leaves bytes empty, which is how the caller learns of it.
    if (write_state_file(path.string().c_str(), assets_layout_hash(), all_state_sections) == state_done) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    // Removed whether or not the write worked; the error code keeps a missing file from throwing.
    std::filesystem::remove(path, ignored);
    return bytes;
}

std::vector<uint8_t> system_sections_bytes()
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    all_state_sections(&writer);
    std::vector<uint8_t> bytes;
    // The copy is made before the serializer's buffer is freed.
    if (!writer.failed) bytes.assign(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);
    return bytes;
}

bool system_sections_equal(const std::vector<uint8_t>& sections)
{
    // One buffer serves every call (the fuzz target compares often).
    static uint8_t* buffer;
    static uint64_t capacity;
    // The serializer borrows the kept buffer and may replace it with a larger one, so pointer and
    // capacity are taken back after the run, even a failed one. It is not freed here, since the
    // next call writes into it. Calls must not overlap.
    StateSerializer writer = state_serializer_for(state_mode_write);
    writer.buffer = buffer;
    writer.capacity = capacity;
    all_state_sections(&writer);
    buffer = writer.buffer;
    capacity = writer.capacity;
    // The sizes are compared first, so memcmp never reads past the shorter side.
    return !writer.failed && writer.size == sections.size() &&
           std::memcmp(writer.buffer, sections.data(), sections.size()) == 0;
}
