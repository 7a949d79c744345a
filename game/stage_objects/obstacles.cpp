/*
 * Moves obstacles that can stand, be lifted, thrown, knocked away and broken, and supplies table
 * and floor-map helpers to other stage objects. A standing obstacle raises three floor-map cells
 * under itself and remembers the old value, which has to be put back before it moves off. The
 * anchors and carried bytes tell the floor step whether to leave the object alone, copy its
 * carrier's layer or test the floor. Normal states run in sequence, while 0xFE and 0xFF are held
 * states whose progress is kept in step and sub_step. Flight routines apply gravity, strike
 * enemies and hand over to a held state on a landing or a blocked path.
 */
#include "game/stage_objects/obstacles.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Records of bank 0x16.
constexpr uint16_t standing_setup = 0x7DCD;
constexpr uint16_t liftable_setup = 0x7CB9;
constexpr uint16_t list_1_2d_setup = 0x7F25;
constexpr uint16_t list_1_72_setup = 0x7F41;
constexpr uint16_t list_1_72_placements = 0x7F47;   // 4 bytes by variant: pose, timer, x word
constexpr uint16_t standing_box = 0x7A98;
constexpr uint16_t falling_box = 0x7AA0;
constexpr uint16_t thrown_box = 0x7AB8;
constexpr uint16_t knocked_up_box = 0x7AC0;
constexpr uint16_t tumbling_box = 0x7AD0;
constexpr uint16_t broken_box = 0x7AD8;
constexpr uint16_t list_1_2d_thrown_box = 0x7B30;

constexpr uint16_t thud_sound = 0x6500;
constexpr uint16_t crash_sound = 0x6C00;
constexpr uint16_t slide_sound = 0x0301;
constexpr uint16_t slide_land_sound = 0x2000;

constexpr uint8_t stamp_width = 3;
// A cell keeps its height in four bits, so 15 is the highest value that fits.
constexpr uint8_t height_limit = 16;
constexpr uint8_t stand_up_height = 4;
constexpr uint16_t row_size = 64;
// Clears the six column bits of a cell address, leaving the start of its 64-cell row.
constexpr uint16_t row_mask = 0xFFC0;
constexpr uint16_t screen_edge = 384;

constexpr uint8_t broken_kind = 0x9C;
constexpr uint8_t broken_pose = 0xA2;
constexpr uint8_t crashed_pose = 0x8A;

constexpr uint8_t hittable = object_flag::active | object_flag::hittable;
constexpr uint8_t flying = object_flag::active | object_flag::airborne;
constexpr uint8_t hidden = 0x04;   // a live record without the active bit

// obstacle_sub_steps selects itself again for two sub-steps; the longest
// chain the table can make is its length.
uint32_t sub_steps_depth;
constexpr uint32_t liftable_table_entries = 17;

// Returned by reference, so callers can assign the held states 0xFE and 0xFF or step the number
// directly.
uint8_t& state_of(uint16_t object)
{
    return field_byte(object, object::state);
}

void next_sub_step(uint16_t object)
{
    ++field_byte(object, obstacle::sub_step);
}

// The pose kept in +0x30 (the set-up's pose + 1), restarted.
void restart_variant_pose(uint16_t object)
{
    set_pose(object, static_cast<uint8_t>(field_byte(object, object::variant) | 0x80));
}

// Builds on the pose showing now, so calling it twice moves on two poses; bit 7 is set again after
// the addition.
void next_pose(uint16_t object)
{
    set_pose(object, static_cast<uint8_t>((field_byte(object, object::animation) + 1) | 0x80));
}

void set_speed(uint16_t object, uint16_t field, int16_t speed)
{
    set_field_word(object, field, static_cast<uint16_t>(speed));
}

// Off the ground at 0x400 in the kept pose, flying in the held state 0xFF.
void bounce_into_flight(uint16_t object)
{
    set_speed(object, object::z_speed, 0x400);
    restart_variant_pose(object);
    state_of(object) = 0xFF;
    field_byte(object, obstacle::sub_step) = 1;
}

