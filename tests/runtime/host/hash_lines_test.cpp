// Hash lines: their formats, the video hash over the 320 central columns
// (red, green, blue a pixel), and the lines going into their own files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/board/board.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/fnv.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_options.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "sound/sound_board.h"
#include "tests/kit/kept_signals.h"
#include "tests/kit/test_folder.h"

namespace {

// FNV-1a 64, written out here for the checks.
uint64_t reference_fnv(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The published FNV-1a 64 values, given by the hash every hash line and
// kept reference uses and by the one written out above.
TEST(HashLines, TheHashAndItsReferenceMatchThePublishedVectors)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint64_t hash;
    };
    const Case cases[] = {
        {{}, 0xcbf29ce484222325ull}, {{'a'}, 0xaf63dc4c8601ec8cull}, {{'f', 'o', 'o', 'b', 'a', 'r'}, 0x85944171f73967e8ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(fnv64_add(fnv64_basis, c.bytes.data(), c.bytes.size()), c.hash);
        EXPECT_EQ(reference_fnv(c.bytes), c.hash);
    }
}

TEST(HashLines, Formats)
{
    char line[80];
    struct Case {
        uint64_t frame, hash;
        const char* expected;
    } cases[] = {
        {0, 1, "0 0000000000000001\n"},
        {600, 0xcbf29ce484222325ull, "600 cbf29ce484222325\n"},
        {18446744073709551615ull, 0xfedcba9876543210ull, "18446744073709551615 fedcba9876543210\n"},
    };
    for (const Case& c : cases) {
        int length = format_hash_line(line, sizeof line, c.frame, c.hash);
        EXPECT_STREQ(line, c.expected);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected)));
    }
    format_sound_hash_line(line, sizeof line, 42, 0xA, 0xB00000000000000Cull);
    EXPECT_STREQ(line, "42 000000000000000a b00000000000000c\n");
    format_lan_hash_line(line, sizeof line, 4294967295u, 0x10);
    EXPECT_STREQ(line, "4294967295 0000000000000010\n");
    format_lan_hash_line(line, sizeof line, 7, 0);
    EXPECT_STREQ(line, "7 0000000000000000\n");
}

TEST(VideoFrameHash, CoversRedGreenBlueOfThe320By224Picture)
{
    const size_t count = 320 * 224;
    std::vector<uint32_t> picture(count, 0);
    // All black: the hash of 215040 zero bytes.
    EXPECT_EQ(video_frame_hash(picture.data()), reference_fnv(std::vector<uint8_t>(count * 3, 0)));

    std::vector<uint8_t> bytes(count * 3, 0);
    for (size_t i = 0; i < count; ++i) {
        uint32_t r = i & 0xFF, g = (i >> 8) & 0xFF, b = (i * 7) & 0xFF;
        picture[i] = 0xAB000000u | r << 16 | g << 8 | b;   // the top byte is not hashed
        bytes[i * 3] = static_cast<uint8_t>(r);
        bytes[i * 3 + 1] = static_cast<uint8_t>(g);
        bytes[i * 3 + 2] = static_cast<uint8_t>(b);
    }
    EXPECT_EQ(video_frame_hash(picture.data()), reference_fnv(bytes));
    // Blue, green, red order would give another hash.
    std::vector<uint8_t> swapped = bytes;
    for (size_t i = 0; i < count; ++i) std::swap(swapped[i * 3], swapped[i * 3 + 2]);
    EXPECT_NE(video_frame_hash(picture.data()), reference_fnv(swapped));
    // One pixel's change changes the hash.
    uint64_t before = video_frame_hash(picture.data());
    picture[count - 1] ^= 1;
    EXPECT_NE(video_frame_hash(picture.data()), before);
}

