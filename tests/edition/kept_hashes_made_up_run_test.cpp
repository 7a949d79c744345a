// The hashes and pictures that reuse what they kept from the frame before
// against the same computed afresh, on every frame of a long made-up run in
// this process: power-on and the attract, a credit and the opening, stage 1
// with its wave fought and two walks to the right (the layers scroll), the
// wide-screen sides turned on and off, and a saved state loaded in the middle
// of the walk, which takes the board back from the walk
// to the fight. A kept value that goes
// stale would be the same on every run, so only this comparison sees it:
// - each board hash line (runs of 512 bytes reused while unchanged) is the
//   hash of the whole state at that frame;
// - each picture hash line (rows reused from the top while unchanged) is the
//   hash of the whole picture;
// - every fourth frame the picture (layer cells decoded when they change,
//   tile lines and colours kept while their sources hold, with the shirt
//   override installed as quorbles has it) is the one the plain drawing
//   composes afresh, and the colour tables (converted only where the palette
//   changed) hold each palette word's colours. The frames between compose
//   from what the last fast frame kept, as in any run (the plain drawing
//   keeps no lines).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "runtime/board/video_renderer.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/settings.h"
#include "tests/edition/wide_made_up_probe.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/test_folder.h"

namespace {

std::string fresh_board_lines, fresh_picture_lines;

// The host's hash lines, after the same lines made afresh.
void hash_lines_beside_fresh(uint64_t frame)
{
    char line[80];
    fresh_board_lines.append(line, size_t(format_hash_line(line, sizeof line, frame, board_state_hash_whole())));
    fresh_picture_lines.append(
        line, size_t(format_hash_line(line, sizeof line, frame, video_frame_hash_whole(board_frame_pixels()))));
    core_host_services.write_hash_lines(frame);
}

// The first line where two hash files differ ("" when they do not).
std::string first_different_line(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return "";
    const size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return a.substr(start, a.find('\n', start) - start) + " | " + b.substr(start, b.find('\n', start) - start);
}

TEST(KeptHashesMadeUpRun, EveryKeptHashAndPictureIsTheOneMadeAfresh)
{
    const std::filesystem::path folder = make_test_folder("kept_hashes_");
    ASSERT_FALSE(folder.empty());
    EditionRunOptions options;
    options.state_path = (folder / "walk.state").string();
    options.state_save_frame = 1200;   // the wave's fight
    fresh_board_lines.clear();
    fresh_picture_lines.clear();

    std::vector<uint32_t> plain(board_picture_width * board_picture_height);
    uint32_t colours[colour_table_size];
    uint64_t checked = 0, widened = 0;
    std::string first_plain_difference, first_colour_difference;
    bool loaded = false;
    const MadeUpEditionRun run =
        run_made_up_edition(options, 1800, wide_probe::stage_1_fight_and_walk(), [&] {
            host_services.write_hash_lines = hash_lines_beside_fresh;
            const uint64_t frame = board.board_frame;
            // 16:9 sides from the opening to the fight, none then, and 16:9
            // again for the walks; the state saved in the fight is loaded
            // once in the second walk.
            settings.wide = (frame >= 700 && frame < 1100) || frame >= 1320 ? 1 : 0;
            if (frame == 1650 && !loaded) {
                host_options.state_load_requested = 1;
                loaded = true;
            }
            int width = 0;
            board_wide_frame(&width);
            widened += width != board_picture_width;
            // The picture as the frame's end composed it, against the plain
            // drawing now.
            if (frame % 4 != 0 || frame < 2) return;
            ++checked;
            video_fast_paths = false;
            compose_board_frame(plain.data());
            video_fast_paths = true;
            const uint32_t* picture = board_frame_pixels();
            for (size_t i = 0; i < plain.size() && first_plain_difference.empty(); ++i)
                if (plain[i] != picture[i])
                    first_plain_difference = "frame " + std::to_string(frame) + " pixel " + std::to_string(i);
            for (int i = 0; i < 2048 && first_colour_difference.empty(); ++i) {
                set_palette_entry(colours, i, uint16_t((board.palette_ram[2 * i] << 8) | board.palette_ram[2 * i + 1]));
                for (int variant = 0; variant < 3; ++variant)
                    if (colours[i + 2048 * variant] != normal_colours[i + 2048 * variant])
                        first_colour_difference = "frame " + std::to_string(frame) + " word " + std::to_string(i);
            }
        });
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    ASSERT_EQ(run.exit_code, 0);
    // The state taken back from frame 1650 to 1200: 450 frames run twice.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(run.frames, 1800u + 450u) << "the state load";
    EXPECT_GT(widened, 200u) << "frames with the sides";
    EXPECT_GT(checked, 500u);
    EXPECT_EQ(first_different_line(run.hashes, fresh_board_lines), "");
    EXPECT_EQ(first_different_line(run.video_hashes, fresh_picture_lines), "");
    EXPECT_EQ(run.hashes.size(), fresh_board_lines.size());
    EXPECT_EQ(first_plain_difference, "");
    EXPECT_EQ(first_colour_difference, "");
}

} // namespace
