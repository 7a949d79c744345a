// The EEPROM image file: whole 128-byte images only, the factory image
// otherwise, saves through a temporary file at the end of a frame in which
// the game wrote to the chip (driven here through the board's port 1FC2 as
// the game drives it), and failed saves kept pending.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "arcade/arcade_eeprom.h"
#include "arcade/arcade_host.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/eeprom.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/long_folder.h"
#include "tests/kit/odd_files.h"
#include "tests/kit/pending_retries.h"
#include "tests/kit/taken_temporary_names.h"
#include "tests/kit/unprivileged_run.h"

using namespace arcade_support;

namespace {

constexpr uint8_t line_select = 0x08;
constexpr uint8_t line_clock = 0x10;
constexpr uint8_t line_data = 0x80;

void port(uint8_t value)
{
    board_write(0x1FC2, value);
    board_read(0x1FCA);
}

void clock_bit(bool bit)
{
    const uint8_t v = static_cast<uint8_t>(line_select | (bit ? line_data : 0));
    port(v);
    port(static_cast<uint8_t>(v | line_clock));
}

void command(uint32_t opcode, uint32_t address)
{
    port(line_select);
    port(0xFF);
    clock_bit(true);
    for (int i = 1; i >= 0; --i) clock_bit((opcode >> i) & 1);
    for (int i = 8; i >= 0; --i) clock_bit((address >> i) & 1);
}

void end_command()
{
    port(0x00);
    port(0xFF);
}

void wait_ready()
{
    for (int turns = 0; turns < 100000 && !((board_read(0x1F81) >> 5) & 1); ++turns) port(0x00);
}

void special(uint32_t address)
{
    command(0, address);
    end_command();
}

void write_byte(uint32_t address, uint8_t byte)
{
    special(0x180);   // EWEN
    command(1, address);
    for (int i = 7; i >= 0; --i) clock_bit((byte >> i) & 1);
    end_command();
    wait_ready();
    special(0x000);   // EWDS
}

void erase_all()
{
    special(0x180);
    special(0x100);   // ERAL
    wait_ready();
    special(0x000);
}

std::vector<uint8_t> factory()
{
    std::vector<uint8_t> image(128);
    for (int i = 0; i < 128; ++i) image[i] = static_cast<uint8_t>(i * 3 + 1);
    return image;
}

std::vector<uint8_t> memory()
{
    return std::vector<uint8_t>(board.eeprom, board.eeprom + 128);
}

// The file's modification time in the file system's own ticks; -1 none.
long long modified(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? -1 : static_cast<long long>(time.time_since_epoch().count());
}

struct EepromFile : testing::Test {
    TempFolder temp;
    std::string path;
    void SetUp() override
    {
        const std::vector<uint8_t> image = factory();
        std::memcpy(eeprom_region, image.data(), 128);
        board_reset();
        board.polling_advances_time = 1;
        board_write(0x1FC2, 0x04);
        path = temp / "quorbles.nv";
        ASSERT_EQ(set_eeprom_path(path.c_str()), nullptr);
        eeprom_pending = PendingWrite{};
        eeprom_write_hook = eeprom_written_hook;
    }
    void TearDown() override
    {
        eeprom_write_hook = nullptr;
        set_eeprom_path(nullptr);
        eeprom_pending = PendingWrite{};
        std::memset(eeprom_region, 0, eeprom_region_size);
        board_reset();
    }
};

TEST_F(EepromFile, OnlyAWholeImageIsTaken)
{
    struct Case {
        size_t size;
        bool taken;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{127, false}, Case{128, true}, Case{129, false},
                         Case{256, false}}) {
        std::vector<uint8_t> bytes(c.size);
        for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<uint8_t>(0xA0 ^ i);
        ASSERT_TRUE(write_whole_file(path, bytes));
        board_reset();
        testing::internal::CaptureStderr();
        load_eeprom_file();
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.taken) {
            EXPECT_EQ(memory(), bytes);
            EXPECT_EQ(log, "EEPROM: " + path + "\n");
        } else {
            EXPECT_EQ(memory(), factory()) << c.size;
            EXPECT_EQ(log, "EEPROM: " + path + " is not 128 bytes, the factory's taken\n") << c.size;
        }
        EXPECT_EQ(read_file(path), bytes) << "loading never writes";
    }
}

TEST_F(EepromFile, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // A FIFO would keep the load waiting for a writer that never comes.
    alarm(60);
    for (OddFile odd : {odd_fifo, odd_dev_zero_link, odd_folder}) {
        SCOPED_TRACE(odd_file_name(odd));
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        ASSERT_TRUE(make_odd_file(odd, path, 128));
        board_reset();
        testing::internal::CaptureStderr();
        load_eeprom_file();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "EEPROM: " + path + " cannot be read: It is not a regular file, the factory's taken\n");
        EXPECT_EQ(memory(), factory());
    }
    alarm(0);
}

