// The actions file (--actions FILE): what a player at the keyboard would do,
// frame by frame: menu presses, a player's directions and buttons, start
// presses, pause, and pictures of the pause screen. Lines are
// "FRAME ACTION [PLAYER]"; lines beginning with "#" are skipped.
#pragma once

#include <cstddef>
#include <cstdint>

enum ActionIndex : int32_t {
    action_up = 0,
    action_down = 1,
    action_left = 2,
    action_right = 3,
    action_accept = 4,
    action_back = 5,
    action_start = 6,
    action_pause = 7,
    action_dump = 8,
};
constexpr int action_name_count = 9;
extern const char* const action_names[action_name_count];
// The PlayerInputBits of actions 0 to 5 given with a player.
extern const uint8_t action_input_bits[6];

struct ActionEntry {
    uint64_t frame;
    int32_t action;   // ActionIndex
    int32_t player;   // 0-3
    uint8_t has_player;
};

constexpr int max_action_entries = 4096;

struct ActionsFile {
    ActionEntry entries[max_action_entries];
    int32_t count;
    int32_t next;     // the next entry to play
};

// The program's actions (none until read).
extern ActionsFile actions;

// Reads the file into `into` (emptied first); the message of a failure, or
// null. A file that cannot be read gives "PATH cannot be read: REASON"
// (missing, no regular file, over actions_file_max, ...), a null path "The
// actions file cannot be read."; a wrong action word gives "PATH:LINE: An
// action is not one of up, down, left, right, accept, back, start, pause,
// dump.". A line that gives no frame and action is skipped and said on the
// log, "PATH:LINE: bad frame 'WORD'; the line is skipped" where no frame
// number begins it, "PATH:LINE: expected 'FRAME ACTION [PLAYER]'; the line
// is skipped" where a frame stands alone. Blank lines and comments are
// skipped without a word.
const char* read_actions_file(const char* path, ActionsFile* into);
// The same from a text in memory; `path` names it in the messages.
const char* read_actions_text(const char* path, const char* text, size_t length, ActionsFile* into);

// What the edition answers while the actions of a frame are played.
struct ActionAnswers {
    bool (*can_pause)();
    bool (*start_press_pauses)(int controller);
};

// Plays the entries of `frame` (the printed frame number): entries of
// earlier frames are passed over; a pause (when it may) sets *pause and
// stops the frame's entries, as does a start press that pauses; the others
// add to the player bytes, the start presses or the menu presses.
void play_actions_at(ActionsFile* file, uint64_t frame, const ActionAnswers& answers, uint8_t bytes[4],
                     uint8_t* start_presses, int32_t* menu_presses, bool* pause);

// The pause menu's take: entries of frames before `frame` (the paused
// frame) are passed over, and the next entry's action, of the paused frame
// or a later one, is taken (the position moves past it); -1 when the file
// is spent. So the menu takes the paused frame's entries and then the
// ones that follow, in file order, one a pass, until one closes it; what
// it leaves plays at its own frames.
int32_t take_pause_menu_action(ActionsFile* file, uint64_t frame);
