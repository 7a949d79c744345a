// The host frame's calls into the edition's parts that are not built yet:
// no CONTROLS page.
#include "edition/edition_frame.h"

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
