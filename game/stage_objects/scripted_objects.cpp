/*
 * Runs objects from byte scripts, and switches a special object and its companion between two
 * looks. On each update a scripted object is dropped if it has left the visible range; otherwise
 * its speeds are stepped and its pending wait is checked, and once that is over the opcodes run on
 * until one waits or ends the script. The opcode routines and the wait check meet only in the
 * object's own bytes, where one leaves a frame count, height or x mark for the other. The special
 * object is a small state machine that sets itself up once and then follows a look byte back and
 * forth.
 */
#include "game/stage_objects/scripted_objects.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/items_and_food.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// The scripts lie in bank 0x1E's window; a run never leaves it.
constexpr uint16_t script_window_end = 0x7FFF;
// Handed to stop_endless_loop as the size of a run: an opcode takes at least one byte, so no run
// inside the window can hold more than 0x2000 of them.
constexpr uint32_t script_window_bytes = 0x2000;

constexpr int32_t visible_left = 32;
// Counted from x = 0, not from visible_left: the margin wide_object_left is on both sides of the
// comparison, so an object is out on the right from x = 417 + wide_object_right.
constexpr int32_t visible_width = 417;

// Script words are stored high byte first: the bytes 0x01, 0x80 read as 0x0180.
uint16_t operand_word(uint16_t address)
{
    uint8_t high = board_read(address);
    return static_cast<uint16_t>(high << 8 | board_read(static_cast<uint16_t>(address + 1)));
}

// Takes the operands in x, y, z order, from offsets 0, 2 and 4, so an opcode that uses it needs 6
// operand bytes.
void set_three_words(uint16_t object, const uint16_t (&fields)[3], uint16_t operands)
{
    for (int i = 0; i < 3; ++i)
        set_field_word(object, fields[i], operand_word(static_cast<uint16_t>(operands + 2 * i)));
}

constexpr uint16_t speed_fields[3] = {object::x_speed, object::y_speed, object::z_speed};
constexpr uint16_t acceleration_fields[3] = {scripted::x_acceleration, scripted::y_acceleration,
                                             scripted::z_acceleration};

using ScriptOpcode = void (*)(uint16_t object, uint16_t operands);

struct OpcodeEntry {
    ScriptOpcode routine;   // null: opcode 2, the end of the script
    // run_script steps over the operands by this count, so it must match what the routine reads;
    // otherwise the next operand would be run as an opcode.
    uint8_t operand_bytes;
    bool waits;             // ends the frame's run
};

// The index is the opcode number in the script data, so the order of the rows is fixed. The last
// row also serves every code above 15.
constexpr OpcodeEntry opcodes[16] = {
    {scripted_object_op_set_flags, 1, false},
    {scripted_object_op_wait_frames, 1, true},
    {nullptr, 0, true},
    {scripted_object_op_set_kind_pose, 2, false},
    {scripted_object_op_set_pose, 1, false},
    {scripted_object_op_set_position, 6, false},
    {scripted_object_op_set_speeds, 6, false},
    {scripted_object_op_set_accelerations, 6, false},
    {scripted_object_op_toggle_status_08, 0, false},
    {scripted_object_op_set_shadow, 1, false},
    {scripted_object_op_wait_landing, 1, true},
    {scripted_object_op_sound, 2, false},
    {scripted_object_op_set_zoom, 1, false},
    {scripted_object_op_set_zoom_step, 1, false},
    {scripted_object_op_stop, 0, false},
    {scripted_object_op_wait_x, 2, true},
};

bool outside_visible_range(uint16_t object)
{
    // The left limit is compared as signed, so an object slightly left of x = 0 is not taken for
    // one far to the right.
    uint16_t x = field_word(object, object::x);
    if (static_cast<int16_t>(x) < visible_left - wide_object_left) return true;
    uint16_t shifted = static_cast<uint16_t>(x + wide_object_left);
    return shifted >= static_cast<uint16_t>(wide_object_left + wide_object_right + visible_width);
}

