// The edition's parts that are not built yet, at their least (see
// edition_stand_in.h).
#include "edition/edition_stand_in.h"

bool run_edition_intro(int32_t)
{
    return false;
}

bool intro_skipped()
{
    return false;
}

void draw_intro_overlay(HostFrame*) {}

void run_menu_backdrop() {}

void reset_menu_backdrop() {}

bool menu_backdrop_ready()
{
    return true;
}