void set_hit_box(uint16_t object, uint16_t box)
{
    vec_set_hit_box_from_record(object, box);
}

// Not a plain test: a call also applies one step of gravity, so calling it twice in a frame would
// make the object fall twice as fast.
bool lands(uint16_t object)
{
    return vec_apply_gravity(object).flag != 0;
}

// The +0x40 object faces right: facing bit 6 of that object clear.
bool holder_faces_right(uint16_t object)
{
    return (link_byte(field_word(object, object::parent), object::facing) & 0x40) == 0;
}

// Off to the side the +0x40 object does not face, at `speed`.
void send_away_from_holder(uint16_t object, int16_t speed)
{
    // With speed 0x100, a holder facing right sends the object off at -0x100 and one facing left
    // at 0x100.
    set_speed(object, object::x_speed, holder_faces_right(object) ? static_cast<int16_t>(-speed) : speed);
}

uint8_t cell_height_pixels(uint8_t cell)
{
    // Four bits times 8 give at most 120, so the result fits in a byte.
    return static_cast<uint8_t>((cell & 0x0F) * 8);
}

// The cell under the object, its byte kept in the floor step's temporary.
uint8_t cell_under(uint16_t object)
{
    uint8_t cell = static_cast<uint8_t>(vec_floor_cell_at_offset(object, 0).value >> 8);
    ram_byte(ram::floor_move_cell_under) = cell;
    return cell;
}

// The next column of the stamp, wrapped within the row.
uint16_t stamp_cell(uint16_t row, uint8_t column)
{
    // Only the low six bits of the column count: column 0x40 falls on cell 0 of the same row
    // instead of running into the next one.
    return static_cast<uint16_t>(row + (column & 0x3F));
}

// Shared by both throws: the pose after the carried one, a flight hit box.
void start_throw(uint16_t object, uint16_t box)
{
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, obstacle::carried) = 0;
    next_pose(object);
    set_hit_box(object, box);
    next_state(object);
    face_by_x_speed(object);
    hit_enemies_with_object(object);
}

}  // namespace

// The index may be negative, as the signed step bytes allow. An entry without a routine is passed
// over, so the object then does nothing for that call.
void run_table_entry(const DispatchTable<StateRoutine>& table, uint16_t object, int32_t index)
{
    StateRoutine routine = dispatch_entry(table, index);
    if (routine) routine(object);
}

int8_t signed_byte(uint16_t object, uint16_t field)
{
    // 0xFF reads as -1 and 0x80 as -128, which lets a step byte select entries before the table's
    // zero.
    return static_cast<int8_t>(field_byte(object, field));
}

void write_floor_map_cell(uint16_t address, uint8_t value)
{
    // A stamp near the map's border can reach past it; such writes are dropped so that they don't
    // land in other memory.
    if (address >= ram::floor_map && address < ram::floor_map_end) board_write(address, value);
}

bool left_of_screen_edge(uint16_t object, uint16_t edge)
{
    // The bound is inclusive, hence the - 1: edge 384 tests the range 0 to 383.
    return !outside_own_bounds(object, 0, static_cast<uint16_t>(edge - 1));
}