// Opcodes that do not wait all take effect in the same call. The address moves on with each
// opcode, so a script with no wait reaches the window check and does not circle for ever.
void run_script(uint16_t object)
{
    uint16_t address = field_word(object, scripted::next_opcode);
    for (;;) {
        if (address > script_window_end) stop_endless_loop("scripted_object_update", script_window_bytes);
        // Bit 7 of the code is ignored: 0x83 runs opcode 3.
        uint8_t code = board_read(address) & 0x7F;
        const OpcodeEntry& entry = opcodes[code > 15 ? 15 : code];
        uint16_t operands = static_cast<uint16_t>(address + 1);
        // The next address is fixed before the routine runs. Opcode 5 at 0x7000 has its operands
        // at 0x7001 and is followed by the opcode at 0x7007.
        address = static_cast<uint16_t>(operands + entry.operand_bytes);
        // Returns at once after freeing, so nothing more is written to an object that has been
        // given up.
        if (!entry.routine) {
            free_object_now(object);
            return;
        }
        entry.routine(object, operands);
        if (entry.waits) {
            // The address is stored only at a wait; the next run resumes at the opcode behind it.
            set_field_word(object, scripted::next_opcode, address);
            return;
        }
    }
}

// The waits of a started object: true when its script runs this frame.
bool wait_over(uint16_t object)
{
    uint16_t mark = field_word(object, scripted::x_mark);
    if (mark != 0) {
        // The x wait ends when the object is at or left of the mark: with a mark of 100 it goes on
        // at x = 101 and is over at 100. It therefore suits objects moving left.
        if (static_cast<int16_t>(mark) < static_cast<int16_t>(field_word(object, object::x))) return false;
        set_field_word(object, scripted::x_mark, 0);
        return true;
    }
    uint8_t landing = field_byte(object, scripted::landing_height);
    // With no landing wait armed, the frame count decides. A count of 3 ends on the third call; 0
    // wraps to 255 and takes 256 calls.
    if (landing & 0x80) return --field_byte(object, scripted::frames_left) == 0;
    // A rising object does not land, even below the height. With a height of 16 and a falling
    // object, z = 18 waits and z = 15 lands and is put back to 16.
    if (static_cast<int16_t>(field_word(object, object::z_speed)) > 0 ||
        static_cast<int16_t>(field_word(object, object::z)) > landing)
        return false;
    set_field_word(object, object::z, landing);
    // Disarms the landing wait; otherwise a later frame wait would be taken for a landing.
    field_byte(object, scripted::landing_height) = 0xFF;
    for (uint16_t field : speed_fields) set_field_word(object, field, 0);
    for (uint16_t field : acceleration_fields) set_field_word(object, field, 0);
    return true;
}

// Only the speeds change here, not the position. Additions wrap at 16 bits, which makes negative
// accelerations work: 0x0100 + 0xFFF0 = 0x00F0.
void step_started(uint16_t object)
{
    for (int i = 0; i < 3; ++i)
        set_field_word(object, speed_fields[i],
                       static_cast<uint16_t>(field_word(object, speed_fields[i]) +
                                             field_word(object, acceleration_fields[i])));
    uint8_t automatic = field_byte(object, scripted::automatic_bits);
    if (automatic != 0) {
        field_byte(object, object::flags) |= automatic;
        // Both zooms follow zoom_x, so they stay equal. The step wraps at 8 bits, and 0xFF shrinks
        // by one a call.
        uint8_t zoom = static_cast<uint8_t>(field_byte(object, object::zoom_x) + field_byte(object, scripted::zoom_step));
        field_byte(object, object::zoom_x) = zoom;
        field_byte(object, object::zoom_y) = zoom;
    }
    uint8_t cell = static_cast<uint8_t>(vec_floor_cell_ahead(object).value >> 8);
    // A cell with bit 7 set counts as ground 0. Otherwise the low four bits give the height in
    // steps of 8: 0x03 gives 24, 0x83 gives 0.
    set_field_word(object, object::ground, (cell & 0x80) ? 0 : static_cast<uint16_t>((cell & 0x0F) * 8));
}

}  // namespace

void scripted_object_update(uint16_t object, uint8_t)
{
    if (outside_visible_range(object)) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // A kind of 0 marks an object that has not started. Its script must store a nonzero kind
    // before the first wait, or the next call starts the script from the beginning again.
    if (field_byte(object, object::kind) == 0) {
        // The low six bits of the variant choose the script; bit 7 mutes its sounds. Variant 0x85
        // thus runs script 5 silently.
        set_field_word(object, scripted::next_opcode,
                       table_word(scripted_object_scripts, field_byte(object, object::variant) & 0x3F));
        field_byte(object, object::flags) = object_flag::active;
        field_byte(object, scripted::landing_height) = 0xFF;
    } else {
        step_started(object);
        if (!wait_over(object)) return;
    }
    run_script(object);
}

