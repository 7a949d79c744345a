/*
 * Runs one frame of a goon, whatever its type. Each type has a row of six routines indexed by the
 * object's state: setup, entrance, approach, action, reaction and floor move. The type entries
 * pass their row to a common frame routine, which runs the chosen state and then the shared end of
 * frame. Types without an entrance go from state 0 straight to state 2, while the others pass
 * through state 1 and its step program. The setups and small step routines in between are shared
 * by many types; a setup loads its record first and then writes over single fields, so that order
 * must be kept.
 */
#include "game/enemies/fat_goon_states.h"
#include "game/enemies/goon_types.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_entrances_in_air.h"
#include "game/enemies/goon_entrances_on_foot.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/type_dispatch.h"

using namespace goon_entrance;

namespace {

// ObjectSetup records and behaviour records of bank 0x14.
namespace setup {
// The records of 3b, b, d and c follow each other 0x12 bytes apart, from 0x7E4B to 0x7E81; record
// a lies elsewhere.
constexpr uint16_t a = 0x79B0;
constexpr uint16_t b = 0x7E5D;
constexpr uint16_t c = 0x7E81;
constexpr uint16_t d = 0x7E6F;
constexpr uint16_t type_3b = 0x7E4B;
}  // namespace setup

namespace behaviour {
// The behaviour records form two runs spaced 0x58 apart: 03, a2, 6b and 67 from 0x7808, and 3b, b,
// d and c from 0x7CDF. The address itself is what goes into the goon's behaviour word.
constexpr uint16_t a2 = 0x7860;
constexpr uint16_t b = 0x7D37;
constexpr uint16_t c = 0x7DE7;
constexpr uint16_t d = 0x7D8F;
constexpr uint16_t type_3b = 0x7CDF;
constexpr uint16_t type_03 = 0x7808;
constexpr uint16_t type_67 = 0x7910;
constexpr uint16_t type_6b = 0x78B8;
}  // namespace behaviour

constexpr uint8_t retarget_frames = 16;

void face_left_class_1(uint16_t goon)
{
    // Only bit 6 is set; the other facing bits stay as the record or set_goon_sprite_bits left
    // them.
    field_byte(goon, object::facing) |= 0x40;
    field_byte(goon, object::class_) = 1;
}

// The common tail of setups b, c, d and 3b: faces left, class 1, aimed,
// the behaviour word, retarget counter 16.
void finish_setup(uint16_t goon, uint16_t behaviour_record)
{
    face_left_class_1(goon);
    aim_at_nearest_player(goon);
    set_field_word(goon, object::behaviour, behaviour_record);
    field_byte(goon, enemy::retarget_counter) = retarget_frames;
}

// State 0 of a goon without an entrance: its setup, one hit only with a
// variant, then the approach.
void fight_at_once(uint16_t goon, void (*setup_routine)(uint16_t))
{
    // The order matters: the setup comes first so that it cannot undo the single point of
    // vitality, and the variant is tested before it is cleared. Writing state 2 directly skips
    // state 1, whose row is empty for these types.
    setup_routine(goon);
    goon_weak_if_variant(goon);
    field_byte(goon, object::variant) = 0;
    field_byte(goon, object::state) = 2;
}

// These wrappers tie a setup to fight_at_once, since a table row can hold only a routine that
// takes the goon and nothing else.
void goon_01_start(uint16_t goon) { fight_at_once(goon, goon_setup_b); }
void goon_03_start(uint16_t goon) { fight_at_once(goon, goon_03_init); }
void goon_0a_start(uint16_t goon) { fight_at_once(goon, goon_setup_d); }
void goon_0c_start(uint16_t goon) { fight_at_once(goon, goon_0c_init); }
void goon_0d_start(uint16_t goon) { fight_at_once(goon, goon_setup_c); }
void goon_3b_start(uint16_t goon) { fight_at_once(goon, goon_3b_init); }
void goon_67_start(uint16_t goon) { fight_at_once(goon, goon_67_init); }
void goon_6b_start(uint16_t goon) { fight_at_once(goon, goon_6b_init); }

// class_reaction fills the state-4 row of types 0x6D, 0x6E, 0x71 and 0x73; goon_class_reaction
// serves type 0x1C alone.
void class_reaction(uint16_t goon) { run_enemy_action_class(goon); }
void goon_class_reaction(uint16_t goon) { run_goon_action_class(goon); }

// The composite setups of the entrance types.
void goon_16_start(uint16_t goon)
{
    // The setup must come first, because entrance_goon_init replaces the whole facing byte and
    // expects its own status and pose to stand. Type 0x39 starts here too.
    vec_enemy_start_approach(goon);
    entrance_goon_init(goon);
}

void goon_3c_start(uint16_t goon)
{
    goon_setup_b(goon);
    entrance_goon_init(goon);
}

void goon_3f_start(uint16_t goon)
{
    // goon_side_entry_init keeps part of the facing byte, so the setup has to have filled it
    // before.
    vec_enemy_start_approach(goon);
    goon_side_entry_init(goon);
}

void goon_74_start(uint16_t goon)
{
    // The sprite bits from goon_setup_a2 survive the side entry, whose mask 0x8F includes all of
    // 0x86. The left-facing bit 0x40 does not; the entry decides it.
    goon_setup_a2(goon);
    goon_side_entry_init(goon);
}

// Types 0x73 and 0x6E: placed, set up, one hit only with variant bit 7,
// then the start of the rise.
void jump_in_goon_setup(uint16_t goon, void (*setup_routine)(uint16_t))
{
    // Placing comes before the setup, while the variant is still whole. By the time
    // jump_in_goon_start runs the variant is 0, so anything taken from it has to be taken earlier.
    jump_in_goon_place(goon);
    setup_routine(goon);
    // Only bit 7 counts here, whereas goon_weak_if_variant accepts any variant but 0.
    if (field_byte(goon, object::variant) & 0x80) field_byte(goon, object::vitality) = 1;
    field_byte(goon, object::variant) = 0;
    jump_in_goon_start(goon);
}

void goon_73_start(uint16_t goon) { jump_in_goon_setup(goon, vec_enemy_start_approach); }
void goon_6e_start(uint16_t goon) { jump_in_goon_setup(goon, goon_setup_a2); }

// The six states of a goon type: its setup, its entrance, then the engine's
// approach, action, state-4 routine and floor move.
struct GoonRows {
    // The index is the goon's state, 0 to 5, so the order of the rows is fixed by the state
    // numbers that the setups and steps write.
    StateRoutine rows[6];
};

// Only three rows differ between types. A type without an entrance passes nullptr for state 1,
// which is sound only as long as its setup never leaves the goon in that state.
constexpr GoonRows goon_rows(StateRoutine init, StateRoutine entrance, StateRoutine reaction)
{
    return {{init, entrance, engine_approach, engine_action, reaction, engine_floor_move}};
}

constexpr DispatchTable<StateRoutine> goon_states(const GoonRows& rows)
{
    // Covers states 0 to 5; a state outside them runs no routine, but the frame still goes on to
    // its end.
    return {"goon_states", rows.rows, 0, 6, dispatch_outside_does_nothing};
}

const GoonRows rows_01 = goon_rows(goon_01_start, nullptr, engine_reaction);
const GoonRows rows_03 = goon_rows(goon_03_start, nullptr, engine_reaction);
const GoonRows rows_06 = goon_rows(waiting_hat_goon_init, waiting_hat_goon_entrance, engine_reaction);
const GoonRows rows_08 = goon_rows(umbrella_goon_init, umbrella_goon_states, engine_reaction);
const GoonRows rows_0a = goon_rows(goon_0a_start, nullptr, engine_reaction);
const GoonRows rows_0c = goon_rows(goon_0c_start, nullptr, engine_reaction);
const GoonRows rows_0d = goon_rows(goon_0d_start, nullptr, engine_reaction);
const GoonRows rows_15 = goon_rows(walk_in_goon_init, walk_in_goon_states, engine_reaction);
const GoonRows rows_16 = goon_rows(goon_16_start, entrance_goon_states, engine_reaction);
const GoonRows rows_17 = goon_rows(run_in_goon_init, run_in_goon_states, engine_reaction);
const GoonRows rows_18 = goon_rows(hat_goon_jump_in_init, hat_goon_jump_in_states, engine_reaction);
const GoonRows rows_1b = goon_rows(goon_1b_init, goon_1b_states, engine_reaction);
// The one type here that uses the engine's generic init and the goons' own class reaction.
const GoonRows rows_1c = goon_rows(engine_init_generic, nullptr, goon_class_reaction);
const GoonRows rows_1d = goon_rows(delayed_goon_init, delayed_goon_states, engine_reaction);
const GoonRows rows_1e = goon_rows(dropping_goon_init, dropping_goon_states, engine_reaction);
const GoonRows rows_25 = goon_rows(charging_goon_init, charging_goon_states, engine_reaction);
const GoonRows rows_26 = goon_rows(goon_from_back_init, goon_from_back_states, engine_reaction);
const GoonRows rows_27 = goon_rows(passing_goon_init, passing_goon_states, engine_reaction);
const GoonRows rows_29 = goon_rows(charging_goon_29_init, charging_goon_29_states, engine_reaction);
// Shares the charge of type 0x25 and differs from it only in the setup.
const GoonRows rows_2a = goon_rows(charging_goon_2a_init, charging_goon_states, engine_reaction);
const GoonRows rows_2b = goon_rows(descending_goon_init, descending_goon_states, engine_reaction);
const GoonRows rows_2e = goon_rows(goon_2e_init, goon_2e_entrance, engine_reaction);
const GoonRows rows_34 = goon_rows(charging_goon_34_init, charging_goon_states, engine_reaction);
const GoonRows rows_39 = goon_rows(goon_16_start, entrance_goon_39_states, engine_reaction);
const GoonRows rows_3b = goon_rows(goon_3b_start, nullptr, engine_reaction);
const GoonRows rows_3c = goon_rows(goon_3c_start, entrance_goon_states, engine_reaction);
const GoonRows rows_3f = goon_rows(goon_3f_start, goon_side_entry_states, engine_reaction);
const GoonRows rows_67 = goon_rows(goon_67_start, nullptr, engine_reaction);
const GoonRows rows_6b = goon_rows(goon_6b_start, nullptr, engine_reaction);
const GoonRows rows_6d = goon_rows(cemetery_umbrella_goon_init, cemetery_umbrella_goon_fall, class_reaction);
const GoonRows rows_6e = goon_rows(goon_6e_start, jump_in_goon_states, class_reaction);
const GoonRows rows_71 = goon_rows(goon_from_below_init, goon_from_below_states, class_reaction);
const GoonRows rows_73 = goon_rows(goon_73_start, jump_in_goon_states, class_reaction);
const GoonRows rows_74 = goon_rows(goon_74_start, goon_side_entry_states, engine_reaction);

// A goon's frame: the routine of its state, then finish_enemy_frame and the
// off-screen release.
void run_goon_frame(const GoonRows& rows, uint16_t goon, uint8_t state)
{
    // The state is the value the caller passed in, so a routine that changes the goon's state
    // takes effect with the next frame. The end of frame runs in either case.
    run_selected_state(goon_states(rows), goon, state);
    after_engine_end(goon);
}

}  // namespace