// Returns 0 when the cells were raised, and 1 when they were not, in which case the object is
// already in state 0xFE. Callers must not advance the state after a 1, or they would step it out
// of 0xFE.
uint8_t obstacle_stamp_floor_map(uint16_t object, uint8_t height)
{
    board_write(board_address::stamp_height, height);
    RoutineResult cell = locate_floor_cell(object);
    video_bank_in(2);
    uint8_t saved = static_cast<uint8_t>(cell.value >> 8);
    uint16_t row = cell.second & row_mask;
    // Saved before the test, so a refused stamp also overwrites the remembered cell; anchors is
    // not raised in that case.
    field_byte(object, obstacle::saved_cell) = saved;
    field_byte(object, obstacle::saved_column) = static_cast<uint8_t>(cell.second);
    set_field_word(object, obstacle::saved_row, row);

    // One column left of the object, so the three columns are centred on it. With low address byte
    // 0x40 this is 0x3F, and the columns become 0x3F, 0 and 1 of the row.
    uint8_t first = static_cast<uint8_t>(cell.second - 1);
    ram_byte(ram::stamp_first_column) = first;
    uint8_t& left = ram_byte(ram::stamp_columns_left);
    bool matches = true;
    uint8_t column = first;
    for (left = stamp_width; left != 0; --left, ++column) {
        uint16_t at = stamp_cell(row, column);
        // The three columns must equal the saved cell in this row and the next. The even ground
        // lets one saved byte restore the whole stamp later.
        if (board_read(at) != saved || board_read(static_cast<uint16_t>(at + row_size)) != saved) {
            matches = false;
            break;
        }
    }
    // Just the height bits enter the sum: cell 0x23 with height 4 becomes 7. Cell 0x0D with height
    // 4 would be 17, which no longer fits and is refused.
    uint8_t raised = static_cast<uint8_t>((saved & 0x0F) + board_read(board_address::stamp_height));
    if (!matches || raised >= height_limit) {
        state_of(object) = 0xFE;
        // The video bank has to be switched out on this early exit as well as at the end.
        video_banks_out();
        return 1;
    }
    column = first;
    // Raises the object's own row; the next row was tested but is not written.
    for (left = stamp_width; left != 0; --left, ++column) write_floor_map_cell(stamp_cell(row, column), raised);
    video_banks_out();
    ++field_byte(object, obstacle::anchors);
    return 0;
}

// Puts the one saved byte back into the three columns, walking them from the same starting column
// as the stamp. It relies on the saved fields of the last stamp and sets anchors to 0 whatever its
// count was.
void obstacle_clear_floor_map(uint16_t object)
{
    video_bank_in(2);
    uint16_t row = field_word(object, obstacle::saved_row);
    uint8_t saved = field_byte(object, obstacle::saved_cell);
    uint8_t column = static_cast<uint8_t>(field_byte(object, obstacle::saved_column) - 1);
    uint8_t& left = ram_byte(ram::stamp_columns_left);
    for (left = stamp_width; left != 0; --left, ++column) write_floor_map_cell(stamp_cell(row, column), saved);
    field_byte(object, obstacle::anchors) = 0;
    video_banks_out();
}

bool obstacle_floor_blocks(uint16_t object)
{
    uint8_t under = cell_under(object);
    // Bit 7 marks a cell as blocked, and standing on one counts as blocked before the ground or
    // flags are touched.
    if (under & 0x80) return true;
    field_byte(object, object::ground_low) = cell_height_pixels(under);
    uint8_t& flags = field_byte(object, object::flags);
    // Compared after the new ground height is in, so the airborne bit follows the cell the object
    // is over now.
    bool above = field_word(object, object::z) != field_word(object, object::ground);
    flags = static_cast<uint8_t>(above ? flags | object_flag::airborne : flags & ~object_flag::airborne);
    uint8_t ahead = static_cast<uint8_t>(vec_floor_cell_ahead(object).value >> 8);
    ram_byte(ram::floor_move_cell_ahead) = ahead;
    // An identical cell needs no height or layer check.
    if (ahead == under) return false;
    // The object must be strictly higher than the cell ahead: cell 0x05 is 40 high, so z 40 is
    // blocked and z 41 passes.
    if ((ahead & 0x80) || cell_height_pixels(ahead) >= field_word(object, object::z)) return true;
    uint8_t layer = ahead & 0x30;
    ram_byte(ram::floor_move_probe) = layer;
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x30) | layer);
    return false;
}

void obstacle_follow_floor(uint16_t object)
{
    // An anchored object stands still and may have raised the cells under it, so testing the floor
    // there would read its own stamp.
    if (field_byte(object, object::flags) == 0 || field_byte(object, obstacle::anchors) != 0) return;
    if (field_byte(object, obstacle::carried) != 0) {
        // A carried object goes where its carrier goes; it takes over the layer bits and skips the
        // floor test.
        take_carrier_layer(object);
        return;
    }
    if (!obstacle_floor_blocks(object)) return;
    set_field_word(object, object::x_speed, 0);
    state_of(object) = 0xFE;
}

