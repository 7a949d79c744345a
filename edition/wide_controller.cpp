// The WIDE controller: the kind and picture width, the show mode, the side
// widths and how they move, what the renderer is told, the widths the
// game's own on-screen tests add, and the state section "wide".
#include <algorithm>
#include <cstring>

#include "edition/edition_frame.h"
#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/video.h"
#include "runtime/host/settings.h"

// 0 shows no sides, 1 shows equal sides (or holds the previous ones), and 2 takes each side from
// wide_side_limits, so that left and right may differ.
int32_t wide_show_mode;
int32_t wide_prev_show_mode;
int32_t wide_left;
int32_t wide_right;
// Caps the left side that current_sides_unclamped reports in show mode 2, while wide_left keeps
// its full value; -1 means no cap.
int32_t wide_left_limit = -1;
int32_t wide_margin;
int32_t wide_board_right_end = 319;
int32_t wide_seen_step = 255;
int32_t wide_seen_mode = 255;
int32_t wide_seen_main_layer = -1;
int32_t wide_floor_layer = -1;
uint8_t wide_step_hold;
uint8_t wide_prev_step_hold;
// Set in show mode 1 while the step 7 rise shows sides. The next frame reads it as
// wide_prev_show1_columns to decide whether the widths may jump.
uint8_t wide_show1_columns;
uint8_t wide_prev_show1_columns;
int32_t wide_auto_kind;

WideShift wide_shifts[wide_shift_capacity];
int32_t wide_shift_count;
uint32_t wide_live_slots;
uint16_t wide_ahead_entries[wide_ahead_capacity];
uint16_t wide_ahead_objects[wide_ahead_capacity];
int32_t wide_ahead_count;
int32_t wide_exit_hold_frames;
WidePacing wide_pacing[wide_paced_slots];
WideSight wide_sights[wide_sight_capacity];
int32_t wide_sight_count;

namespace {

// Both tables are indexed by the kind, 0 to 3. The picture is not always 320 plus two sides: kind
// 2 gives 320 + 2 * 88 = 496, but kind 1 has 398, not 416.
constexpr int32_t side_targets[4] = {0, 48, 88, 32};
constexpr int32_t picture_widths[4] = {320, 398, 496, 358};
constexpr uint16_t camera_path_bank = 0x13;

// Moves by at most 4 and never overshoots: 46 toward 48 gives min(50, 48) = 48.
int32_t move_toward(int32_t value, int32_t target)
{
    if (value < target) return std::min(value + 4, target);
    return std::max(value - 4, target);
}

// Accepts only the exact start of a slot, because loaded addresses are later used as whole object
// records.
bool is_object_record(uint16_t address)
{
    return address >= object_slots::first && address < object_slots::end &&
           (address - object_slots::first) % object::size == 0;
}

// The fixed layer masks 16 pixels at each end when at least 48 of the 64
// cells of its columns 12 and 50 hold the blank mask tile.
int32_t board_margin()
{
    int masked = 0;
    for (int row = 0; row < 32; ++row)
        for (int column : {12, 50}) {
            int cell = 64 * row + column;
            if (board.tile_ram[0x2000 + cell] == 0x3F && board.tile_ram[cell] == 0) ++masked;
        }
    return masked >= 48 ? 16 : 0;
}

}  // namespace

// The result indexes side_targets and picture_widths, so it has to stay within 0 to 3. Settings 1
// to 3 are the kind itself, 4 follows wide_auto_kind except after an arcade start, and other
// settings give 0.
int wide_current_kind()
{
    int32_t setting = settings.wide;
    if (setting >= 1 && setting <= 3) return setting;
    if (setting == 4) return wide_flow().arcade_start ? 0 : wide_auto_kind;
    return 0;
}

int32_t wide_side_target()
{
    return side_targets[wide_current_kind()];
}

int wide_kind()
{
    return wide_current_kind();
}

int picture_width()
{
    return picture_widths[wide_current_kind()];
}

void set_wide_auto_kind(int kind)
{
    // Anything outside 1 to 3 becomes 0, which keeps the table lookups in range when the setting
    // is 4.
    wide_auto_kind = kind >= 1 && kind <= 3 ? kind : 0;
}

bool is_stage_step(int step)
{
    // Each set bit of the mask is a stage step: 2, 4, 6, 7, 8, 9, 11, 13 and 15. The bound is
    // tested first so that the shift stays within the mask; step must not be negative.
    return step <= 15 && ((0xABD4 >> step) & 1);
}

