// The player's own files given as symbolic links (to a synced folder, say):
// the settings, the high scores, a saved state and the arcade EEPROM image
// are each written to the file the link names, and the link stays a link.
#include <gtest/gtest.h>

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
#include "runtime/host/settings.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/saved_state_kit.h"
#include "tests/kit/stand_in_romset.h"

namespace fs = std::filesystem;

namespace {

using assets_support::Bytes;
using assets_support::read_file;
using assets_support::names_in;
using assets_support::TempFolder;

struct Writer {
    const char* file;
    // Writes through path; true when the writer says it succeeded.
    std::function<bool(const std::string& path)> write;
    // The bytes the file must hold afterwards, or empty when check is used.
    std::function<Bytes()> expected;
    // Checks the written file through path, when its bytes are not known.
    std::function<void(const std::string& path)> check;
};

TEST(LinkedFiles, EachOwnFileIsWrittenThroughItsLinkAndTheLinkStays)
{
    ASSERT_TRUE(run_system_to_frame(20));
    const Writer writers[] = {
        {"quorbles.ini", [](const std::string& path) { return write_settings_path(path.c_str(), default_settings()); },
         nullptr,
         [](const std::string& path) {
             // The same text as a write to a plain file gives.
             TempFolder plain;
             ASSERT_TRUE(write_settings_path((plain / "plain.ini").c_str(), default_settings()));
             EXPECT_EQ(read_file(path), read_file(plain / "plain.ini"));
         }},
        {"quorbles.scores",
         [](const std::string& path) {
             high_scores = HighScores{};
             std::snprintf(high_scores.path, sizeof high_scores.path, "%s", path.c_str());
             for (size_t i = 0; i < sizeof high_scores.kept; ++i) high_scores.kept[i] = static_cast<uint8_t>(0x41 + i % 26);
             const bool written = write_high_scores_file();
             high_scores = HighScores{};
             return written;
         },
         [] {
             uint8_t table[high_scores_table_size];
             for (size_t i = 0; i < sizeof table; ++i) table[i] = static_cast<uint8_t>(0x41 + i % 26);
             uint8_t image[high_scores_file_size];
             build_high_scores_image(table, image);
             return Bytes(image, image + sizeof image);
         },
         nullptr},
        {"game.state",
         [](const std::string& path) {
             return write_state_file(path.c_str(), assets_layout_hash(), all_state_sections) == state_done;
         },
         nullptr,
         [](const std::string& path) {
             // A whole state: it loads back through the link.
             EXPECT_EQ(read_state_file(path.c_str(), assets_layout_hash(), all_state_sections), state_done);
         }},
        {"quorbles-arcade.eeprom",
         [](const std::string& path) {
             if (set_eeprom_path(path.c_str())) return false;
             for (size_t i = 0; i < sizeof board.eeprom; ++i) board.eeprom[i] = static_cast<uint8_t>(i * 7 + 3);
             eeprom_written_hook();
             save_eeprom_file();
             const bool saved = eeprom_pending.pending == 0;
             set_eeprom_path(nullptr);
             return saved;
         },
         [] {
             Bytes bytes(128);
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
             return bytes;
         },
         nullptr},
    };
    for (const Writer& w : writers) {
        for (const bool file_there : {false, true}) {
            SCOPED_TRACE(std::string(w.file) + (file_there ? ", the linked file there" : ", the linked file not yet there"));
            TempFolder temp;
            const fs::path own = temp.path / "player";
            const fs::path synced = temp.path / "synced";
            fs::create_directories(own);
            fs::create_directories(synced);
            const fs::path link = own / w.file;
            const fs::path file = synced / w.file;
            if (file_there) {
                ASSERT_TRUE(write_whole_file(file.string(), Bytes{'o', 'l', 'd'}));
            }
            fs::create_symlink(file, link);

            ASSERT_TRUE(w.write(link.string()));
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link), file);
            ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            if (w.expected) {
                EXPECT_EQ(read_file(file.string()), w.expected());
            }
            if (w.check) w.check(link.string());
            EXPECT_EQ(names_in(own), std::vector<std::string>{w.file});
            EXPECT_EQ(names_in(synced), std::vector<std::string>{w.file});
        }
    }
}

}  // namespace