void set_goon_sprite_bits(uint16_t goon)
{
    uint8_t& facing = field_byte(goon, object::facing);
    // Clears bits 0 and 3 and sets bits 1, 2 and 7, so the low four bits always come out as 6
    // while bits 4-6 are kept. For example 0x49 becomes 0xC6.
    facing = static_cast<uint8_t>((facing & 0xF6) | 0x86);
}

// Call it after the setup, which may write the vitality, and before the variant is cleared.
void goon_weak_if_variant(uint16_t goon)
{
    if (field_byte(goon, object::variant) != 0) field_byte(goon, object::vitality) = 1;
}

// Writes no behaviour word itself; goon_setup_a2 and the inits of types 0x03, 0x67 and 0x6B each
// add their own afterwards.
void goon_setup_a(uint16_t goon)
{
    vec_set_up_object_from_record(goon, setup::a);
    field_byte(goon, enemy::retarget_counter) = retarget_frames;
    face_left_class_1(goon);
    aim_at_nearest_player(goon);
}

void goon_setup_a2(uint16_t goon)
{
    goon_setup_a(goon);
    set_field_word(goon, object::behaviour, behaviour::a2);
    set_goon_sprite_bits(goon);
}

// Unlike setups c and d, this one leaves the sprite bits of the facing byte as the record gave
// them.
void goon_setup_b(uint16_t goon)
{
    vec_set_up_object_from_record(goon, setup::b);
    finish_setup(goon, behaviour::b);
}