bool wide_extended_scrolling()
{
    if (wide_flow().page != 8 || ram_byte(ram::game_mode) != 2) return false;
    uint8_t step = ram_byte(ram::game_step);
    uint8_t phase = ram_byte(ram::step_phase);
    // wide_frame tests the same three step and phase pairs for wide_step_hold, so a change here
    // belongs there too.
    if ((step == 4 && phase == 7) || (step == 13 && phase == 8) || (step == 15 && phase >= 12)) return false;
    uint8_t mode_phase = ram_byte(ram::mode_phase);
    if (mode_phase < 1 || mode_phase > 3) return false;
    if (!is_stage_step(step)) return false;
    // Any nonzero main layer selects note 1. Since wide_frame clears the notes when the step or
    // mode changes, extended scrolling needs a fresh valid note first.
    const WideLayerNote& note = wide_notes[ram_byte(ram::main_layer) ? 1 : 0];
    return note.valid && (note.scene_hi & 0x80) && !note.no_extension;
}

int wide_show_mode_now()
{
    if (wide_current_kind() == 0) return 0;
    WideFlow flow = wide_flow();
    if (flow.page == 0 || !flow.started) return 0;
    if (!wide_extended_scrolling()) return 1;
    // Step 7 stays in mode 1 until scroll_step reaches 5; wide_frame treats that stretch as the
    // rise.
    if (ram_byte(ram::game_step) == 7 && ram_byte(ram::scroll_step) < 5) return 1;
    if (ram_byte(ram::stream_rows) == 0) return 2;
    return ram_byte(ram::stream_columns) ? 2 : 1;
}

// Gives each side the target width, then hands what one side lacks to the other, up to twice the
// target in total. With target 48 and only 10 pixels of room on the left, the right gets 96 - 10 =
// 86; with 20 on the right, the left gets 76. A result can be negative, which current_sides turns
// into 0.
WideSides wide_side_limits(int32_t target)
{
    int32_t room_left = 0x10000;
    int32_t room_right = 0x10000;
    for (int layer = 0; layer < 2; ++layer) {
        if (!wide_notes[layer].valid) continue;
        WideMap map = wide_layer_map(layer);
        // Maps of 512 pixels or less set no limit, so the room keeps its large starting value.
        if (map.length <= 512) continue;
        int32_t xs = wide_layer_x(layer);
        room_left = std::min(room_left, xs);
        room_right = std::min(room_right, std::max(0, map.length - xs - 320));
    }
    // Follows the camera path from the second word of the stage entry, 4 bytes per entry and at
    // most 16 entries. Command 2 is passed over, command 0 carries the x where the camera stops,
    // and anything else ends the search.
    uint16_t p = static_cast<uint16_t>(ram_word(ram::stage_entry) + 2);
    for (int n = 0; n < 16; ++n) {
        int32_t rec = rom_word_or_none(p, camera_path_bank);
        if (rec < 0) break;
        int32_t command = rom_byte_or_none(static_cast<uint16_t>(rec), camera_path_bank);
        if (command == 0) {
            int32_t stop_x = rom_word_or_none(static_cast<uint16_t>(rec + 1), camera_path_bank);
            // The camera can travel only as far as the stop, so the right side may show no more
            // than that distance less the masked margin. At the stop itself with a margin of 16
            // this gives -16.
            if (stop_x >= 0)
                room_right = std::min(room_right, std::max(0, stop_x - static_cast<int32_t>(ram_word(ram::camera_x))) -
                                                      wide_margin);
            break;
        }
        if (command != 2) break;
        p = static_cast<uint16_t>(p + 4);
    }
    // The cap comes before the sharing, so the left side takes up the difference: with target 88
    // and enough room the sides become 128 and 48.
    if (ram_byte(ram::game_step) == 13 && ram_byte(ram::step_phase) == 7) room_right = std::min(room_right, 48);
    int32_t left0 = std::min(target, room_left);
    int32_t right = std::min(2 * target - left0, room_right);
    int32_t left = std::min(2 * target - right, room_left);
    return {left, right};
}

WideSides current_sides()
{
    WideSides sides = current_sides_unclamped();
    if (sides.left < 1) sides.left = 0;
    if (sides.right < 1) sides.right = 0;
    return sides;
}

// Keeps negative widths, which the span tests in the hooks add to the margin. Outside mode 2 it
// works out the limits in advance if the mode would now be 2, so object tests see the sides before
// the next wide_frame; a changed step or mode rules this out because the notes are then out of
// date.
WideSides current_sides_unclamped()
{
    WideSides sides{0, 0};
    if (wide_show_mode == 2) {
        sides.left = wide_left;
        if (wide_left_limit >= 0 && wide_left_limit < wide_left) sides.left = wide_left_limit;
        sides.right = wide_right;
    } else if (ram_byte(ram::game_step) == wide_seen_step && ram_byte(ram::game_mode) == wide_seen_mode &&
               wide_show_mode_now() == 2) {
        sides = wide_side_limits(wide_side_target());
        if (sides.left <= 0 && sides.right <= 0) sides = {0, 0};
    }
    return sides;
}

