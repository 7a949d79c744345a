/*
 * Moves the camera and both scroll layers each frame along a path of segments held in ROM. A
 * segment is four bytes, its end x and the address of a 19-byte record; the record holds a command
 * for each direction, the layer mode, the second layer's speed ratio and the streaming switches.
 * The pushes are added to the scroll speeds, the x command and then the y command may change those
 * speeds, and only then do the camera and layers move. Commands therefore act on speeds, never on
 * the position itself. stage_entry holds the current segment between frames.
 */
#include "game/stages/camera_path.h"

#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/stages/scroll_sequences.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t layer_pairs = 0x7A37;     // bank 0x13: record addresses by layer mode
constexpr uint32_t segment_size = 4;
constexpr uint32_t path_record_size = 19;

// CameraPathRecord bytes.
constexpr uint32_t right_command = 0;
constexpr uint32_t left_command = 3;
constexpr uint32_t down_command = 6;
constexpr uint32_t up_command = 9;
constexpr uint32_t layer_mode = 12;
constexpr uint32_t second_layer_ratio = 13;
constexpr uint32_t switches = 14;            // stream_layer_a .. camera_segment_kind

constexpr int32_t right_base = 0;
constexpr int32_t left_base = 5;
constexpr int32_t down_base = 10;
constexpr int32_t up_base = 14;

constexpr uint16_t speed_cap = 768;
constexpr uint16_t x_edge_ahead = 352;
constexpr uint16_t y_edge_ahead = 224;

int16_t signed_word(uint16_t address)
{
    return static_cast<int16_t>(ram_word(address));
}

void add_to_word(uint16_t address, uint16_t amount)
{
    set_ram_word(address, static_cast<uint16_t>(ram_word(address) + amount));
}

uint16_t segment_record(uint16_t segment)
{
    return data_word_at(static_cast<uint16_t>(segment + 2));
}

// The whole part of a 16.8 position after this frame's speed.
int16_t position_after_move(uint16_t position, uint16_t speed)
{
    // The shift rounds down, so a position just left of a pixel boundary counts as the lower
    // pixel.
    return static_cast<int16_t>((ram_position(position) + static_cast<int16_t>(ram_word(speed))) >> 8);
}

// The speed that lands the position on `target` this frame: (target -
// position) x 256 - fraction in 16 bits, so only the low bytes of the
// target and the position count (exact below 128 pixels).
void land_on(uint16_t speed, uint16_t position, uint16_t target)
{
    // From 0x0123.40 to target 0x0125 the distance is 2, so the speed is 0x0200 - 0x40 = 0x01C0,
    // which lands exactly on 0x0125.00.
    uint8_t distance = static_cast<uint8_t>(target - ram_byte(static_cast<uint16_t>(position + 1)));
    set_ram_word(speed, static_cast<uint16_t>((distance << 8) - ram_byte(static_cast<uint16_t>(position + 2))));
}

void stop_when_reached(uint16_t command, uint16_t speed, uint16_t position, bool moving_up_the_axis)
{
    int16_t limit = static_cast<int16_t>(data_word_at(static_cast<uint16_t>(command + 1)));
    int16_t after = position_after_move(position, speed);
    // The test uses the position after the move, so the camera stops on the limit in the same
    // frame and does not overshoot first. A camera already beyond the limit is brought back to it.
    if (moving_up_the_axis ? after >= limit : after <= limit) land_on(speed, position, static_cast<uint16_t>(limit));
}

void drop_x_push()
{
    // Takes back what camera_path_step added, leaving any speed that came from elsewhere.
    add_to_word(ram::scroll_speed_x, static_cast<uint16_t>(-ram_word(ram::camera_push_x)));
}

void drop_y_push()
{
    // A positive y push means up and was subtracted from the speed, so undoing it is an addition.
    add_to_word(ram::scroll_speed_y, ram_word(ram::camera_push_y));
}

uint16_t ratio_of(uint8_t code, uint16_t speed)
{
    set_ram_word(ram::ratio_operand, speed);
    return camera_speed_ratio(static_cast<uint16_t>(code << 8));
}

using CameraAction = void (*)(uint16_t segment, uint16_t command);

void no_x_push(uint16_t, uint16_t) { drop_x_push(); }
void no_y_push(uint16_t, uint16_t) { drop_y_push(); }
void end_test(uint16_t segment, uint16_t) { camera_path_next_segment(segment); }
void right_limit(uint16_t, uint16_t command) { camera_stop_at_right_limit(command); }
void left_limit(uint16_t, uint16_t command) { camera_stop_at_left_limit(command); }
void lower_limit(uint16_t, uint16_t command) { camera_stop_at_lower_limit(command); }
void upper_limit(uint16_t, uint16_t command) { camera_stop_at_upper_limit(command); }

