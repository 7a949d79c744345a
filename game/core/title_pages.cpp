/*
 * Runs a title sequence as eight programs of small steps, of which one step runs per call of
 * run_title_page_step. The byte game_step picks the program and step_phase the step within it, so
 * the sequence keeps its place in work RAM between frames. A typical program sets the scroll,
 * fills the layers, places picture objects from five-byte ROM records and loads title_timer; its
 * later steps count that timer down and move on when it ends. Profile pages share one set-up and
 * one run routine, which type two texts and move a pair of figures. The last program leaves
 * game_step alone and advances mode_phase instead.
 */
#include "game/core/title_pages.h"

#include <initializer_list>

#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/text.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint8_t title_bank = 0x20;
constexpr uint16_t figure = object_slots::enemy_objects;                       // 0x4F80
constexpr uint16_t second_figure = figure + object::size;                      // 0x4FE0
constexpr uint16_t third_figure = figure + 2 * object::size;                   // 0x5040
constexpr uint16_t fourth_figure = figure + 3 * object::size;                  // 0x50A0
constexpr uint16_t runner = figure + 4 * object::size;                         // 0x5100

// Bytes of the picture objects that the title pages use in their own way.
constexpr uint16_t zoom_word = object::action;     // the title's zoom, 8.8
// Shares its byte with scene_count and with the high byte of zoom_word, since the three use the
// same offset. An object can therefore serve only one of these uses at a time.
constexpr uint16_t move_timer = object::action;    // the profile figure's timer
constexpr uint16_t move_state = object::type;      // the profile figure's move state
constexpr uint16_t effect_slot = object::step;     // word: a palette effect slot of the page
constexpr uint16_t scene_count = object::action;   // program 5's scene animation counter

// Returns a reference into work RAM, so count_down(title_timer()) changes the stored byte itself.
// The programs share this one timer, and a step has to load it before the next step counts on it.
uint8_t& title_timer()
{
    return ram_byte(ram::title_timer);
}

void next_step()
{
    ram_byte(ram::step_phase) += 1;
}

// Clears step_phase along with the change of program, so that the next program starts at its
// set-up step. A step that calls this must not call next_step as well, or the set-up would be
// skipped.
void end_program()
{
    ram_byte(ram::game_step) += 1;
    ram_byte(ram::step_phase) = 0;
}

// Changes the low byte of the big-endian scene_map word and keeps its high byte. The value stays
// for later programs: page_1_set_up, for example, fills from the 1 that scene_3_set_up leaves.
void set_scene_map_low(uint8_t value)
{
    ram_byte(static_cast<uint16_t>(ram::scene_map + 1)) = value;
}

// Layer fills framed by the mixer values.
void fill_layers(std::initializer_list<uint16_t> arguments)
{
    // The fill values are written once before the first fill and the other pair once after the
    // last, so two layers passed in one list share a single frame.
    board_write(board_address::mixer_register_9, 63);
    board_write(board_address::mixer_register_10, 54);
    for (uint16_t argument : arguments) game_hooks.tilemap_fill_layer(argument);
    board_write(board_address::mixer_register_9, 19);
    board_write(board_address::mixer_register_10, 44);
}

// The scroll reset with the page's x scroll words.
void scroll_reset(uint16_t a_x, uint16_t b_x)
{
    // Only the whole words of the scroll positions are written here; the fraction byte at address
    // + 2 that move_position uses keeps its value. The streaming flags are cleared too, so a scene
    // that wants them must set them after this call.
    set_ram_word(ram::layer_a_scroll_y, 0);
    set_ram_word(ram::layer_b_scroll_y, 0);
    set_ram_word(ram::layer_a_column_offset, 0);
    set_ram_word(ram::layer_b_column_offset, 0);
    set_ram_word(ram::layer_a_row_offset, 0);
    set_ram_word(ram::layer_b_row_offset, 0);
    ram_byte(ram::stream_columns) = 0;
    ram_byte(ram::stream_layer_a) = 0;
    ram_byte(ram::tile_stream_burst) = 0;
    set_ram_word(ram::layer_a_scroll_x, a_x);
    set_ram_word(ram::layer_b_scroll_x, b_x);
}

