// The menus' pages over the host's picture: panels, items and their
// values, the CONTROLS grid, the name cells and the MULTIPLAYER pages.
#include <cstdio>

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/edition_fields.h"
#include "edition/intro.h"
#include "edition/game_modes.h"
#include "edition/menu_items.h"
#include "edition/menus.h"
#include "game/core/work_ram.h"
#include "runtime/host/overlay.h"
#include "runtime/host/settings.h"

using namespace menu_items;

namespace {

// Draws the page named by edition.edition_page over the host's picture, with draw_menus choosing
// the page's routine. Cursor, capture, name entry and settings are read from the state that the
// menu machine keeps, and nothing here changes them. The text tables are indexed by the
// enumerators of menu_items, so an item added or moved there must be moved here too. Most pages
// share one layout, a darkened panel with a title and rows 14 pixels apart, while the main menu
// and the CONTROLS grid place their own lines.
const char* const main_items[] = {"ARCADE", "VEXTON MODE", "MULTIPLAYER", "OPTIONS", "TRAVIX CODE", "EXIT"};
const char* const vexton_items[vexton_mode_items] = {"FREE PLAY", "BOSS RUSH", "BONUS GAMES", "CRUNDLE LIFE",
                                                     "BACK"};
// Two lines for each item in the order of vexton_items. BACK has empty texts, and its entry also
// serves for a cursor out of range.
const char* const vexton_descriptions[vexton_mode_items][2] = {
    {"THE ARCADE GAME FROM STAGE 1", "AS MANY CONTINUES AS YOU LIKE"},
    {"THE BOSSES ONE AFTER ANOTHER", "FROM THE WRESTLER TO MR. GRIST"},
    {"BLOW UP THE BALLOON, THEN WAKE UP", "1 TO 4 PLAYERS"},
    {"ONE PLAYER, THE WHOLE GAME,", "AGAINST WHAT FOUR WOULD FACE"},
    {"", ""},
};
const char* const options_items[] = {"CONTROLS", "DIFFICULTY", "LIVES",  "CONTINUES", "DEMO SOUND",
                                     "SCREEN",   "VIDEO",      "VOLUME", "SOUND",     "BACK"};
const char* const video_items[] = {"WINDOW", "FULL SCREEN", "PIXELS", "INTEGER SCALE", "WIDE", "VSYNC", "FPS", "BACK"};
const char* const travix_items[] = {"STAGE", "LIVES", "HEALTH", "REPEAT CHARACTERS", "START", "BACK"};
const char* const lan_items[] = {"HOST", "JOIN", "NAME", "BACK"};
const char* const control_row_names[control_rows] = {"UP", "DOWN", "LEFT", "RIGHT", "ATTACK", "JUMP", "START"};
const char* const difficulty_texts[] = {"EASY", "NORMAL", "DIFFICULT", "VERY DIFFICULT"};
const char* const pixels_texts[] = {"SHARP", "SMOOTH", "BILINEAR", "CRT"};
// Indexed by the stored value of WIDE, not by the order in which the VIDEO page steps through the
// values.
const char* const wide_texts[] = {"OFF", "16:9", "20:9", "16:10"};

// The drawing's places and colours.
constexpr uint32_t highlight = 0xFFD840;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t menu_grey = 0xD0D0D0;
constexpr uint32_t description_grey = 0xC0C0C0;
constexpr uint32_t version_grey = 0xA0A0A0;
constexpr uint32_t name_bar_grey = 0x8080A0;
constexpr int panel_x = 28;
constexpr int panel_y = 20;
constexpr int panel_width = 264;
// On a scale where 256 is full light, 64 leaves a quarter of the picture's brightness behind the
// text.
constexpr int panel_shade = 64;
constexpr int title_row = 28;
constexpr int label_x = 40;
constexpr int value_right = 280;
constexpr int first_item_row = 56;
constexpr int item_step = 14;
constexpr int main_first_row = 90;
constexpr int main_step = 11;
constexpr int controls_right_x = 176;
constexpr const char* version_text = "V1.0.4";
constexpr const char* menu_foot_line = "THE QUORBLES";
constexpr const char* menu_foot_small_line = "Vexton Edition V1.0.4";

}  // namespace

// Rows 0 to 3 fill the left column and 4 to 6 the right, 30 pixels apart. Row 5 gives x 176 and y
// 64 + 30 = 94. The icons' place in controls_prompt_place is derived from this one, so both move
// together.
void control_row_place(int32_t row, int* x, int* y)
{
    *x = row < 4 ? label_x : controls_right_x;
    *y = 64 + 30 * (row % 4);
}