// The hash reuses the rows that match the last picture hashed from the top
// on: a run of pictures changed at different rows (none, the first, a middle
// one, the last, back to an earlier picture, the top byte alone) each hash
// as the whole picture's bytes do.
TEST(VideoFrameHash, PicturesSharingTopRowsHashAsWholePictures)
{
    const size_t count = 320 * 224;
    std::vector<uint32_t> picture(count);
    for (size_t i = 0; i < count; ++i) picture[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    auto bytes_of = [](const std::vector<uint32_t>& pixels) {
        std::vector<uint8_t> bytes;
        for (uint32_t pixel : pixels)
            bytes.insert(bytes.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
        return bytes;
    };
    const std::vector<uint32_t> first = picture;
    struct Step {
        const char* what;
        size_t pixel;      // the pixel changed (count: none)
        uint32_t flip;     // bits flipped in it
        bool back;         // the first picture again
    } steps[] = {
        {"the first picture", count, 0, false},
        {"the same again", count, 0, false},
        {"a middle row's pixel", 100 * 320 + 17, 0x010203, false},
        {"the first row's first pixel", 0, 0x800000, false},
        {"the last row's last pixel", count - 1, 0x000001, false},
        {"a row below the last change", 200 * 320, 0x00FF00, false},
        {"back to the first picture", count, 0, true},
        {"the top byte only", 5 * 320, 0xFF000000u, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.back) picture = first;
        if (step.pixel < count) picture[step.pixel] ^= step.flip;
        const uint64_t expected = reference_fnv(bytes_of(picture));
        EXPECT_EQ(video_frame_hash(picture.data()), expected);
        EXPECT_EQ(video_frame_hash_whole(picture.data()), expected);
    }
}

// A kept run continues any hash as hashing its bytes does: first seen, again
// from a hash with the same low byte and other high bytes (the kept
// continuation), from another low byte, after its bytes changed (nothing
// kept may serve), and back to the first bytes; forwards and backwards, for
// a run of one byte and one of 512.
TEST(FnvKeptRun, ContinuesEveryHashAsItsBytesDo)
{
    struct Step {
        const char* what;
        uint64_t hash;      // the hash the run continues
        size_t changed;     // the byte changed before (size: none)
        bool back;          // the first bytes again
    };
    for (const size_t size : {size_t(1), size_t(512)}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (backwards ? " backwards" : " forwards"));
            std::vector<uint8_t> bytes(size);
            for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 37 + 11);
            const std::vector<uint8_t> first = bytes;
            const Step steps[] = {
                {"first seen", 0xcbf29ce484222325ull, size, false},
                {"same low byte", 0x0123456789abcd25ull, size, false},
                {"same hash", 0xcbf29ce484222325ull, size, false},
                {"another low byte", 0xcbf29ce4842223a7ull, size, false},
                {"a changed byte, a known low byte", 0xfedcba9876543225ull, size - 1, false},
                {"changed again, at the start", 0x1111111111111125ull, 0, false},
                {"the first bytes again", 0x2222222222222225ull, size, true},
            };
            FnvKeptRun kept{};
            std::vector<uint8_t> copy(size);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.what);
                if (step.back) bytes = first;
                if (step.changed < size) bytes[step.changed] ^= 0x5A;
                uint64_t expected = step.hash;
                for (size_t i = 0; i < size; ++i) {
                    expected ^= bytes[backwards ? size - 1 - i : i];
                    expected *= 0x100000001b3ull;
                }
                EXPECT_EQ(fnv64_add_kept(&kept, copy.data(), step.hash, bytes.data(), size, backwards), expected);
            }
        }
    }
}

std::string file_text(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

TEST(HashLines, EachLineGoesToItsOwnFile)
{
    board_reset();
    // A known picture in the runtime's frame.
    uint32_t* frame = const_cast<uint32_t*>(board_frame_pixels());
    const std::vector<uint32_t> frame_before(frame, frame + 320 * 224);   // put back at the end for the tests after
    std::vector<uint8_t> bytes(320 * 224 * 3, 0);
    for (int i = 0; i < 320 * 224; ++i) {
        frame[i] = 0x00102030u + static_cast<uint32_t>(i % 5);
        bytes[i * 3] = 0x10;
        bytes[i * 3 + 1] = 0x20;
        bytes[i * 3 + 2] = static_cast<uint8_t>(0x30 + i % 5);
    }
    std::FILE* hashes = std::tmpfile();
    std::FILE* video = std::tmpfile();
    std::FILE* sound = std::tmpfile();
    ASSERT_TRUE(hashes && video && sound);
    write_hash_lines(hashes, video, sound, 12);
    write_hash_lines(nullptr, video, nullptr, 13);
    char expected[128];
    std::snprintf(expected, sizeof expected, "12 %016llx\n", static_cast<unsigned long long>(board_state_hash()));
    EXPECT_EQ(file_text(hashes), expected);
    unsigned long long v = reference_fnv(bytes);
    std::snprintf(expected, sizeof expected, "12 %016llx\n13 %016llx\n", v, v);
    EXPECT_EQ(file_text(video), expected);
    std::snprintf(expected, sizeof expected, "12 %016llx %016llx\n",
                  static_cast<unsigned long long>(sound_stream_hash()),
                  static_cast<unsigned long long>(sound_ram_hash()));
    EXPECT_EQ(file_text(sound), expected);

    std::FILE* lan = std::tmpfile();
    ASSERT_TRUE(lan);
    write_lan_hash_line(lan, 77);
    write_lan_hash_line(nullptr, 78);
    std::snprintf(expected, sizeof expected, "77 %016llx\n", static_cast<unsigned long long>(board_state_hash()));
    EXPECT_EQ(file_text(lan), expected);
    for (std::FILE* f : {hashes, video, sound, lan}) std::fclose(f);
    std::copy(frame_before.begin(), frame_before.end(), frame);
}

// Two hash outputs on one pipe, as --hashes /dev/stdout --video-hashes
// /dev/stdout give when the run's output goes into a pipe: each output has
// a stream of its own, and 400 frames' lines fill several 4 KiB blocks of
// each (blocks that end inside a line). The reader gets every line whole,
// each frame's two lines in the order they were written.
TEST(HashLines, TwoOutputsOnOnePipeGiveOnlyWholeLines)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* board_lines = fdopen(dup(ends[1]), "w");
    std::FILE* video_lines = fdopen(dup(ends[1]), "w");
    close(ends[1]);
    ASSERT_TRUE(board_lines && video_lines);
    name_hash_file(board_lines, "/dev/stdout");
    name_hash_file(video_lines, "/dev/stdout");
    // About 16.5 KiB in all, well within what a pipe holds unread.
    for (uint64_t frame = 1; frame <= 400; ++frame) write_hash_lines(board_lines, video_lines, nullptr, frame);
    host_options.hashes_file = board_lines;
    host_options.video_hashes_file = video_lines;
    EXPECT_EQ(close_hash_files(0), 0);

    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::regex whole_line("([0-9]+) [0-9a-f]{16}");
    size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole_line)) << "line " << lines + 1 << ": " << line;
        // Frame 1 twice, then frame 2 twice, ...
        EXPECT_EQ(match[1].str(), std::to_string(lines / 2 + 1)) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 800);
}