// Works in 1/256 pixel, so 0x80 moves half a pixel a frame and 24 moves 3/32 of a pixel. The
// fraction is stored back, which lets such small steps add up.
void move_position(uint16_t address, int32_t by)
{
    set_ram_position(address, ram_position(address) + by);
}

// One step of the title's zoom; returns the zoom byte.
uint8_t zoom_title(uint16_t object)
{
    // Takes 0.75 off the 8.8 zoom: 0xFF00 becomes 0xFE40, whose high byte 0xFE goes to both zoom
    // axes. There is no lower stop, so the callers have to end the zoom before the word passes 0.
    uint16_t zoom = static_cast<uint16_t>(field_word(object, zoom_word) - 0xC0);
    set_field_word(object, zoom_word, zoom);
    uint8_t size = static_cast<uint8_t>(zoom >> 8);
    field_byte(object, object::zoom_x) = size;
    field_byte(object, object::zoom_y) = size;
    return size;
}

// Returns the address of the next object, so calls can be nested to fill neighbouring slots: the
// inner call places the first object and its result is where the outer one places the second.
uint16_t title_object(uint16_t object, uint16_t record)
{
    return set_up_title_object(object, record).value;
}

// The run steps write this again each frame for as long as they want it. scene_3_run does so for
// its 64 frames and scene_3_end does not.
void keep_animation(uint16_t object)
{
    field_byte(object, object::animation_flags) = 0x40;
}

void set_speeds(uint16_t object, uint16_t x_speed, uint16_t y_speed)
{
    set_field_word(object, object::x_speed, x_speed);
    set_field_word(object, object::y_speed, y_speed);
}

// A profile page: its pair's record, its frames, its two texts and its
// character; the set-up's scroll and fill come before it.
struct ProfilePage {
    // Address of ten bytes: two five-byte object records, one after the other. Page 0's pair at
    // 0x70B1 is followed by page 1's at 0x70BB.
    uint16_t record;
    // Length of the page in frames. Each text gains at most one character a frame, so this also
    // limits how much of it can appear.
    uint8_t frames;
    // The page types this text and the one numbered after it, so page 1 with 2 uses texts 2 and 3.
    uint8_t first_text;
    uint8_t character;
};

// Comes last in a page's set-up because it also advances the step. Zeroing the counter word clears
// two bytes at once, and the timer is loaded here for run_profile_page to count.
void set_up_profile_page(const ProfilePage& page)
{
    set_up_profile_pair(figure, page.record);
    title_timer() = page.frames;
    set_ram_word(ram::profile_text_counters, 0);
    next_step();
}

// One frame of a page; true in the frame its countdown ends.
bool run_profile_page(const ProfilePage& page)
{
    // Both texts advance in the same frame. The numbers travel in the high byte of the argument
    // word, hence the shifts.
    type_profile_text(static_cast<uint16_t>(page.first_text << 8));
    type_profile_text(static_cast<uint16_t>((page.first_text + 1) << 8));
    run_profile_moves(figure, static_cast<uint16_t>(page.character << 8));
    if (!count_down(title_timer())) return false;
    next_step();
    return true;
}

// Game objects and text are cleared before the program changes, so the next program's set-up
// starts without this page's figures or words.
void end_profile_page()
{
    clear_all_objects();
    clear_text_layer();
    end_program();
}

void end_profile_page_with_palette(uint16_t argument)
{
    request_palette(1, argument);
    end_profile_page();
}

using TitleStep = void (*)();

// The count is taken from the array itself, so adding a step to a list needs no other change. A
// step_phase past the end of the list falls to dispatch_outside_stops.
template <int32_t count>
void run_steps(const char* name, const TitleStep (&steps)[count])
{
    const DispatchTable<TitleStep> table = {name, steps, 0, count, dispatch_outside_stops};
    dispatch_entry(table, ram_byte(ram::step_phase))();
}