void take_carrier_layer(uint16_t object)
{
    uint8_t& facing = field_byte(object, object::facing);
    uint8_t layer = link_byte(field_word(object, object::parent), object::facing) & 0x30;
    facing = static_cast<uint8_t>((facing & ~0x30) | layer);
}

void take_variant_poses(uint16_t object)
{
    uint8_t variant = field_byte(object, object::variant);
    set_pose(object, static_cast<uint8_t>(variant | 0x80));
    // From here the variant byte holds a pose and no longer a variant: 4 shows pose 0x84 and
    // leaves 0x85, which restart_variant_pose shows later. Lookups by variant have to come before
    // this call.
    field_byte(object, object::variant) = static_cast<uint8_t>((variant | 0x80) + 1);
}

void obstacle_sub_steps_fe(uint16_t object)
{
    run_table_entry(obstacle_held_steps_fe, object, signed_byte(object, obstacle::step));
}

void obstacle_sub_steps_ff(uint16_t object)
{
    run_table_entry(obstacle_held_steps_ff, object, signed_byte(object, obstacle::sub_step));
    // Strikes after the sub-step has moved the object, so the new position and hit box are the
    // ones that count.
    hit_enemies_with_object(object);
}

void obstacle_sub_steps(uint16_t object)
{
    RecursionGuard guard(&sub_steps_depth, "obstacle_sub_steps", liftable_table_entries);
    int8_t sub_step = signed_byte(object, obstacle::sub_step);
    // A positive sub-step means the closing animation is playing and the object waits to be freed;
    // 0 and negative values go to the table.
    if (sub_step > 0) {
        free_object_when_animation_ended(object);
        return;
    }
    run_table_entry(liftable_obstacle_sub_steps, object, sub_step);
}

void obstacle_stop(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::z_speed, 0);
    set_pose(object, 0x80);
    next_sub_step(object);
}

void obstacle_fall_sub_step(uint16_t object)
{
    if (!lands(object)) return;
    vec_request_sound(thud_sound);
    next_sub_step(object);
}

void obstacle_bounce_on_landing(uint16_t object)
{
    // On a landing the object is sent up again first, so the strike on this frame already belongs
    // to the new flight.
    if (lands(object)) bounce_into_flight(object);
    hit_enemies_with_object(object);
}

void obstacle_push_away(uint16_t object)
{
    // The raised cells must be lowered before the object leaves, as the floor would otherwise stay
    // high where nothing stands.
    if (field_byte(object, obstacle::anchors) != 0) obstacle_clear_floor_map(object);
    field_byte(object, object::flags) = object_flag::active;
    set_hit_box(object, falling_box);
    restart_variant_pose(object);
    int16_t attacker_x = static_cast<int16_t>(link_word(field_word(object, object::attacker), object::x));
    // The x values are compared as signed numbers, so an attacker left of zero is handled
    // properly. Equal positions count as the attacker being on the right, which pushes the object
    // left.
    bool attacker_right = attacker_x >= static_cast<int16_t>(field_word(object, object::x));
    set_speed(object, object::x_speed, attacker_right ? -0x400 : 0x400);
    // Resets the step that the 0xFE table uses, so a later stay in that state begins from its
    // first entry.
    field_byte(object, obstacle::step) = 0;
    next_sub_step(object);
}

void obstacle_fly(uint16_t object)
{
    vec_apply_gravity(object);
    hit_enemies_with_object(object);
}

// Keeps the hit box it was carried with; obstacle_rise changes it at the top of the flight.
void obstacle_launch(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, obstacle::carried) = 0;
    set_speed(object, object::z_speed, 0x600);
    send_away_from_holder(object, 0x100);
    next_state(object);
}

void obstacle_rise(uint16_t object)
{
    vec_apply_gravity(object);
    // Strikes no enemies on the way up. The first call with a negative z speed sets the falling
    // box, moves to the next state and strikes at once.
    if (static_cast<int16_t>(field_word(object, object::z_speed)) >= 0) return;
    set_hit_box(object, falling_box);
    next_state(object);
    hit_enemies_with_object(object);
}

