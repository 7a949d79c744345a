// The state file's reader as outside input: a real saved state of a running
// system (the fake program after 40 frames, with every edition section away
// from its start), changed by the input's edits,
// goes through the header checks, the check pass and the read pass. A
// refused file must leave the running system exactly as it was; of the
// files that load, one in 256 is drawn and sounded for a frame; then the
// real state is put back.
//
// The input is a list of edits, each: an operation byte (0 overwrite,
// 1 cut the file short, 2 insert, 3 erase), a 32-bit offset (taken modulo
// the file's size + 1), a length byte and, for overwrite and insert, that
// many bytes. No input at all is the real state unchanged. Unless an edit
// overwrote a byte of the file's check (bytes 36-39), the check is made
// again over the edited file, so that the edits reach the checks behind it;
// an input that overwrites it tries the check itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "edition/character_choice.h"
#include "edition/state_file.h"
#include "edition/wide.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/video.h"
#include "sound/sound_board.h"
#include "tests/edition/edition_bench.h"
#include "tests/kit/saved_state_kit.h"

namespace {

std::vector<uint8_t> real_state;
// Where the video sections lie in it: a file changed there is drawn.
size_t video_begin;
size_t video_end;
std::vector<uint8_t> real_sections;   // the system as the real state leaves it
uint32_t picture[board_picture_width * board_picture_height];

// Every edition section holds something of its own: a choice page with a
// lock and a join under way (console, joins), a lock frame (characters),
// 20:9 sides of 72 and 104 over a noted layer A with a shifted object and
// one put in ahead (wide), a boss rush crossing to row 4 (modes).
void set_edition_sections_away_from_start()
{
    set_console_and_joins_away_from_start();
    last_lock_frame = 55;
    wide_notes[0] = WideLayerNote{1, {0, 0, 0}, 0x88, 0x287, 0x90, 16, 0x82, 0, 0, {0, 0, 0}};
    wide_floor_layer = 0;
    wide_seen_main_layer = 0;
    wide_seen_step = 2;
    wide_seen_mode = 2;
    wide_show_mode = 2;
    wide_prev_show_mode = 2;
    wide_left = 72;
    wide_right = 104;
    wide_left_limit = -1;
    wide_shift_count = 1;
    wide_shifts[0] = WideShift{};
    wide_shifts[0].object = 0x4F80;
    wide_ahead_count = 1;
    wide_ahead_entries[0] = 0x7C08;
    wide_ahead_objects[0] = 0x4FE0;
    boss_row = 4;
    crossing = 1;
    crossing_frames = 321;
    kept_lives[0] = 3;
}

bool prepare()
{
    if (!run_system_to_frame(40)) return false;
    set_edition_sections_away_from_start();
    real_state = state_image_of_system("fuzz");
    if (real_state.empty()) return false;
    if (read_state_image(real_state.data(), real_state.size(), assets_layout_hash(), all_state_sections) != 0)
        return false;
    real_sections = system_sections_bytes();
    StateSerializer sizer = state_serializer_for(state_mode_write);
    board_state_section(&sizer);
    program_state_section(&sizer);
    video_begin = state_header_size + sizer.size;
    video_state_sections(&sizer);
    video_end = state_header_size + sizer.size;
    state_serializer_free(&sizer);
    // A load followed by a save gives the same bytes.
    return real_sections.size() + state_header_size == real_state.size() &&
           std::memcmp(real_sections.data(), real_state.data() + state_header_size, real_sections.size()) == 0;
}

uint32_t take_u32(const uint8_t* data, size_t size, size_t* at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4 && *at < size; ++i) value |= static_cast<uint32_t>(data[(*at)++]) << (8 * i);
    return value;
}

constexpr size_t check_offset = 36;

// Applies the edits; true when one of them may have changed the video
// sections. *check_written tells whether an overwrite reached the check.
bool apply_edits(std::vector<uint8_t>& file, const uint8_t* data, size_t size, bool* check_written)
{
    bool video = false;
    *check_written = false;
    size_t at = 0;
    for (int edits = 0; edits < 16 && at < size; ++edits) {
        const int op = data[at++] % 4;
        const size_t offset = take_u32(data, size, &at) % (file.size() + 1);
        const size_t length = at < size ? data[at++] : 0;
        const size_t given = length < size - at ? length : size - at;
        if (offset < video_end && (op != 0 || offset + given > video_begin)) video = true;
        switch (op) {
        case 0:
            if (offset < check_offset + 4 && offset + given > check_offset) *check_written = true;
            for (size_t k = 0; k < given && offset + k < file.size(); ++k) file[offset + k] = data[at + k];
            at += given;
            break;
        case 1: file.resize(offset); break;
        case 2:
            file.insert(file.begin() + static_cast<long>(offset), data + at, data + at + given);
            at += given;
            break;
        default: {
            const size_t cut = length < file.size() - offset ? length : file.size() - offset;
            file.erase(file.begin() + static_cast<long>(offset), file.begin() + static_cast<long>(offset + cut));
            break;
        }
        }
    }
    return video;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = prepare();
    if (!ready) std::abort();
    static std::vector<uint8_t> file;
    file.assign(real_state.begin(), real_state.end());
    bool check_written = false;
    const bool video_changed = apply_edits(file, data, size, &check_written);
    if (!check_written && file.size() >= state_header_size) {
        const uint32_t check = state_file_check(file.data(), file.size());
        for (int i = 0; i < 4; ++i) file[check_offset + i] = static_cast<uint8_t>(check >> (8 * i));
    }
    const int result = read_state_image(file.data(), file.size(), assets_layout_hash(), all_state_sections);
    if (result != state_done) {
        if (result != state_not_a_state && result != state_other_version && result != state_damaged &&
            result != state_other_assets)
            std::abort();
        // Nothing of a refused file stays.
        if (result == state_damaged && !system_sections_equal(real_sections)) std::abort();
        return 0;
    }
    // One loaded file in 256 (by a hash of the input) is drawn, when its
    // video may have changed, and sounded for a frame: a frame costs several
    // loads, and the reader is the target.
    uint32_t pick = 2166136261u;
    for (size_t i = 0; i < size; ++i) pick = (pick ^ data[i]) * 16777619u;
    if ((pick >> 24) == 0) {
        if (video_changed) render_board_frame(picture);
        sound_end_frame(board.main_cycle_time + board_frame_cycles);
    }
    // The real state back, by a read pass alone (it passed every check).
    StateSerializer reader = state_serializer_for(state_mode_read, real_state.data(), real_state.size());
    all_state_sections(&reader);
    if (reader.failed) std::abort();
    return 0;
}
