// quorbles headless on the made-up game with a score file: a game over
// whose score enters the ranking, the name entry with initials chosen by
// scripted presses, the table kept in the file, the same lines on a second
// run and from quorbles-arcade; then a run with that file, whose attract
// shows the new initials on its ranking page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/made_up_ranking.h"
#include "tests/kit/high_scores_image.h"
#include "tests/kit/made_up_name_entry.h"

using namespace made_up_runs;
using namespace made_up_ranking;

namespace {

// Where a state line's game stands, for the messages of a run that stalls.
std::string step_of(const std::string& line)
{
    return "game_mode " + state_field(line, "game_mode") + ", mode_phase " + state_field(line, "mode_phase") +
           ", game_step " + state_field(line, "game_step");
}

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct NameEntryScores : MadeUpRunTest {
    Lines run(const std::string& script_name, const std::string& script, const std::vector<int>& dumps)
    {
        Lines lines = run_scripted(temp, true, edition, made_up_pack(), script_name, script, dumps, "--scores scores.bin");
        EXPECT_EQ(lines.code, 0) << lines.log;
        EXPECT_EQ(lines.log.find("stopped"), std::string::npos) << lines.log;
        return lines;
    }
    std::vector<uint8_t> dump(int frame) const { return read_file(temp / ("dumps/frame_" + std::to_string(frame) + ".bmp")); }
};

// The state line of the game in `frame` (the dumps' lines come in order).
const std::string& line_of(const Lines& lines, const std::vector<int>& dumps, int frame)
{
    static const std::string none;
    for (size_t i = 0; i < dumps.size() && i < lines.state.size(); ++i)
        if (dumps[i] == frame) return lines.state[i];
    return none;
}

TEST_F(NameEntryScores, AGameOversInitialsAreKeptInTheFileAndShownByTheNextRunsRanking)
{
    const std::vector<int> dumps = {letter_input_frame, initials_frame, before_entry_frame, entry_frame, last_frame};
    const Lines first = run("game_over.txt", game_over_script(), dumps);
    ASSERT_EQ(first.state.size(), dumps.size()) << first.log;
    for (int frame : {letter_input_frame, initials_frame, before_entry_frame}) {
        const std::string& line = line_of(first, dumps, frame);
        SCOPED_TRACE(line);
        ASSERT_EQ(step_of(line), "game_mode 2, mode_phase 4, game_step 1") << "frame " << frame << ": not in the name entry's letters";
        EXPECT_EQ(state_field(line, "table"), default_table_in_state_line);
    }
    const std::string& entered = line_of(first, dumps, entry_frame);
    ASSERT_EQ(step_of(entered), "game_mode 2, mode_phase 4, game_step 2") << "the initials did not enter in frame " << entry_frame;
    EXPECT_EQ(state_field(entered, "table"), table_in_state_line) << entered;
    EXPECT_EQ(state_field(line_of(first, dumps, last_frame), "game_mode"), "1") << line_of(first, dumps, last_frame);

    // The name entry's screen once "ACE" is chosen, in player 1's sprite
    // colour 10 (his record's attribute base 0, + 10): his place + 1 and
    // its suffix ("4", "TH") at the rank display, the score's "7" and "5"
    // at the score display (the first digit a blank, the last a 0, an
    // empty character of the made-up font), the initials from x 96 at y
    // 216, 16 apart.
    {
        const std::vector<uint8_t> screen = dump(initials_frame);
        ASSERT_EQ(screen.size(), 215094u);
        keep_dump(temp / ("dumps/frame_" + std::to_string(initials_frame) + ".bmp"), "name_entry_frame_1485.bmp");
        const auto pixel = [&](int x, int y) { return dump_pixel(screen, x, y); };
        namespace screen_of = made_up_name_entry;
        expect_character(pixel, screen_of::rank_x(0) + 16, screen_of::rank_y, '4', 10);
        expect_character(pixel, screen_of::rank_x(0) + 32, screen_of::rank_y, 'T', 10);
        expect_character(pixel, screen_of::rank_x(0) + 48, screen_of::rank_y, 'H', 10);
        expect_character(pixel, screen_of::score_x(0) + 16, screen_of::score_y, '7', 10);
        expect_character(pixel, screen_of::score_x(0) + 32, screen_of::score_y, '5', 10);
        expect_character(pixel, 96, 216, 'A', 10);
        expect_character(pixel, 112, 216, 'C', 10);
        expect_character(pixel, 128, 216, 'E', 10);
    }

    // No file at the start; the entry changed the table once, and the file
    // holds the game's table with it: 92 bytes as worked out by hand.
    EXPECT_EQ(count_of(first.log, "High scores: the game's own (no scores.bin)\n"), 1u) << first.log;
    EXPECT_EQ(count_of(first.log, "High scores: kept in scores.bin\n"), 1u) << first.log;
    const std::vector<uint8_t> kept = read_file(temp / "scores.bin");
    ASSERT_EQ(kept.size(), 92u);
    EXPECT_EQ(kept, high_scores_file_image(table_with_new_entry()));

    // The same game again from no file: the same lines, the same file.
    fs::remove(temp / "scores.bin");
    const Lines again = run("game_over.txt", game_over_script(), {});
    EXPECT_EQ(again.board, first.board);
    EXPECT_EQ(again.video, first.video);
    EXPECT_EQ(again.sound, first.sound);
    EXPECT_EQ(text_lines(first.board).size(), size_t(last_frame));
    EXPECT_EQ(read_file(temp / "scores.bin"), kept);
    // quorbles-arcade plays the same game over and name entry (its own
    // pictures' routine, the game's own insertion) on the same board.
    const Lines arcade_lines = run_scripted(temp, false, arcade, made_up_pack(), "game_over.txt", game_over_script(), {});
    ASSERT_EQ(arcade_lines.code, 0) << arcade_lines.log;
    EXPECT_EQ(arcade_lines.board, first.board);
    EXPECT_EQ(arcade_lines.video, first.video);
    EXPECT_EQ(arcade_lines.sound, first.sound);

    // The next run takes the file and goes to the ranking pages: the first
    // page's fourth row is player 1's, and the picture stands still around
    // the dump. The table does not change, so the file is not written.
    fs::remove_all(temp / "dumps");
    const std::vector<int> ranking_dumps = {ranking_frame, ranking_still_until};
    const Lines second = run("ranking.txt", ranking_script(ranking_still_until), ranking_dumps);
    ASSERT_EQ(second.state.size(), ranking_dumps.size()) << second.log;
    EXPECT_NE(second.log.find("High scores: scores.bin\n"), std::string::npos) << second.log;
    EXPECT_EQ(second.log.find("kept in"), std::string::npos) << second.log;
    for (const std::string& line : second.state) {
        SCOPED_TRACE(line);
        ASSERT_EQ(step_of(line), "game_mode 1, mode_phase 2, game_step 1") << "not on the first ranking page";
        EXPECT_EQ(state_field(line, "table"), table_in_state_line);
    }
    const std::vector<uint8_t> page = dump(ranking_frame);
    ASSERT_EQ(page.size(), 215094u);
    keep_dump(temp / ("dumps/frame_" + std::to_string(ranking_frame) + ".bmp"), "ranking_with_file_frame_36.bmp");
    expect_fourth_ranking_row([&](int x, int y) { return dump_pixel(page, x, y); });
    EXPECT_TRUE(dump(ranking_still_until) == page) << "the page moved after frame " << ranking_frame;
    EXPECT_EQ(read_file(temp / "scores.bin"), kept);
}

}  // namespace
