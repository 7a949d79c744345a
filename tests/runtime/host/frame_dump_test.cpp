// BMP frame dumps of the host picture: the exact bytes of plain and wide
// pictures, the dump list, the standard-output line and unwritable paths.
#include <gtest/gtest.h>

#include "tests/kit/test_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_guard.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/named_files.h"

namespace {

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Each pixel's colour from its place: red = x + 64 (mod 256), green = y,
// blue = 0x5A, with junk in the top byte that a dump must drop.
void paint(HostFrame* frame)
{
    for (int y = 0; y < host_frame_rows; ++y)
        for (int x = -frame->left; x < 320 + frame->right; ++x)
            frame->pixels[y * host_frame_stride + frame->left + x] =
                0xEE000000u | static_cast<uint32_t>((x + 64) & 0xFF) << 16 | static_cast<uint32_t>(y) << 8 | 0x5A;
}

void expect_header(const std::vector<uint8_t>& b, uint32_t width, uint32_t row_size)
{
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), row_size * 224 + 54);
    EXPECT_EQ(u32(b, 6), 0u);
    EXPECT_EQ(u32(b, 10), 54u);
    EXPECT_EQ(u32(b, 14), 40u);
    EXPECT_EQ(u32(b, 18), width);
    EXPECT_EQ(u32(b, 22), 224u);
    EXPECT_EQ(u16(b, 26), 1);
    EXPECT_EQ(u16(b, 28), 24);
    EXPECT_EQ(u32(b, 30), 0u);
    EXPECT_EQ(u32(b, 34), row_size * 224);
    for (int i = 38; i < 54; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b.size(), row_size * 224 + 54);
}

// Blue, green, red of picture pixel (x, y) in a dump whose first column is
// x = -left.
void expect_pixel(const std::vector<uint8_t>& b, uint32_t row_size, int left, int x, int y)
{
    size_t at = 54 + static_cast<size_t>(223 - y) * row_size + static_cast<size_t>(x + left) * 3;
    EXPECT_EQ(b[at], 0x5A) << x << "," << y;
    EXPECT_EQ(b[at + 1], y) << x << "," << y;
    EXPECT_EQ(b[at + 2], (x + 64) & 0xFF) << x << "," << y;
}

TEST(FrameBmp, PlainFrameIs320WideWithRowsOf960Bytes)
{
    auto frame = std::make_unique<HostFrame>();
    frame->left = frame->right = 0;
    paint(frame.get());
    std::vector<uint8_t> b;
    encode_frame_bmp(*frame, &b);
    EXPECT_EQ(b.size(), 215094u);
    expect_header(b, 320, 960);
    // The first stored row is picture row 223.
    expect_pixel(b, 960, 0, 0, 223);
    expect_pixel(b, 960, 0, 319, 223);
    expect_pixel(b, 960, 0, 0, 0);
    expect_pixel(b, 960, 0, 319, 0);
    expect_pixel(b, 960, 0, 100, 57);
    EXPECT_EQ(b[54], 0x5A);
    EXPECT_EQ(b[55], 223);
    EXPECT_EQ(b[56], 64);
}

TEST(FrameBmp, SideColumnsOf48And40Give408PixelsAndRowsOf1224Bytes)
{
    auto frame = std::make_unique<HostFrame>();
    frame->left = 48;
    frame->right = 40;
    paint(frame.get());
    std::vector<uint8_t> b;
    encode_frame_bmp(*frame, &b);
    expect_header(b, 408, 1224);
    EXPECT_EQ(b.size(), 1224u * 224 + 54);
    expect_pixel(b, 1224, 48, -48, 223);
    expect_pixel(b, 1224, 48, 359, 223);
    expect_pixel(b, 1224, 48, -48, 0);
    expect_pixel(b, 1224, 48, 0, 10);
    expect_pixel(b, 1224, 48, 359, 0);
}

TEST(FrameBmp, RowsArePaddedWithZeroBytes)
{
    auto frame = std::make_unique<HostFrame>();
    frame->left = 1;   // 321 pixels: 963 bytes, padded to 964
    frame->right = 0;
    paint(frame.get());
    std::vector<uint8_t> b;
    encode_frame_bmp(*frame, &b);
    expect_header(b, 321, 964);
    for (int row = 0; row < 224; ++row) EXPECT_EQ(b[54 + row * 964 + 963], 0) << row;
    expect_pixel(b, 964, 1, -1, 5);
    expect_pixel(b, 964, 1, 319, 5);
    // Cropping side widths (negative) narrow the picture.
    frame->left = -32;
    frame->right = 0;
    EXPECT_EQ(frame_bmp_width(*frame), 288u);
    EXPECT_EQ(frame_bmp_row_size(288), 864u);
}

class FrameDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = make_test_folder("quorbles_dump_test_");
        ASSERT_FALSE(folder.empty());
        folder_text = folder.string();
        saved_dir = video_dir;
        video_dir = folder_text.c_str();
        board_reset();
        host_picture.left = 48;
        host_picture.right = 40;
        paint(&host_picture);
    }
    void TearDown() override
    {
        video_dir = saved_dir;
        video_dump_count = 0;
        host_picture.left = host_picture.right = 0;
        std::filesystem::remove_all(folder);
    }
    std::vector<uint8_t> read(const std::string& name) const
    {
        std::ifstream in(folder / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder;
    std::string folder_text;
    const char* saved_dir = nullptr;
};

TEST_F(FrameDumpTest, ListedFramesAreDumpedAndAnnounced)
{
    video_dump_frames[0] = 5;
    video_dump_frames[1] = 7;
    video_dump_frames[2] = 7;
    video_dump_count = 3;
    ::testing::internal::CaptureStdout();
    dump_video_frame_bmp(6);
    dump_video_frame_bmp(7);
    std::string out = ::testing::internal::GetCapturedStdout();
    // Listed twice: dumped (and announced) twice.
    std::string line = "frame_7: page presentation, game_mode 0,";
    size_t first = out.find(line);
    ASSERT_EQ(first, 0u) << out;
    EXPECT_NE(out.find("\n" + line, first + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("frame_6"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
    std::vector<uint8_t> b = read("frame_7.bmp");
    expect_header(b, 408, 1224);
    expect_pixel(b, 1224, 48, -48, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "frame_6.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "frame_5.bmp"));
    // Nothing but the dump is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(FrameDumpTest, PauseDumpsTakeTheGivenName)
{
    ::testing::internal::CaptureStdout();
    dump_pause_frame_bmp("pause_12_3");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("pause_12_3: page ", 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(read("pause_12_3.bmp").size(), 1224u * 224 + 54);
}

TEST_F(FrameDumpTest, AnUnwritableDumpIsLoggedNothingIsPrintedAndTheRunEndsWithExitCode1)
{
    std::string missing = folder_text + "/no_such_folder";
    video_dir = missing.c_str();
    video_dump_frames[0] = 9;
    video_dump_count = 1;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int exit_code = -1;
    try {
        dump_video_frame_bmp(9);
    } catch (const ProgramLeave& leave) {
        EXPECT_EQ(leave.kind, program_leave_exit);
        exit_code = leave.exit_code;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, missing + "/frame_9.bmp cannot be written: No such file or directory\n");

    // A pause dump is the player's: said on the log, and the game goes on.
    ::testing::internal::CaptureStderr();
    dump_pause_frame_bmp("pause_1_2");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              missing + "/pause_1_2.bmp cannot be written: No such file or directory\n");
}

// A pause picture that the guard keeps from its name is said in words that
// fit what stood there: where a file stands, that no picture is written
// over a file of the run; where none does (a new name in a folder the run
// reads, the name of a file the run is yet to write), that none is made
// where the run keeps its files. Nothing is written at any of them.
TEST_F(FrameDumpTest, APausePictureKeptFromItsNameSaysWhetherAFileStoodThere)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder / "set");
    std::ofstream(folder / "set/pause_4_2.bmp", std::ios::binary) << "a loose file of the set";
    const std::string set = (folder / "set").string();
    const std::string state = (folder / "pause_4_3.bmp").string();
    guard_files(true);
    keep_run_files({{.option = "--game", .path = set, .reach = GuardedReach::folder_files},
                    {.option = "--state", .path = state, .written = true}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    video_dir = set.c_str();
    dump_pause_frame_bmp("pause_4_1");
    dump_pause_frame_bmp("pause_4_2");
    video_dir = folder_text.c_str();
    dump_pause_frame_bmp("pause_4_3");
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    guard_files(false);
    const std::string in_set = fs::canonical(set).string();
    EXPECT_EQ(log, "The pause picture " + set + "/pause_4_1.bmp is not written: it is " + in_set +
                       "/pause_4_1.bmp in the folder that --game names (no pause picture is made where the run "
                       "keeps its files)\n"
                       "The pause picture " + set + "/pause_4_2.bmp is not written: it is " + in_set +
                       "/pause_4_2.bmp in the folder that --game names (no pause picture is written over a file of "
                       "the run)\n"
                       "The pause picture " + state + " is not written: it is the file that --state names (no pause "
                       "picture is made where the run keeps its files)\n");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(folder / "set/pause_4_1.bmp"));
    EXPECT_FALSE(fs::exists(state));
    std::ifstream loose(folder / "set/pause_4_2.bmp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(loose), {}), "a loose file of the set");
}

TEST_F(FrameDumpTest, AnExistingDumpIsReplaced)
{
    {
        std::ofstream old(folder / "frame_3.bmp", std::ios::binary);
        old << "old";
    }
    host_picture.left = host_picture.right = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(dump_frame_bmp(host_picture, folder_text.c_str(), "frame_3"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(read("frame_3.bmp").size(), 215094u);
}

}  // namespace