// Program 0: the title zoom.
void title_zoom_set_up()
{
    request_palette(3, 0x7A53);
    request_palette(1, 0x0F02);
    scroll_reset(16, 16);
    // Has to run before draw_title_layers, whose layer A cells it would otherwise overwrite. The
    // counter is wider than the 16-bit address and is narrowed at the call.
    for (uint32_t cell = board_address::layer_a_codes; cell < 0x3800; ++cell)
        set_tile_cell(static_cast<uint16_t>(cell), 0x10, 0);
    draw_title_layers();
    request_sound(0x8000);
    title_object(figure, 0x7066);
    // The zoom starts at 255.0 and both zoom bytes match its high byte. The flags below must
    // follow title_object, which writes 0x80 there.
    set_field_word(figure, zoom_word, 0xFF00);
    field_byte(figure, object::zoom_x) = 0xFF;
    field_byte(figure, object::zoom_y) = 0xFF;
    field_byte(figure, object::facing) = 0x30;
    field_byte(figure, object::flags) = 0x90;
    title_timer() = 160;
    next_step();
}

void title_zoom()
{
    field_byte(figure, object::flags) = 0x90;
    // From 0xFF00 the zoom byte first reaches 0x40 in the 254th frame, when the word is 0x4080.
    // From then on facing is 0x10 instead of 0x30.
    if (zoom_title(figure) <= 0x40) field_byte(figure, object::facing) = 0x10;
    move_position(ram::layer_a_scroll_x, -0x80);
    move_position(ram::layer_b_scroll_x, 0x80);
    // The timer counts on even frames only, so its 160 lasts about 320 frames, more than a byte
    // could count directly. In that time each layer scrolls about 160 pixels, in opposite
    // directions, and the zoom falls to about 15.
    if (ram_byte(ram::frame_counter_low) & 1) return;
    if (count_down(title_timer())) end_program();
}

// Program 1: the title rise.
void title_rise_set_up()
{
    // Takes one more zoom step so that the picture does not pause in the set-up frame.
    zoom_title(figure);
    field_byte(figure, object::flags) = 0x90;
    scroll_reset(368, 336);
    draw_title_layers();
    request_palette(3, 0);
    // Set after scroll_reset, which puts 0 here. In 144 frames at -48/256 pixel layer B moves 27
    // pixels, from 32 to 5.
    set_ram_word(ram::layer_b_scroll_y, 32);
    title_timer() = 144;
    next_step();
}

void title_rise()
{
    // The flags are tested first, so a figure whose flags are 0 is not zoomed any further and its
    // zoom word cannot run on past 0.
    if (field_byte(figure, object::flags) != 0 && zoom_title(figure) <= 16) clear_all_objects();
    move_position(ram::layer_a_scroll_y, 24);
    move_position(ram::layer_b_scroll_y, -48);
    if (!count_down(title_timer())) return;
    title_timer() = 1;
    next_step();
}

void title_rise_end()
{
    clear_layer_b();
    end_program();
}

// Only lets a frame pass, so page 0 is set up two frames after the one in which scene_2_run sets
// the last x speed.
void one_frame_step()
{
    next_step();
}

// Program 2: the first scene and character 0's page.
const ProfilePage page_0 = {0x70B1, 224, 0, 0};

void scene_2_set_up()
{
    scroll_reset(1232, 0);
    // These values must follow scroll_reset, which zeroes them, and the column offset must be in
    // place before the fill, which starts from it and leaves it at 0. The burst flag makes the
    // streaming draw all marked strips in a frame, for a scroll of 6 pixels a frame.
    set_ram_word(ram::layer_a_column_offset, 0xFFF0);
    ram_byte(ram::stream_columns) = 1;
    ram_byte(ram::stream_layer_a) = 1;
    ram_byte(ram::tile_stream_burst) = 1;
    fill_layer_framed(0x002A);
    title_object(figure, 0x706B);
    set_field_word(figure, object::x_speed, 0xFF00);
    set_field_word(figure, object::z_speed, 0x0200);
    title_timer() = 96;
    next_step();
}

