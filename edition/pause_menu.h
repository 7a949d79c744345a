// The pause menu's own pieces: the panel drawn over the frozen picture (a
// grey veil, "PAUSE" and the five choices with the cursor's in gold), the
// message of the last save or load, the panel texts of the state results
// and the cursor's moves.
//
// The menu's loop runs inside the host frame on the host's services (events,
// controllers, the actions file, showing the picture, pacing, waiting for
// events): nothing here needs SDL, the panel is drawn on the host's
// picture. While it waits for a player it sleeps until an event comes; a
// scripted run's menu closes once the run's actions are spent.
#pragma once

#include <cstdint>

struct HostFrame;

enum PauseChoice : int {
    pause_continue = 0,
    pause_save_state = 1,
    pause_load_state = 2,
    pause_restart = 3,
    pause_quit_game = 4,
};
constexpr int pause_choice_count = 5;

constexpr uint32_t pause_cursor_colour = 0xFFD840;
constexpr uint32_t pause_text_colour = 0xFFFFFF;

// The panel text of a state result (StateResult, state_file.h) of a save or
// a load; null for a value that has none.
const char* state_message_text(int result, bool load);

// The grey of one 0x00RRGGBB pixel under the veil: luma (G 150 + R 77 +
// B 29) >> 8, level luma x 6 / 10, the level in all three channels.
uint32_t pause_grey(uint32_t pixel);

// The cursor after an up (one choice back, from the first to the last) or
// a down (one on, from the last to the first).
int pause_cursor_up(int cursor);
int pause_cursor_down(int cursor);

// Every pixel of the picture's 224 rows and used columns greyed, "PAUSE"
// centred at row 76 at scale 2, the choices centred at rows 108 to 164.
void draw_pause_panel(HostFrame* picture, int cursor);
// The message centred at row 186 in white; nothing for none. Under it the
// reason (why the file could not be written or read; nothing for none or
// empty), centred in white from row 196, in lines 9 rows apart that break
// between words to fit the board's 320 columns, at most three.
void draw_state_message(HostFrame* picture, const char* text, const char* reason = nullptr);