// Writes the facing byte; object::flags is left as it is.
void scripted_object_op_set_flags(uint16_t object, uint16_t operands)
{
    field_byte(object, object::facing) = board_read(operands);
}

// The count is read by wait_over, which looks at it only when no x mark is set and no landing wait
// is armed.
void scripted_object_op_wait_frames(uint16_t object, uint16_t operands)
{
    field_byte(object, scripted::frames_left) = board_read(operands);
}

void scripted_object_op_set_kind_pose(uint16_t object, uint16_t operands)
{
    field_byte(object, object::kind) = board_read(operands);
    field_byte(object, object::animation) = board_read(static_cast<uint16_t>(operands + 1));
}

void scripted_object_op_set_pose(uint16_t object, uint16_t operands)
{
    field_byte(object, object::animation) = board_read(operands);
}

void scripted_object_op_set_position(uint16_t object, uint16_t operands)
{
    set_field_word(object, object::x, operand_word(operands));
    // Only y is given relative to the camera: an operand of 100 with the camera at y = 512 places
    // the object at 612.
    set_field_word(object, object::y,
                   static_cast<uint16_t>(operand_word(static_cast<uint16_t>(operands + 2)) + ram_word(ram::camera_y)));
    set_field_word(object, object::z, operand_word(static_cast<uint16_t>(operands + 4)));
}

void scripted_object_op_set_speeds(uint16_t object, uint16_t operands)
{
    set_three_words(object, speed_fields, operands);
}

void scripted_object_op_set_accelerations(uint16_t object, uint16_t operands)
{
    set_three_words(object, acceleration_fields, operands);
}

void scripted_object_op_toggle_status_08(uint16_t object, uint16_t)
{
    // An exclusive or, so a second use of the opcode takes the bit away again.
    field_byte(object, object::flags) ^= object_flag::airborne;
}

void scripted_object_op_set_shadow(uint16_t object, uint16_t operands)
{
    field_byte(object, object::shadow) = board_read(operands);
}

// The height needs bit 7 clear to arm the wait. Earlier opcodes have to give the object a downward
// speed or acceleration, unless it is already at or below the height.
void scripted_object_op_wait_landing(uint16_t object, uint16_t operands)
{
    field_byte(object, scripted::landing_height) = board_read(operands);
}

void scripted_object_op_sound(uint16_t object, uint16_t operands)
{
    // A muted script still skips both operand bytes, because run_script takes their number from
    // the table.
    if (field_byte(object, object::variant) & 0x80) return;
    vec_request_sound(operand_word(operands));
}

void scripted_object_op_set_zoom(uint16_t object, uint16_t operands)
{
    uint8_t zoom = board_read(operands);
    field_byte(object, object::zoom_x) = zoom;
    field_byte(object, object::zoom_y) = zoom;
    // Toggles the automatic zoom: the first use switches the stepping in step_started on, the next
    // one off, while the zoom itself is written both times.
    field_byte(object, scripted::automatic_bits) ^= object_flag::zoomed;
}

void scripted_object_op_set_zoom_step(uint16_t object, uint16_t operands)
{
    // Has an effect only while automatic_bits is nonzero; its order relative to the zoom opcode
    // within one run does not matter.
    field_byte(object, scripted::zoom_step) = board_read(operands);
}

// Clears the accelerations as well, since step_started would otherwise build the speeds up again
// on the next call.
void scripted_object_op_stop(uint16_t object, uint16_t)
{
    for (uint16_t field : speed_fields) set_field_word(object, field, 0);
    for (uint16_t field : acceleration_fields) set_field_word(object, field, 0);
}

// An operand of 0 sets no x wait, because wait_over reads a zero mark as none.
void scripted_object_op_wait_x(uint16_t object, uint16_t operands)
{
    set_field_word(object, scripted::x_mark, operand_word(operands));
}

// The scene's special object.