void scene_2_run()
{
    // The z speed falls by 12 a frame from 0x0200 (512), so it turns negative in the 43rd frame
    // (512 - 516 = -4). Over the 96 frames layer A scrolls back 576 pixels, from 1232 to 656.
    set_field_word(figure, object::z_speed, static_cast<uint16_t>(field_word(figure, object::z_speed) - 12));
    set_ram_word(ram::layer_a_scroll_x, static_cast<uint16_t>(ram_word(ram::layer_a_scroll_x) - 6));
    if (!count_down(title_timer())) return;
    set_field_word(figure, object::x_speed, 0xF900);
    title_timer() = 1;
    next_step();
}

void page_0_set_up()
{
    // Also turns off the streaming flags that scene_2_set_up switched on.
    scroll_reset(1520, 0);
    fill_layer_framed(0x0026);
    set_up_profile_page(page_0);
}

void page_0_run()
{
    run_profile_page(page_0);
}

void page_0_end()
{
    end_profile_page_with_palette(0x0203);
}

// Program 3: the second scene and character 1's page.
const ProfilePage page_1 = {0x70BB, 224, 2, 1};

void scene_3_set_up()
{
    scroll_reset(0xFFF0, 640);
    // Each fill runs with the map byte set just before it: 1 for layer A, 0 for layer B. The 1 is
    // then put back, so the order of these lines matters.
    set_scene_map_low(1);
    fill_layer_framed(0x0026);
    set_scene_map_low(0);
    fill_layer_framed(0x0126);
    set_scene_map_low(1);
    title_object(figure, 0x7070);
    field_byte(figure, object::facing) = 0x20;
    keep_animation(figure);
    title_timer() = 64;
    next_step();
}

void scene_3_run()
{
    keep_animation(figure);
    if (!count_down(title_timer())) return;
    title_timer() = 128;
    next_step();
}

void scene_3_end()
{
    if (!count_down(title_timer())) return;
    clear_all_objects();
    clear_layer_b();
    next_step();
}

void page_1_set_up()
{
    // Only layer A's x changes; the other scroll words stay as scene_3_set_up left them.
    set_ram_word(ram::layer_a_scroll_x, 272);
    fill_layer_framed(0x0026);
    set_up_profile_page(page_1);
}

void page_1_run()
{
    run_profile_page(page_1);
}

// Program 4: the third scene and character 2's page.
const ProfilePage page_2 = {0x70C5, 192, 4, 2};

void scene_4_set_up()
{
    scroll_reset(576, 576);
    // Fills 64 columns, the full width of the layer, at x 576 before the scroll jumps to 688.
    // scene_4_run then scrolls back half a pixel a frame, 120 pixels in 240 frames, which ends at
    // 568.
    fill_layer_framed(0x0040);
    set_ram_word(ram::layer_a_scroll_x, 688);
    // The inner call places the first figure and returns 0x4FE0, the second figure's address, for
    // the outer one.
    title_object(title_object(figure, 0x7075), 0x707A);
    title_timer() = 240;
    next_step();
}

void scene_4_run()
{
    set_field_word(figure, object::x_speed, 0x0080);
    set_field_word(second_figure, object::x_speed, 0x0080);
    move_position(ram::layer_a_scroll_x, -0x80);
    if (!count_down(title_timer())) return;
    set_field_word(figure, object::x_speed, 0);
    set_field_word(second_figure, object::x_speed, 0);
    title_timer() = 224;
    next_step();
}

// Every 16th frame the pair picks a pose from a running value.
void scene_4_pick()
{
    if ((ram_byte(ram::frame_counter_low) & 0x0F) == 0) {
        // A small number generator: the count times 13 plus 7, kept to a byte, with bit 8 of the
        // product as the pick. A count of 20 gives 260 (0x104), so the pick is 1, the poses are
        // 0x9B and 0x9D, and the next count is 4 + 7 = 11. Both figures use the same pick, so
        // their poses stay paired.
        uint16_t product = static_cast<uint16_t>(13 * field_byte(figure, scene_count));
        field_byte(figure, scene_count) = static_cast<uint8_t>(product + 7);
        uint8_t b = (product >> 8) & 1;
        field_byte(figure, object::animation) = static_cast<uint8_t>(0x9A + b);
        field_byte(second_figure, object::animation) = static_cast<uint8_t>(0x9C + b);
    }
    if (!count_down(title_timer())) return;
    clear_all_objects();
    next_step();
}

