// The intro and the menu backdrop scenes.
#include "edition/intro.h"

#include <algorithm>

#include "edition/edition_flow.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/title_pages.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/overlay.h"
#include "sound/sound_ram_map.h"

// Runs two scenes over the shared state intro_scenes: a start-up intro and the backdrop behind the
// menus. run_edition_intro counts a frame, then run_intro_phases goes from title set-up through
// walk, hold and fade-out; the figures' x positions, read from their object records, push a black
// curtain to the right. draw_intro_overlay turns the resulting phase, curtain and fade into black
// areas and darkening, and changes no state itself. run_menu_backdrop has its own small state
// machine, which waits for pending layer clears before it draws and which asks for the music again
// after silence. write_intro_state saves both scenes as one block and checks the values after a
// read.
IntroScenes intro_scenes_at_start()
{
    IntroScenes scenes{};
    // Zero would mean that the music had already been asked for, and the first request would then
    // wait for the 31-frame check and silent channels.
    scenes.backdrop_music_timer = -1;
    return scenes;
}

IntroScenes intro_scenes = intro_scenes_at_start();

namespace {

// One intro figure: its enemy record is the i-th from the first.
struct IntroFigure {
    uint8_t kind;
    uint8_t animation;
    int16_t start_x;   // -32, less the running spacings, plus 58
    uint16_t y;
};
// The order matters: the leader stands first and the rearmost figure last, because
// walk_intro_figures takes the last entry leaving as the sign that the walk is over. Only the
// leader starts inside the picture, at x 26; the others start left of x 0.
constexpr IntroFigure intro_figures[4] = {
    {0x01, 0x81, 26, 184},
    {0x11, 0x82, -18, 178},
    {0x02, 0x81, -62, 188},
    {0x03, 0x81, -96, 192},
};
constexpr int intro_figure_count = 4;
constexpr uint16_t intro_figure_speed = 320;   // 1.25 pixels a frame
// A figure past this x has left the picture and is taken out.
constexpr int32_t figure_gone_x = 425;
// The curtain's edge stays 18 pixels behind the leading x, so a leader at x 100 puts it at 82.
constexpr int32_t curtain_behind = 18;

constexpr int32_t title_wait_frames = 40;
constexpr int32_t fade_frames = 16;
constexpr int32_t fade_step = 16;
constexpr int32_t full_light = 256;
constexpr int32_t hold_sound_frame = 10;
constexpr int32_t hold_frames = 110;
constexpr int32_t intro_frame_cap = 900;
constexpr uint16_t intro_sound = 0x3F12;

constexpr int32_t picture_columns = 320;
constexpr int32_t curtain_first_row = 28;
constexpr int32_t curtain_rows = 136;   // rows 28-163

constexpr uint16_t layer_x_start = 0xFFF0;
constexpr uint16_t intro_scene_map = 0x0003;
constexpr uint16_t backdrop_scene_map = 0x0200;

// The backdrop's figure.
constexpr uint16_t backdrop_figure = object_slots::enemy_objects;
constexpr uint8_t backdrop_figure_shown = 0x90;
constexpr uint16_t menu_music = 0x8000;
constexpr int32_t music_check_frames = 31;
constexpr uint8_t channel_busy = 0x80;

// The phase's own frame count restarts with it; the fade and hold tests count from this change,
// not from the start of the intro.
void set_intro_phase(int32_t phase)
{
    intro_scenes.intro_phase = phase;
    intro_scenes.intro_phase_frames = 0;
}

// Objects, sprites and layers cleared, the backdrop colour black and two
// palette sets.
void clear_for_scene(uint16_t first_set, uint16_t second_set)
{
    clear_all_objects();
    clear_sprite_ram();
    queue_main_command(0);
    request_palette(3, 0);
    request_palette(1, first_set);
    request_palette(1, second_set);
}

// The title's tile banks for the scene map, the scrolls reset and both
// layers 16 pixels in.
void set_title_scene(uint16_t map)
{
    // The scene map is 0 while the tile banks are set and takes the wanted value only afterwards.
    // The scroll words likewise come after reset_layer_scroll, so that the reset cannot undo them.
    set_ram_word(ram::scene_map, 0);
    set_scene_tile_banks();
    reset_layer_scroll();
    set_ram_word(ram::scene_map, map);
    set_ram_word(ram::layer_a_scroll_x, layer_x_start);
    set_ram_word(ram::layer_b_scroll_x, layer_x_start);
}

uint16_t intro_figure_record(int i)
{
    return static_cast<uint16_t>(object_slots::enemy_objects + object::size * i);
}

// Phase 1: the curtain follows the leading figure; figures past the
// right edge are taken out. True while the last figure still walks.
bool walk_intro_figures()
{
    const int32_t frames = intro_scenes.intro_phase_frames;
    // The picture brightens over the first 16 frames of the walk: frame 5 gives 80 of 256, frame
    // 16 and later full light.
    intro_scenes.intro_fade = frames < fade_frames ? fade_step * frames : full_light;
    bool any_left = false;
    for (int i = 0; i < intro_figure_count; ++i) {
        const uint16_t figure = intro_figure_record(i);
        if (field_byte(figure, object::flags) == 0) continue;
        // The word is read back as signed, since figures that wait left of the picture have
        // negative x; -18 is stored as 0xFFEE and would otherwise look far past the right edge.
        const int32_t x = static_cast<int16_t>(field_word(figure, object::x));
        // Taking the maximum means that the curtain cannot move back during the walk, even when
        // the leader has been taken out and the next figure is further left.
        intro_scenes.curtain_x = std::max(intro_scenes.curtain_x, x - curtain_behind);
        if (x > figure_gone_x)
            field_byte(figure, object::flags) = 0;
        else
            any_left = true;
    }
    const uint16_t last = intro_figure_record(intro_figure_count - 1);
    if (field_byte(last, object::flags) != 0) return true;
    // The hold begins only when no figure at all is left. If the last one has gone while another
    // still walks, the phase stays 1 and this is tested again next frame.
    if (!any_left) {
        intro_scenes.curtain_x = picture_columns;
        set_intro_phase(2);
    }
    return false;
}

// The phases of one intro frame; false once the intro has ended.
bool run_intro_phases()
{
    // The phases are separate tests in rising order, not a switch, so a phase entered here already
    // runs in the same frame with a frame count of 0.
    if (intro_scenes.intro_phase == 0) {
        intro_scenes.intro_fade = 0;
        // Both conditions must hold: 40 frames have passed and no layer clear is pending, so that
        // a late clear cannot wipe the title just drawn.
        if (intro_scenes.intro_frames >= title_wait_frames && ram_byte(ram::layer_clears_pending) == 0) {
            set_title_scene(intro_scene_map);
            draw_title_layer_a();
            place_intro_actors();
            intro_scenes.curtain_x = -picture_columns;
            set_intro_phase(1);
        }
    }
    if (intro_scenes.intro_phase == 1 && walk_intro_figures()) return true;
    if (intro_scenes.intro_phase == 2) {
        intro_scenes.intro_fade = full_light;
        if (intro_scenes.intro_phase_frames == hold_sound_frame) queue_sound_request(intro_sound);
        if (intro_scenes.intro_phase_frames >= hold_frames) set_intro_phase(3);
    }
    if (intro_scenes.intro_phase == 3) {
        const int32_t frames = intro_scenes.intro_phase_frames;
        // The fade-in reversed: frame 4 gives 256 - 64 = 192, frame 16 gives 0. Then the objects
        // are cleared and the intro reports its end.
        intro_scenes.intro_fade = frames < fade_frames ? full_light - fade_step * frames : 0;
        if (frames >= fade_frames) {
            clear_all_objects();
            set_intro_phase(intro_phase_done);
            return false;
        }
    }
    return true;
}

bool any_sound_channel_busy()
{
    // The song field's address is in the sound board's address space, so ram_first is taken off to
    // index the block. One channel with the top bit set is enough.
    for (int k = 0; k < sound_address::channel_count; ++k) {
        const uint16_t song = static_cast<uint16_t>(sound_channel_record(k) + sound_channel::song);
        if (sound_board_block.ram[song - sound_address::ram_first] & channel_busy) return true;
    }
    return false;
}

}  // namespace

