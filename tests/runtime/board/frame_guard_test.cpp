// A frame that never ends stops the run naming its routine, and a SIGINT,
// SIGTERM or SIGHUP ends the run at the next wait point or interrupt entry,
// also inside such a frame; a SIGPIPE ends nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "runtime/board/board.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/kept_signals.h"

namespace {

// The most passes (wait points and interrupt entries) a frame may make:
// four for every one of a board frame's 0xC600 cycles.
constexpr uint32_t pass_limit = 202752;

void poke_ram(uint16_t address, uint8_t value)
{
    *ram_byte_pointer(address) = value;
}

int frames_ended;
void count_frame()
{
    frames_ended += 1;
}

// Lets the main loop's wait end the frame (its slot empty) or go on (its
// read pointer outside work RAM, as a damaged state or a poke leaves it).
void main_loop_slot(bool empty)
{
    poke_ram(0x4942, empty ? 0x49 : 0xFF);
    poke_ram(0x4943, empty ? 0x44 : 0xFE);
    poke_ram(0x4944, 0xFF);
}

struct FrameGuard : testing::Test {
    void SetUp() override
    {
        board_reset();
        board.board_frame = 7;
        cpu_cc = 0x50;
        frame_callback = count_frame;
        program_entries = {};
        end_run_hook = nullptr;
        end_signal_caught = 0;
        frames_ended = 0;
        // A frame that ends starts the count afresh.
        main_loop_slot(true);
        wait_point(wait_main_loop);
        frames_ended = 0;
    }
    void TearDown() override
    {
        frame_callback = nullptr;
        program_entries = {};
        end_run_hook = nullptr;
        end_signal_caught = 0;
    }
};

// Calls wait_point(address) `count` times; the exit code of a leave, or -1.
int spin(uint16_t address, uint32_t count)
{
    return exit_code_of([&] {
        for (uint32_t i = 0; i < count; ++i) wait_point(address);
    });
}

struct SpinCase {
    const char* name;
    uint16_t address;
    void (*never_holds)();
    const char* routine;
};

const SpinCase spin_cases[] = {
    {"main loop, read pointer at FFFE", wait_main_loop, [] { main_loop_slot(false); }, "reset_and_main_loop"},
    {"first frame, frame_done never set", wait_first_frame, [] { poke_ram(0x4856, 0); }, "reset_and_main_loop"},
    {"service switch never held", wait_service_switch, [] { board.test_port = 0xCF; }, "reset_and_main_loop"},
    {"a wait of no program address", 0x1234, [] {}, "that waits"},
};

TEST_F(FrameGuard, AWaitThatNeverEndsItsFrameStopsPastTheLimit)
{
    for (const SpinCase& c : spin_cases) {
        SCOPED_TRACE(c.name);
        c.never_holds();
        EXPECT_EQ(spin(c.address, pass_limit), -1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(spin(c.address, 1), 3);
        char address[8];
        std::snprintf(address, sizeof address, "%06X", c.address);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Varkon stopped: the frame never ended: the routine ") + c.routine +
                      " went round more often than a frame allows, at " + address + " (frame 7)\n");
        EXPECT_EQ(frames_ended, 0);
        // The stop leaves the count clear: the next run starts afresh.
        EXPECT_EQ(spin(c.address, 1), -1);
        main_loop_slot(true);
        wait_point(wait_main_loop);
        frames_ended = 0;
    }
}

TEST_F(FrameGuard, EveryFrameThatEndsStartsTheCountAgain)
{
    // Three frames of one pass short of the limit each, ended by the main
    // loop's wait with the frame's callback and without one.
    for (int frame = 0; frame < 3; ++frame) {
        main_loop_slot(false);
        ASSERT_EQ(spin(wait_main_loop, pass_limit - 1), -1) << frame;
        main_loop_slot(true);
        if (frame == 2) frame_callback = nullptr;
        ASSERT_EQ(spin(wait_main_loop, 1), -1) << frame;
    }
    EXPECT_EQ(frames_ended, 2);
    // The third frame's end cleared the count as well.
    main_loop_slot(false);
    EXPECT_EQ(spin(wait_main_loop, pass_limit - 1), -1);
    main_loop_slot(true);
    EXPECT_EQ(spin(wait_main_loop, 1), -1);
}

uint32_t handler_runs;
void firq_never_acknowledging()
{
    handler_runs += 1;
}
void irq_never_acknowledging()
{
    handler_runs += 1;
}

TEST_F(FrameGuard, AnInterruptThatIsNeverAcknowledgedStopsPastTheLimit)
{
    struct Case {
        const char* routine;
        ProgramEntries entries;
        uint8_t* pending;
    };
    const Case cases[] = {
        {"firq_interrupt", {nullptr, firq_never_acknowledging, nullptr}, &board.firq_pending},
        {"vblank_interrupt", {nullptr, nullptr, irq_never_acknowledging}, &board.irq_pending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        program_entries = c.entries;
        *c.pending = 1;
        cpu_cc = 0;
        handler_runs = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(exit_code_of(deliver_interrupts), 3);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Varkon stopped: the frame never ended: the routine ") + c.routine +
                      " was entered more often than a frame allows, limit 031800 (frame 7)\n");
        EXPECT_EQ(handler_runs, pass_limit);
        *c.pending = 0;
    }
}

TEST_F(FrameGuard, InterruptEntriesCountWithTheFramesWaits)
{
    // Half the limit in waits, half in entries of a routine that
    // acknowledges on its third entry: the pass past the limit stops.
    program_entries = {nullptr, nullptr, [] {
                           if (++handler_runs % 3 == 0) board.irq_pending = 0;
                       }};
    cpu_cc = 0;
    main_loop_slot(false);
    ASSERT_EQ(spin(wait_main_loop, pass_limit / 2), -1);
    handler_runs = 0;
    testing::internal::CaptureStderr();
    const int code = exit_code_of([] {
        for (;;) {
            board.irq_pending = 1;
            deliver_interrupts();
        }
    });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_EQ(handler_runs, pass_limit / 2);
}

// End signals ---------------------------------------------------------------

int guard_hook_calls;
void counting_guard_hook()
{
    guard_hook_calls += 1;
}

// The signals the run takes or ignores, each at its default action for the
// test; their actions of the test program are put back after it.
struct RunSignalsAtDefault : KeptSignals {
    RunSignalsAtDefault()
        : KeptSignals({SIGINT, SIGTERM,
#if defined(SIGHUP)
                       SIGHUP,
#endif
#if defined(SIGPIPE)
                       SIGPIPE,
#endif
          })
    {
        set_defaults();
    }
};

TEST_F(FrameGuard, ASignalEndsTheRunAtTheNextWaitOrInterruptEntry)
{
    RunSignalsAtDefault kept;
    catch_end_signals();
    struct Case {
        int signal_number;
        const char* name;
        bool in_interrupt;
    };
    const Case cases[] = {
        {SIGINT, "SIGINT", false},
        {SIGTERM, "SIGTERM", false},
        {SIGTERM, "SIGTERM", true},
#if defined(SIGHUP)
        {SIGHUP, "SIGHUP", false},
        {SIGHUP, "SIGHUP", true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.in_interrupt ? " in an interrupt" : " in a wait"));
        // The frame spins: the signal comes in the middle of it.
        main_loop_slot(false);
        ASSERT_EQ(spin(wait_main_loop, 1000), -1);
        ASSERT_EQ(std::raise(c.signal_number), 0);
        EXPECT_EQ(end_signal_caught.load(), c.signal_number);
        end_run_hook = counting_guard_hook;
        guard_hook_calls = 0;
        handler_runs = 0;
        program_entries = {nullptr, nullptr, [] {
                               handler_runs += 1;
                               board.irq_pending = 0;
                           }};
        testing::internal::CaptureStderr();
        int code;
        if (c.in_interrupt) {
            cpu_cc = 0;
            board.irq_pending = 1;
            code = exit_code_of(deliver_interrupts);
        } else {
            code = spin(wait_main_loop, 1);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.name) + ": the run ends at frame 7\n");
        // The host quits, as when its window is closed.
        EXPECT_EQ(code, 0);
        EXPECT_EQ(guard_hook_calls, 1);
        EXPECT_EQ(handler_runs, 0u);
        // Taken once: the run goes on when a harness catches the leave.
        EXPECT_EQ(end_signal_caught.load(), 0);
        EXPECT_EQ(spin(wait_main_loop, 1), -1);
        board.irq_pending = 0;
    }
}

TEST_F(FrameGuard, ASignalTheProgramWasStartedWithIgnoredStaysIgnored)
{
    RunSignalsAtDefault kept;
    std::signal(SIGINT, SIG_IGN);
    catch_end_signals();
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(end_signal_caught.load(), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(end_signal_caught.load(), SIGTERM);
}

#if defined(SIGPIPE)
// A write to a pipe whose reader has gone raises SIGPIPE: it fails as a
// write, the run goes on and no end is recorded.
TEST_F(FrameGuard, AClosedPipeEndsNothing)
{
    RunSignalsAtDefault kept;
    catch_end_signals();
    ignore_closed_pipes();
    // Ignored (else the write below would end the test program).
    ASSERT_EQ(signal_handler_now(SIGPIPE), SIG_IGN);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    const ssize_t wrote = write(ends[1], "x", 1);
    const int error = errno;
    close(ends[1]);
    EXPECT_EQ(wrote, -1);
    EXPECT_EQ(error, EPIPE);
    ASSERT_EQ(std::raise(SIGPIPE), 0);
    EXPECT_EQ(end_signal_caught.load(), 0);
    main_loop_slot(true);
    EXPECT_EQ(spin(wait_main_loop, 1), -1);
}
#endif

}  // namespace