void page_2_set_up()
{
    set_ram_word(ram::layer_a_scroll_x, 1008);
    fill_layer_framed(0x0026);
    set_up_profile_page(page_2);
}

void page_2_run()
{
    run_profile_page(page_2);
}

void page_2_end()
{
    end_profile_page_with_palette(0x0204);
}

// Program 5: the fourth scene and the page of characters 3 and 4.
const ProfilePage page_3 = {0x70CF, 224, 6, 3};

void scene_5_set_up()
{
    scroll_reset(1296, 912);
    fill_layer_framed(0x0026);
    // Layer A has just been filled with the map byte left by the programs before. It is 0 only for
    // layer B's fill and goes back to 1 for the page fills that follow in program 4's manner.
    set_scene_map_low(0);
    fill_layer_framed(0x0126);
    set_scene_map_low(1);
    title_object(figure, 0x708E);
    field_byte(figure, object::facing) = 0x10;
    title_object(second_figure, 0x7089);
    keep_animation(second_figure);
    field_byte(second_figure, object::facing) = 0x10;
    title_object(title_object(third_figure, 0x709D), 0x70A2);
    set_field_word(third_figure, object::z, 128);
    set_field_word(fourth_figure, object::z, 128);
    title_object(runner, 0x7093);
    field_byte(runner, object::facing) = 0x30;
    set_speeds(runner, 0xFA00, 0x01C0);
    // Must follow title_object, which sets kind 14.
    field_byte(runner, object::kind) = 15;
    request_palette(3, 0x7A53);
    title_timer() = 80;
    next_step();
}

// The runner that leaves on the left comes back on the right.
void bring_runner_back()
{
    // The compare is signed because an x left of 0 wraps: 0xFFFC counts as -4, not 65532. The
    // runner's y is reset as well, since its y speed has moved it since the last pass.
    if (static_cast<int16_t>(field_word(runner, object::x)) > 0) return;
    set_field_word(runner, object::x, 416);
    set_field_word(runner, object::y, 192);
}

void scene_5_animation()
{
    // Compares the count from before the increment, so from 0 the first change comes in the 15th
    // frame and the second in the 30th. Each change happens once per run of the count, as only an
    // exact match triggers it.
    uint8_t was = field_byte(figure, scene_count);
    field_byte(figure, scene_count) = static_cast<uint8_t>(was + 1);
    if (was == 14) {
        field_byte(figure, object::animation) = 0x99;
        set_field_word(figure, object::x, 304);
        set_field_word(figure, object::y, 150);
        request_sound(0x4300);
    } else if (was == 29) {
        field_byte(figure, object::animation) = 0xA4;
        set_field_word(figure, object::x, 271);
        set_field_word(figure, object::y, 152);
    }
}

void scene_5_run()
{
    bring_runner_back();
    keep_animation(second_figure);
    if (!count_down(title_timer())) return;
    title_timer() = 24;
    next_step();
}

void scene_5_jump()
{
    bring_runner_back();
    scene_5_animation();
    if (!count_down(title_timer())) return;
    // From a count of 0 the 24 frames of this step pass the change at 14 but not the one at 29.
    // The figure is therefore put into that second pose and place here, and the count restarts so
    // that scene_5_end can play the whole movement again.
    field_byte(second_figure, object::animation) |= 0x80;
    set_field_word(figure, object::x, 271);
    field_byte(figure, object::animation) = 0xA4;
    set_field_word(figure, object::y, 152);
    field_byte(figure, scene_count) = 0;
    title_timer() = 80;
    next_step();
}

void scene_5_end()
{
    bring_runner_back();
    scene_5_animation();
    if (!count_down(title_timer())) return;
    field_byte(runner, scene_count) = 0;
    clear_layer_b();
    clear_all_objects();
    request_palette(3, 0);
    next_step();
}