void obstacle_land_and_roll(uint16_t object)
{
    if (lands(object)) {
        // The direction is kept but the speed becomes 0x400: -0x100 turns into -0x400, and a speed
        // of 0 goes right.
        bool leftward = static_cast<int16_t>(field_word(object, object::x_speed)) < 0;
        set_speed(object, object::x_speed, leftward ? -0x400 : 0x400);
        bounce_into_flight(object);
    }
    hit_enemies_with_object(object);
}

void obstacle_break(uint16_t object)
{
    vec_request_sound(crash_sound);
    // Drops the hittable bit, in contrast to obstacle_crash_land, which leaves the broken object
    // open to hits.
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::x_speed, 0);
    set_hit_box(object, broken_box);
    field_byte(object, object::kind) = broken_kind;
    set_pose(object, broken_pose);
    next_sub_step(object);
    hit_enemies_with_object(object);
}

void obstacle_stop_with_crash(uint16_t object)
{
    vec_request_sound(crash_sound);
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
    if (field_byte(object, obstacle::anchors) != 0) obstacle_clear_floor_map(object);
    set_pose(object, 0x80);
    // Advances step, the index of the 0xFE table, where obstacle_stop advances the sub_step used
    // for 0xFF.
    ++field_byte(object, obstacle::step);
}

void obstacle_settle(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    uint8_t under = static_cast<uint8_t>(vec_floor_cell_at_offset(object, 0).value >> 8);
    // One byte of z is enough here, as a cell's height is at most 120. An object above its cell
    // begins to fall; at or below it, it stops in state 0xFE.
    if (cell_height_pixels(under) < field_byte(object, static_cast<uint16_t>(object::z + 1))) {
        set_hit_box(object, falling_box);
        field_byte(object, obstacle::carried) = 0;
        next_state(object);
        hit_enemies_with_object(object);
        return;
    }
    set_field_word(object, object::x_speed, 0);
    state_of(object) = 0xFE;
}

void obstacle_check_struck(uint16_t object)
{
    // A hit counts in state 5 alone; the hit bit is ignored elsewhere. Sub-step 0 starts the 0xFF
    // sequence from its beginning.
    if (state_of(object) != 5 || !(field_byte(object, object::flags) & object_flag::hit)) return;
    state_of(object) = 0xFF;
    field_byte(object, obstacle::sub_step) = 0;
}

void obstacle_fall_on_enemies(uint16_t object)
{
    if (lands(object)) {
        state_of(object) = 0xFF;
        field_byte(object, obstacle::sub_step) = 0;
        return;
    }
    // Strikes only while falling, so enemies are not hit while the object is still on its way up.
    if (static_cast<int16_t>(field_word(object, object::z_speed)) < 0) hit_enemies_with_object(object);
}

void obstacle_hit_enemies(uint16_t object)
{
    hit_enemies_with_object(object);
}

void obstacle_pick_up(uint16_t object)
{
    // With anchors at 0, obstacle_follow_floor no longer skips the object and, as carried is set,
    // copies the carrier's layer.
    field_byte(object, obstacle::anchors) = 0;
    field_byte(object, obstacle::carried) = 1;
    field_byte(object, object::flags) = object_flag::active;
    // Goes back one state from the present one, so this step depends on its place in the state
    // table.
    --state_of(object);
}

void obstacle_knock_up(uint16_t object)
{
    field_byte(object, object::flags) = flying;
    set_hit_box(object, knocked_up_box);
    set_speed(object, object::z_speed, 0x600);
    send_away_from_holder(object, 0x100);
    uint8_t under = static_cast<uint8_t>(vec_floor_cell_at_offset(object, 0).value >> 8);
    // The ground is taken from the cell below so that the coming fall has the right level to land
    // on.
    field_byte(object, object::ground_low) = cell_height_pixels(under);
    next_pose(object);
    next_state(object);
}