// The row is the direction's base plus the command code: code 2 for right is the end test, and
// code 1 for down is 10 + 1 = 11, the lower limit. An empty row leaves the speed as it is, so the
// camera moves freely.
const CameraAction camera_actions_rows[] = {
    right_limit,                 // 0: right
    no_x_push,                   // 1
    end_test,                    // 2
    camera_x_follows_descent,    // 3
    camera_x_follows_ascent,     // 4
    left_limit,                  // 5: left
    no_x_push,                   // 6
    nullptr,                     // 7
    camera_x_follows_descent,    // 8
    camera_x_follows_ascent,     // 9
    nullptr,                     // 10: down
    lower_limit,                 // 11
    no_y_push,                   // 12
    nullptr,                     // 13
    nullptr,                     // 14: up
    upper_limit,                 // 15
    no_y_push,                   // 16
    nullptr,                     // 17
};
const DispatchTable<CameraAction> camera_actions = {"camera_actions", camera_actions_rows, 0, 18,
                                                    dispatch_outside_does_nothing};

using Transition = void (*)(uint16_t segment);

// Chosen by the right command of the segment being entered. Codes 3 and 4 there tie x to the
// descent or the ascent, so the transition cancels a push in the opposite direction.
const Transition segment_transitions_rows[] = {
    nullptr,                        // 0
    camera_snap_to_segment_end,     // 1
    nullptr,                        // 2
    camera_snap_cancel_up_push,     // 3
    camera_snap_cancel_down_push,   // 4
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // 5-11
};
const DispatchTable<Transition> segment_transitions = {"segment_transitions", segment_transitions_rows, 0, 12,
                                                       dispatch_outside_does_nothing};

// The command byte at record + offset, run from its direction's base.
void run_direction_command(uint16_t segment, uint16_t record, uint32_t offset, int32_t base)
{
    uint16_t command = static_cast<uint16_t>(record + offset);
    CameraAction action = dispatch_entry(camera_actions, base + signed_state_index(rom_byte_at(command)));
    if (action) action(segment, command);
}

void move_position(uint16_t position, uint16_t speed)
{
    set_ram_position(position, ram_position(position) + static_cast<int16_t>(ram_word(speed)));
}

uint16_t layer_pair(uint8_t mode)
{
    return data_word_at(static_cast<uint16_t>(layer_pairs + 2 * mode));
}

void move_layers(uint16_t record)
{
    uint8_t mode = rom_byte_at(static_cast<uint16_t>(record + layer_mode));
    ram_byte(ram::main_layer) = mode;
    uint16_t speed_x = ram_word(ram::scroll_speed_x);
    uint16_t speed_y = ram_word(ram::scroll_speed_y);
    set_ram_word(ram::layer_pair_speed_x, speed_x);
    set_ram_word(ram::layer_pair_speed_y, speed_y);
    // The pair named by the mode moves at the camera's full speed; the other pair follows below at
    // the record's ratio.
    move_layer_pair(layer_pair(mode));
    uint8_t ratio = rom_byte_at(static_cast<uint16_t>(record + second_layer_ratio));
    uint16_t second_x = ratio_of(ratio, speed_x);
    uint16_t second_y = ratio_of(ratio, speed_y);
    // Both ratios are worked out before the shared speed words are overwritten. With code -2, a
    // speed of 0x0180 moves the second pair by 0x00C0.
    set_ram_word(ram::layer_pair_speed_x, second_x);
    set_ram_word(ram::layer_pair_speed_y, second_y);
    // An odd mode leaves pair 0 as the second layer, an even one pair 1.
    move_layer_pair(layer_pair((mode & 1) ? 0 : 1));
}

void set_edge_offsets()
{
    // New tiles are needed at the edge the camera moves towards: 352 pixels ahead going right, 0
    // going left. A speed of 0 counts as right, and below as down.
    uint16_t x_edge = signed_word(ram::scroll_speed_x) >= 0 ? x_edge_ahead : 0;
    set_ram_word(ram::layer_a_column_offset, x_edge);
    set_ram_word(ram::layer_b_column_offset, x_edge);
    uint16_t y_edge = signed_word(ram::scroll_speed_y) >= 0 ? y_edge_ahead : 0;
    set_ram_word(ram::layer_a_row_offset, y_edge);
    set_ram_word(ram::layer_b_row_offset, y_edge);
}

void set_streaming_switches(uint16_t record)
{
    const uint8_t* bytes = data_record_at(static_cast<uint16_t>(record + switches), 5);
    ram_byte(ram::stream_layer_a) = record_byte(bytes, 5, 0);
    ram_byte(ram::stream_layer_b) = record_byte(bytes, 5, 1);
    ram_byte(ram::stream_columns) = record_byte(bytes, 5, 2);
    ram_byte(ram::stream_rows) = record_byte(bytes, 5, 3);
    ram_byte(ram::camera_segment_kind) = record_byte(bytes, 5, 4);
}

