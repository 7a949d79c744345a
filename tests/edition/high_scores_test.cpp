// The high-score file: which files the reader takes, the writer's bytes,
// the sync over frames at the program's wait points (the first main-loop
// frame, a new score, a failed write and its retries, a LAN game, a
// test-mode visit through the game's own reset), the write at the run's end
// and the merge of new scores after a saved state is loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "edition/edition_flow.h"
#include "edition/high_scores.h"
#include "edition/state_file.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/settings.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/high_scores_image.h"
#include "tests/kit/long_folder.h"
#include "tests/kit/png_writer.h"
#include "tests/kit/pending_retries.h"
#include "tests/kit/taken_temporary_names.h"
#include "tests/kit/test_folder.h"
#include "tests/kit/test_mode_data.h"
#include "tests/kit/unprivileged_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One entry: initials, the BCD score (high pair first), byte 5 and two
// bytes of the game's own that the file carries unchecked.
Bytes entry(const char* initials, uint16_t score, uint8_t byte5 = 0, uint8_t extra = 0)
{
    return {static_cast<uint8_t>(initials[0]), static_cast<uint8_t>(initials[1]), static_cast<uint8_t>(initials[2]),
            static_cast<uint8_t>(score >> 8), static_cast<uint8_t>(score), byte5, extra, static_cast<uint8_t>(~extra)};
}

Bytes join(const std::vector<Bytes>& entries)
{
    Bytes table;
    for (const Bytes& e : entries) table.insert(table.end(), e.begin(), e.end());
    return table;
}

// The game's own table as the reset leaves it in RAM.
const Bytes game_table = join({entry("GAA", 0x0900, 0, 1), entry("GAB", 0x0800, 1, 2), entry("GAC", 0x0700, 2, 3),
                               entry("GAD", 0x0600, 3, 4), entry("GAE", 0x0500, 0, 5), entry("GAF", 0x0400, 1, 6),
                               entry("GAG", 0x0300, 2, 7), entry("GAH", 0x0200, 3, 8), entry("GAI", 0x0100, 0, 9),
                               entry("GAJ", 0x0050, 1, 10)});

// The table a file keeps: the latest scores among them.
Bytes kept_entry(int i)
{
    static const char* names[10] = {"KAA", "KAB", "KAC", "KAD", "KAE", "KAF", "KAG", "KAH", "KAI", "KAJ"};
    static const uint16_t scores[10] = {0x9000, 0x8000, 0x7000, 0x6000, 0x5000,
                                        0x4000, 0x3000, 0x2000, 0x1000, 0x0500};
    return entry(names[i], scores[i], static_cast<uint8_t>(i % 4), static_cast<uint8_t>(0x40 + i));
}
Bytes file_table()
{
    std::vector<Bytes> entries;
    for (int i = 0; i < 10; ++i) entries.push_back(kept_entry(i));
    return join(entries);
}

