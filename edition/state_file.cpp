#include "edition/state_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "edition/high_scores.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/assets/crc32.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/video.h"
#include "runtime/files/own_file.h"
#include "sound/sound_board.h"

namespace {

// Header offsets.
constexpr size_t header_game_id = 12;
constexpr size_t header_layout_hash = 16;
constexpr size_t header_frame = 20;
constexpr size_t header_content_id = 28;
constexpr size_t header_check = 36;
static_assert(header_check + 4 == state_header_size);

// The host's sections for the save or load under way.
StateSections host_state_sections;

// What this run learned of the state file.
OwnFile state_own_file;

// The buffer of the running system's copy that a load takes before its read
// pass, kept for the next load (states are all about the same size).
uint8_t* kept_copy_buffer;
uint64_t kept_copy_capacity;

void put_u32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// The sections' bytes of the running system, in write mode after a header's
// room of zero bytes, in the buffer given (grown when short) or a new one.
// failed tells whether it holds them whole.
StateSerializer write_sections(StateSections sections, uint8_t* buffer = nullptr, uint64_t capacity = 0)
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    writer.buffer = buffer;
    writer.capacity = capacity;
    const uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    sections(&writer);
    return writer;
}

}  // namespace

int write_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure_out)
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    if (!path || !path[0]) return state_not_written;
    StateSerializer writer = write_sections(sections);
    int result = state_not_written;
    if (!writer.failed) {
        uint8_t* header = writer.buffer;
        std::memcpy(header, "QBST", 4);
        put_u32(header + 4, state_file_version);
        put_u32(header + 8, state_byte_order_mark);
        put_u32(header + header_game_id, game_id);
        put_u32(header + header_layout_hash, writer.layout_hash);
        put_u32(header + header_frame, static_cast<uint32_t>(board.board_frame));
        put_u32(header + header_frame + 4, static_cast<uint32_t>(board.board_frame >> 32));
        const uint64_t content_id = assets_content_id();
        put_u32(header + header_content_id, static_cast<uint32_t>(content_id));
        put_u32(header + header_content_id + 4, static_cast<uint32_t>(content_id >> 32));
        put_u32(header + header_check, state_file_check(writer.buffer, writer.size));
        if (write_own_file(&state_own_file, path, writer.buffer, static_cast<size_t>(writer.size), nullptr, failure))
            result = state_done;
    }
    state_serializer_free(&writer);
    return result;
}

int check_state_header(const uint8_t* bytes, uint64_t size, uint32_t game_id, StateSections sections)
{
    if (size < state_header_size || size > state_file_limit || std::memcmp(bytes, "QBST", 4) != 0)
        return state_not_a_state;
    if (get_u32(bytes + 4) != state_file_version || get_u32(bytes + 8) != state_byte_order_mark)
        return state_other_version;
    if (get_u32(bytes + header_check) != state_file_check(bytes, size)) return state_damaged;
    if (get_u32(bytes + header_game_id) != game_id) return state_other_version;
    const uint64_t content_id = get_u32(bytes + header_content_id) |
                                uint64_t(get_u32(bytes + header_content_id + 4)) << 32;
    if (content_id != assets_content_id()) return state_other_assets;
    StateSerializer hasher = state_serializer_for(state_mode_hash);
    sections(&hasher);
    if (hasher.layout_hash != get_u32(bytes + header_layout_hash)) return state_other_version;
    return state_done;
}

int read_state_image(const uint8_t* bytes, uint64_t size, uint32_t game_id, StateSections sections)
{
    if (const int header = check_state_header(bytes, size, game_id, sections); header != state_done) return header;

    // Every size of the file first, and the owners' checks that need no
    // copy; nothing of the running system is touched.
    StateSerializer checker = state_serializer_for(state_mode_check, bytes, size);
    sections(&checker);
    if (checker.failed || checker.position != size) return state_damaged;

    // The owners check the rest of what they read as they read it; a value
    // one of them refuses puts the whole running system back as it was.
    const StateSerializer kept = write_sections(sections, kept_copy_buffer, kept_copy_capacity);
    kept_copy_buffer = kept.buffer;
    kept_copy_capacity = kept.capacity;
    if (kept.failed) return state_damaged;
    StateSerializer reader = state_serializer_for(state_mode_read, bytes, size);
    sections(&reader);
    int result = state_done;
    if (reader.failed || reader.position != size) {
        StateSerializer back = state_serializer_for(state_mode_read, kept.buffer, kept.size);
        sections(&back);
        if (back.failed || back.position != kept.size)
            stop_run(3, "The game cannot go on: a refused saved state could not be undone (frame %llu)\n",
                     static_cast<unsigned long long>(board.board_frame));
        result = state_damaged;
    }
    finish_high_scores_load(result == state_done);
    return result;
}