TEST_F(EepromFile, AMissingFileGivesTheFactoryImageAndIsMadeAtTheFirstWrite)
{
    testing::internal::CaptureStderr();
    load_eeprom_file();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "EEPROM: the factory's (no " + path + ")\n");
    EXPECT_EQ(memory(), factory());
    save_eeprom_file();   // nothing written yet: nothing saved
    EXPECT_FALSE(fs::exists(path));
    write_byte(7, 0x5A);
    EXPECT_EQ(eeprom_pending.pending, 1);
    save_eeprom_file();
    EXPECT_EQ(eeprom_pending.pending, 0);
    std::vector<uint8_t> expected = factory();
    expected[7] = 0x5A;
    EXPECT_EQ(read_file(path), expected);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(EepromFile, CommandsRefusedWhileWritesAreDisabledSaveNothing)
{
    load_eeprom_file();
    command(1, 3);   // WRITE without EWEN
    for (int i = 7; i >= 0; --i) clock_bit(1);
    end_command();
    special(0x100);  // ERAL without EWEN
    EXPECT_EQ(eeprom_pending.pending, 0);
    save_eeprom_file();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(EepromFile, ARunWithoutWritesLeavesTheFileUntouched)
{
    std::vector<uint8_t> image(128, 0x33);
    ASSERT_TRUE(write_whole_file(path, image));
    const long long before = modified(path);
    load_eeprom_file();
    for (int frame = 0; frame < 5; ++frame) {
        (void)board_read(0x1F81);
        save_eeprom_file();
    }
    EXPECT_EQ(modified(path), before);
    EXPECT_EQ(read_file(path), image);
}

TEST_F(EepromFile, EraseAllAndWritesInOneFrameGiveOneSaveWithTheFinalBytes)
{
    ASSERT_TRUE(write_whole_file(path, std::vector<uint8_t>(128, 0x11)));
    load_eeprom_file();
    erase_all();
    write_byte(0, 0x01);
    write_byte(127, 0x7F);
    // Until the frame's end the file keeps what it had.
    EXPECT_EQ(read_file(path), std::vector<uint8_t>(128, 0x11));
    save_eeprom_file();
    std::vector<uint8_t> expected(128, 0xFF);
    expected[0] = 0x01;
    expected[127] = 0x7F;
    EXPECT_EQ(read_file(path), expected);
    // One save: a second end of frame finds nothing to do.
    const long long after = modified(path);
    save_eeprom_file();
    EXPECT_EQ(modified(path), after);
}

// A save that fails keeps the file and the change pending, said once: it
// is tried again at the 300th frame's end after the failure (about five
// seconds; not at every frame's end), at the run's end whatever the
// spacing, and at the end of a frame in which the game writes again.
TEST_F(EepromFile, AFailedSaveIsTriedAgainLaterAndAtTheRunsEnd)
{
    for (const PendingRetry retry :
         {PendingRetry::after_the_spacing, PendingRetry::at_the_runs_end, PendingRetry::at_a_new_change}) {
        SCOPED_TRACE(pending_retry_name(retry));
        TearDown();
        SetUp();
        std::vector<uint8_t> image(128, 0x44);
        ASSERT_TRUE(write_whole_file(path, image));
        load_eeprom_file();
        {
            // Every temporary name taken: the save cannot start. The
            // frame's end that fails, then 300 more: the 300th tries again
            // and fails again, unsaid.
            const TakenTemporaryNames taken(path);
            write_byte(9, 0x99);
            testing::internal::CaptureStderr();
            for (int frame = 0; frame <= 300; ++frame) save_eeprom_file();
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "EEPROM: " + path + " cannot be written: Every temporary name beside it is taken\n");
            EXPECT_EQ(eeprom_pending.pending, 1);
            EXPECT_EQ(read_file(path), image);
        }
        image[9] = 0x99;
        switch (retry) {
        case PendingRetry::after_the_spacing:
            for (int frame = 1; frame < 300; ++frame) save_eeprom_file();
            EXPECT_EQ(read_file(path)[9], 0x44) << "tried again before 300 frames had passed";
            save_eeprom_file();
            break;
        case PendingRetry::at_the_runs_end: save_eeprom_file(true); break;
        case PendingRetry::at_a_new_change:
            write_byte(10, 0xAA);
            image[10] = 0xAA;
            save_eeprom_file();
            break;
        default: break;
        }
        EXPECT_EQ(eeprom_pending.pending, 0);
        EXPECT_EQ(read_file(path), image);
    }
}

