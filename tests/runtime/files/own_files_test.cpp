// The player's own files (the settings, the controls, the high scores, a
// saved state, the arcade EEPROM image) that stand there but cannot be
// read, met by a user without root's rights: each reader says why on the
// log and goes on with the defaults in memory, and no write of the run
// replaces the file. And a private file stays private when the game writes
// it again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "arcade/arcade_eeprom.h"
#include "edition/high_scores.h"
#include "edition/state_file.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/board.h"
#include "runtime/files/own_file.h"
#include "runtime/host/controls.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/settings.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/saved_state_kit.h"
#include "tests/kit/stand_in_romset.h"
#include "tests/kit/unprivileged_run.h"

namespace fs = std::filesystem;

namespace {

using assets_support::Bytes;
using assets_support::names_in;
using assets_support::read_file;
using assets_support::TempFolder;

const ControlNameSource no_control_names{};

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The factory image the EEPROM holds before its file is read.
Bytes factory_eeprom()
{
    Bytes image(128);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 5 + 1);
    return image;
}

// The host's services for the state file that the tests use: the
// edition's reader and writer of every section, without the game's main
// wait point (the fake program's frames end elsewhere), and the host's log
// lines. Put back when the test ends.
struct HostStateServices {
    const HostFrameServices kept = host_services;
    HostStateServices()
    {
        host_services.load_game_state = [](const char* path, StateSections, FileFailure* failure) {
            return read_state_file(path, assets_layout_hash(), all_state_sections, failure);
        };
        host_services.save_game_state = [](const char* path, StateSections, FileFailure* failure) {
            return write_state_file(path, assets_layout_hash(), all_state_sections, failure);
        };
        host_services.state_result_text = state_result_text;
    }
    ~HostStateServices() { host_services = kept; }
    HostStateServices(const HostStateServices&) = delete;
    HostStateServices& operator=(const HostStateServices&) = delete;
};

// One of the player's files, and how a run of the game meets it.
struct OwnFileKind {
    const char* name;
    // What the file holds before the run.
    Bytes old;
    // Reads the file as start-up does (the state: as LOAD STATE does); 0
    // when the run then holds the defaults (nothing taken from the file),
    // else a number of its own.
    std::function<int(const std::string& path)> read;
    // A change written as the game writes it, twice over (a change retried
    // or made again); 0 when the run says both writes failed.
    std::function<int(const std::string& path)> write_twice;
    // What the run puts on the log for a file that cannot be read for the
    // reason given, the system's words.
    std::function<std::string(const std::string& path, const std::string& reason)> read_line;
    // The words before the path in the line said when a write fails: once
    // for the two writes, but for the state, whose saves each say theirs
    // (the host's line, at the frame the tests run the system to: 20).
    const char* write_words;
    bool said_once = true;
};

// The words of a write refused for a file that was not read.
std::string kept(const std::string& reason) { return "It could not be read and is kept as it was: " + reason; }

// The log's lines of the two writes that failed for the reason given.
std::string not_written(const OwnFileKind& kind, const std::string& path, const std::string& reason)
{
    const std::string line = kind.write_words + path + " cannot be written: " + reason + "\n";
    return kind.said_once ? line : line + line;
}

// The log's lines of the two writes refused for a file with no write bit.
std::string kept_read_only(const OwnFileKind& kind, const std::string& path)
{
    const std::string line = kind.write_words + path + " is read-only and kept as it is\n";
    return kind.said_once ? line : line + line;
}

