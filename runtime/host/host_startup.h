// The start-up of quorbles: the log, the command line, SDL (hints,
// controller mappings, video, events, controllers; host_startup_sdl.h
// starts it), the controls and settings files, the assets, the window,
// renderer and texture, the board, the program's pictures, the audio device
// and the host's services, the end signals, then the translated program,
// entered again from the restart point whenever a LAN game starts. There is no host
// main loop: the host's work happens in the host frame, which the runtime
// calls once per board frame.
#pragma once

// The program's exit code (the process ends by returning it from main).
int run_quorbles(int argc, char** argv);

// The one way the host ends on an error: the message on the log, then a
// message box titled with the program's title (none under SDL's dummy or
// offscreen video driver, where nobody could answer it), then the run ends
// with exit code 1.
[[noreturn]] void quorbles_fatal_error(const char* message);

// The start-up's last step, once the board has started: the translated
// program is entered; whenever it is left for a restart (a LAN game
// starts) the board is started again (service switch off, first frame
// drawn), LAN play applies its settings, the audio queue is emptied, the
// pacing deadline set to 0 and a pause request dropped, and the program is
// entered again. Leaves only by the ProgramLeave that ends the run.
[[noreturn]] void run_program_with_restarts();

// The window (centred, the picture's size times the settings' scale, or
// the largest scale below it that fits the screen, resizable), the renderer (accelerated with render targets, else
// software) and the 496 x 224 streaming texture, with their log lines.
// None (nullptr) or the message that ends the start-up.
const char* open_host_window(const char* title);
