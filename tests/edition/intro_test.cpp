// The edition's intro and menu backdrop: the intro's phases frame by frame
// with the figures moved by the game's own object step, the cap that ends a
// walk of stalled figures, the presses that cut it short, the curtain and
// the fade on the picture; the backdrop's set-up, its figure on the main
// menu only, and the menu music asked for again once every sound channel
// is idle.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "edition/intro.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/host/host_frame.h"
#include "sound/sound_ram_map.h"
#include "tests/edition/edition_bench.h"
#include "tests/kit/attract_data.h"

namespace {

constexpr uint16_t first_figure = 0x4F80;

uint16_t figure(int i)
{
    return static_cast<uint16_t>(first_figure + 0x60 * i);
}

int32_t figure_x(int i)
{
    return static_cast<int16_t>(field_word(figure(i), object::x));
}

// The bench with the title's stand-in scene maps, on the presentation
// page, every sound channel idle.
void intro_bench_reset()
{
    edition_bench_reset(place_attract_data);
    ram_byte(ram::game_mode) = 1;
    edition.edition_page = page_presentation;
    std::memset(sound_board_block.ram, 0, sizeof sound_board_block.ram);
}

// One attract frame of the edition, then the frame interrupt's object step
// that walks the figures by their speeds.
void intro_frame(int32_t presses = 0)
{
    edition.pending_presses = presses;
    edition_run_attract_frame(0);
    move_objects_and_sprites();
}

// Frames until the intro's phase becomes `phase`; the frame it did.
int frames_until_phase(int32_t phase, int limit = 1000)
{
    for (int n = 1; n <= limit; ++n) {
        intro_frame();
        if (intro_scenes.intro_phase == phase) return n;
    }
    return -1;
}

// Without presses: the title waits for the layer clear (and 40 frames),
// the figures walk at 1.25 pixels a frame with the curtain 18 behind the
// leader, the last one (from x -96) leaves once its x reaches 426, 418
// frames in; then 110 frames of the hold with the jingle on its 10th, 16 of
// the fade out, and the game's attract.
TEST(Intro, RunsByItselfPhaseByPhase)
{
    intro_bench_reset();
    intro_frame();
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);   // the layer clear of the first frame
    for (int n = 2; n <= 45; ++n) intro_frame();
    EXPECT_EQ(intro_scenes.intro_phase, 0);               // waits for the clear past frame 40
    EXPECT_EQ(intro_scenes.intro_fade, 0);
    ram_byte(ram::layer_clears_pending) = 0;
    take_queued_sounds();

    intro_frame();   // frame 46: the title and the figures
    ASSERT_EQ(intro_scenes.intro_phase, 1);
    EXPECT_EQ(ram_word(ram::scene_map), 0x0003);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF0);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 0xFFF0);
    const struct {
        uint8_t kind, animation;
        uint16_t y;
        int32_t start_x;
    } figures[4] = {{0x01, 0x81, 184, 26}, {0x11, 0x82, 178, -18}, {0x02, 0x81, 188, -62}, {0x03, 0x81, 192, -96}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field_byte(figure(i), object::flags), 0x80);
        EXPECT_EQ(field_byte(figure(i), object::kind), figures[i].kind);
        EXPECT_EQ(field_byte(figure(i), object::animation), figures[i].animation);
        EXPECT_EQ(field_byte(figure(i), object::facing), 0x10);
        EXPECT_EQ(field_word(figure(i), object::y), figures[i].y);
        EXPECT_EQ(field_word(figure(i), object::x_speed), 320);
        // Moved once already, after the frame that placed them.
        EXPECT_EQ(figure_x(i), figures[i].start_x + 1);
    }
    EXPECT_EQ(intro_scenes.curtain_x, 8);   // 26 - 18

    // Walk frame k sees the figures moved k times: the leader at 26 + 5k/4.
    for (int k = 1; k < 418; ++k) {
        intro_frame();
        ASSERT_EQ(intro_scenes.intro_phase, 1) << k;
        if (k < 16) {
            ASSERT_EQ(intro_scenes.intro_fade, 16 * k) << k;
        }
        if (k < 320) {
            ASSERT_EQ(intro_scenes.curtain_x, 26 + 5 * k / 4 - 18) << k;
        }
    }
    EXPECT_EQ(intro_scenes.intro_fade, 256);
    EXPECT_EQ(figure_x(3), 426);   // moved after walk frame 417, seen in 418
    EXPECT_EQ(field_byte(figure(0), object::flags), 0);   // long gone, stopped where it left
    EXPECT_EQ(figure_x(0), 426);
    intro_frame();   // k = 418: the last figure at 426
    EXPECT_EQ(intro_scenes.intro_phase, 2);
    EXPECT_EQ(intro_scenes.curtain_x, 320);
    EXPECT_EQ(field_byte(figure(3), object::flags), 0);

    for (int n = 1; n <= 9; ++n) intro_frame();
    EXPECT_TRUE(queued_sounds().empty());
    intro_frame();
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x3F12});
    for (int n = 11; n < 110; ++n) intro_frame();
    EXPECT_EQ(intro_scenes.intro_phase, 2);
    intro_frame();   // the hold's 110th frame
    EXPECT_EQ(intro_scenes.intro_phase, 3);
    EXPECT_EQ(intro_scenes.intro_fade, 256);
    for (int n = 1; n < 16; ++n) {
        intro_frame();
        ASSERT_EQ(intro_scenes.intro_fade, 256 - 16 * n) << n;
        ASSERT_EQ(edition.edition_page, page_presentation) << n;
    }
    intro_frame();   // the fade out's 16th frame
    EXPECT_EQ(intro_scenes.intro_phase, 4);
    EXPECT_EQ(intro_scenes.intro_frames, 46 + 418 + 110 + 16);
    EXPECT_FALSE(intro_skipped());
    EXPECT_EQ(edition.edition_page, page_attract);
    EXPECT_FALSE(run_edition_intro(press_accept));   // done for the run
}