std::vector<OwnFileKind> own_file_kinds()
{
    return {
        {"quorbles.ini", bytes_of("window_scale=5\nvolume=2\nname=HOME\n"),
         [](const std::string& path) {
             settings = default_settings();
             settings_file_writable = true;
             std::snprintf(settings_path, settings_path_size, "%s", path.c_str());
             read_settings_file();
             return settings.window_scale == 3 && settings.volume == 5 && settings.name[0] == 0 ? 0 : 1;
         },
         [](const std::string&) {
             for (int volume : {9, 8}) {
                 settings.volume = volume;
                 settings.settings_changed = 1;
                 settings_write_step(false);
             }
             return 0;
         },
         [](const std::string& path, const std::string& reason) {
             return "The settings file " + path + " cannot be read: " + reason + "\n";
         },
         "The settings file "},
        {"controls.ini", bytes_of("[player 1]\njump =\n"),
         [](const std::string& path) {
             read_controls_file_named(path.c_str(), no_control_names);
             // The default jump of player 1 is X (scancode 27).
             return control_bindings[0][control_jump].key1 == 27 ? 0 : 1;
         },
         [](const std::string&) {
             bind_key_control(0, control_jump, 29);
             bind_key_control(0, control_attack, 27);
             return write_controls_file() ? 1 : 0;
         },
         [](const std::string& path, const std::string& reason) {
             return "The controls file " + path + " cannot be read: " + reason + "; the default controls are used\n";
         },
         "The controls file "},
        {"quorbles.scores", bytes_of("the player's scores"),
         [](const std::string& path) {
             read_high_scores_file(path.c_str());
             return high_scores.file_valid == 0 && std::strcmp(high_scores.path, path.c_str()) == 0 ? 0 : 1;
         },
         [](const std::string&) {
             // The game's own table, then one with a new score, as the
             // table's sync writes them.
             bool written = false;
             for (uint8_t first : {0x41, 0x42}) {
                 std::memset(high_scores.kept, 0, sizeof high_scores.kept);
                 high_scores.kept[0] = first;
                 written = write_high_scores_file() || written;
             }
             return written ? 1 : 0;
         },
         [](const std::string& path, const std::string& reason) {
             return "High scores: " + path + " cannot be read: " + reason + "; the game's own taken\n";
         },
         "High scores: "},
        {"quorbles.state", bytes_of("a saved state of the player's"),
         [](const std::string& path) {
             // LOAD STATE through the host, which says what it met.
             const Bytes before = system_sections_bytes();
             std::snprintf(host_options.state_path, sizeof host_options.state_path, "%s", path.c_str());
             const int result = save_or_load_state_file(true);
             return result == state_unreadable && system_sections_equal(before) ? 0 : 1;
         },
         [](const std::string& path) {
             std::snprintf(host_options.state_path, sizeof host_options.state_path, "%s", path.c_str());
             int results = 0;
             for (int save = 0; save < 2; ++save) results |= save_or_load_state_file(false) == state_not_written ? 0 : 1;
             return results;
         },
         [](const std::string& path, const std::string& reason) {
             return "State: not loaded at frame 20: " + path + " cannot be read: " + reason + "\n";
         },
         "State: not saved at frame 20: ", false},
        {"quorbles.nv", Bytes(128, 0x5A),
         [](const std::string& path) {
             const Bytes factory = factory_eeprom();
             std::memcpy(board.eeprom, factory.data(), factory.size());
             if (set_eeprom_path(path.c_str())) return 2;
             load_eeprom_file();
             return std::memcmp(board.eeprom, factory.data(), factory.size()) == 0 ? 0 : 1;
         },
         [](const std::string&) {
             // A frame's end after the game wrote the chip, and the next
             // one, which tries again.
             board.eeprom[0] ^= 0xFF;
             eeprom_written_hook();
             save_eeprom_file();
             save_eeprom_file();
             return eeprom_pending.pending == 1 ? 0 : 1;
         },
         [](const std::string& path, const std::string& reason) {
             return "EEPROM: " + path + " cannot be read: " + reason + ", the factory's taken\n";
         },
         "EEPROM: "},
    };
}