void wide_update_object_sides()
{
    WideSides sides = current_sides();
    wide_object_left = sides.left;
    wide_object_right = sides.right;
}

// Runs the frame's update in a fixed order: stale notes are dropped first, the previous values are
// saved before they are replaced, and the margin is measured before wide_side_limits subtracts it.
// Object sides come last because they depend on the new mode and widths.
void wide_frame()
{
    int kind = wide_current_kind();
    int32_t target = side_targets[kind];
    uint8_t step = ram_byte(ram::game_step);
    uint8_t mode = ram_byte(ram::game_mode);
    if (step != wide_seen_step || mode != wide_seen_mode) {
        wide_ahead_count = 0;
        std::memset(wide_notes, 0, sizeof wide_notes);
    }
    wide_settle_shifted_objects();
    uint8_t main_layer = ram_byte(ram::main_layer);
    // -1 means that no layer has been seen yet, so the first frame does not discard the floor
    // layer.
    if (wide_seen_main_layer >= 0 && wide_seen_main_layer != main_layer) wide_floor_layer = -1;
    wide_seen_main_layer = main_layer;
    wide_seen_step = step;
    wide_seen_mode = mode;
    wide_prev_show_mode = wide_show_mode;
    wide_prev_show1_columns = wide_show1_columns;
    wide_prev_step_hold = wide_step_hold;

    wide_show_mode = wide_show_mode_now();
    uint8_t phase = ram_byte(ram::step_phase);
    wide_step_hold = wide_show_mode == 1 && ((step == 4 && phase == 7) || (step == 13 && phase == 8) ||
                                             (step == 15 && phase >= 12));
    wide_margin = board_margin();
    wide_board_right_end = 319 - wide_margin;

    int32_t offset = 0;
    if (wide_show_mode == 2) {
        wide_show1_columns = 0;
        WideSides limits = wide_side_limits(target);
        // With no sides showing, or on entering mode 2 without the rise columns, the widths jump
        // straight to the limits. Otherwise they move by at most 4 pixels a frame.
        if (wide_left == 0 && wide_right == 0) {
            wide_left = limits.left;
            wide_right = limits.right;
            wide_left_limit = -1;
        } else if (wide_prev_show_mode != 2 && !wide_prev_show1_columns) {
            wide_left = limits.left;
            wide_right = limits.right;
            wide_left_limit = -1;
        } else if ((wide_prev_show_mode == 2 && !wide_prev_show1_columns && wide_left_limit < 0) ||
                   wide_left <= limits.left) {
            wide_left = move_toward(wide_left, limits.left);
            wide_right = move_toward(wide_right, limits.right);
            wide_left_limit = -1;
        } else {
            // Reached when the left side is wider than its room after the rise or under an earlier
            // cap. The widths stay and only the reported left side is cut: 48 with room for 20
            // reports 20, until the room reaches 48 and movement resumes.
            wide_left_limit = limits.left;
        }
        wide_layers_show_mode_2();
        // Half the difference of the sides: 10 on the left and 86 on the right give 38, equal
        // sides give 0.
        offset = (wide_right - wide_left) / 2;
    } else {
        bool extended = wide_extended_scrolling();
        bool rise = wide_show_mode == 1 && extended && step == 7 &&
                    (ram_byte(ram::scroll_step) <= 4 || wide_prev_show1_columns);
        bool held = false;
        // When mode 1 interrupts extended scrolling, the sides keep their widths instead of
        // jumping to the target. Coming from mode 0 there is nothing to keep, so both start at the
        // target.
        if (wide_show_mode == 1 && extended && !rise) {
            held = true;
            if (wide_prev_show_mode == 0) wide_left = wide_right = target;
        } else {
            int32_t width = wide_show_mode == 1 ? target : 0;
            wide_left = wide_right = width;
        }
        wide_layers_show_mode_1(rise);
        wide_show1_columns = rise && (wide_left != 0 || wide_right != 0);
        offset = held ? (wide_right - wide_left) / 2 : 0;
    }
    set_wide_scroll_params(offset, wide_margin, wide_board_right_end);
    set_wide_side_widths(wide_left, wide_right);
    wide_update_object_sides();
    if (wide_show_mode == 2)
        wide_audit(wide_left, wide_right);
    else
        wide_audit(0, 0);
    if (wide_debug_enabled()) wide_debug_lines();
}