void goon_setup_c(uint16_t goon)
{
    vec_set_up_object_from_record(goon, setup::c);
    // Does not clash with the left-facing bit that finish_setup sets next: 0x40 is outside the
    // bits changed here.
    set_goon_sprite_bits(goon);
    finish_setup(goon, behaviour::c);
}

void goon_setup_d(uint16_t goon)
{
    vec_set_up_object_from_record(goon, setup::d);
    set_goon_sprite_bits(goon);
    finish_setup(goon, behaviour::d);
}

void goon_3b_init(uint16_t goon)
{
    vec_set_up_object_from_record(goon, setup::type_3b);
    finish_setup(goon, behaviour::type_3b);
}

// Differs from goon_setup_a2 in its behaviour record and in not touching the sprite bits.
void goon_03_init(uint16_t goon)
{
    goon_setup_a(goon);
    set_field_word(goon, object::behaviour, behaviour::type_03);
}

void goon_0c_init(uint16_t goon)
{
    goon_setup_a2(goon);
}

void goon_67_init(uint16_t goon)
{
    goon_setup_a(goon);
    // Written after goon_setup_a so that kind 0x84 replaces the one from the shared record.
    field_byte(goon, object::kind) = 0x84;
    set_field_word(goon, object::behaviour, behaviour::type_67);
    set_goon_sprite_bits(goon);
}