// The lines of a log that say a write failed or was refused.
std::string write_lines(const std::string& log)
{
    std::string lines;
    size_t start = 0;
    while (start < log.size()) {
        const size_t end = log.find('\n', start);
        const std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
        if (line.find("cannot be written") != std::string::npos || line.find("kept as it is") != std::string::npos)
            lines += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

struct FileLook {
    Bytes bytes;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

FileLook look_at(const std::string& path)
{
    FileLook look;
    struct stat status;
    if (lstat(path.c_str(), &status) == 0) {
        look.mode = status.st_mode & 07777;
        look.owner = status.st_uid;
        look.group = status.st_gid;
    }
    // Read with the rights to, whoever runs the test.
    chmod(path.c_str(), 0600);
    look.bytes = read_file(path);
    chmod(path.c_str(), look.mode);
    return look;
}

// Two ways a file is there and cannot be read: its own mode 000, or a
// folder on the way that may not be searched. The folders are the
// unprivileged user's own and writable by him: a write that went ahead
// could replace the file.
enum Unreadable { mode_000_file, unsearchable_folder };

// A file holding old that cannot be read (the way given), in the folder
// "player" of temp or in a folder of its own in that.
struct UnreadableFile {
    fs::path folder;   // the folder that holds the file
    std::string path;
};

void place_unreadable(const TempFolder& temp, const std::string& name, const Bytes& old, Unreadable way,
                      UnreadableFile* placed)
{
    const fs::path player = make_unprivileged_folder(temp.path, "player");
    ASSERT_FALSE(player.empty());
    placed->folder = way == mode_000_file ? player : player / "locked";
    fs::create_directories(placed->folder);
    placed->path = (placed->folder / name).string();
    ASSERT_TRUE(write_whole_file(placed->path, old));
    ASSERT_TRUE(give_to_unprivileged(placed->folder));
    ASSERT_TRUE(give_to_unprivileged(placed->path));
    ASSERT_EQ(chmod(placed->path.c_str(), way == mode_000_file ? 0000 : 0644), 0);
    if (way == unsearchable_folder) {
        ASSERT_EQ(chmod(placed->folder.c_str(), 0600), 0);
    }
}

TEST(OwnFiles, AFileThatCannotBeReadIsSaidWithTheReasonAndNeverWrittenOver)
{
    ASSERT_TRUE(run_system_to_frame(20));
    const HostStateServices state_services;
    for (const OwnFileKind& kind : own_file_kinds()) {
        for (Unreadable way : {mode_000_file, unsearchable_folder}) {
            SCOPED_TRACE(std::string(kind.name) + (way == mode_000_file ? ", mode 000" : ", a folder not searchable"));
            TempFolder temp;
            UnreadableFile placed;
            ASSERT_NO_FATAL_FAILURE(place_unreadable(temp, kind.name, kind.old, way, &placed));
            const fs::path& folder = placed.folder;
            const std::string& path = placed.path;

            const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
                const int read = kind.read(path);
                const int written = kind.write_twice(path);
                return read * 10 + written;
            });
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);

            EXPECT_EQ(run.exit_code, 0) << "1x: the file's contents were taken, x1: a write said it succeeded";
            const FileLook after = look_at(path);
            EXPECT_EQ(after.bytes, kind.old);
            EXPECT_EQ(after.mode, way == mode_000_file ? 0000u : 0644u);
            if (geteuid() == 0) {
                EXPECT_EQ(after.owner, unprivileged_user);
                EXPECT_EQ(after.group, unprivileged_group);
            }
            EXPECT_EQ(names_in(folder), std::vector<std::string>{kind.name});
            EXPECT_EQ(run.log, kind.read_line(path, "Permission denied") + not_written(kind, path, kept("Permission denied")));
        }
    }
}

// A state saved with no load before it in the run: the file that stands
// there is looked at first, and one that cannot be read is kept.
TEST(OwnFiles, ASaveLooksFirstAtAStateFileNeverReadInTheRun)
{
    ASSERT_TRUE(run_system_to_frame(20));
    TempFolder temp;
    const Bytes old = bytes_of("a saved state of the player's");
    UnreadableFile placed;
    ASSERT_NO_FATAL_FAILURE(place_unreadable(temp, "quorbles.state", old, mode_000_file, &placed));
    const std::string& path = placed.path;
    const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
        FileFailure failure;
        const int result = write_state_file(path.c_str(), assets_layout_hash(), all_state_sections, &failure);
        std::fprintf(stderr, "%s\n", file_failure_text(failure).c_str());
        return result;
    });
    EXPECT_EQ(run.exit_code, state_not_written);
    EXPECT_EQ(run.log, kept("Permission denied") + "\n");
    const FileLook after = look_at(path);
    EXPECT_EQ(after.bytes, old);
    EXPECT_EQ(after.mode, 0000u);
    EXPECT_EQ(names_in(placed.folder), std::vector<std::string>{"quorbles.state"});
}

// The file mode mask (022 for the test below) and the files' paths that
// test sets, put back (the paths emptied) however it ends.
struct KeptFileSettings {
    const mode_t mask = umask(022);
    ~KeptFileSettings()
    {
        umask(mask);
        set_eeprom_path(nullptr);
        settings_path[0] = 0;
        high_scores = HighScores{};
    }
    KeptFileSettings() = default;
    KeptFileSettings(const KeptFileSettings&) = delete;
    KeptFileSettings& operator=(const KeptFileSettings&) = delete;
};