void page_3_set_up()
{
    // The slot is kept in the figure's own record, since page_3_run needs it about 224 frames
    // later. The objects were cleared in the step before, so storing it here does not get wiped.
    set_field_word(figure, effect_slot, request_palette(2, 1));
    set_scene_map_low(2);
    scroll_reset(0xFFF0, 0xFFF0);
    fill_layer_framed(0x0026);
    // The page record describes one pair only, so the second pair, for character 4, is set up here
    // and moved separately in page_3_run.
    set_up_profile_pair(third_figure, 0x70D9);
    set_up_profile_page(page_3);
}

void page_3_run()
{
    if ((ram_byte(ram::frame_counter_low) & 0x0F) == 0) request_sound(0x4500);
    run_profile_moves(third_figure, 0x0400);
    // Goes on only in the page's last frame. The slot has to be read now, because the next step
    // clears the objects and the record that holds it.
    if (!run_profile_page(page_3)) return;
    // The page's palette program stops; without a slot (all were in use)
    // there is nothing to stop.
    if (uint16_t slot = field_word(figure, effect_slot)) board_write(slot, 0);
}

// Program 6: the last scene.
void scene_6_set_up()
{
    scroll_reset(272, 272);
    fill_layer_framed(0x0026);
    request_sound(0x4400);
    title_object(figure, 0x70A7);
    set_field_word(figure, object::z_speed, 0x0C00);
    title_object(second_figure, 0x7098);
    keep_animation(second_figure);
    title_object(third_figure, 0x70AC);
    // title_object has just set these flags to 0x80; 0 holds the object back until scene_6_end
    // writes 0x80 again.
    field_byte(third_figure, object::flags) = 0;
    title_timer() = 16;
    next_step();
}

void scene_6_lift()
{
    keep_animation(second_figure);
    if (!count_down(title_timer())) return;
    set_field_word(figure, object::z_speed, 0);
    title_timer() = 48;
    next_step();
}

void scene_6_hold()
{
    keep_animation(second_figure);
    if (!count_down(title_timer())) return;
    // The figure gets a new place for its way down. Its z speed 0xF400 is the lift's 0x0C00
    // negated, and it runs for 12 frames against the lift's 16.
    set_field_word(figure, object::x, 216);
    set_field_word(figure, object::y, 256);
    set_field_word(figure, object::z_speed, 0xF400);
    title_timer() = 12;
    next_step();
}

void scene_6_drop()
{
    keep_animation(second_figure);
    if (!count_down(title_timer())) return;
    set_field_word(second_figure, object::y, static_cast<uint16_t>(field_word(second_figure, object::y) + 4));
    field_byte(figure, object::flags) = 0;
    title_timer() = 80;
    next_step();
}

void scene_6_end()
{
    field_byte(third_figure, object::flags) = 0x80;
    if (!count_down(title_timer())) return;
    clear_all_objects();
    end_program();
}

// Program 7: the closing picture.
void closing_set_up()
{
    request_palette(1, 0x0D01);
    request_palette(1, 0x020C);
    scroll_reset(0xFFF0, 0xFFF0);
    // Writes the whole scene_map word, not just the low byte as in the other scenes, once for each
    // layer's fill.
    set_ram_word(ram::scene_map, 3);
    fill_layer_framed(0x0026);
    set_ram_word(ram::scene_map, 0x0200);
    fill_layer_framed(0x0126);
    request_palette(3, 0x7FFF);
    title_timer() = 128;
    ram_byte(ram::profile_text_counters) = 0;
    next_step();
}

void closing_wait()
{
    if (!count_down(title_timer())) return;
    request_palette(3, 0);
    // Leaves game_step at 7. Using end_program here would make it 8, which is outside the table of
    // eight programs.
    ram_byte(ram::mode_phase) += 1;
}

const TitleStep program_0_steps[] = {title_zoom_set_up, title_zoom};
const TitleStep program_1_steps[] = {title_rise_set_up, title_rise, title_rise_end};
const TitleStep program_2_steps[] = {scene_2_set_up, scene_2_run, one_frame_step, page_0_set_up, page_0_run, page_0_end};
const TitleStep program_3_steps[] = {scene_3_set_up, scene_3_run,  scene_3_end,
                                     page_1_set_up,  page_1_run,   end_profile_page};