void obstacle_start_animation(uint16_t object)
{
    vec_set_up_object_from_record(object, liftable_setup);
    field_byte(object, object::shadow) = 2;
    restart_variant_pose(object);
    // Anchored from the start, which keeps obstacle_follow_floor off it before it has been
    // stamped.
    ++field_byte(object, obstacle::anchors);
    next_state(object);
}

void obstacle_hop(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::x_speed, 0);
    set_speed(object, object::z_speed, 0x80);
    set_pose(object, 0x80);
    next_sub_step(object);
}

void obstacle_throw(uint16_t object)
{
    start_throw(object, thrown_box);
}

void obstacle_crash_land(uint16_t object)
{
    // Nothing changes until the landing; then the object becomes the broken kind, with its own box
    // and pose, and can be hit.
    if (!lands(object)) return;
    vec_request_sound(crash_sound);
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::flags) = hittable;
    set_hit_box(object, broken_box);
    field_byte(object, object::kind) = broken_kind;
    set_pose(object, crashed_pose);
    next_state(object);
}

void obstacle_vanish(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    // Clearing the flags gives up the object, so it is delayed until the animation has been shown
    // to its end.
    if (animation_ended(object)) field_byte(object, object::flags) = 0;
}

void obstacle_tumble(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, obstacle::carried) = 0;
    next_pose(object);
    set_hit_box(object, tumbling_box);
    next_state(object);
    hit_enemies_with_object(object);
}

void obstacle_count_down_to_state_7(uint16_t object)
{
    if (timer_ends(object)) state_of(object) = 7;
}

// Works in two phases told apart by sub_step. The first call sets the object up, and a carried one
// moves on without a stamp. One that isn't carried waits in sub-step 1 until it is left of x 384,
// then goes into obstacle_sink_step.
void obstacle_place_with_height(uint16_t object)
{
    if (field_byte(object, obstacle::sub_step) == 0) {
        vec_set_up_object_from_record(object, standing_setup);
        // Read before take_variant_poses replaces the variant with a pose. Two variants share a
        // height: 4 and 5 both use entry 2.
        field_byte(object, obstacle::stamp_height) = table_byte(obstacle_heights, field_byte(object, object::variant) / 2);
        take_variant_poses(object);
        if (field_byte(object, obstacle::carried) != 0) {
            next_state(object);
        } else {
            field_byte(object, obstacle::sub_step) = 1;
            ++field_byte(object, obstacle::anchors);
        }
        return;
    }
    if (!left_of_screen_edge(object, screen_edge)) return;
    obstacle_sink_step(object);
}

void obstacle_sink_step(uint16_t object)
{
    // The shift comes before the stamp, so the floor cell is looked up from the new y.
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    field_byte(object, object::animation_flags) = 0x80;
    // A refused stamp has already set state 0xFE, so next_state is left out and the shift is not
    // repeated from here.
    if (obstacle_stamp_floor_map(object, field_byte(object, obstacle::stamp_height)) == 0) next_state(object);
}

void obstacle_stand_up(uint16_t object)
{
    // Stamps only for an object that is on the floor and still in sub-step 0. One placed by
    // obstacle_place_with_height arrives in sub-step 1 with its stamp made, and a second would
    // raise the cells twice.
    if (field_byte(object, obstacle::carried) == 0 && field_byte(object, obstacle::sub_step) == 0) {
        if (obstacle_stamp_floor_map(object, stand_up_height) != 0) return;
    }
    set_hit_box(object, standing_box);
    next_state(object);
}

void obstacle_pick_up_stamped(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    // Restores the floor first, because the object leaves the cells it raised. State 2 is named
    // outright, unlike the step back in obstacle_pick_up.
    obstacle_clear_floor_map(object);
    state_of(object) = 2;
}