void wide_value_text(int32_t wide, char* text, size_t size)
{
    // 4 is the automatic choice, shown with the kind it currently results in, such as "AUTO 20:9"
    // for kind 2. A kind or value outside 0 to 3 falls back to "OFF" instead of reading past the
    // table.
    if (wide == 4) {
        const int kind = wide_kind();
        std::snprintf(text, size, "AUTO %s", wide_texts[kind >= 0 && kind <= 3 ? kind : 0]);
        return;
    }
    std::snprintf(text, size, "%s", wide_texts[wide >= 0 && wide <= 3 ? wide : 0]);
}

namespace {

// The argument is a cursor position, which on some pages differs from the table index: callers
// pass the visible line on the main menu and the row plus one on CONTROLS.
uint32_t item_colour(int32_t item)
{
    return item == edition.menu_cursor ? highlight : white;
}

void draw_panel(HostFrame* picture, int height, const char* title)
{
    overlay_darken_rect(picture, panel_x, panel_y, panel_width, height, panel_shade);
    overlay_draw_centred_text(picture, title_row, 2, highlight, title);
}

void draw_right_aligned(HostFrame* picture, int y, uint32_t colour, const char* text)
{
    // The text's width is taken off the right edge, so values of different length all end at x
    // 280; one 32 pixels wide starts at 248.
    overlay_draw_text(picture, value_right - overlay_text_width(text, 1), y, 1, colour, text);
}

// A label at x 40 on the item's row and its value right-aligned to x 280,
// both in the label's colour.
void draw_labelled(HostFrame* picture, int32_t item, const char* label, const char* value)
{
    const int y = first_item_row + item_step * item;
    const uint32_t colour = item_colour(item);
    overlay_draw_text(picture, label_x, y, 1, colour, label);
    // Items without a value pass null, and an empty text is treated alike; only the label is
    // drawn.
    if (value && *value) draw_right_aligned(picture, y, colour, value);
}

const char* on_off(uint8_t flag)
{
    return flag ? "ON" : "OFF";
}

void draw_main_menu(HostFrame* picture)
{
    const bool code_line = travix_line_shown();
    int32_t line = 0;
    for (int32_t item = 0; item <= item_exit; ++item) {
        if (item == item_travix_code && !code_line) continue;
        overlay_draw_centred_text(picture, main_first_row + main_step * line, 1, item_colour(line), main_items[item]);
        ++line;
    }
    // The foot lines move down by 11 pixels, one menu line, when TRAVIX CODE is shown.
    overlay_draw_centred_text(picture, code_line ? 160 : 149, 1, menu_grey, menu_foot_line);
    overlay_draw_mini_text(picture, code_line ? 172 : 161, menu_grey, menu_foot_small_line);
}

void draw_vexton_mode_menu(HostFrame* picture)
{
    draw_panel(picture, 150, "VEXTON MODE");
    for (int32_t item = 0; item < vexton_mode_items; ++item)
        overlay_draw_centred_text(picture, first_item_row + item_step * item, 1, item_colour(item),
                                  vexton_items[item]);
    int32_t described = edition.menu_cursor;
    // The cursor indexes the descriptions directly, so a value outside the table is turned into
    // BACK, which has no text.
    if (described < 0 || described > vexton_back) described = vexton_back;
    overlay_draw_centred_text(picture, 136, 1, description_grey, vexton_descriptions[described][0]);
    overlay_draw_centred_text(picture, 148, 1, description_grey, vexton_descriptions[described][1]);
}

void draw_controls_page(HostFrame* picture)
{
    const MenuState& m = menu_state;
    overlay_darken_rect(picture, 16, 10, 288, 194, panel_shade);
    overlay_draw_centred_text(picture, 18, 2, highlight, "CONTROLS");
    int x = 0;
    int y = 0;
    // While a control waits for its new key, only that row's name and the prompt are drawn, and
    // the early return hides the rest of the grid. The range test also guards the name table, as
    // -1 means that no capture is running.
    if (m.capture_index >= 0 && m.capture_index < control_rows) {
        control_row_place(m.capture_index, &x, &y);
        overlay_draw_text(picture, x, y, 1, highlight, control_row_names[m.capture_index]);
        overlay_draw_centred_text(picture, 194, 1, white, "PRESS A KEY OR BUTTON");
        return;
    }
    char line[32];
    std::snprintf(line, sizeof line, "< PLAYER %d >", m.controls_player_index + 1);
    overlay_draw_centred_text(picture, 44, 1, item_colour(controls_player_line), line);
    for (int32_t row = 0; row < control_rows; ++row) {
        control_row_place(row, &x, &y);
        // Cursor 0 is the player line, so row 0 (UP) is highlighted at cursor 1 and row 6 (START)
        // at cursor 7.
        overlay_draw_text(picture, x, y, 1, item_colour(row + 1), control_row_names[row]);
    }
    overlay_draw_text(picture, label_x, 194, 1, item_colour(controls_defaults), "DEFAULTS");
    overlay_draw_text(picture, controls_right_x, 194, 1, item_colour(controls_back), "BACK");
}

bool blink_shown()
{
    // Bit 5 of the frame counter gives 32 frames on and 32 frames off: shown for 0 to 31, hidden
    // for 32 to 63.
    return (menu_state.blink_frames & 0x20) == 0;
}

void draw_kept_message(HostFrame* picture, int y)
{
    // The operations may return null or an empty text when there is nothing to say; both draw
    // nothing.
    const char* message = multiplayer_operations.message();
    if (message && *message) overlay_draw_centred_text(picture, y, 1, highlight, message);
}

void draw_lan_menu(HostFrame* picture)
{
    draw_panel(picture, 122, "MULTIPLAYER");
    for (int32_t item = 0; item <= lan_back; ++item)
        draw_labelled(picture, item, lan_items[item],
                      item == lan_name ? (settings.name[0] ? settings.name : "PLAYER") : nullptr);
    draw_kept_message(picture, 126);
}

void draw_lan_name_page(HostFrame* picture)
{
    const MenuState& m = menu_state;
    // A target of -1 means that the page was opened from NAME itself; otherwise the name is being
    // asked for on the way to HOST or JOIN, and the title says whose it is.
    draw_panel(picture, 94, m.name_target == -1 ? "NAME" : "YOUR NAME");
    const int cell = overlay_text_width("A", 2);
    const int left = overlay_centre_x(picture, cell * settings_name_length);
    for (int32_t k = 0; k < settings_name_length; ++k) {
        const int x = left + cell * k;
        const bool at_cursor = k == m.name_cursor;
        // The overlay draws zero-terminated text, so each letter becomes a string of its own. A
        // blank draws no glyph, but its bar below still shows that the cell exists.
        const char letter[2] = {m.name_buffer[k], 0};
        if (letter[0] != ' ') overlay_draw_text(picture, x, 70, 2, at_cursor ? highlight : white, letter);
        overlay_fill_rect(picture, x + 1, 87, cell - 3, 2, at_cursor ? highlight : name_bar_grey);
    }
    overlay_draw_centred_text(picture, 102, 1, white, "UP DOWN: LETTER  ACCEPT: OK");
}

void draw_lan_rooms_page(HostFrame* picture)
{
    const MultiplayerOperations& lan = multiplayer_operations;
    draw_panel(picture, 122, "JOIN");
    const int32_t rooms = lan.room_count();
    char line[48];
    for (int32_t k = 0; k < rooms; ++k) {
        lan.room_line(k, line, 41);
        overlay_draw_text(picture, label_x, first_item_row + item_step * k, 1, item_colour(k), line);
    }
    // BACK stands directly after the last room, and its cursor position is the room count. With 3
    // rooms it is item 3 at y 56 + 42 = 98; with none it is item 0 at y 56, which leaves row 98
    // free for the search text.
    overlay_draw_text(picture, label_x, first_item_row + item_step * rooms, 1, item_colour(rooms), "BACK");
    if (rooms == 0 && blink_shown()) overlay_draw_centred_text(picture, 98, 1, white, "LOOKING FOR ROOMS");
}

// The player rows cannot be selected. A host has two items, START at cursor 0 and LEAVE at cursor
// 1; for anyone else LEAVE is the single item and so is drawn highlighted without looking at the
// cursor.
void draw_lan_room_page(HostFrame* picture)
{
    const MultiplayerOperations& lan = multiplayer_operations;
    draw_panel(picture, 150, lan.is_joining() ? "JOINING" : "ROOM");
    char line[48];
    const int32_t players = lan.player_count();
    for (int32_t k = 0; k < players; ++k) {
        lan.player_line(k, line, sizeof line);
        overlay_draw_text(picture, label_x, first_item_row + item_step * k, 1, white, line);
    }
    if (lan.is_host()) {
        overlay_draw_text(picture, label_x, 126, 1, item_colour(0), players < 2 ? "START: 2 OR MORE" : "START");
        overlay_draw_text(picture, label_x, 140, 1, item_colour(1), "LEAVE");
    } else {
        if (blink_shown()) overlay_draw_centred_text(picture, 126, 1, white, "THE HOST STARTS");
        overlay_draw_text(picture, label_x, 140, 1, highlight, "LEAVE");
    }
    draw_kept_message(picture, 154);
}

}  // namespace