const TitleStep program_4_steps[] = {scene_4_set_up, scene_4_run, scene_4_pick, page_2_set_up, page_2_run, page_2_end};
const TitleStep program_5_steps[] = {scene_5_set_up, scene_5_run, scene_5_jump,    scene_5_end,
                                     page_3_set_up,  page_3_run,  end_profile_page};
const TitleStep program_6_steps[] = {scene_6_set_up, scene_6_lift, scene_6_hold, scene_6_drop, scene_6_end};
const TitleStep program_7_steps[] = {closing_set_up, closing_wait};

const TitleStep title_programs[] = {run_title_program_0, run_title_program_1, run_title_program_2,
                                    run_title_program_3, run_title_program_4, run_title_program_5,
                                    run_title_program_6, run_title_program_7};
const DispatchTable<TitleStep> title_program_table = {"run_title_page_step", title_programs, 0, 8,
                                                      dispatch_outside_stops};

}  // namespace

void run_title_page_step()
{
    // Selected on every call, before any step reads its records or texts through the ROM window.
    // The choice also goes into the bank shadow, and a layer fill selects that kept bank again
    // when it is done.
    select_rom_bank(title_bank);
    // Bit 7 of game_step is masked off and does not affect the choice.
    dispatch_entry(title_program_table, ram_byte(ram::game_step) & 0x7F)();
}

void run_title_program_0() { run_steps("run_title_program_0", program_0_steps); }
void run_title_program_1() { run_steps("run_title_program_1", program_1_steps); }
void run_title_program_2() { run_steps("run_title_program_2", program_2_steps); }
void run_title_program_3() { run_steps("run_title_program_3", program_3_steps); }
void run_title_program_4() { run_steps("run_title_program_4", program_4_steps); }
void run_title_program_5() { run_steps("run_title_program_5", program_5_steps); }
void run_title_program_6() { run_steps("run_title_program_6", program_6_steps); }
void run_title_program_7() { run_steps("run_title_program_7", program_7_steps); }

// Reads a packed record: animation at +0, x at +1 and y at +3. For object 0x4F80 and record 0x7075
// it returns 0x4FE0 and 0x707A. Speeds, z, facing and zoom are not touched, so callers set those
// themselves, and any flags or kind of their own only after this call.
RoutineResult set_up_title_object(uint16_t object, uint16_t record)
{
    field_byte(object, object::animation) = static_cast<uint8_t>(rom_byte_at(record) | 0x80);
    set_field_word(object, object::x, data_word_at(static_cast<uint16_t>(record + 1)));
    set_field_word(object, object::y, data_word_at(static_cast<uint16_t>(record + 3)));
    field_byte(object, object::flags) = 0x80;
    field_byte(object, object::kind) = 14;
    return {static_cast<uint16_t>(object + object::size), static_cast<uint16_t>(record + 5), 0};
}

RoutineResult set_up_profile_pair(uint16_t object, uint16_t record)
{
    for (uint16_t each : {object, static_cast<uint16_t>(object + object::size)}) {
        set_field_word(each, object::x_speed, 0);
        set_field_word(each, object::y_speed, 0);
        set_field_word(each, object::z_speed, 0);
    }
    // Only the first object gets a timer, because run_profile_moves keeps one timer and one state
    // for the pair. The state byte is not written here and must already be 0 for the moves to
    // start.
    field_byte(object, move_timer) = 96;
    RoutineResult first = set_up_title_object(object, record);
    return set_up_title_object(first.value, first.second);
}