void goon_6b_init(uint16_t goon)
{
    goon_setup_a(goon);
    set_field_word(goon, object::behaviour, behaviour::type_6b);
    // Comes last so that the pose is not overwritten by the setup.
    pose(goon, 0x86);
}

// The goon waits while its x is at or above x_mark; reaching the mark exactly is not enough.
void goon_step_wait_for_mark(uint16_t goon)
{
    if (field_word(goon, object::x) < field_word(goon, x_mark)) next_step(goon);
}

// Keeps the goon walking while the cell under it is a wall. On the first open cell it takes status
// 0xC0 and layer bit 4. The timer is not touched, so the full time is left for the step that
// follows.
void goon_step_reach_floor(uint16_t goon)
{
    if (cell_under_goon(goon).wall) return;
    status(goon, 0xC0);
    set_layer_bits(goon, 0x10);
    next_step(goon);
}

// Leaves status and y speed alone. In the side entry and the run-in it follows
// goon_step_reach_floor, which has already set status 0xC0.
void goon_step_stop_x_after_timer(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    set_field_word(goon, object::x_speed, 0);
    next_state(goon);
}

// The common end of the diagonal walks: both speeds are cleared before the approach takes over, so
// no drift is carried into it.
void goon_step_stop_after_timer(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    status(goon, 0xC0);
    set_field_word(goon, object::x_speed, 0);
    set_field_word(goon, object::y_speed, 0);
    next_state(goon);
}

// Applies gravity once per call and does nothing more until its flag reports the landing. Only
// then is the x speed cleared, so the goon keeps moving sideways while it falls.
void goon_step_land_then_approach(uint16_t goon)
{
    if (!vec_apply_gravity(goon).flag) return;
    set_field_word(goon, object::x_speed, 0);
    status(goon, 0xC0);
    next_state(goon);
}

void goon_step_stop_y_then_land(uint16_t goon)
{
    // Cleared before the gravity call, so each call starts from a y speed of 0.
    set_field_word(goon, object::y_speed, 0);
    goon_step_land_then_approach(goon);
}

void goon_step_end_when_animated(uint16_t goon)
{
    if (animation_ended(goon)) next_state(goon);
}

// Waits for the repeat, then starts the walk with y speed -0x100, which is upwards. The variant is
// cleared only here, because entrance_goon_choose needed it earlier in the same program.
void entrance_goon_walk_up(uint16_t goon)
{
    if (!repeat_ends(goon)) return;
    field_byte(goon, object::variant) = 0;
    set_field_word(goon, object::y_speed, static_cast<uint16_t>(-0x100));
    next_step(goon);
}

// Takes layer and height from the cell under the goon. Over a wall it returns early and the goon
// keeps its last values, which matters while it is still coming in from the side. Only the low
// byte of the ground is written.
void goon_follow_floor(uint16_t goon)
{
    FloorCell cell = cell_under_goon(goon);
    if (cell.wall) return;
    set_layer_bits(goon, cell.byte);
    field_byte(goon, object::ground_low) = cell_height(cell.byte);
}