// Figures that never move keep the walk going: the cap still ends it at
// the 900th intro frame, and the fade out follows.
TEST(Intro, TheCapEndsAWalkOfStalledFigures)
{
    intro_bench_reset();
    run_edition_intro(0);
    ram_byte(ram::layer_clears_pending) = 0;
    for (int n = 2; n <= 899; ++n) ASSERT_TRUE(run_edition_intro(0)) << n;
    EXPECT_EQ(intro_scenes.intro_phase, 1);
    EXPECT_EQ(figure_x(3), -96);
    EXPECT_TRUE(run_edition_intro(0));   // frame 900
    EXPECT_EQ(intro_scenes.intro_phase, 3);
    EXPECT_EQ(intro_scenes.intro_phase_frames, 0);
    for (int n = 1; n < 16; ++n) ASSERT_TRUE(run_edition_intro(0)) << n;
    EXPECT_FALSE(run_edition_intro(0));
    EXPECT_FALSE(intro_skipped());
}

// Accept or start before the fade out cuts the intro short: 16 frames of
// fade out, then the menu instead of the attract. Other presses, and
// presses in the fade out, do nothing.
TEST(Intro, AcceptOrStartCutsItShortForTheMenu)
{
    struct Case {
        const char* what;
        int32_t phase;        // the phase the press comes in
        int32_t press;
        bool cut_short;
    };
    const std::vector<Case> cases = {
        {"accept while the figures walk", 1, press_accept, true},
        {"start before the title shows", 0, press_start, true},
        {"accept in the hold", 2, press_accept, true},
        {"back while the figures walk", 1, press_back, false},
        {"accept in the fade out", 3, press_accept, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        intro_bench_reset();
        intro_frame();
        ram_byte(ram::layer_clears_pending) = 0;
        if (c.phase > 0) {
            ASSERT_GT(frames_until_phase(c.phase), 0);
        }
        for (int n = 0; n < 5 && c.phase < 3; ++n) intro_frame();
        const int32_t frames_before = intro_scenes.intro_phase_frames;
        intro_frame(c.press);
        if (!c.cut_short) {
            EXPECT_EQ(intro_scenes.intro_phase, c.phase);
            EXPECT_EQ(intro_scenes.intro_phase_frames, frames_before + 1);
            EXPECT_FALSE(intro_skipped());
            continue;
        }
        EXPECT_EQ(intro_scenes.intro_phase, 3);
        EXPECT_TRUE(intro_skipped());
        for (int n = 1; n < 16; ++n) intro_frame();
        EXPECT_EQ(edition.edition_page, page_presentation);
        intro_frame();
        EXPECT_EQ(intro_scenes.intro_phase, 4);
        EXPECT_EQ(edition.edition_page, page_menu);
        EXPECT_EQ(edition.menu_cursor, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(field_byte(figure(i), object::flags), 0) << i;
    }
}

// The picture with wide sides (39 each): black before the title shows; the
// curtain from its x to the right edge in rows 28-163; the whole picture
// darkened by the fade.
TEST(Intro, TheCurtainAndTheFadeOnThePicture)
{
    const auto frame = std::make_unique<HostFrame>();
    const auto fill = [&frame] {
        frame->left = 39;
        frame->right = 39;
        std::fill(std::begin(frame->pixels), std::end(frame->pixels), 0x804020u);
    };
    const auto at = [&frame](int x, int y) { return frame->pixels[host_frame_index(*frame, x, y)]; };
    intro_bench_reset();

    fill();
    intro_scenes.intro_phase = 0;
    draw_intro_overlay(frame.get());
    for (int x : {-39, 0, 319, 358})
        for (int y : {0, 100, 223}) EXPECT_EQ(at(x, y), 0u) << x << " " << y;

    fill();
    intro_scenes.intro_phase = 1;
    intro_scenes.curtain_x = 100;
    intro_scenes.intro_fade = 256;
    draw_intro_overlay(frame.get());
    EXPECT_EQ(at(99, 28), 0x804020u);
    EXPECT_EQ(at(100, 28), 0u);
    EXPECT_EQ(at(358, 163), 0u);
    EXPECT_EQ(at(200, 27), 0x804020u);
    EXPECT_EQ(at(200, 164), 0x804020u);
    EXPECT_EQ(at(-39, 100), 0x804020u);

    // Far left: from the left side's edge; past the right side: none.
    fill();
    intro_scenes.curtain_x = -320;
    draw_intro_overlay(frame.get());
    EXPECT_EQ(at(-39, 100), 0u);
    EXPECT_EQ(at(-39, 27), 0x804020u);
    fill();
    intro_scenes.curtain_x = 359;
    intro_scenes.intro_fade = 128;
    draw_intro_overlay(frame.get());
    EXPECT_EQ(at(358, 100), 0x402010u);
    EXPECT_EQ(at(-39, 0), 0x402010u);
}

// The backdrop: cleared and asked for its palettes, set up once the layer
// clear is done, its figure shown on the main menu only.
TEST(MenuBackdrop, SetUpOnceTheLayersAreClearWithItsFigureOnTheMainMenuOnly)
{
    intro_bench_reset();
    edition.edition_page = page_menu;
    field_byte(figure(2), object::flags) = 0x80;   // left over from the page before
    run_menu_backdrop();
    EXPECT_EQ(intro_scenes.backdrop_state, 1);
    EXPECT_EQ(field_byte(figure(2), object::flags), 0);
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
    EXPECT_FALSE(menu_backdrop_ready());
    run_menu_backdrop();
    EXPECT_EQ(intro_scenes.backdrop_state, 1);
    ram_byte(ram::layer_clears_pending) = 0;
    run_menu_backdrop();
    EXPECT_TRUE(menu_backdrop_ready());
    EXPECT_EQ(ram_word(ram::scene_map), 0x0200);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0xFFF0);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 0xFFF0);
    const uint16_t f = figure(0);
    EXPECT_EQ(ram_bytes(f, 13), (std::vector<uint8_t>{0x90, 0, 0, 0, 0x0E, 0x9F, 0x80, 0, 0, 0x10, 0x70, 0x70, 0x00}));
    EXPECT_EQ(field_word(f, object::x), 0x00D0);
    EXPECT_EQ(field_word(f, object::y), 312);

    const struct {
        int32_t page;
        uint8_t flags;
    } pages[] = {{page_options, 0}, {page_vexton_mode, 0}, {page_controls, 0}, {page_menu, 0x90}, {page_travix, 0},
                 {page_lan, 0}, {page_menu, 0x90}};
    for (const auto& p : pages) {
        edition.edition_page = p.page;
        run_menu_backdrop();
        EXPECT_EQ(field_byte(f, object::flags), p.flags) << p.page;
    }
    reset_menu_backdrop();
    EXPECT_FALSE(menu_backdrop_ready());
    EXPECT_EQ(intro_scenes.backdrop_music_timer, -1);
}