// The 24-bit value at `axis` (through the bus) += the signed 8.8 speed.
void add_to_axis(uint16_t axis, uint16_t speed)
{
    uint32_t value = 0;
    for (uint16_t i = 0; i < 3; ++i) value = value << 8 | board_read(static_cast<uint16_t>(axis + i));
    // The speed is sign-extended to 32 bits so that a negative one also borrows from the top byte;
    // only the low 24 bits are written back, high byte first.
    value += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(speed)));
    for (uint16_t i = 0; i < 3; ++i)
        board_write(static_cast<uint16_t>(axis + i), static_cast<uint8_t>(value >> (16 - 8 * i)));
}

}  // namespace

void update_scroll_mode()
{
    // The speeds start from 0 each frame because camera_path_step adds the pushes to them; without
    // this they would build up from frame to frame.
    set_ram_word(ram::scroll_speed_x, 0);
    set_ram_word(ram::scroll_speed_y, 0);
    uint8_t mode = ram_byte(ram::scroll_mode);
    if (mode >= 5) stop_program("update_scroll_mode met the scroll mode", mode);
    if (mode != 0) screen_shake_step();
    switch (ram_byte(ram::game_step)) {
    case 1: move_layer_a_by_scroll_speeds(); break;
    case 2:
    case 4:
    case 6:
    case 8:
    case 15: camera_path_step(); break;
    case 7: run_rise_sequence(); break;
    case 9: stage_5_camera_step(); break;
    case 11: stage_6_scroll_step(); break;
    case 13: stage_7_camera_step(); break;
    default: break;
    }
}

uint16_t camera_path_step()
{
    // A locked axis loses its push before it reaches the speed, but the path command still runs.
    if (ram_byte(ram::camera_locks) != 0) set_ram_word(ram::camera_push_x, 0);
    if (ram_byte(ram::camera_y_lock) != 0) set_ram_word(ram::camera_push_y, 0);
    // camera_free_frames counts calls of the end test with the camera unlocked, and a push to the
    // right starts it over.
    if (signed_word(ram::camera_push_x) > 0) set_ram_word(ram::camera_free_frames, 0);

    uint16_t segment = ram_word(ram::stage_entry);
    uint16_t record = segment_record(segment);
    add_to_word(ram::scroll_speed_x, ram_word(ram::camera_push_x));
    add_to_word(ram::scroll_speed_y, static_cast<uint16_t>(-ram_word(ram::camera_push_y)));

    // A speed of 0 takes the right command, so an end test or a follow command runs even when
    // nobody pushes the camera.
    if (signed_word(ram::scroll_speed_x) < 0) run_direction_command(segment, record, left_command, left_base);
    else run_direction_command(segment, record, right_command, right_base);
    // The end test may have begun the next segment.
    segment = ram_word(ram::stage_entry);
    // The y command, layer mode and switches below must come from the same record, so a segment
    // begun by the x command takes effect within this frame.
    record = segment_record(segment);
    // The sign is read only now because the x command may have dropped the y push.
    if (signed_word(ram::scroll_speed_y) < 0) run_direction_command(segment, record, up_command, up_base);
    else run_direction_command(segment, record, down_command, down_base);

    move_position(ram::camera_x, ram::scroll_speed_x);
    move_position(ram::camera_y, ram::scroll_speed_y);
    move_layers(record);
    set_edge_offsets();
    set_streaming_switches(record);
    // The cap, 768 or three pixels in 8.8, comes after the moves, so it does not slow the camera
    // or layers this frame; it only changes the speed left in RAM. It needs the stream_columns
    // value just loaded from the record.
    if (ram_byte(ram::tile_stream_burst) == 0 && ram_byte(ram::stream_columns) != 0 &&
        signed_word(ram::scroll_speed_x) >= static_cast<int16_t>(speed_cap))
        set_ram_word(ram::scroll_speed_x, speed_cap);
    set_ram_word(ram::camera_push_x, 0);
    set_ram_word(ram::camera_push_y, 0);
    // The address just past the 19-byte record.
    return static_cast<uint16_t>(record + path_record_size);
}

void camera_stop_at_right_limit(uint16_t command)
{
    stop_when_reached(command, ram::scroll_speed_x, ram::camera_x, true);
}

void camera_stop_at_left_limit(uint16_t command)
{
    stop_when_reached(command, ram::scroll_speed_x, ram::camera_x, false);
}

void camera_stop_at_lower_limit(uint16_t command)
{
    stop_when_reached(command, ram::scroll_speed_y, ram::camera_y, true);
}

void camera_stop_at_upper_limit(uint16_t command)
{
    stop_when_reached(command, ram::scroll_speed_y, ram::camera_y, false);
}