namespace {

constexpr uint8_t companion_type_list_1 = 0xF4;
constexpr uint8_t special_kind = 0x13;
constexpr uint8_t first_look = 0x85;
constexpr uint8_t second_look = 0x86;
constexpr uint8_t companion_look = 0x87;
constexpr uint8_t companion_hidden = 4;
constexpr int16_t child_leaves_at_camera_x = 800;

// Fixed world positions for the object and its companion, with the object list from which the
// companion is allocated.
struct SpecialPlace {
    uint8_t list;
    uint16_t x, companion_x;   // world x, less the camera's x
    uint16_t y, companion_y;   // added to the camera's y
    uint8_t facing;
};

constexpr SpecialPlace list_1_place = {1, 736, 744, 264, 200, 0x60};
constexpr SpecialPlace child_place = {2, 816, 808, 208, 144, 0x20};

void set_up_special(uint16_t object, const SpecialPlace& place)
{
    // Publishes the object's address, through which the scene can reach its look byte. This
    // happens even when the allocation below fails.
    board_write_word(board_address::scene_event_object, object);
    RoutineResult made = vec_allocate_object(place.list);
    // With no free slot the state stays as it is, so the whole setup is tried again on the next
    // call.
    if (!made.flag) return;
    uint16_t companion = made.second;
    if (place.list == 1) field_byte(companion, object::type) = companion_type_list_1;
    set_field_word(object, scene_special::companion, companion);
    field_byte(object, object::flags) = object_flag::active;
    uint16_t camera_x = ram_word(ram::camera_x);
    uint16_t camera_y = ram_word(ram::camera_y);
    // Turns world x into screen x: 736 with the camera at 700 gives 36. y goes the other way and
    // has the camera's y added.
    set_field_word(object, object::x, static_cast<uint16_t>(place.x - camera_x));
    set_field_word(companion, object::x, static_cast<uint16_t>(place.companion_x - camera_x));
    set_field_word(object, object::y, static_cast<uint16_t>(camera_y + place.y));
    set_field_word(companion, object::y, static_cast<uint16_t>(camera_y + place.companion_y));
    // 0xFFE0 is -32, so the object starts 64 below its companion in z.
    set_field_word(object, object::z, 0xFFE0);
    set_field_word(companion, object::z, 32);
    field_byte(object, object::kind) = special_kind;
    field_byte(companion, object::kind) = special_kind;
    field_byte(object, object::animation) = first_look;
    field_byte(object, object::facing) = place.facing;
    field_byte(companion, object::facing) = place.facing;
    ++field_byte(object, object::state);
}

using SpecialRoutine = void (*)(uint16_t object);

// Two rows of three states: 0 to 2 for the list 1 object, 3 to 5 for the child. They differ only
// in the setup routine.
constexpr SpecialRoutine special_states[6] = {
    scene_special_object_init, scene_special_object_show,  scene_special_object_hide,
    scene_special_object_init_child, scene_special_object_show, scene_special_object_hide,
};

void run_special_state(uint16_t object, int32_t entry)
{
    // An entry outside the table, including a negative one, does nothing.
    if (entry >= 0 && entry < 6) special_states[entry](object);
}

}  // namespace

void scene_special_object_update(uint16_t object, uint8_t state)
{
    run_special_state(object, signed_state_index(state));
}

void scene_special_object_child_update(uint16_t object, uint8_t state)
{
    // The offset of 3 selects the child's row, so its own state byte still counts from 0.
    run_special_state(object, signed_state_index(state) + 3);
    // Checked after the state routine, so the cleared flags win even in the call where the setup
    // has just made the object active.
    if (static_cast<int16_t>(ram_word(ram::camera_x)) >= child_leaves_at_camera_x)
        field_byte(object, object::flags) = 0;
}

void scene_special_object_init(uint16_t object)
{
    set_up_special(object, list_1_place);
}

void scene_special_object_init_child(uint16_t object)
{
    set_up_special(object, child_place);
}

// Waits for the look byte to become nonzero. The companion's address was stored by the setup,
// which moves on to this state only after a successful allocation.
void scene_special_object_show(uint16_t object)
{
    if (field_byte(object, scene_special::look) == 0) return;
    field_byte(object, object::animation) = second_look;
    uint16_t companion = field_word(object, scene_special::companion);
    field_byte(companion, object::flags) = object_flag::active;
    field_byte(companion, object::animation) = companion_look;
    ++field_byte(object, object::state);
}

void scene_special_object_hide(uint16_t object)
{
    if (field_byte(object, scene_special::look) != 0) return;
    field_byte(object, object::animation) = first_look;
    field_byte(field_word(object, scene_special::companion), object::flags) = companion_hidden;
    // Goes back to the showing state, so the look can change any number of times. The companion is
    // hidden, not freed, and its stored address stays in use.
    --field_byte(object, object::state);
}
