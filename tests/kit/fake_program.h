// A fake translated program for tests and benchmarks: a reset routine that
// enables the board's interrupts and idles at the main wait point, a FIRQ
// routine and an IRQ routine that acknowledge and do a little deterministic
// work on the board each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/board/program_exit.h"

struct FakeProgram {
    // Frames to run before the host frame leaves the program (exit code 0).
    uint64_t frames = 60;
    // Run inside the IRQ routine each frame, after its own work.
    std::function<void()> on_irq;
    // Run by the host frame hook each frame, before the frame count is checked.
    std::function<void()> on_host_frame;
    // What the run saw.
    std::vector<uint64_t> frame_hashes;   // board_state_hash at each host frame
    uint64_t firq_count = 0;
    uint64_t irq_count = 0;
};

// Installs the fake's entry points and host frame, loads blank assets,
// starts the board and runs until it leaves; returns the exit code.
int run_fake_program(FakeProgram& program);

// Runs `body` and returns the exit code of the ProgramLeave it threw, or -1
// when it returned normally.
int exit_code_of(const std::function<void()>& body);