void list_1_72_start(uint16_t object)
{
    vec_set_up_object_from_record(object, list_1_72_setup);
    // Kept live but not active until its timer runs out in list_1_72_wait_then_slide.
    field_byte(object, object::flags) = hidden;
    set_field_word(object, object::ground, 0);
    field_byte(object, object::facing) = 0x10;
    // The variant picks the placement here and is overwritten with the pose below, so the lookup
    // can't be moved down.
    const uint8_t* placement =
        data_record_at(signed_element_address(list_1_72_placements, field_byte(object, object::variant), 4), 4);
    uint8_t pose = record_byte(placement, 4, 0);
    set_pose(object, pose);
    field_byte(object, obstacle::rest_pose) = pose;
    field_byte(object, object::variant) = pose;
    field_byte(object, object::timer) = record_byte(placement, 4, 1);
    set_field_word(object, object::x, record_word(placement, 4, 2));
    ++field_byte(object, obstacle::anchors);
    next_state(object);
}

void list_1_72_slide_out(uint16_t object)
{
    // Runs by step: 0 waits for the timer, 1 slides until the landing, and higher values settle.
    // The poses follow from the rest pose: 0x84 would give 0x85 on landing and 0x86 once settled.
    uint8_t step = field_byte(object, obstacle::step);
    if (step == 0) {
        list_1_72_wait_then_slide(object);
        return;
    }
    if (step != 1) {
        list_1_72_settle(object);
        return;
    }
    if (!lands(object)) return;
    set_pose(object, static_cast<uint8_t>(field_byte(object, obstacle::rest_pose) + 1));
    vec_request_sound(slide_land_sound);
    set_field_word(object, object::x_speed, 0);
    ++field_byte(object, obstacle::step);
}

void list_1_72_wait_then_slide(uint16_t object)
{
    if (!timer_ends(object)) return;
    vec_request_sound(slide_sound);
    field_byte(object, object::flags) = hittable | object_flag::airborne;
    set_speed(object, object::x_speed, 0x300);
    // Starts out moving downwards as it slides, so the landing ends the slide.
    set_speed(object, object::z_speed, -0x100);
    ++field_byte(object, obstacle::step);
}

void list_1_72_settle(uint16_t object)
{
    // Takes the hittable bit off while the landing animation plays; it comes back below together
    // with the standing box.
    field_byte(object, object::flags) = object_flag::active;
    if (!animation_ended(object)) return;
    set_pose(object, static_cast<uint8_t>(field_byte(object, obstacle::rest_pose) + 2));
    field_byte(object, object::flags) = hittable;
    set_hit_box(object, standing_box);
    // Both step bytes go back to 0 so that later sequences start from their first entries.
    field_byte(object, obstacle::sub_step) = 0;
    field_byte(object, obstacle::step) = 0;
    state_of(object) = 2;
}

void list_1_72_rest(uint16_t object)
{
    field_byte(object, object::flags) = object_flag::active;
    set_pose(object, field_byte(object, obstacle::rest_pose));
    state_of(object) = 2;
}

void list_1_2d_start(uint16_t object)
{
    vec_set_up_object_from_record(object, list_1_2d_setup);
    // Allows one rebound, spent in list_1_2d_bounce.
    field_byte(object, obstacle::bounces) = 1;
    ++field_byte(object, obstacle::anchors);
    next_state(object);
}

void list_1_2d_pick_up(uint16_t object)
{
    field_byte(object, obstacle::anchors) = 0;
    field_byte(object, obstacle::carried) = 1;
    // Carrier number 2 hides the object while it is carried; with other numbers it stays visible.
    field_byte(object, object::flags) = field_byte(object, obstacle::carrier_number) == 2 ? hidden : object_flag::active;
    --state_of(object);
}

void list_1_2d_throw(uint16_t object)
{
    start_throw(object, list_1_2d_thrown_box);
}

void list_1_2d_bounce(uint16_t object)
{
    if (lands(object)) {
        uint8_t& left = field_byte(object, obstacle::bounces);
        // The first landing uses up the one bounce and sends the object up at 0x200. Later
        // landings find 0 and leave speed and flags as they are, while the strike below still
        // runs.
        if (left != 0) {
            --left;
            set_speed(object, object::z_speed, 0x200);
            field_byte(object, object::flags) = flying;
        }
    }
    hit_enemies_with_object(object);
}