namespace {

// The whole state file at the path, as the loader reads it, handed to `step`
// (read_state_image, or check_state_header alone); a file that cannot be
// read ends it first.
int take_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure_out,
                    int (*step)(const uint8_t*, uint64_t, uint32_t, StateSections))
{
    OptionalOut<FileFailure> failure(failure_out);
    *failure = FileFailure{};
    if (!path || !path[0]) return state_missing;
    // The whole of a regular file of at most state_file_limit bytes. A file
    // there that could not be read (no permission, an input/output error)
    // says why; nothing there, or anything else amiss (not a regular file,
    // too large), has no reason to give.
    OwnFileRead read = own_file_read;
    size_t length = 0;
    char* bytes = read_own_file(&state_own_file, path, state_file_limit, nullptr, &length, &read, failure);
    if (read != own_file_unreadable) *failure = FileFailure{};
    switch (read) {
    case own_file_read: break;
    case own_file_missing: return state_missing;
    case own_file_unreadable: return state_unreadable;
    case own_file_refused: return state_not_a_state;
    }
    const int result = step(reinterpret_cast<const uint8_t*>(bytes), length, game_id, sections);
    std::free(bytes);
    return result;
}

}  // namespace

int read_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure)
{
    return take_state_file(path, game_id, sections, failure, read_state_image);
}

int check_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure)
{
    return take_state_file(path, game_id, sections, failure, check_state_header);
}

uint32_t state_file_check(const uint8_t* bytes, uint64_t size)
{
    if (size < state_header_size) return 0;
    const uint32_t crc = crc32(bytes, header_check);
    return crc32_update(crc, bytes + state_header_size, static_cast<size_t>(size - state_header_size));
}

void serialize_game_state(StateSerializer* serializer)
{
    board_state_section(serializer);
    program_state_section(serializer);
    video_state_sections(serializer);
    sound_board_state(serializer);
    if (host_state_sections) host_state_sections(serializer);
}

bool can_take_game_state()
{
    return current_wait_point() == wait_main_loop;
}

int save_game_state(const char* path, StateSections host_sections, FileFailure* failure)
{
    if (failure) *failure = FileFailure{};
    if (!can_take_game_state()) return state_not_at_wait_point;
    host_state_sections = host_sections;
    const int result = write_state_file(path, assets_layout_hash(), serialize_game_state, failure);
    host_state_sections = nullptr;
    return result;
}

int load_game_state(const char* path, StateSections host_sections, FileFailure* failure)
{
    if (failure) *failure = FileFailure{};
    if (!can_take_game_state()) return state_not_at_wait_point;
    host_state_sections = host_sections;
    const int result = read_state_file(path, assets_layout_hash(), serialize_game_state, failure);
    host_state_sections = nullptr;
    return result;
}

int check_game_state(const char* path, StateSections host_sections, FileFailure* failure)
{
    host_state_sections = host_sections;
    const int result = check_state_file(path, assets_layout_hash(), serialize_game_state, failure);
    host_state_sections = nullptr;
    return result;
}

const char* state_result_text(int result)
{
    switch (result) {
    case state_done: return "done";
    case state_not_at_wait_point: return "the game is where no state can be taken or put back";
    case state_missing: return "there is no saved state";
    case state_not_a_state: return "the file is no saved state";
    case state_other_version: return "the saved state is of another version of the game";
    case state_damaged: return "the saved state is damaged";
    case state_not_written: return "the saved state could not be written";
    case state_other_assets: return "the saved state was taken with other game data (another pack or ROM set)";
    case state_unreadable: return "the state file cannot be read";
    case state_no_file: return "the run has no state file (a scripted run has none unless --state names one)";
    default: return "?";
    }
}