bool run_edition_intro(int32_t presses)
{
    if (intro_scenes.intro_phase == intro_phase_done) return false;
    intro_scenes.intro_frames += 1;
    intro_scenes.intro_phase_frames += 1;
    if (intro_scenes.intro_frames == 1) clear_for_scene(0x0900, 0x020C);
    // A press during the fade-out or later is ignored, so it can neither restart the fade nor
    // count as a skip. An earlier one goes straight to phase 3, whose first step runs in this same
    // call.
    if ((presses & (press_accept | press_start)) && intro_scenes.intro_phase < 3) {
        intro_scenes.intro_skipped = 1;
        set_intro_phase(3);
    }
    if (!run_intro_phases()) return false;
    // Figures that stall cannot hold the intro: the cap is tested every
    // frame, the walk's included.
    if (intro_scenes.intro_frames >= intro_frame_cap && intro_scenes.intro_phase < 3) set_intro_phase(3);
    return true;
}

bool intro_skipped()
{
    return intro_scenes.intro_skipped != 0;
}

// The figures get their speed here and nothing in this scene moves them afterwards;
// walk_intro_figures only reads their x. The active flag is written last, when the rest of the
// record is filled in.
void place_intro_actors()
{
    for (int i = 0; i < intro_figure_count; ++i) {
        const IntroFigure& figure = intro_figures[i];
        const uint16_t record = intro_figure_record(i);
        field_byte(record, object::kind) = figure.kind;
        field_byte(record, object::animation) = static_cast<uint8_t>(figure.animation | 0x80);
        field_byte(record, object::animation_flags) = 0;
        field_byte(record, object::frame_timer) = 0;
        field_byte(record, object::facing) = 0x10;
        set_field_word(record, object::x, static_cast<uint16_t>(figure.start_x));
        set_field_word(record, object::y, figure.y);
        set_field_word(record, object::x_speed, intro_figure_speed);
        for (uint16_t at = object::y_speed; at <= object::y_speed + 3; ++at) field_byte(record, at) = 0;
        field_byte(record, object::z_speed) = 0;
        field_byte(record, object::z_speed + 1) = 0;
        field_byte(record, object::flags) = object_flag::active;
    }
}