// A file that only its owner may read (it holds the LAN name, say) keeps
// its mode, owner and group when the game writes it again, written at its
// name or through a link to it; a file made new takes the file mode mask.
TEST(OwnFiles, APrivateFileStaysPrivateWhenTheGameWritesItAgain)
{
    ASSERT_TRUE(run_system_to_frame(20));
    const HostStateServices state_services;
    const KeptFileSettings kept_settings;
    for (const OwnFileKind& kind : own_file_kinds()) {
        for (const bool linked : {false, true}) {
            for (const mode_t mode : {mode_t(0600), mode_t(0664)}) {
                SCOPED_TRACE(std::string(kind.name) + (linked ? " through a link" : "") + ", mode 0" +
                             std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
                TempFolder temp;
                const fs::path file = temp.path / "synced" / kind.name;
                fs::create_directories(file.parent_path());
                fs::create_directories(temp.path / "player");
                const std::string path = linked ? (temp.path / "player" / kind.name).string() : file.string();
                if (linked) fs::create_symlink(file, path);
                ASSERT_TRUE(write_whole_file(file.string(), kind.old));
                ASSERT_EQ(chmod(file.c_str(), mode), 0);
                // Another user's file, when the test may give it: the new
                // file is his too.
                ASSERT_TRUE(give_to_unprivileged(file));
                const FileLook before = look_at(file.string());

                testing::internal::CaptureStderr();
                kind.read(path);
                kind.write_twice(path);
                testing::internal::GetCapturedStderr();

                const FileLook after = look_at(file.string());
                EXPECT_NE(after.bytes, kind.old) << "the file was not written";
                EXPECT_EQ(after.mode, mode);
                EXPECT_EQ(after.owner, before.owner);
                EXPECT_EQ(after.group, before.group);
                if (linked) {
                    EXPECT_TRUE(fs::is_symlink(path));
                }
            }
        }
        SCOPED_TRACE(std::string(kind.name) + ", made new");
        TempFolder temp;
        const std::string path = temp / kind.name;
        testing::internal::CaptureStderr();
        kind.read(path);
        kind.write_twice(path);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(look_at(path).mode, 0644u);
    }
}

// A file of the player's that he may read and not write is kept as it is,
// owner and all, and each cause is said once: the rename of a new file over
// it would go around its mode. Mode 0444 (the player's own when the test
// runs as him, root's in his own folder when the test may give the folder
// away) is read-only; root's file of mode 0644 in his folder is one he may
// not write.
TEST(OwnFiles, AFileThisUserMayNotWriteIsKeptWithItsOwner)
{
    ASSERT_TRUE(run_system_to_frame(20));
    const HostStateServices state_services;
    for (const OwnFileKind& kind : own_file_kinds()) {
        for (const mode_t mode : {mode_t(0444), mode_t(0644)}) {
            SCOPED_TRACE(std::string(kind.name) + (mode == 0444 ? ", mode 0444" : ", root's, mode 0644"));
            if (mode == 0644 && geteuid() != 0) continue;
            TempFolder temp;
            const fs::path player = make_unprivileged_folder(temp.path, "player");
            ASSERT_FALSE(player.empty());
            const std::string path = (player / kind.name).string();
            ASSERT_TRUE(write_whole_file(path, kind.old));
            ASSERT_EQ(chmod(path.c_str(), mode), 0);
            const FileLook before = look_at(path);

            const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
                kind.read(path);
                return kind.write_twice(path);
            });
            EXPECT_EQ(run.exit_code, 0) << "a write said it succeeded";
            const FileLook after = look_at(path);
            EXPECT_EQ(after.bytes, kind.old);
            EXPECT_EQ(after.mode, mode);
            EXPECT_EQ(after.owner, before.owner);
            EXPECT_EQ(after.group, before.group);
            EXPECT_EQ(names_in(player), std::vector<std::string>{kind.name});
            EXPECT_EQ(write_lines(run.log),
                      mode == 0444 ? kept_read_only(kind, path) : not_written(kind, path, "Permission denied"))
                << run.log;
        }
    }
}