// Each type entry adds nothing but its row; the object's state comes from the caller.
void run_goon_type_01(uint16_t goon, uint8_t state) { run_goon_frame(rows_01, goon, state); }
void run_goon_type_03(uint16_t goon, uint8_t state) { run_goon_frame(rows_03, goon, state); }
void run_goon_type_06(uint16_t goon, uint8_t state) { run_goon_frame(rows_06, goon, state); }
void run_goon_type_08(uint16_t goon, uint8_t state) { run_goon_frame(rows_08, goon, state); }
void run_goon_type_0a(uint16_t goon, uint8_t state) { run_goon_frame(rows_0a, goon, state); }
void run_goon_type_0c(uint16_t goon, uint8_t state) { run_goon_frame(rows_0c, goon, state); }
void run_goon_type_0d(uint16_t goon, uint8_t state) { run_goon_frame(rows_0d, goon, state); }
void run_goon_type_15(uint16_t goon, uint8_t state) { run_goon_frame(rows_15, goon, state); }
void run_goon_type_16(uint16_t goon, uint8_t state) { run_goon_frame(rows_16, goon, state); }
void run_goon_type_17(uint16_t goon, uint8_t state) { run_goon_frame(rows_17, goon, state); }
void run_goon_type_18(uint16_t goon, uint8_t state) { run_goon_frame(rows_18, goon, state); }
void run_goon_type_1b(uint16_t goon, uint8_t state) { run_goon_frame(rows_1b, goon, state); }

// Type 0x1C ends its frame with the goons' own finish.
void run_goon_type_1c(uint16_t goon, uint8_t state)
{
    // Calls the goons' finish and the off-screen release itself instead of after_engine_end, so a
    // change to run_goon_frame does not reach this type.
    run_selected_state(goon_states(rows_1c), goon, state);
    finish_goon_frame(goon);
    vec_release_offscreen(goon, 0);
}

void run_goon_type_1d(uint16_t goon, uint8_t state) { run_goon_frame(rows_1d, goon, state); }
void run_goon_type_1e(uint16_t goon, uint8_t state) { run_goon_frame(rows_1e, goon, state); }
void run_goon_type_25(uint16_t goon, uint8_t state) { run_goon_frame(rows_25, goon, state); }
void run_goon_type_26(uint16_t goon, uint8_t state) { run_goon_frame(rows_26, goon, state); }
void run_goon_type_27(uint16_t goon, uint8_t state) { run_goon_frame(rows_27, goon, state); }
void run_goon_type_29(uint16_t goon, uint8_t state) { run_goon_frame(rows_29, goon, state); }
void run_goon_type_2a(uint16_t goon, uint8_t state) { run_goon_frame(rows_2a, goon, state); }
void run_goon_type_2b(uint16_t goon, uint8_t state) { run_goon_frame(rows_2b, goon, state); }
void run_goon_type_2e(uint16_t goon, uint8_t state) { run_goon_frame(rows_2e, goon, state); }
void run_goon_type_34(uint16_t goon, uint8_t state) { run_goon_frame(rows_34, goon, state); }
// Differs from type 0x16 only in its entrance: the setup is the same, but state 1 runs program B
// instead of A.
void run_goon_type_39(uint16_t goon, uint8_t state) { run_goon_frame(rows_39, goon, state); }
void run_goon_type_3b(uint16_t goon, uint8_t state) { run_goon_frame(rows_3b, goon, state); }
void run_goon_type_3c(uint16_t goon, uint8_t state) { run_goon_frame(rows_3c, goon, state); }
void run_goon_type_3f(uint16_t goon, uint8_t state) { run_goon_frame(rows_3f, goon, state); }
void run_goon_type_67(uint16_t goon, uint8_t state) { run_goon_frame(rows_67, goon, state); }
void run_goon_type_6b(uint16_t goon, uint8_t state) { run_goon_frame(rows_6b, goon, state); }
void run_goon_type_6d(uint16_t goon, uint8_t state) { run_goon_frame(rows_6d, goon, state); }
void run_goon_type_6e(uint16_t goon, uint8_t state) { run_goon_frame(rows_6e, goon, state); }
void run_goon_type_71(uint16_t goon, uint8_t state) { run_goon_frame(rows_71, goon, state); }
void run_goon_type_73(uint16_t goon, uint8_t state) { run_goon_frame(rows_73, goon, state); }
// Enters from the side like type 0x3F, but with the setup a2 and its behaviour record.
void run_goon_type_74(uint16_t goon, uint8_t state) { run_goon_frame(rows_74, goon, state); }
