// The host frame's calls into the edition's parts that are not built yet:
// no WIDE, no CONTROLS page, no high-score file, no pause menu.
#include "edition/edition_frame.h"

static int wide_auto_kind;

int picture_width()
{
    return 320;
}

int wide_kind()
{
    return 0;
}

void set_wide_auto_kind(int kind)
{
    wide_auto_kind = kind >= 1 && kind <= 3 ? kind : 0;
}

bool take_controls_defaults()
{
    return false;
}

int controls_player()
{
    return 0;
}

int controls_capture_index()
{
    return -1;
}

void reset_controls_capture() {}

bool controls_prompt_place(int, int*, int*)
{
    return false;
}

void wide_frame() {}

int wide_check_sides(char* text, size_t size)
{
    if (size) text[0] = 0;
    return 0;
}

int wide_check_sight(char* text, size_t size)
{
    if (size) text[0] = 0;
    return 0;
}

void pause_menu() {}