// A small state machine on the first object that drives both. The pair waits 96 frames, moves for
// the record's number of frames and stops; character 0 then waits, moves back for the same time
// and stops for good in state 5. The ROM record holds the x speed, the y speed and a frame count,
// five bytes in all.
void run_profile_moves(uint16_t figure_object, uint16_t character_word)
{
    uint8_t character = static_cast<uint8_t>((character_word >> 8) & 0x7F);
    pointer_register = table_word(profile_moves, character);
    uint16_t record = pointer_register;
    uint16_t second = static_cast<uint16_t>(figure_object + object::size);
    // State and timer are references into the object's record, so assigning to them stores the
    // values for the next frame.
    uint8_t& state = field_byte(figure_object, move_state);
    uint8_t& timer = field_byte(figure_object, move_timer);
    uint16_t x_speed = data_word_at(record);
    uint16_t y_speed = data_word_at(static_cast<uint16_t>(record + 2));
    uint8_t frames = rom_byte_at(static_cast<uint16_t>(record + 4));
    switch (state) {
    case 0:
        if (!count_down(timer)) return;
        set_speeds(figure_object, x_speed, y_speed);
        set_speeds(second, x_speed, y_speed);
        // The second object of character 4 gets its own x speed and shares only the y speed and
        // the timing.
        if (character == 4) set_field_word(second, object::x_speed, 0xFF00);
        timer = frames;
        state = 1;
        return;
    // Both ends of a move share this code: state 1 goes on to 2, and state 4 to 5, which the
    // default case leaves at rest.
    case 1:
    case 4:
        if (!count_down(timer)) return;
        set_speeds(figure_object, 0, 0);
        set_speeds(second, 0, 0);
        state = static_cast<uint8_t>(state + 1);
        return;
    case 2:
        // Other characters stay in state 2 until the page ends.
        if (character != 0) return;
        timer = 64;
        state = 3;
        return;
    case 3: {
        if (!count_down(timer)) return;
        // Negated as 16-bit words, so 0x0100 becomes 0xFF00. The same frame count then brings the
        // pair back by as much as it moved out.
        uint16_t back_x = static_cast<uint16_t>(-x_speed);
        uint16_t back_y = static_cast<uint16_t>(-y_speed);
        set_speeds(figure_object, back_x, back_y);
        set_speeds(second, back_x, back_y);
        timer = frames;
        state = 4;
        return;
    }
    default:
        return;
    }
}

// Scans the text from its start on each call, counting characters until it reaches the one not yet
// typed, then draws it and adds 1 to the counter. The counter's address is the first word of the
// text. With 2 typed and the bytes FE 12 34 41 42 43, 41 and 42 are passed over and 43 is drawn at
// 0x1236 as tile 0x13.
void type_profile_text(uint16_t text_word)
{
    uint16_t text = table_word(profile_texts, (text_word >> 8) & 0x7F);
    uint16_t counter = data_word_at(text);
    uint8_t typed = link_byte(counter, 0);
    uint16_t at = static_cast<uint16_t>(text + 2);
    uint16_t position = 0;
    uint32_t count = 0;
    // Each pass takes at least one byte of the text, which ends with the ROM.
    LoopGuard guard = loop_guard("type_profile_text", 0x10000u - text);
    for (;;) {
        guard_pass(guard);
        uint8_t character = rom_byte_at(at++);
        // The end is reached without touching the counter, so calls after the last character
        // change nothing.
        if (character == 0xFF) return;
        if (character == 0xFE) {
            // FE gives the cell address for the character right behind it, and later ones follow
            // cell by cell. A text should open with FE, as its first character would otherwise
            // land at address 1.
            position = data_word_at(at);
            at = static_cast<uint16_t>(at + 2);
            character = rom_byte_at(at++);
        } else {
            position = static_cast<uint16_t>(position + 1);
        }
        if (count == typed) {
            set_tile_cell(position, static_cast<uint8_t>(character - 0x30), 0);
            set_link_byte(counter, 0, static_cast<uint8_t>(typed + 1));
            return;
        }
        count += 1;
    }
}

void draw_title_layers()
{
    fill_layers({0x0026, 0x0126});
}

void fill_layer_framed(uint16_t argument)
{
    fill_layers({argument});
}

void draw_title_layer_a()
{
    fill_layer_framed(0x0026);
}

void draw_title_layer_b()
{
    fill_layer_framed(0x0126);
}

void reset_layer_scroll()
{
    scroll_reset(0, 0);
}