Bytes read_bytes(const std::string& path)
{
    Bytes bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

Bytes ram_table()
{
    return ram_bytes(ram::top_scores, 80);
}

void set_ram_table(const Bytes& table)
{
    for (size_t i = 0; i < table.size(); ++i) ram_byte(static_cast<uint16_t>(ram::top_scores + i)) = table[i];
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void sync_frame()
{
    sync_high_scores();
}

struct HighScoreFile : testing::Test {
    fs::path folder;
    std::string path;

    void SetUp() override
    {
        game_bench_reset();
        high_scores = HighScores{};
        folder = make_test_folder("quorbles-scores-");
        ASSERT_FALSE(folder.empty());
        path = (folder / "quorbles.scores").string();
        set_ram_table(game_table);
        // The wait points' conditions: a queued main command, the first
        // frame's flag, the service switch held.
        set_ram_bytes(0x4942, {0x4A, 0x00});
        set_ram_bytes(0x4A00, {0x80});
        set_ram_bytes(0x4856, {1});
        frame_callback = sync_frame;
    }
    void TearDown() override
    {
        frame_callback = nullptr;
        high_scores = HighScores{};
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // One host frame at a wait point with the game's mode.
    void frame_at(uint16_t wait, uint8_t game_mode)
    {
        ram_byte(ram::game_mode) = game_mode;
        const uint8_t port = board.test_port;
        if (wait == wait_service_switch) board.test_port = static_cast<uint8_t>(port & ~1u);
        wait_point(wait);
        board.test_port = port;
    }
    void main_frame(uint8_t game_mode = 1) { frame_at(wait_main_loop, game_mode); }

    // Reads the file with the log caught.
    std::string read_file_logged()
    {
        testing::internal::CaptureStderr();
        read_high_scores_file(path.c_str());
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(HighScoreFile, TheReaderTakesOnlyAWholeTableOfTheGames)
{
    const Bytes valid = high_scores_file_image(file_table());
    auto changed_table = [](int at, uint8_t value) {
        Bytes table = file_table();
        table[static_cast<size_t>(at)] = value;
        return high_scores_file_image(table);
    };
    Bytes equal_neighbours = file_table();
    equal_neighbours[8 * 2 + 3] = 0x80;   // entry 2 scores 8000 like entry 1
    Bytes cut = valid;
    cut.pop_back();
    Bytes long_file = valid;
    long_file.push_back(0);
    Bytes other_magic = valid;
    other_magic[3] = 'T';
    Bytes bit_off = valid;
    bit_off[88] ^= 0x01;
    struct Case {
        const char* name;
        Bytes file;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"no bytes", {}, false},
        {"91 bytes", cut, false},
        {"93 bytes", long_file, false},
        {"another magic", other_magic, false},
        {"version 2", high_scores_file_image(file_table(), 2), false},
        {"checksum one bit off", bit_off, false},
        {"a score nibble of 0xA", changed_table(8 * 4 + 4, 0x0A), false},
        {"a score's high nibble of 0xA", changed_table(8 * 0 + 3, 0xA0), false},
        {"byte 5 of 4", changed_table(8 * 2 + 5, 4), false},
        {"the second score above the first", changed_table(8 * 1 + 3, 0x91), false},
        {"equal neighbours", high_scores_file_image(equal_neighbours), true},
        {"a valid table", valid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(write_file_bytes(path, c.file));
        const std::string log = read_file_logged();
        if (c.taken)
            EXPECT_EQ(log, "High scores: " + path + "\n");
        else
            EXPECT_EQ(log, "High scores: " + path + " is no table of the game's, the game's own taken\n");
        main_frame();
        EXPECT_EQ(ram_table(), c.taken ? Bytes(c.file.begin() + 8, c.file.begin() + 88) : game_table);
        EXPECT_EQ(read_bytes(path), c.file) << "taking a table writes nothing";
    }
}

TEST_F(HighScoreFile, AMissingFileLeavesTheGamesTableAndALeftoverTemporaryFileIsNeverRead)
{
    ASSERT_TRUE(write_file_bytes(replace_file_temporary_name(path.c_str(), 1), high_scores_file_image(file_table())));
    EXPECT_EQ(read_file_logged(), "High scores: the game's own (no " + path + ")\n");
    main_frame();
    EXPECT_EQ(ram_table(), game_table);
    EXPECT_FALSE(fs::exists(path));
}

// The score file beside a program installed as deep as the system allows:
// in folders of 1,500 and 3,500 characters the path is held whole, the
// file's table is taken and a new score is kept there. At the system's
// limit a path of 4,095 characters is still held (here no file stands
// there), one of 4,096 is refused whole and said, and the game's own table
// is played with.
TEST_F(HighScoreFile, AFileInAFolderAsDeepAsTheSystemAllowsIsReadAndKeptThere)
{
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        TearDown();
        SetUp();
        path = long_folder::make_long_folder(folder / "install", length) + "/quorbles.scores";
        ASSERT_EQ(path.size(), length + 16);
        ASSERT_TRUE(write_file_bytes(path, high_scores_file_image(file_table())));
        EXPECT_EQ(read_file_logged(), "High scores: " + path + "\n");
        main_frame();
        EXPECT_EQ(ram_table(), file_table());
        Bytes changed = file_table();
        changed[8 * 9 + 0] = 'Z';   // the last entry's first letter
        set_ram_table(changed);
        testing::internal::CaptureStderr();
        main_frame();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "High scores: kept in " + path + "\n");
        EXPECT_EQ(read_bytes(path), high_scores_file_image(changed));
    }

    const struct {
        size_t length;
        const char* log;   // after the path
    } limits[] = {{4095, ")\n"}, {4096, ": the path is too long; the game's own taken\n"}};
    for (const auto& c : limits) {
        SCOPED_TRACE(c.length);
        TearDown();
        SetUp();
        path = long_folder::make_long_folder(folder / "install", c.length - 16) + "/quorbles.scores";
        ASSERT_EQ(path.size(), c.length);
        const std::string log = read_file_logged();
        EXPECT_EQ(log, c.length == 4095 ? "High scores: the game's own (no " + path + c.log
                                        : "High scores: " + path + c.log);
        main_frame();
        EXPECT_EQ(ram_table(), game_table);
    }
}

TEST_F(HighScoreFile, NoPathMeansNoFileAndNoLog)
{
    for (const char* none : {"", static_cast<const char*>(nullptr)}) {
        testing::internal::CaptureStderr();
        read_high_scores_file(none);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    set_ram_table(file_table());
    main_frame();
    main_frame(2);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(HighScoreFile, NothingHappensBeforeTheFirstMainLoopFrame)
{
    ASSERT_TRUE(write_file_bytes(path, high_scores_file_image(file_table())));
    read_file_logged();
    frame_at(wait_first_frame, 0);
    frame_at(wait_service_switch, 0);
    frame_at(wait_first_frame, 1);
    EXPECT_EQ(ram_table(), game_table);
    main_frame(0);
    EXPECT_EQ(ram_table(), file_table());
}

// A name entry puts a new score into RAM at its rank in play: the file gets
// the game's table with it, written once, only at a main-loop frame, with
// the 80 bytes in the game's order.
TEST_F(HighScoreFile, ANewScoreIsWrittenOnceAtTheNextMainLoopFrame)
{
    read_file_logged();
    main_frame();
    testing::internal::CaptureStderr();
    main_frame(2);
    main_frame(2);
    Bytes with_new = Bytes(game_table.begin(), game_table.begin() + 16);
    const Bytes fresh = {'N', 'E', 'W', 0x07, 0x50, 2, 0xC3, 0x3C};
    with_new.insert(with_new.end(), fresh.begin(), fresh.end());
    with_new.insert(with_new.end(), game_table.begin() + 16, game_table.begin() + 72);
    set_ram_table(with_new);
    frame_at(wait_first_frame, 2);
    EXPECT_FALSE(fs::exists(path)) << "only frames at the main loop sync";
    main_frame(2);
    main_frame(2);
    main_frame(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "High scores: kept in " + path + "\n");
    const Bytes expected = {'Q', 'B', 'H', 'S', 1, 0, 0, 0, 'G', 'A', 'A', 0x09, 0x00, 0, 1, 0xFE};
    const Bytes written = read_bytes(path);
    ASSERT_EQ(written.size(), 92u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 16), expected) << "entry 0 as the game keeps it";
    EXPECT_EQ(Bytes(written.begin() + 24, written.begin() + 32), fresh);
    EXPECT_EQ(written, high_scores_file_image(with_new));
    EXPECT_EQ(ram_table(), with_new);
}

TEST_F(HighScoreFile, AFailedWriteIsLoggedKeepsTheOldFileAndTheNextChangeWritesAgain)
{
    const Bytes old_file = high_scores_file_image(file_table());
    ASSERT_TRUE(write_file_bytes(path, old_file));
    read_file_logged();
    main_frame();
    Bytes first = file_table();
    first[0] = 'X';
    Bytes second = first;
    second[1] = 'Y';
    {
        TakenTemporaryNames taken(path);
        set_ram_table(first);
        testing::internal::CaptureStderr();
        main_frame(2);
        main_frame(2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "High scores: " + path + " cannot be written: Every temporary name beside it is taken\n");
        EXPECT_EQ(read_bytes(path), old_file);
    }
    set_ram_table(second);
    main_frame(2);
    EXPECT_EQ(read_bytes(path), high_scores_file_image(second));
}

// A change of the table that cannot be written stays pending, said once:
// it is tried again at the 300th frame after the failure (about five
// seconds; not at every frame), at the run's end whatever the spacing, and
// not while a LAN game runs (the run's end included), but once it is over.
TEST_F(HighScoreFile, AFailedWriteIsTriedAgainLaterAndAtTheRunsEnd)
{
    for (const PendingRetry retry :
         {PendingRetry::after_the_spacing, PendingRetry::at_the_runs_end, PendingRetry::after_a_lan_game}) {
        SCOPED_TRACE(pending_retry_name(retry));
        TearDown();
        SetUp();
        const Bytes old_file = high_scores_file_image(file_table());
        ASSERT_TRUE(write_file_bytes(path, old_file));
        read_file_logged();
        main_frame();
        Bytes changed = file_table();
        changed[0] = 'X';
        testing::internal::CaptureStderr();
        {
            // The frame of the change, then 300 more: the 300th tries
            // again and fails again, unsaid.
            TakenTemporaryNames taken(path);
            set_ram_table(changed);
            for (int frame = 0; frame <= 300; ++frame) main_frame(2);
            EXPECT_EQ(read_bytes(path), old_file);
        }
        switch (retry) {
        case PendingRetry::after_the_spacing:
            for (int frame = 1; frame < 300; ++frame) main_frame(2);
            EXPECT_EQ(read_bytes(path), old_file) << "tried again before 300 frames had passed";
            main_frame(2);
            break;
        case PendingRetry::at_the_runs_end: write_high_scores_at_end(); break;
        case PendingRetry::after_a_lan_game:
            suspend_high_scores(true);
            for (int frame = 0; frame < 600; ++frame) main_frame(2);
            write_high_scores_at_end();
            EXPECT_EQ(read_bytes(path), old_file) << "written while a LAN game ran";
            suspend_high_scores(false);
            for (int frame = 0; frame < 300; ++frame) main_frame(1);
            break;
        default: break;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "High scores: " + path + " cannot be written: Every temporary name beside it is taken\n"
                  "High scores: kept in " + path + "\n");
        EXPECT_EQ(read_bytes(path), high_scores_file_image(changed));
    }
}

// The table changed while the player's folder was not writable for a
// moment, a player without root's rights: once the folder is writable
// again, the change is in the file at the run's end, though the run ended
// before the spacing let it be tried again; whichever way the run ends: the
// core's quit, or an error that leaves the program (a hash line or a frame
// dump that cannot be written, a state that cannot be saved), caught where
// the program's main catches it.
TEST_F(HighScoreFile, AChangeRefusedWhileTheFolderWasNotWritableIsInTheFileAtTheRunsEnd)
{
    const fs::path player = make_unprivileged_folder(folder, "player");
    ASSERT_FALSE(player.empty());
    const std::string scores = (player / "quorbles.scores").string();
    const std::string missing = (player / "missing").string();
    const Bytes old_file = high_scores_file_image(file_table());
    Bytes changed = file_table();
    changed[0] = 'X';
    struct End {
        const char* name;
        std::function<void()> end;
        int exit_code;
        std::string log;   // what the end says before the change is written
    };
    const std::vector<End> ends = {
        {"the core's quit", [] { host_services.quit_program(); }, 0, ""},
        {"a hash line that cannot be written",
         [] {
             host_options.hashes_file = std::fopen("/dev/full", "w");
             name_hash_file(host_options.hashes_file, "/dev/full");
             write_hash_lines(host_options.hashes_file, nullptr, nullptr, 7);
         },
         1, "/dev/full cannot be written: No space left on device\n"},
        {"a frame dump that cannot be written",
         [&] {
             video_dir = missing.c_str();
             video_dump_frames[0] = 7;
             video_dump_count = 1;
             dump_video_frame_bmp(7);
         },
         1, missing + "/frame_7.bmp cannot be written: No such file or directory\n"},
        {"a state that cannot be saved",
         [] { host_services.fatal_error("--state-save: the state cannot be saved at that frame."); }, 1,
         "--state-save: the state cannot be saved at that frame.\n"},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(write_file_bytes(scores, old_file));
        ASSERT_TRUE(give_to_unprivileged(scores));
        const UnprivilegedRun run = run_unprivileged((folder / "run.log").string(), [&] {
            host_services = core_host_services;
            settings_path[0] = 0;
            read_high_scores_file(scores.c_str());
            // The run starts as quorbles's does.
            run_end_writes = write_pending_files_at_end;
            main_frame();
            if (chmod(player.c_str(), 0555) != 0) return 90;
            set_ram_table(changed);
            main_frame(2);
            if (chmod(player.c_str(), 0755) != 0) return 91;
            for (int frame = 0; frame < 100; ++frame) main_frame(2);
            if (read_bytes(scores) != old_file) return 92;
            try {
                e.end();
            } catch (const ProgramLeave& leave) {
                return end_run(leave.exit_code);
            }
            return 93;
        });
        EXPECT_EQ(run.exit_code, e.exit_code)
            << "90, 91: no chmod; 92: written before the run's end; 93: the run did not end";
        EXPECT_EQ(run.log, "High scores: " + scores + "\nHigh scores: " + scores +
                               " cannot be written: Permission denied\n" + e.log + "High scores: kept in " + scores +
                               "\n");
        EXPECT_EQ(read_bytes(scores), high_scores_file_image(changed));
    }
}

// A LAN game: its scores change RAM but never the file; once it has ended,
// the kept table is back in RAM at the first main-loop frame outside play.
// The game starts by `start`: the suspension itself, or the edition's reset
// that a LAN game's start runs.
void lan_game_changes_ram_not_the_file(HighScoreFile& test, void (*start)())
{
    const Bytes old_file = high_scores_file_image(file_table());
    ASSERT_TRUE(write_file_bytes(test.path, old_file));
    test.read_file_logged();
    test.main_frame();
    start();
    Bytes lan_table = file_table();
    lan_table[8 * 9] = 'L';
    set_ram_table(lan_table);
    testing::internal::CaptureStderr();
    test.main_frame(2);
    test.main_frame(1);
    suspend_high_scores(false);
    test.main_frame(2);
    test.frame_at(wait_first_frame, 1);
    EXPECT_EQ(ram_table(), lan_table) << "not in play at the main loop yet";
    test.main_frame(1);
    EXPECT_EQ(ram_table(), file_table());
    test.main_frame(1);
    test.main_frame(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_bytes(test.path), old_file);
}

TEST_F(HighScoreFile, ALanGameChangesRamNotTheFile)
{
    lan_game_changes_ram_not_the_file(*this, [] { suspend_high_scores(true); });
}

TEST_F(HighScoreFile, TheEditionsResetForALanGameSuspendsTheFile)
{
    lan_game_changes_ram_not_the_file(*this, reset_edition_to_menu);
}

// A state saved at an older time is loaded; the table it brings lacks
// the latest scores (9000 and 6000) and has two low ones. The sections: the
// RAM table, the edition's "console" (which asks for the merge while
// reading) and a last byte that refuses the load when it is nonzero.
uint8_t refusing_byte;

void score_sections(StateSerializer* serializer)
{
    state_section(serializer, "table");
    state_field(serializer, ram_byte_pointer(static_cast<uint16_t>(ram::top_scores + 79)), 80);
    state_section(serializer, "console");
    if (state_is_reading(serializer)) merge_high_scores_after_load();
    state_section(serializer, "last");
    state_field(serializer, &refusing_byte, 1);
    if (state_is_reading(serializer) && refusing_byte) state_refuse(serializer);
}

Bytes older_table()
{
    return join({kept_entry(1), kept_entry(2), kept_entry(4), kept_entry(5), kept_entry(6), kept_entry(7),
                 kept_entry(8), kept_entry(9), entry("OLA", 0x0400), entry("OLB", 0x0300)});
}

struct MergeAfterLoad : HighScoreFile {
    std::string state_path;
    void SetUp() override
    {
        HighScoreFile::SetUp();
        state_path = (folder / "quorbles.state").string();
        ASSERT_TRUE(write_file_bytes(path, high_scores_file_image(file_table())));
        read_file_logged();
        main_frame();
    }
    // Saves the older table's state, with the byte that refuses it or not.
    void save_older_state(uint8_t refuse)
    {
        const Bytes now = ram_table();
        set_ram_table(older_table());
        refusing_byte = refuse;
        ASSERT_EQ(write_state_file(state_path.c_str(), 7, score_sections), state_done);
        refusing_byte = 0;
        set_ram_table(now);
    }
};

TEST_F(MergeAfterLoad, NewScoresEnterTheKeptTableAtTheirRankAndRamShowsItOncePlayEnds)
{
    const Bytes fresh = entry("NEW", 0x5000, 3, 0x77);
    // The game puts a score of 5000 ahead of its equal, older 5000.
    struct Case {
        const char* name;
        int new_entries;
    };
    for (const Case& c : {Case{"one new score", 1}, Case{"two identical new scores", 2}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        save_older_state(0);
        ASSERT_EQ(read_state_file(state_path.c_str(), 7, score_sections), state_done);
        EXPECT_EQ(ram_table(), older_table());
        main_frame(2);
        std::vector<Bytes> in_ram = {kept_entry(1), kept_entry(2)};
        for (int n = 0; n < c.new_entries; ++n) in_ram.push_back(fresh);
        for (int i : {4, 5, 6, 7, 8, 9}) in_ram.push_back(kept_entry(i));
        in_ram.push_back(entry("OLA", 0x0400));
        in_ram.resize(10);
        set_ram_table(join(in_ram));
        main_frame(2);
        std::vector<Bytes> merged = {kept_entry(0), kept_entry(1), kept_entry(2), kept_entry(3)};
        for (int n = 0; n < c.new_entries; ++n) merged.push_back(fresh);
        for (int i : {4, 5, 6, 7, 8}) merged.push_back(kept_entry(i));
        merged.resize(10);
        EXPECT_EQ(read_bytes(path), high_scores_file_image(join(merged)));
        EXPECT_EQ(ram_table(), join(in_ram)) << "still in play";
        main_frame(1);
        EXPECT_EQ(ram_table(), join(merged));
        main_frame(1);
        EXPECT_EQ(read_bytes(path), high_scores_file_image(join(merged)));
    }
}

TEST_F(MergeAfterLoad, ALoadUndoneAfterTheConsoleSectionsLeavesNoMergeBehind)
{
    save_older_state(1);
    EXPECT_EQ(read_state_file(state_path.c_str(), 7, score_sections), state_damaged);
    EXPECT_EQ(ram_table(), file_table());
    EXPECT_EQ(high_scores.merge_pending, 0);
    EXPECT_EQ(Bytes(high_scores.last_seen, high_scores.last_seen + 80), file_table());
    // A change is then the game's table as it is: copied, not merged.
    Bytes changed = file_table();
    changed[8 * 9] = 'Z';
    set_ram_table(changed);
    main_frame(2);
    EXPECT_EQ(read_bytes(path), high_scores_file_image(changed));
}

// The test mode's way out runs the game's reset again, which clears work
// RAM and copies the game's own table back: neither the file nor the
// ranking changes.
TEST(HighScoresRun, ATestModeVisitLeavesFileAndRankingAsTheyWere)
{
    using namespace test_mode_data;
    game_bench_reset();
    place_boot_data();
    place_attract_data();
    place_tables();
    // The main menu: one item, leave.
    place_text(0, 0x6300, {0x00, 0x00, 'M', 0xC0, 0x03, 0x59, 0x30, 0x21, 0x00, 9});
    game_bench_load_tables();
    set_factory_eeprom();
    answer_sound_board(0x00);
    program_reset_entries = 0;
    high_scores = HighScores{};
    const fs::path folder = make_test_folder("quorbles-scores-");
    const std::string path = (folder / "quorbles.scores").string();
    const Bytes file = high_scores_file_image(file_table());
    ASSERT_TRUE(write_file_bytes(path, file));
    read_high_scores_file(path.c_str());

    constexpr uint8_t none = 0xFF, attack = 0xEF;
    GameBenchRun run;
    run.frames = 40;
    std::vector<Bytes> tables_at_main_loop;
    testing::internal::CaptureStderr();
    run.before_frame = [&](uint64_t frame) {
        board.test_port = static_cast<uint8_t>(frame == 3 ? board.test_port & 0xFE : board.test_port | 1);
        board.player_ports[0] = frame == 7 ? attack : none;
        sync_high_scores();
        if (current_wait_point() == wait_main_loop) tables_at_main_loop.push_back(ram_table());
    };
    const int code = run_game_reset(run);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << log;
    answer_sound_board(-1);
    EXPECT_EQ(program_reset_entries, 1u);
    EXPECT_EQ(read_bytes(path), file);
    EXPECT_EQ(occurrences(log, "High scores:"), 0u) << log;
    ASSERT_FALSE(tables_at_main_loop.empty());
    EXPECT_EQ(tables_at_main_loop.back(), file_table());
    high_scores = HighScores{};
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