// The game wrote while the player's folder was not writable for a moment,
// a player without root's rights: once the folder is writable again, the
// change is in the file when the run ends through an error (a frame dump
// or a hash line that cannot be written), caught where the program's main
// catches it, though the spacing had not let it be tried again.
TEST_F(EepromFile, AChangeRefusedWhileTheFolderWasNotWritableIsInTheFileAfterAnErrorExit)
{
    const fs::path player = make_unprivileged_folder(temp.path, "player");
    ASSERT_FALSE(player.empty());
    const std::string nv = (player / "quorbles.nv").string();
    const std::string missing = (player / "missing").string();
    ASSERT_EQ(set_eeprom_path(nv.c_str()), nullptr);
    const std::vector<uint8_t> image(128, 0x44);
    std::vector<uint8_t> changed = image;
    changed[9] = 0x99;
    struct End {
        const char* name;
        std::function<void()> end;
        std::string log;   // what the end says (a save that succeeds says nothing)
    };
    const std::vector<End> ends = {
        {"a frame dump that cannot be written",
         [&] {
             video_dir = missing.c_str();
             video_dump_frames[0] = 7;
             video_dump_count = 1;
             arcade_dump_video_frame_bmp(7);
         },
         missing + "/frame_7.bmp cannot be written: No such file or directory\n"},
        {"a hash line that cannot be written",
         [] {
             host_options.hashes_file = std::fopen("/dev/full", "w");
             name_hash_file(host_options.hashes_file, "/dev/full");
             write_hash_lines(host_options.hashes_file, nullptr, nullptr, 7);
         },
         "/dev/full cannot be written: No space left on device\n"},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(write_whole_file(nv, image));
        ASSERT_TRUE(give_to_unprivileged(nv));
        const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
            load_eeprom_file();
            // The run starts as the arcade program's does.
            run_end_writes = save_eeprom_file_at_run_end;
            if (chmod(player.c_str(), 0555) != 0) return 90;
            write_byte(9, 0x99);
            save_eeprom_file();
            if (chmod(player.c_str(), 0755) != 0) return 91;
            for (int frame = 0; frame < 100; ++frame) save_eeprom_file();
            if (read_file(nv) != image) return 92;
            try {
                e.end();
            } catch (const ProgramLeave& leave) {
                return end_run(leave.exit_code);
            }
            return 93;
        });
        EXPECT_EQ(run.exit_code, 1) << "90, 91: no chmod; 92: written before the run's end; 93: the run did not end";
        EXPECT_EQ(run.log, "EEPROM: " + nv + "\nEEPROM: " + nv + " cannot be written: Permission denied\n" + e.log);
        EXPECT_EQ(read_file(nv), changed);
    }
}

TEST_F(EepromFile, NoPathReadsAndWritesNothing)
{
    set_eeprom_path(nullptr);
    EXPECT_EQ(eeprom_path[0], 0);
    testing::internal::CaptureStderr();
    load_eeprom_file();
    write_byte(1, 2);
    save_eeprom_file();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_empty(temp.path));
}

// Up to the system's 4,095 characters a path is held whole; one longer is
// refused as a whole, with the message that says the limit.
TEST_F(EepromFile, APathTooLongIsRefusedNotCut)
{
    const std::string fits(4095, 'a');
    EXPECT_EQ(set_eeprom_path(fits.c_str()), nullptr);
    EXPECT_EQ(std::string(eeprom_path), fits);
    const std::string longer(4096, 'a');
    const char* error = set_eeprom_path(longer.c_str());
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "The EEPROM image file's path is longer than 4095 characters");
    EXPECT_EQ(eeprom_path[0], 0);
}

// quorbles.nv beside a program installed as deep as the system allows
// (folders of 1,500 and 3,500 characters): the path is held whole, the
// file's image is taken, and the game's write is saved there.
TEST_F(EepromFile, AFileInAFolderAsDeepAsTheSystemAllowsIsReadAndSavedThere)
{
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        const std::string nv = long_folder::make_long_folder(temp.path / "install", length) + "/quorbles.nv";
        ASSERT_EQ(nv.size(), length + 12);
        ASSERT_TRUE(write_whole_file(nv, std::vector<uint8_t>(128, 0x33)));
        ASSERT_EQ(set_eeprom_path(nv.c_str()), nullptr);
        testing::internal::CaptureStderr();
        load_eeprom_file();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "EEPROM: " + nv + "\n");
        EXPECT_EQ(memory(), std::vector<uint8_t>(128, 0x33));
        write_byte(7, 0x5A);
        save_eeprom_file();
        std::vector<uint8_t> expected(128, 0x33);
        expected[7] = 0x5A;
        EXPECT_EQ(read_file(nv), expected);
        fs::remove_all(temp.path / "install");
    }
}

}  // namespace
