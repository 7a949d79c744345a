/*
 * Turns a host picture into a 24-bit BMP in memory, writes it through the replacing file writer
 * and, on success, prints the run's state line under the picture's name. Requested frame numbers
 * sit in a fixed list shared with the start-up, where 0 marks an entry that is spent. Each frame's
 * dump first takes its matching entries and then writes one picture for each. The call at the
 * run's end reports the entries still not 0, so it has to come after the last frame's dumps. A
 * failed requested dump ends the run, while a failed pause picture does not.
 */
#include "runtime/host/frame_dump.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "runtime/files/file_identity.h"
#include "runtime/files/file_replace.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/host_options.h"
#include "runtime/host/state_line.h"
#include "runtime/log/log.h"

uint64_t video_dump_frames[video_dump_capacity];
int video_dump_count;
const char* video_dir = ".";

uint32_t frame_bmp_width(const HostFrame& frame)
{
    int64_t lo, hi;
    host_frame_columns(frame, &lo, &hi);
    return static_cast<uint32_t>(hi - lo);
}

uint32_t frame_bmp_row_size(uint32_t width)
{
    // Rounds up to a multiple of 4: 320 pixels give 960 bytes and stay 960, 321 give 963 and
    // become 964.
    return (3 * width + 3) & ~3u;
}

static void put_u16(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

static void put_u32(uint8_t* p, uint32_t value)
{
    // put_u16 keeps only the low 16 bits, so the upper half needs no mask here: 215094 (0x34836)
    // is stored as 36 48 03 00.
    put_u16(p, value);
    put_u16(p + 2, value >> 16);
}

void encode_frame_bmp(const HostFrame& frame, std::vector<uint8_t>* out)
{
    int64_t lo, hi;
    host_frame_columns(frame, &lo, &hi);
    uint32_t width = static_cast<uint32_t>(hi - lo);
    uint32_t row_size = frame_bmp_row_size(width);
    uint32_t data_size = row_size * host_frame_rows;
    // The zero fill matters: header fields not set below and the padding at the end of each row
    // stay 0.
    out->assign(54 + static_cast<size_t>(data_size), 0);
    uint8_t* h = out->data();
    h[0] = 'B';
    h[1] = 'M';
    put_u32(h + 2, data_size + 54);
    put_u32(h + 10, 54);
    put_u32(h + 14, 40);
    put_u32(h + 18, width);
    // A positive height tells readers that the bottom row comes first, which the descending loop
    // over y below must match.
    put_u32(h + 22, host_frame_rows);
    put_u16(h + 26, 1);
    put_u16(h + 28, 24);
    put_u32(h + 34, data_size);
    uint8_t* p = h + 54;
    // p moves by the padded row size while q moves by pixels, so each row starts on a 4-byte
    // boundary.
    for (int y = host_frame_rows - 1; y >= 0; --y, p += row_size) {
        uint8_t* q = p;
        for (int64_t x = lo; x < hi; ++x) {
            uint32_t pixel = frame.pixels[host_frame_index(frame, x, y)];
            *q++ = static_cast<uint8_t>(pixel);
            *q++ = static_cast<uint8_t>(pixel >> 8);
            *q++ = static_cast<uint8_t>(pixel >> 16);
        }
    }
}

bool write_frame_bmp_file(const HostFrame& frame, const char* path, ReplacingWriter writer, FileFailure* failure)
{
    std::vector<uint8_t> bytes;
    encode_frame_bmp(frame, &bytes);
    return write_file_replacing(path, bytes.data(), bytes.size(), failure, writer);
}

std::string write_frame_bmp(const HostFrame& frame, const char* path)
{
    FileFailure failure;
    if (write_frame_bmp_file(frame, path, ReplacingWriter::output, &failure)) return {};
    return file_cannot_be_written(path, failure);
}

std::string dump_file_path(const char* dir, const char* name)
{
    return std::string(dir ? dir : ".") + "/" + name + ".bmp";
}

std::string video_dump_name(uint64_t frame)
{
    return "frame_" + std::to_string(frame);
}

namespace {

// What the pause pictures refused by the guard were: each is said once,
// not at every pause.
std::vector<std::string> pause_refusals_said;

}  // namespace

bool dump_frame_bmp(const HostFrame& frame, const char* dir, const char* name, ReplacingWriter writer)
{
    const std::string path = dump_file_path(dir, name);
    FileFailure failure;
    if (!write_frame_bmp_file(frame, path.c_str(), writer, &failure)) {
        // Only a guarded refusal of a pause picture is limited to one message; other failures are
        // logged every time. The comparison uses the guard's words, not the path, so a second
        // picture refused with the same words stays silent.
        if (failure.kind != file_failure_guarded || writer != ReplacingWriter::picture) {
            log_printf("%s\n", file_cannot_be_written(path, failure).c_str());
        } else if (std::find(pause_refusals_said.begin(), pause_refusals_said.end(), failure.guarded) ==
                   pause_refusals_said.end()) {
            pause_refusals_said.push_back(failure.guarded);
            // Where no file stands, the name is one the run keeps (a file it
            // is yet to write, a place in a folder it reads).
            FileId id;
            const bool over_a_file = file_standing(path, &id) != FileStanding::nothing;
            log_printf("The pause picture %s is not written: it is %s (%s)\n", path.c_str(), failure.guarded.c_str(),
                       over_a_file ? "no pause picture is written over a file of the run"
                                   : "no pause picture is made where the run keeps its files");
        }
        return false;
    }
    char line[1024];
    format_state_line(line, sizeof line);
    std::printf("%s: %s\n", name, line);
    std::fflush(stdout);
    return true;
}

int take_video_dumps_of_frame(uint64_t frame)
{
    int taken = 0;
    for (int i = 0; i < video_dump_count && i < video_dump_capacity; ++i)
        if (video_dump_frames[i] == frame) {
            // The entry is cleared in place and the count stays: with 5, 9, 5 listed, frame 5
            // returns 2 and leaves 0, 9, 0.
            video_dump_frames[i] = 0;
            ++taken;
        }
    return taken;
}

void dump_video_frame_bmp(uint64_t frame)
{
    // The entries are spent before anything is written. A frame listed twice writes the same path
    // twice and prints its state line twice.
    for (int dumps = take_video_dumps_of_frame(frame); dumps > 0; --dumps) {
        // A dump the command line asked for that cannot be written ends the
        // run: its output would be incomplete.
        if (!dump_frame_bmp(host_picture, video_dir, video_dump_name(frame).c_str()))
            leave_program(program_leave_exit, 1);
    }
}

void dump_pause_frame_bmp(const char* name)
{
    dump_frame_bmp(host_picture, video_dir, name, ReplacingWriter::picture);
}

void say_frames_never_reached()
{
    for (int i = 0; i < video_dump_count && i < video_dump_capacity; ++i)
        if (video_dump_frames[i] != 0) {
            log_printf("The run ended before frame %llu: --video-dump wrote no picture of it.\n",
                       static_cast<unsigned long long>(video_dump_frames[i]));
            // Cleared so that a second call does not report the frame again.
            video_dump_frames[i] = 0;
        }
    if (host_options.state_save_frame != 0) {
        log_printf("The run ended before frame %llu: --state-save saved no state.\n",
                   static_cast<unsigned long long>(host_options.state_save_frame));
        host_options.state_save_frame = 0;
    }
}
