// The arcade program's host: its start-up, its frame hook (events, inputs,
// sound, hash lines, picture, dumps, the EEPROM file, the script's end and
// pacing), its presentation and its quitting. The window, renderer, texture
// and audio device are the shared host's globals (host_window.h), the
// options its host_options and the dump list frame_dump.h's.
#pragma once

#include <cstdint>

#include "runtime/host/host_frame.h"
#include "runtime/host/pacing.h"

// The program: returns the exit code (of --prepare, or 0 when the ROM-set
// window was closed without a set); every other end leaves through
// ProgramLeave (the shared host's quit_program, arcade_fatal_error, the
// program's stops), which main catches.
int arcade_main(int argc, char** argv);

// Logs the message and, in a run with a window, shows it in a message box
// titled "The Quorbles Arcade Game"; ends the run with exit code 1.
[[noreturn]] void arcade_fatal_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Frame loop.
extern uint8_t present_this_frame;     // 1 at start
extern HostFrame frame_upload_buffer;  // the last board frame uploaded while frame dumps are listed (320 x 224, no sides)
void arcade_host_frame();
// The end of the host frame after the script's end test: clears frame_late,
// paces (unless --fast) and decides whether the next board frame is
// composed (draw) and uploaded and shown (present).
NextFrame arcade_pacing_step(uint64_t frame);
// Whether the next board frame is to be composed and shown, kept in
// present_this_frame and handed to the board.
void arcade_apply_next_frame(NextFrame next);

// Events and inputs.
extern uint8_t service_held;
void arcade_pump_events();
void arcade_read_inputs();

// Presentation and dumps.
extern int32_t scale_mode;   // 0 sharp, 1 smooth, 2 bilinear, 3 crt
void arcade_present_frame();
// Writes "<video_dir>/frame_<frame>.bmp" for every listed entry equal to
// frame (through a temporary file beside it).
void arcade_dump_video_frame_bmp(uint64_t frame);