void draw_options_menu(HostFrame* picture)
{
    draw_panel(picture, 178, "OPTIONS");
    // One buffer serves all the numeric rows. value may point into it, so each row must be drawn
    // before the next pass overwrites it.
    char number[24];
    for (int32_t item = 0; item <= options_back; ++item) {
        const char* value = nullptr;
        switch (item) {
        case options_difficulty:
            // An unknown difficulty is shown as "EASY", so the table is not read outside its four
            // entries.
            value = difficulty_texts[settings.difficulty >= 0 && settings.difficulty <= 3 ? settings.difficulty : 0];
            break;
        case options_lives:
            std::snprintf(number, sizeof number, "%d", settings.lives);
            value = number;
            break;
        case options_continues:
            std::snprintf(number, sizeof number, "%d", settings.continues);
            // -1 stands for unlimited continues; the number formatted above is then left unused.
            value = settings.continues == -1 ? "UNLIMITED" : number;
            break;
        case options_demo_sound: value = on_off(settings.demo_sound); break;
        case options_screen: value = settings.screen ? "UPSIDE DOWN" : "NORMAL"; break;
        case options_volume:
            std::snprintf(number, sizeof number, "%d", settings.volume);
            value = number;
            break;
        case options_sound: value = settings.sound ? "STEREO" : "MONO"; break;
        default: break;
        }
        draw_labelled(picture, item, options_items[item], value);
    }
    draw_right_aligned(picture, 182, version_grey, version_text);
}

