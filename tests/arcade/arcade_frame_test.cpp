// The arcade frame loop's pacing with an injected clock (late frames,
// resynchronising, the decision which frames are composed and shown) and
// the live inputs on the board's ports: players, coins, the service switch
// and the controllers' quit chord.
#include <gtest/gtest.h>

#include <vector>

#include "arcade/arcade_host.h"
#include "arcade/arcade_ports.h"
#include "runtime/board/board.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/host_options.h"
#include "runtime/host/presentation.h"
#include "runtime/board/runtime.h"
#include "tests/arcade/arcade_run_support.h"

namespace {

// 6 MHz: one board frame is exactly 101376 ticks.
constexpr uint64_t frequency = 6000000;
// 101376 / 6000000 s is 16.896 ms, so a sleep in whole milliseconds can't hit a deadline exactly
// and the rest has to be spent reading the clock.
constexpr uint64_t period = 101376;
uint64_t fake_now;
// The sleeps asked for since the last clear, in order; an empty list proves that a step did not
// sleep.
std::vector<uint32_t> delays;

// Stands in for the host's tick counter. The step per read is what lets a loop that waits by
// reading the clock end, since nothing else moves fake_now there. Expected times therefore lie a
// few multiples of 50 past the round numbers.
uint64_t fake_counter()
{
    fake_now += 50;   // every read takes a little time
    return fake_now;
}

uint64_t fake_frequency()
{
    return frequency;
}

// Sleeps without waiting: it notes the request and moves the clock by 6000 ticks per millisecond,
// so a 15 ms sleep adds 90000 ticks.
void fake_delay(uint32_t ms)
{
    delays.push_back(ms);
    fake_now += static_cast<uint64_t>(ms) * frequency / 1000;
}

// Pacing works through globals (host_clock, host_options, pacing, the dump list), so both ends of
// each test put them back and the real clock returns for tests that run later in the same process.
struct ArcadePacing : testing::Test {
    void SetUp() override
    {
        host_clock = {fake_counter, fake_frequency, fake_delay};
        host_options = HostOptions{};
        video_dump_count = 0;
        reset_pacing();
        // Set after reset_pacing, so the first read in a test's first step gives 1000050 whatever
        // ran before.
        fake_now = 1000000;
        delays.clear();
    }
    void TearDown() override
    {
        host_clock = steady_host_clock;
        host_options = HostOptions{};
        video_dump_count = 0;
        reset_pacing();
        // arcade_apply_next_frame changes the draw flag outside the pacing state, so it is turned
        // on again separately.
        set_draw_this_frame(1);
    }
    // One host frame's end after work that took `work` ticks.
    NextFrame frame_after(uint64_t work, uint64_t frame = 100)
    {
        fake_now += work;
        // Drops the sleeps of earlier steps, so delays afterwards holds those of this step alone.
        delays.clear();
        // `frame` is the frame that has just ended; the answer is about the one after it, so 100
        // decides for 101.
        return arcade_pacing_step(frame);
    }
};

TEST_F(ArcadePacing, OnTimeFramesWaitForTheirDeadlineAndAreShown)
{
    NextFrame next = frame_after(0);
    EXPECT_EQ(next.present, 1);
    EXPECT_EQ(next.draw, 1);
    // Started at 1000050: the first deadline is one period on; the wait
    // sleeps to within the last millisecond (16.9 ms: 15 ms) and spins.
    EXPECT_EQ(pacing.pacing_deadline, 1000050 + period);
    EXPECT_EQ(delays, std::vector<uint32_t>{15});
    // The sleep stops short of the deadline, so reaching it shows that the remaining ticks were
    // waited out too.
    EXPECT_GE(fake_now, pacing.pacing_deadline);
    // A frame whose work took half a period sleeps for the rest.
    next = frame_after(period / 2);
    EXPECT_EQ(next.present, 1);
    EXPECT_EQ(pacing.frame_late, 0);
    // About 50688 ticks are left, or 8.4 ms: 8 whole milliseconds less the one kept for spinning
    // gives 7.
    EXPECT_EQ(delays, std::vector<uint32_t>{7});
}

TEST_F(ArcadePacing, ALateFrameHidesTheNextUnlessItIsDumpedOrHashed)
{
    frame_after(0);
    struct Case {
        bool dumped;         // frame 101 listed
        bool video_hashes;   // --video-hashes open
        NextFrame expected;
    };
    // The two flags are decided separately: a listed dump sets both, while an open hash file alone
    // sets just one of them.
    const Case cases[] = {
        {false, false, {0, 0}},
        {true, false, {1, 1}},
        {false, true, {0, 1}},
        {true, true, {1, 1}},
    };
    for (const Case& c : cases) {
        reset_pacing();
        fake_now = 1000000;
        // Sets up a deadline to be late against; the reset above has taken away the one from the
        // previous case.
        frame_after(0);
        video_dump_count = c.dumped ? 1 : 0;
        // Filled in for every case, because the count decides whether the entry is part of the
        // list.
        video_dump_frames[0] = 101;
        host_options.video_hashes_file = c.video_hashes ? stdout : nullptr;
        // Past the deadline by more than half a period: late, no sleep.
        const NextFrame next = frame_after(period + period * 7 / 10, 100);
        EXPECT_EQ(pacing.frame_late, 1);
        EXPECT_TRUE(delays.empty());
        EXPECT_EQ(next.present, c.expected.present) << c.dumped << c.video_hashes;
        EXPECT_EQ(next.draw, c.expected.draw) << c.dumped << c.video_hashes;
        arcade_apply_next_frame(next);
        EXPECT_EQ(present_this_frame, c.expected.present);
        EXPECT_EQ(draw_this_frame, c.expected.draw);
    }
    host_options.video_hashes_file = nullptr;
}

TEST_F(ArcadePacing, TheFourthLateFrameInARowIsShown)
{
    frame_after(0);
    // Each frame takes 1.7 periods: 0.7, 1.4, 2.1 periods late, never the
    // 4 periods that start the clock over.
    for (int n = 1; n <= 3; ++n) {
        const NextFrame next = frame_after(period * 17 / 10);
        EXPECT_EQ(next.present, 0) << n;
        EXPECT_EQ(pacing.late_frames_in_row, n);
    }
    // The third late frame has raised the cooldown to 120; the next step counts it down to 119.
    EXPECT_EQ(pacing.late_cooldown, 120) << "late again within 30 frames";
    // By now the run is about 2.8 periods behind, still under the limit of 4, so the frame is
    // shown because of the three hidden before it and not because the clock started over.
    const NextFrame fourth = frame_after(period * 17 / 10);
    EXPECT_EQ(fourth.present, 1);
    EXPECT_EQ(fourth.draw, 1);
    EXPECT_EQ(pacing.late_frames_in_row, 0);
    EXPECT_EQ(pacing.late_cooldown, 119);
}

TEST_F(ArcadePacing, FourPeriodsBehindStartsTheClockOver)
{
    frame_after(0);
    // One of the five periods is the frame's own time, which leaves it 4 periods and a few clock
    // reads behind.
    const NextFrame next = frame_after(period * 5);
    EXPECT_EQ(pacing.frame_late, 0);
    EXPECT_EQ(next.present, 1);
    // The new deadline is a whole period after the frame's end.
    EXPECT_EQ(delays, std::vector<uint32_t>{15});
}

TEST_F(ArcadePacing, UnderVsyncAFrameMayBeAWholePeriodLate)
{
    frame_after(0);
    pacing.vsync_on = 1;
    // 0.7 of a period late: hidden without vsync, as the tests above show, but within the whole
    // period allowed here.
    EXPECT_EQ(frame_after(period * 17 / 10).present, 1);
    EXPECT_EQ(pacing.frame_late, 0);
    // This frame alone overruns its period by 1.3, which is past the vsync allowance yet short of
    // starting the clock over.
    EXPECT_EQ(frame_after(period * 23 / 10).present, 0);
    EXPECT_EQ(pacing.frame_late, 1);
}

TEST_F(ArcadePacing, FastRunsNeitherSleepNorSkip)
{
    host_options.fast_mode = 1;
    // 3 periods would count as late and 10 would start the clock over in a paced run; here neither
    // has an effect.
    for (uint64_t work : {uint64_t{0}, period * 3, period * 10}) {
        const NextFrame next = frame_after(work);
        EXPECT_EQ(next.present, 1);
        EXPECT_EQ(next.draw, 1);
        EXPECT_TRUE(delays.empty());
    }
    // Still 0: a fast run never sets a deadline.
    EXPECT_EQ(pacing.pacing_deadline, 0u);
}

// The ports from the keyboard and the controllers.
struct ArcadeInputs : testing::Test {
    uint8_t keys[512] = {};
    PadState pads[control_player_count] = {};
    void SetUp() override
    {
        // The bindings are global, so the defaults are loaded again for each test; keys and pads
        // are new with each fixture object.
        for (int p = 0; p < control_player_count; ++p) default_controls_for_player(p, control_bindings[p]);
        quit_chord_frames = 0;
    }
    ArcadePorts ports(bool service_held = false)
    {
        ArcadePorts out;
        arcade_ports_from(keys, 512, pads, service_held, &out);
        return out;
    }
};

TEST_F(ArcadeInputs, NothingHeldLeavesEveryPortAtRest)
{
    const ArcadePorts p = ports();
    for (int n = 0; n < 4; ++n) EXPECT_EQ(p.player_ports[n], 0xFF);
    EXPECT_EQ(p.coin_port, 0xFF);
    EXPECT_EQ(p.service_on, 0);
    EXPECT_EQ(p.quit_chord, 0);
}

TEST_F(ArcadeInputs, KeysFiveToEightOfTheMainRowAreTheCoins)
{
    // SDL's scancodes of the main row's 5, 6, 7, 8; the keypad's are 93-96.
    const int32_t main_row[4] = {34, 35, 36, 37};
    for (int n = 0; n < 4; ++n) {
        keys[main_row[n]] = 1;
        // The coin bits are active low: key 7 is n = 2 and gives 0xFB.
        EXPECT_EQ(ports().coin_port, static_cast<uint8_t>(0xFF & ~(1u << n))) << n;
        keys[main_row[n]] = 0;
    }
    keys[93] = keys[94] = 1;
    EXPECT_EQ(ports().coin_port, 0xFF);
}

TEST_F(ArcadeInputs, PlayersControlsSetTheirBitsActiveLow)
{
    const ControlBinding* one = control_bindings[0];
    keys[one[control_left].key1] = 1;
    keys[one[control_right].key1] = 1;
    // Opposite directions held together both reach the port; neither cancels the other.
    EXPECT_EQ(ports().player_ports[0], static_cast<uint8_t>(~(input_left | input_right)));
    keys[one[control_left].key1] = keys[one[control_right].key1] = 0;
    keys[one[control_start].key1] = 1;
    keys[one[control_attack].key1] = 1;
    EXPECT_EQ(ports().player_ports[0], static_cast<uint8_t>(~(input_start | input_attack)));
    EXPECT_EQ(ports().player_ports[1], 0xFF);
    // Held start stays pressed on the port frame after frame.
    EXPECT_EQ(ports().player_ports[0], static_cast<uint8_t>(~(input_start | input_attack)));
}

TEST_F(ArcadeInputs, TheLeftStickBeyond8000IsADirection)
{
    pads[2].present = true;
    struct Case {
        int16_t x, y;
        uint8_t bits;
    };
    const Case cases[] = {
        {-8000, 0, 0}, {-8001, 0, input_left}, {8000, 0, 0}, {8001, 0, input_right},
        {0, -8001, input_up}, {0, 8001, input_down}, {-9000, 9000, input_left | input_down},
    };
    for (const Case& c : cases) {
        pads[2].axes[0] = c.x;
        pads[2].axes[1] = c.y;
        // The threshold itself is still at rest, so 8000 leaves 0xFF and 8001 clears a bit. A
        // diagonal clears two.
        EXPECT_EQ(ports().player_ports[2], static_cast<uint8_t>(~c.bits)) << c.x << " " << c.y;
    }
}

TEST_F(ArcadeInputs, TheServiceSwitchTouchesOnlyItsBit)
{
    keys[59] = 1;   // F2
    ArcadePorts p = ports();
    EXPECT_EQ(p.service_on, 1);
    // Bit 0 is the switch, low when on. The other bits of 0xF3 must come through both writes
    // unchanged.
    board.test_port = 0xF3;
    write_arcade_ports(p);
    EXPECT_EQ(board.test_port, 0xF2);
    keys[59] = 0;
    p = ports();
    EXPECT_EQ(p.service_on, 0);
    write_arcade_ports(p);
    EXPECT_EQ(board.test_port, 0xF3);
    EXPECT_EQ(ports(true).service_on, 1) << "--service holds it on";
}

TEST_F(ArcadeInputs, BackInsertsTheSlotsCoinAndWithStartIsTheQuitChord)
{
    pads[1].present = true;
    pads[1].buttons[pad_button_back] = 1;
    ArcadePorts p = ports();
    // Pad 1 clears coin bit 1, so 0xFF becomes 0xFD.
    EXPECT_EQ(p.coin_port, 0xFD);
    EXPECT_EQ(p.quit_chord, 0);
    pads[1].buttons[pad_button_start] = 1;
    p = ports();
    EXPECT_EQ(p.quit_chord, 1);
    EXPECT_EQ(p.coin_port, 0xFD);
}

TEST_F(ArcadeInputs, TheChordQuitsOnItsHundredAndEighteenthFrame)
{
    for (int n = 1; n <= 117; ++n) EXPECT_FALSE(quit_chord_step(true)) << n;
    // Letting go must clear the count; otherwise the first frame of the next hold would already be
    // the 118th and quit.
    EXPECT_FALSE(quit_chord_step(false));   // let go after 117 frames
    EXPECT_EQ(quit_chord_frames, 0);
    for (int n = 1; n <= 117; ++n) EXPECT_FALSE(quit_chord_step(true)) << n;
    EXPECT_TRUE(quit_chord_step(true));
}

}  // namespace