// A line that cannot be written ends the run with exit code 1, the file
// named with the reason; the close at the run's end says it no more. On a
// device (/dev/full), the line meets its failure at once.
TEST(HashLines, ALineThatCannotBeWrittenEndsTheRunWithTheReason)
{
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full here";
    name_hash_file(full, "/dev/full");
    testing::internal::CaptureStderr();
    int exit_code = 0;
    try {
        write_hash_lines(full, nullptr, nullptr, 1);
    } catch (const ProgramLeave& leave) {
        exit_code = leave.exit_code;
    }
    host_options.hashes_file = full;
    EXPECT_EQ(close_hash_files(0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "/dev/full cannot be written: No space left on device\n");
    EXPECT_EQ(exit_code, 1) << "the run went on";
}

// The calling thread's number where the system shows what a thread waits
// in (Linux's wait channel); 0 elsewhere.
long this_thread_number()
{
#if defined(__linux__)
    return static_cast<long>(gettid());
#else
    return 0;
#endif
}

// Whether the thread waits in a write to a pipe, where the system says;
// false where it cannot be told.
bool thread_waits_in_pipe_write(long thread)
{
    if (thread == 0) return false;
    std::FILE* channel = std::fopen(("/proc/self/task/" + std::to_string(thread) + "/wchan").c_str(), "r");
    if (!channel) return false;
    char name[64] = "";
    const bool read = std::fgets(name, sizeof name, channel) != nullptr;
    std::fclose(channel);
    return read && std::strstr(name, "pipe_write") != nullptr;
}

// A hash line that waits for room in a full pipe whose reader takes
// nothing: an end signal ends the run there, whether it comes to the
// thread that waits or to another one (as SDL's audio thread may take the
// process's signal). The run ends as at its safe point ("SIGTERM: the run
// ends at frame 7", the leave's exit code 0); the close then says that the
// file is not whole, and turns the exit code into 1. The pipe, shared with
// the test's own end of it and blocking when the run noted it, is blocking
// again once the file is closed. A wait the signal does not end gets its
// room after 20 s (the test reads the pipe), and the run then goes on.
TEST(HashLines, AnEndSignalEndsARunWaitingForRoomInAPipe)
{
    KeptSignals kept({SIGINT, SIGTERM, SIGHUP});
    kept.set_defaults();
    catch_end_signals();
    void (*const hook_before)() = end_run_hook;
    end_run_hook = nullptr;
    board_reset();
    board.board_frame = 7;
    const struct {
        const char* name;
        bool to_another_thread;
    } cases[] = {{"to the waiting thread", false}, {"to another thread", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // Filled without waiting, until no room is left.
        fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        const std::string filler(4096, 'x');
        while (write(ends[1], filler.data(), filler.size()) > 0) {}
        while (write(ends[1], "x", 1) > 0) {}
        fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) & ~O_NONBLOCK);
        std::FILE* lines = fdopen(fcntl(ends[1], F_DUPFD_CLOEXEC, 3), "w");
        ASSERT_NE(lines, nullptr);
        name_hash_file(lines, "lines.pipe");
        unblock_at_end_signal(fileno(lines));
        host_options.hashes_file = lines;

        const pthread_t waiting = pthread_self();
        const long waiting_id = this_thread_number();
        std::atomic<bool> done{false};
        std::thread signaller([&] {
            // Once the line waits (or after 2 s where that cannot be seen).
            for (int i = 0; i < 200 && !thread_waits_in_pipe_write(waiting_id); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (c.to_another_thread) std::raise(SIGTERM);
            else pthread_kill(waiting, SIGTERM);
            for (int i = 0; i < 2000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            char buffer[4096];
            if (!done)
                while (read(ends[0], buffer, sizeof buffer) == static_cast<ssize_t>(sizeof buffer)) {}
        });
        testing::internal::CaptureStderr();
        int leave_code = -1;
        try {
            write_hash_lines(lines, nullptr, nullptr, 7);
        } catch (const ProgramLeave& leave) {
            leave_code = leave.exit_code;
        }
        done = true;
        signaller.join();
        const int exit_code = close_hash_files(0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(leave_code, 0) << "the run went on";
        EXPECT_EQ(exit_code, 1);
        EXPECT_EQ(log, "SIGTERM: the run ends at frame 7\n"
                       "lines.pipe cannot be written: its reader took no more lines before the run ended\n");
        EXPECT_EQ(fcntl(ends[1], F_GETFL) & O_NONBLOCK, 0);
        end_signal_caught = 0;
        close(ends[0]);
        close(ends[1]);
    }
    end_run_hook = hook_before;
}

}  // namespace

namespace {

// A hash file in a folder of the test's own, opened as the start opens one
// it made (nothing stood at the path).
struct MadeHashFile {
    std::filesystem::path folder = make_test_folder("quorbles-hash-lines-");
    std::string path(const char* name) const { return (folder / name).string(); }
    ~MadeHashFile()
    {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

std::string made_hash_file_text(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

}  // namespace

// A hash file that the start made goes again when the run ends before the
// start went through, but only while its path still reaches that very file
// (the file its open gave) and it is still empty: a file put in its place,
// even before the start names what it opened, one that holds something,
// one the start did not make, and any once the start has gone through
// stay. Through a link that reached nothing, the file made at its end goes
// and the link stays.
TEST(HashLines, AFileTheStartMadeGoesAgainOnlyWhileItIsThatEmptyFile)
{
    namespace fs = std::filesystem;
    enum Change { none, replaced, replaced_before_naming, written, kept_by_the_start, not_made, through_a_link };
    const struct {
        const char* name;
        Change change;
        bool stays;
    } cases[] = {
        {"made and left as it was", none, false},
        {"another file put in its place", replaced, true},
        {"another file put in its place before the start named the file it made", replaced_before_naming, true},
        {"something written into it", written, true},
        {"the start went through", kept_by_the_start, true},
        {"a file the start did not make", not_made, true},
        {"made at the end of a link", through_a_link, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MadeHashFile made;
        ASSERT_FALSE(made.folder.empty());
        const std::string target = made.path("h.txt");
        std::string opened_path = target;
        if (c.change == through_a_link) {
            fs::create_symlink("h.txt", made.path("link"));
            opened_path = made.path("link");
        }
        std::FILE* file = std::fopen(opened_path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        if (c.change == replaced_before_naming) {
            std::fclose(std::fopen(made.path("other").c_str(), "w"));
            fs::rename(made.path("other"), target);
        }
        name_hash_file(file, opened_path.c_str(), c.change != not_made);
        host_options.hashes_file = file;
        if (c.change == replaced) {
            std::fclose(std::fopen(made.path("other").c_str(), "w"));
            fs::rename(made.path("other"), target);
        }
        if (c.change == written) {
            std::fputs("1 0000000000000001\n", file);
            std::fflush(file);
        }
        if (c.change == kept_by_the_start) keep_new_hash_files();
        EXPECT_EQ(close_hash_files(0), 0);
        EXPECT_EQ(host_options.hashes_file, nullptr);
        EXPECT_EQ(fs::exists(target), c.stays);
        if (c.change == written) {
            EXPECT_EQ(made_hash_file_text(target), "1 0000000000000001\n");
        }
        if (c.change == through_a_link) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(opened_path)));
            EXPECT_EQ(fs::read_symlink(opened_path), "h.txt");
        }
    }
}