// A file with no write bit is the player's "do not write", whoever runs the
// game: root, whose own access check passes over the mode, keeps it as it
// is too and says so once; a file with any write bit is written.
TEST(OwnFiles, AFileWithNoWriteBitIsKeptForRootToo)
{
    if (geteuid() != 0) GTEST_SKIP() << "root's rights are needed (the test above keeps it for the user)";
    ASSERT_TRUE(run_system_to_frame(20));
    const HostStateServices state_services;
    const KeptFileSettings kept_settings;
    for (const OwnFileKind& kind : own_file_kinds()) {
        for (const mode_t mode : {mode_t(0444), mode_t(0400), mode_t(0000), mode_t(0464), mode_t(0644)}) {
            const bool read_only = (mode & 0222) == 0;
            SCOPED_TRACE(std::string(kind.name) + ", mode 0" + std::to_string(mode >> 6) +
                         std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
            TempFolder temp;
            const std::string path = temp / kind.name;
            ASSERT_TRUE(write_whole_file(path, kind.old));
            ASSERT_EQ(chmod(path.c_str(), mode), 0);

            testing::internal::CaptureStderr();
            kind.read(path);
            kind.write_twice(path);
            const std::string log = testing::internal::GetCapturedStderr();

            const FileLook after = look_at(path);
            EXPECT_EQ(after.mode, mode);
            EXPECT_EQ(names_in(temp.path), std::vector<std::string>{kind.name});
            if (read_only) {
                EXPECT_EQ(after.bytes, kind.old);
                EXPECT_EQ(write_lines(log), kept_read_only(kind, path)) << log;
            } else {
                EXPECT_NE(after.bytes, kind.old) << "the file was not written";
                EXPECT_EQ(write_lines(log), "") << log;
            }
        }
    }
}

// What stands at the name is looked at again at every write: a file that
// appears there after the reading and cannot be read, or a link put there
// to a file this user cannot read, is kept, and the write says why.
TEST(OwnFiles, EachWriteLooksAgainAtWhatStandsAtTheName)
{
    ASSERT_TRUE(run_system_to_frame(20));
    const HostStateServices state_services;
    enum Change { appears_unreadable, linked_to_an_unreadable_file };
    for (const OwnFileKind& kind : own_file_kinds()) {
        for (const Change change : {appears_unreadable, linked_to_an_unreadable_file}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (change == appears_unreadable ? ", a file that appears" : ", a link put at the name"));
            TempFolder temp;
            const fs::path player = make_unprivileged_folder(temp.path, "player");
            ASSERT_FALSE(player.empty());
            const std::string path = (player / kind.name).string();
            // Another file in the same folder, which the user may not read.
            const std::string secret = (player / "secret").string();
            ASSERT_TRUE(write_whole_file(secret, kind.old));
            ASSERT_EQ(chmod(secret.c_str(), 0000), 0);
            if (change == linked_to_an_unreadable_file) {
                // Read at the start: the run knows the file as readable.
                ASSERT_TRUE(write_whole_file(path, kind.old));
                ASSERT_TRUE(give_to_unprivileged(path));
            }

            const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
                kind.read(path);
                if (change == appears_unreadable) {
                    // The user's own file, which he cannot read.
                    if (!write_whole_file(path, kind.old) || chmod(path.c_str(), 0000) != 0) return 90;
                } else {
                    std::error_code error;
                    fs::remove(path, error);
                    fs::create_symlink(secret, path, error);
                    if (error) return 91;
                }
                return kind.write_twice(path);
            });
            EXPECT_EQ(run.exit_code, 0) << "a write said it succeeded";
            EXPECT_EQ(look_at(secret).bytes, kind.old);
            EXPECT_EQ(look_at(secret).mode, 0000u);
            if (change == appears_unreadable) {
                EXPECT_EQ(look_at(path).bytes, kind.old);
                EXPECT_EQ(look_at(path).mode, 0000u);
            } else {
                EXPECT_TRUE(fs::is_symlink(path));
            }
            EXPECT_EQ(names_in(player), (std::vector<std::string>{kind.name, "secret"}));
            EXPECT_EQ(write_lines(run.log), not_written(kind, path, kept("Permission denied"))) << run.log;
        }
    }
}

}  // namespace