// Returns to the starting values. The 255 and -1 markers make the next wide_frame treat an
// ordinary step or mode as new and accept any main layer. The automatic kind is kept.
void reset_wide()
{
    wide_show_mode = 0;
    wide_prev_show_mode = 0;
    wide_left = wide_right = 0;
    wide_left_limit = -1;
    wide_margin = 0;
    wide_board_right_end = 319;
    wide_seen_step = wide_seen_mode = 255;
    wide_seen_main_layer = -1;
    wide_floor_layer = -1;
    wide_show1_columns = wide_prev_show1_columns = 0;
    std::memset(wide_notes, 0, sizeof wide_notes);
    for (WideFloorStamp& stamp : wide_floor_stamps) stamp = {};
    wide_shift_count = 0;
    wide_ahead_count = 0;
    wide_live_slots = 0;
    wide_exit_hold_frames = 0;
    for (WidePacing& pace : wide_pacing) pace = {};
    wide_sight_count = 0;
}

// Serves both saving and loading, so the order and sizes of the fields are the format itself.
// After a load, the values are checked before they can be used as counts, indexes or addresses.
void write_wide_state_section(StateSerializer* serializer)
{
    state_section(serializer, "wide");
    state_field(serializer, wide_notes, sizeof wide_notes);
    state_field(serializer, &wide_floor_layer, 4);
    state_field(serializer, &wide_seen_main_layer, 4);
    state_field(serializer, &wide_exit_hold_frames, 4);
    state_field(serializer, wide_shifts, sizeof wide_shifts);
    state_field(serializer, &wide_shift_count, 4);
    state_field(serializer, &wide_live_slots, 4);
    state_field(serializer, wide_ahead_entries, sizeof wide_ahead_entries);
    state_field(serializer, wide_ahead_objects, sizeof wide_ahead_objects);
    state_field(serializer, &wide_ahead_count, 4);
    state_field(serializer, &wide_margin, 4);
    state_field(serializer, &wide_board_right_end, 4);
    state_field(serializer, &wide_seen_step, 4);
    state_field(serializer, &wide_seen_mode, 4);
    state_field(serializer, &wide_show_mode, 4);
    state_field(serializer, &wide_prev_show_mode, 4);
    state_field(serializer, &wide_left, 4);
    state_field(serializer, &wide_right, 4);
    state_field(serializer, &wide_show1_columns, 1);
    state_field(serializer, &wide_prev_show1_columns, 1);
    state_field(serializer, &wide_left_limit, 4);
    // The kind is stored from a local copy: a load compares it with the current kind but does not
    // change the setting.
    int32_t kind = wide_current_kind();
    state_field(serializer, &kind, 4);
    state_field(serializer, wide_floor_stamps, sizeof wide_floor_stamps);
    state_field(serializer, wide_pacing, sizeof wide_pacing);
    if (!state_is_reading(serializer) || serializer->failed) return;

    bool refused = wide_shift_count < 0 || wide_shift_count > wide_shift_capacity || wide_ahead_count < 0 ||
                   wide_ahead_count > wide_ahead_capacity || wide_floor_layer < -1 || wide_floor_layer > 1 ||
                   wide_show_mode < 0 || wide_show_mode > 2 || wide_prev_show_mode < 0 || wide_prev_show_mode > 2 ||
                   kind < 0 || kind > 3;
    for (int32_t width : {wide_left, wide_right, wide_left_limit, wide_margin, wide_board_right_end})
        if (width < -0x10000 || width > 0x10000) refused = true;
    // A note spans at most 512 pixels from a 16-bit scroll and its offset,
    // so it may reach past 0xFFFF.
    for (const WideLayerNote& note : wide_notes)
        if (note.first < -0x20000 || note.first > 0x20000 || note.last < -0x20000 || note.last > 0x20000 ||
            note.last - note.first > 511)
            refused = true;
    // wide_pace_through_sides stores a remainder of division by 16, so only -15 to 15 can occur.
    for (const WidePacing& pace : wide_pacing)
        if (pace.remainder <= -16 || pace.remainder >= 16) refused = true;
    // The refused test guards the loop: with a count out of range, it would read past the array.
    for (int n = 0; !refused && n < wide_shift_count; ++n)
        if (!is_object_record(wide_shifts[n].object)) refused = true;
    for (int n = 0; !refused && n < wide_ahead_count; ++n)
        if (!is_object_record(wide_ahead_objects[n])) refused = true;
    if (refused) {
        state_refuse(serializer);
        return;
    }
    // Widths saved under another kind do not fit this picture. Zero widths and mode 0 make the
    // next wide_frame set them afresh instead of moving or holding the old ones.
    if (kind != wide_current_kind()) {
        wide_left = wide_right = 0;
        wide_left_limit = -1;
        wide_show_mode = 0;
        set_wide_side_widths(0, 0);
        set_wide_scroll_params(0, wide_margin, wide_board_right_end);
        set_wide_layer_params(1, -wide_no_limits, wide_no_limits);
        set_wide_layer_params(2, -wide_no_limits, wide_no_limits);
    }
}