void camera_x_follows_descent(uint16_t, uint16_t command)
{
    // The x push is dropped first, so while x is tied to the descent a push cannot move the camera
    // sideways.
    drop_x_push();
    uint16_t speed_y = ram_word(ram::scroll_speed_y);
    // Moving up is refused here: the y push is taken back and x is left without its push.
    if (speed_y & 0x8000) {
        drop_y_push();
        return;
    }
    set_ram_word(ram::scroll_speed_x, ratio_of(rom_byte_at(static_cast<uint16_t>(command + 1)), speed_y));
}

void camera_x_follows_ascent(uint16_t, uint16_t command)
{
    drop_x_push();
    uint16_t speed_y = ram_word(ram::scroll_speed_y);
    if (!(speed_y & 0x8000)) {
        drop_y_push();
        return;
    }
    // The upward speed is negated first, so climbing also drives x to the right: -0x0100 with code
    // 1 gives an x speed of 0x0100.
    set_ram_word(ram::scroll_speed_x,
                 ratio_of(rom_byte_at(static_cast<uint16_t>(command + 1)), static_cast<uint16_t>(-speed_y)));
}

void camera_path_next_segment(uint16_t segment)
{
    if (ram_byte(ram::camera_locks) == 0) add_to_word(ram::camera_free_frames, 1);
    uint16_t after = static_cast<uint16_t>(position_after_move(ram::camera_x, ram::scroll_speed_x));
    // The end is compared with the position after this frame's move, so the next segment starts in
    // the frame that reaches it.
    if (after < data_word_at(segment)) return;
    uint16_t next = static_cast<uint16_t>(segment + segment_size);
    set_ram_word(ram::stage_entry, next);
    // The transition is picked by the new segment's record but is given the old segment, whose end
    // x it needs.
    Transition transition = dispatch_entry(segment_transitions, rom_byte_at(segment_record(next)) & 0x7F);
    if (transition) transition(segment);
}

void camera_snap_to_segment_end(uint16_t segment)
{
    // Lands one pixel past the end, at an exact pixel. An end of 0x0200 puts the camera on
    // 0x0201.00 however fast it was moving.
    land_on(ram::scroll_speed_x, ram::camera_x, static_cast<uint16_t>(data_word_at(segment) + 1));
}

static void keep_camera_y()
{
    // Keeps the low byte of the whole part and the fraction, as they are before this frame's y
    // move.
    set_ram_word(ram::saved_camera_y, static_cast<uint16_t>(ram_byte(static_cast<uint16_t>(ram::camera_y + 1)) << 8 |
                                                            ram_byte(static_cast<uint16_t>(ram::camera_y + 2))));
}

void camera_snap_cancel_up_push(uint16_t segment)
{
    if (signed_word(ram::scroll_speed_y) < 0) drop_y_push();
    keep_camera_y();
    camera_snap_to_segment_end(segment);
}

void camera_snap_cancel_down_push(uint16_t segment)
{
    if (signed_word(ram::scroll_speed_y) >= 0) drop_y_push();
    keep_camera_y();
    camera_snap_to_segment_end(segment);
}

uint16_t camera_speed_ratio(uint16_t argument)
{
    int16_t speed = signed_word(ram::ratio_operand);
    // Codes give quarter, half, same, zero, double and four times the speed; the sign of the code
    // does not reverse the motion. The right shifts keep the sign and round down, so -5 with code
    // -3 gives -2. Other codes stop the program.
    switch (static_cast<int8_t>(argument >> 8)) {
    case -3: return static_cast<uint16_t>(speed >> 2);
    case -2: return static_cast<uint16_t>(speed >> 1);
    case -1:
    case 1: return static_cast<uint16_t>(speed);
    case 0: return 0;
    case 2: return static_cast<uint16_t>(speed << 1);
    case 3: return static_cast<uint16_t>(speed << 2);
    default: stop_program("camera_speed_ratio met the ratio code", argument >> 8);
    }
}

void move_layer_pair(uint16_t pair)
{
    const uint8_t* record = data_record_at(pair, 4);
    // The record holds two addresses, the x position and then the y position of one layer, each a
    // 24-bit value.
    uint16_t x_axis = record_word(record, 4, 0);
    uint16_t y_axis = record_word(record, 4, 2);
    add_to_axis(x_axis, ram_word(ram::layer_pair_speed_x));
    add_to_axis(y_axis, ram_word(ram::layer_pair_speed_y));
}

void move_layer_a_by_scroll_speeds()
{
    // The speeds were cleared at the start of update_scroll_mode, so with scroll mode 0 this adds
    // nothing.
    move_position(ram::layer_a_scroll_x, ram::scroll_speed_x);
    move_position(ram::layer_a_scroll_y, ram::scroll_speed_y);
}