void draw_video_menu(HostFrame* picture)
{
    draw_panel(picture, 150, "VIDEO");
    // Shared by the window scale and WIDE rows in the same way as the OPTIONS page's buffer: drawn
    // before it is reused.
    char text[24];
    for (int32_t item = 0; item <= video_back; ++item) {
        const char* value = nullptr;
        switch (item) {
        case video_window:
            std::snprintf(text, sizeof text, "%dX", settings.window_scale);
            value = text;
            break;
        case video_full_screen: value = on_off(settings.full_screen); break;
        case video_pixels: value = pixels_texts[settings.pixels >= 0 && settings.pixels <= 3 ? settings.pixels : 0]; break;
        case video_integer_scale: value = on_off(settings.integer_scale); break;
        case video_wide:
            wide_value_text(settings.wide, text, sizeof text);
            value = text;
            break;
        case video_vsync: value = on_off(settings.vsync); break;
        case video_fps: value = on_off(settings.fps); break;
        default: break;
        }
        draw_labelled(picture, item, video_items[item], value);
    }
}

void draw_travix_menu(HostFrame* picture)
{
    const EditionBlock& e = edition;
    draw_panel(picture, 122, "TRAVIX CODE");
    // The entries must keep the order of TravixItem, since the loop uses one index for both
    // tables. START and BACK have no value and are null.
    const char* values[] = {travix_stage_name(e.code_stage), e.code_infinite_lives ? "INFINITE" : "NORMAL",
                            e.code_infinite_health ? "INFINITE" : "NORMAL", on_off(e.code_repeat_characters),
                            nullptr, nullptr};
    for (int32_t item = 0; item <= travix_back; ++item) draw_labelled(picture, item, travix_items[item], values[item]);
}

void draw_menus(HostFrame* picture)
{
    // Nothing is drawn unless the game mode is 1, so the menus do not cover the picture in other
    // modes.
    if (ram_byte(ram::game_mode) != 1) return;
    const int32_t page = edition.edition_page;
    if (page == page_attract || page == page_presentation || page == page_choice || page == page_game) return;
    // Until the backdrop is ready the menu is drawn on black, including the side margins, which
    // hides the layers while they are being cleared and drawn. The starting page is nothing but
    // this black.
    if (page == page_starting || !menu_backdrop_ready()) {
        overlay_fill_rect(picture, -picture->left, 0, host_frame_width(*picture), host_frame_rows, 0);
        if (page == page_starting) return;
    }
    switch (page) {
    case page_menu: draw_main_menu(picture); break;
    case page_vexton_mode: draw_vexton_mode_menu(picture); break;
    case page_options: draw_options_menu(picture); break;
    case page_video: draw_video_menu(picture); break;
    case page_controls: draw_controls_page(picture); break;
    case page_lan: draw_lan_menu(picture); break;
    case page_lan_name: draw_lan_name_page(picture); break;
    case page_lan_rooms: draw_lan_rooms_page(picture); break;
    case page_lan_room: draw_lan_room_page(picture); break;
    case page_travix: draw_travix_menu(picture); break;
    default: break;
    }
}