namespace {

// The dump of the uploaded frame, every byte worked out from the picture:
// the bottom row first, each pixel blue, green, red, no padding.
TEST(ArcadeDump, AListedFrameIsWrittenAsA24BitBmpOnceForEachListing)
{
    arcade_support::TempFolder temp;
    std::vector<uint32_t> picture(320 * 224);
    // Red is x, green is y and blue mixes both, so swapped channels or a flipped picture would
    // show. Each is cut to 8 bits: x = 300, y = 10 gives 44, 10 and 142.
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            picture[y * 320 + x] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x * 3 + y) & 0xFF));
    fill_host_frame(&frame_upload_buffer, picture.data(), nullptr, 320, 0);
    const std::string dir = temp.path.string();
    // video_dir only points into dir, so it is set back to "." before dir goes out of scope.
    video_dir = dir.c_str();
    video_dump_count = 3;
    video_dump_frames[0] = 10;
    video_dump_frames[1] = 11;
    video_dump_frames[2] = 10;
    arcade_dump_video_frame_bmp(9);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path));
    arcade_dump_video_frame_bmp(10);
    const std::vector<uint8_t> bmp = arcade_support::read_file(temp / "frame_10.bmp");
    // 54 header bytes and 320 * 224 * 3 = 215040 of pixels. The test has to stop here on a wrong
    // size, as the loops below index the bytes unchecked.
    ASSERT_EQ(bmp.size(), 215094u);
    const uint8_t header[54] = {'B', 'M', 0x36, 0x48, 0x03, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                0x40, 0x01, 0, 0, 0xE0, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0x00, 0x48,
                                0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin(), bmp.begin() + 54), std::vector<uint8_t>(header, header + 54));
    int wrong = 0;
    for (int row = 0; row < 224; ++row)
        for (int x = 0; x < 320; ++x) {
            const int y = 223 - row;
            // A row is 320 * 3 = 960 bytes, already a multiple of 4, which is why BMP needs no
            // padding here. Row 1, x = 2 starts at 54 + 960 + 6 = 1020.
            const size_t at = 54 + static_cast<size_t>(row) * 960 + static_cast<size_t>(x) * 3;
            if (bmp[at] != ((x * 3 + y) & 0xFF) || bmp[at + 1] != (y & 0xFF) || bmp[at + 2] != (x & 0xFF)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // Frame 11 is listed, but a call writes no frame other than the one it is given.
    EXPECT_FALSE(std::filesystem::exists(temp / "frame_11.bmp"));
    video_dump_count = 0;
    video_dir = ".";
}

}  // namespace
