// The edition's parts that are not built yet, at their least (see
// edition_stand_in.h).
#include "edition/edition_stand_in.h"

#include "edition/edition_flow.h"

namespace {

// A start that the game has not taken by this frame on the starting page
// is given up.
constexpr int32_t starting_page_frames = 601;

}  // namespace

void run_menus(int32_t presses, const int32_t*)
{
    edition.page_frames += 1;
    if (edition.edition_page == page_menu && (presses & (press_accept | press_start))) {
        start_arcade_game(edition.last_player);
    } else if (edition.edition_page == page_starting && edition.page_frames >= starting_page_frames) {
        edition.edition_page = page_menu;
        edition.menu_cursor = 0;
        edition.page_frames = 0;
        edition.edition_mode = mode_none;
    }
}

void draw_menus(HostFrame*) {}

void update_character_colours() {}

void apply_tobbo_shirt() {}