void draw_intro_overlay(HostFrame* frame)
{
    // The picture may have extra columns on either side, so the left edge can be negative and the
    // right edge lies past 320; black and darkening cover these margins too.
    const int32_t left_edge = -frame->left;
    const int32_t width = host_frame_width(*frame);
    if (intro_scenes.intro_phase == 0) {
        overlay_fill_rect(frame, left_edge, 0, width, host_frame_rows, 0);
        return;
    }
    const int32_t right_edge = picture_columns + frame->right;
    if (intro_scenes.curtain_x < right_edge) {
        // The curtain starts at -320, so its edge is clamped to the visible left edge before the
        // width is worked out.
        const int32_t from = std::max(intro_scenes.curtain_x, left_edge);
        overlay_fill_rect(frame, from, curtain_first_row, right_edge - from, curtain_rows, 0);
    }
    if (intro_scenes.intro_fade < full_light)
        overlay_darken_rect(frame, left_edge, 0, width, host_frame_rows, intro_scenes.intro_fade);
}

void run_menu_backdrop()
{
    if (intro_scenes.backdrop_state == 0) {
        clear_for_scene(0x0401, 0x0807);
        intro_scenes.backdrop_state = 1;
    }
    if (intro_scenes.backdrop_state == 1 && ram_byte(ram::layer_clears_pending) == 0) {
        set_title_scene(backdrop_scene_map);
        draw_title_layer_b();
        const uint16_t figure = backdrop_figure;
        field_byte(figure, object::kind) = 0x0E;
        field_byte(figure, object::animation) = 0x9F;
        field_byte(figure, object::animation_flags) = 0x80;
        field_byte(figure, object::facing) = 0x10;
        field_byte(figure, object::zoom_x) = 0x70;
        field_byte(figure, object::zoom_y) = 0x70;
        set_field_word(figure, object::x, 0x00D0);
        set_field_word(figure, object::y, 312);
        field_byte(figure, object::flags) = backdrop_figure_shown;
        intro_scenes.backdrop_state = backdrop_ready;
    }
    // The figure's record stays set up and only its flags change, so it vanishes on submenus and
    // comes back on the main menu without a new set-up.
    if (intro_scenes.backdrop_state == backdrop_ready)
        field_byte(backdrop_figure, object::flags) = edition.edition_page == page_menu ? backdrop_figure_shown : 0;

    if (intro_scenes.backdrop_music_timer == -1) {
        intro_scenes.backdrop_music_timer = 0;
        queue_sound_request(menu_music);
        return;
    }
    intro_scenes.backdrop_music_timer += 1;
    // The counter runs on while a channel is busy, so after at least 31 frames the music is asked
    // for again on the first call that finds the channels silent. The wait gives a fresh request
    // time to occupy a channel.
    if (intro_scenes.backdrop_music_timer >= music_check_frames && !any_sound_channel_busy()) {
        intro_scenes.backdrop_music_timer = 0;
        queue_sound_request(menu_music);
    }
}

bool menu_backdrop_ready()
{
    return intro_scenes.backdrop_state == backdrop_ready;
}

void reset_menu_backdrop()
{
    intro_scenes.backdrop_state = 0;
    intro_scenes.backdrop_music_timer = -1;
}

void write_intro_state(StateSerializer* serializer)
{
    // The struct is saved whole, padding included, so a change of its layout changes the saved
    // data. A read fills it before the range check, which can then only refuse the state, not keep
    // the old one.
    state_field(serializer, &intro_scenes, sizeof intro_scenes);
    if (!state_is_reading(serializer) || serializer->failed) return;
    const IntroScenes& s = intro_scenes;
    const bool sound = s.intro_phase >= 0 && s.intro_phase <= intro_phase_done && s.intro_frames >= 0 &&
                       s.intro_phase_frames >= 0 && s.intro_fade >= 0 && s.intro_fade <= full_light &&
                       s.intro_skipped <= 1 && s.backdrop_state >= 0 && s.backdrop_state <= backdrop_ready &&
                       s.backdrop_music_timer >= -1;
    if (!sound) state_refuse(serializer);
}