// The menu music: asked for on the first backdrop frame, then again from
// the 31st frame after the last request on, in the first frame in which no
// channel's song code (channel k's record + 0x10, sound RAM F013 + 80 k)
// has bit 7.
TEST(MenuBackdrop, TheMusicIsAskedForAgainOnceEveryChannelIsIdle)
{
    struct Case {
        const char* what;
        uint16_t address;   // a sound RAM byte set until frame 60
        uint8_t value;
        int asked_again;    // the frame of the second request
    };
    const std::vector<Case> cases = {
        {"all idle", 0xF013, 0x00, 32},
        {"channel 0 busy", 0xF013, 0x81, 60},
        {"FM channel 7 busy", 0xF243, 0x80, 60},
        {"sample voice 11 busy", 0xF383, 0xC2, 60},
        {"a song code without bit 7", 0xF383, 0x7F, 32},
        {"bit 7 in the tempo byte", 0xF016, 0x80, 32},
        {"bit 7 before the first record", 0xF002, 0x80, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        intro_bench_reset();
        edition.edition_page = page_options;
        sound_board_block.ram[c.address - 0xF000] = c.value;
        std::vector<int> asked;
        for (int frame = 1; frame <= 80; ++frame) {
            if (frame == 60) sound_board_block.ram[c.address - 0xF000] = 0;
            run_menu_backdrop();
            for (uint16_t request : take_queued_sounds())
                if (request == 0x8000) asked.push_back(frame);
        }
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[0], 1);
        EXPECT_EQ(asked[1], c.asked_again);
        if (asked.size() > 2) {
            EXPECT_EQ(asked[2], c.asked_again + 31);
        }
    }
}

}  // namespace
