// The game's screen-edge tests widened by WIDE's sides: each hook takes the
// side widths of the moment and, while no side shows, calls the game's own
// routine; with sides it runs the routine's steps with bounds that reach
// past the sides.
#include <algorithm>

#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/bosses/balloon_boss.h"
#include "game/enemies/kind_a1_enemy.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/objects/object_routines.h"
#include "game/objects/player_movement.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/park_objects.h"
#include "game/stage_objects/small_stage_objects.h"
#include "game/stages/story_scripts.h"
#include "runtime/board/board.h"

namespace {

constexpr int32_t held_reach = 64;

// Positions are stored as unsigned words, so an object left of zero must be read as signed: 0xFFF0
// is -16.
int16_t signed_x(uint16_t object)
{
    return static_cast<int16_t>(field_word(object, object::x));
}

bool no_side(WideSides sides)
{
    return sides.left == 0 && sides.right == 0;
}

// lo and hi widened as wide_outside_span widens them.
int16_t span_left(int16_t lo)
{
    return static_cast<int16_t>(lo - std::max<int32_t>(0, wide_margin + current_sides_unclamped().left));
}

int16_t span_right(int16_t hi)
{
    return static_cast<int16_t>(hi + std::max<int32_t>(0, wide_margin + current_sides_unclamped().right));
}

}  // namespace

// Both ends count as inside. With a margin of 16 and sides of 48, a span of 0 to 399 becomes -64
// to 463.
bool wide_outside_span(int16_t x, int16_t lo, int16_t hi)
{
    return x < span_left(lo) || x > span_right(hi);
}

// Tells whether an object marked spawn_cleared still has a live child, found by its parent field,
// within 64 pixels. The offscreen tests use it to keep a parent whose own x is out of bounds while
// such a child is near.
bool wide_held_near(uint16_t object)
{
    if (field_byte(object, object::spawn_cleared) == 0) return false;
    int32_t x = signed_x(object);
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) {
        uint16_t other = static_cast<uint16_t>(object_slots::first + object::size * slot);
        if (other == object || field_byte(other, object::flags) == 0) continue;
        if (field_word(other, object::parent) != object) continue;
        int32_t distance = signed_x(other) - x;
        if (distance >= -held_reach && distance <= held_reach) return true;
    }
    return false;
}

// Returns 1 for an object that stays and 0 for one freed here; a slot that is already free gives
// back the low byte of value. With sides of 48, x from 16 to 495 stays.
uint8_t wide_free_when_offscreen(uint16_t object, uint16_t value)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.free_when_offscreen(object, value);
    uint8_t& flags = field_byte(object, object::flags);
    if (flags == 0) return static_cast<uint8_t>(value);
    int32_t x = signed_x(object);
    if ((x >= 64 - sides.left && x < 448 + sides.right) || wide_held_near(object)) return 1;
    flags = 0;
    return 0;
}

uint16_t wide_release_offscreen(uint16_t object, uint16_t value)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.release_offscreen(object, value);
    // Here the left bound moves out from 0 and the right one from 448; the margin is not added,
    // unlike in the hooks that use span_left and span_right.
    return release_offscreen_outside(object, value, static_cast<int16_t>(-sides.left),
                                     static_cast<int16_t>(448 + sides.right));
}

void wide_stop_at_screen_edge(uint16_t object)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.stop_at_screen_edge(object);
    stop_at_screen_edge_outside(object, static_cast<int16_t>(16 - sides.left), static_cast<int16_t>(431 + sides.right));
}

uint8_t wide_within_wide_screen(uint16_t object)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.within_wide_screen(object);
    return within_wide_screen_between(object, static_cast<int16_t>(80 - sides.left),
                                      static_cast<int16_t>(367 + sides.right));
}

void wide_action_34_bounce(uint16_t object)
{
    // The clamped sides decide whether to widen at all, while the bounds come from the unclamped
    // sides plus the margin.
    if (no_side(current_sides())) return game_routines.action_34_bounce(object);
    action_34_bounce_between(object, span_left(64), span_right(383));
}

void wide_run_shared_action_75(uint16_t enemy, uint8_t step)
{
    if (no_side(current_sides())) return game_routines.run_shared_action_75(enemy, step);
    run_shared_action_75_between(enemy, step, span_left(64), span_right(383));
}

void wide_run_shared_action_7b(uint16_t enemy, uint8_t step)
{
    if (no_side(current_sides())) return game_routines.run_shared_action_7b(enemy, step);
    run_shared_action_7b_between(enemy, step, span_left(64), span_right(383));
}

// Only the left side counts, so a right side alone still leaves the work to the game's routine.
// With a mark of 100 and a left side of 48, x = 52 stays and x = 51 is freed.
void wide_free_left_of_mark(uint16_t object)
{
    int32_t left = current_sides().left;
    if (left == 0) return game_routines.free_left_of_mark(object);
    int32_t mark = static_cast<int16_t>(field_word(object, small_object::mark));
    if (signed_x(object) < mark - left) field_byte(object, object::flags) = 0;
}

void wide_list_1_28_entry(uint16_t object, uint8_t state)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.list_1_28_entry(object, state);
    // wide_held_near goes along as a callback, so the list entry can apply the same exception for
    // held objects as wide_free_when_offscreen.
    list_1_28_entry_outside(object, state, static_cast<int16_t>(16 - sides.left), static_cast<int16_t>(432 + sides.right),
                            wide_held_near);
}

void wide_zibbo_balloon_check_beaten(uint16_t balloon)
{
    if (no_side(current_sides())) return game_routines.zibbo_balloon_check_beaten(balloon);
    zibbo_balloon_check_beaten_between(balloon, span_left(64), span_right(383));
}

void wide_kind_a1_leap_airborne(uint16_t enemy)
{
    if (no_side(current_sides())) return game_routines.kind_a1_leap_airborne(enemy);
    kind_a1_leap_airborne_between(enemy, span_left(72), span_right(375));
}

// Only the right side matters: an obstacle on its way down that the right
// side shows sinks there instead of waiting for the board's edge.
void wide_obstacle_place_with_height(uint16_t object)
{
    int32_t right = current_sides().right;
    int32_t x = signed_x(object);
    // Covers just the strip that the right side adds, from 384 up to but not including 384 +
    // right; elsewhere the game's routine decides.
    if (right > 0 && field_byte(object, obstacle::sub_step) != 0 && x >= 384 && x < 384 + right) {
        obstacle_sink_step(object);
        return;
    }
    game_routines.obstacle_place_with_height(object);
}

void wide_limit_player_to_map(uint16_t player)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.limit_player_to_map(player);
    // The widened routine takes the side widths themselves, not finished bounds as most other
    // hooks pass.
    limit_player_to_map_widened(player, static_cast<int16_t>(sides.left), static_cast<int16_t>(sides.right));
}

RoutineResult wide_player_edge_step(uint16_t object)
{
    WideSides sides = current_sides();
    if (no_side(sides)) return game_routines.player_edge_step(object);
    return player_edge_step_widened(object, static_cast<int16_t>(sides.left), static_cast<int16_t>(sides.right));
}

namespace {

constexpr uint16_t stage_event = object_slots::stage_event_object;
constexpr int32_t exit_hold_limit = 119;

// The end test of a turn with sides: the actor walks through a side at
// the board edge's pace and has left once past the margin and the side.
bool left_through_sides(uint16_t actor)
{
    wide_pace_through_sides(actor);
    return wide_outside_span(signed_x(actor), 0, 399);
}

// The end mark: the stage event script waits on it (its wait counter 1,
// so that it runs again next frame) while objects still walk out through
// a side.
void hold_or_end(uint16_t address, uint16_t actor)
{
    if (actor == stage_event && wide_side_exit_pending()) {
        field_byte(actor, script_field::wait_counter) = 1;
        set_field_word(actor, script_field::script_pointer, address);
        wide_run_event_scripts(actor);
        return;
    }
    end_story_script(actor);
}

}  // namespace

// Speeds up an actor that walks out near a board edge, so that crossing a side does not take
// longer in proportion to its width. For every 32 pixels of its own walk it gains the side plus
// the margin. Only records at a slot start within the paced range are handled.
void wide_pace_through_sides(uint16_t record)
{
    if (record < object_slots::first || (record - object_slots::first) % object::size != 0) return;
    int32_t slot = (record - object_slots::first) / object::size;
    if (slot < wide_paced_first_slot || slot >= wide_paced_first_slot + wide_paced_slots) return;
    WidePacing& pace = wide_pacing[slot - wide_paced_first_slot];
    uint64_t now = board.board_frame;
    int32_t x = signed_x(record);
    // seen_frame holds the last frame plus one, so it equals now only if the actor was paced in
    // the previous frame, and 0 can mean never. After a gap, or on a second call in one frame, x
    // is only recorded.
    if (pace.seen_frame != 0 && pace.seen_frame == now) {
        WideSides sides = current_sides();
        int32_t dx = x - pace.x;
        int32_t extra = 0;
        if (dx < 0 && x < wide_margin + 80 && sides.left > 0)
            extra = sides.left + wide_margin;
        else if (dx > 0 && x > 367 - wide_margin && sides.right > 0)
            extra = sides.right + wide_margin;
        // Standing still, turning back or being away from the edge drops the saved fraction.
        if (extra == 0) {
            pace.remainder = 0;
        } else {
            // v counts sixteenths of a pixel, and the remainder carries what whole pixels cannot
            // hold. With dx = -1 and extra = 40, v is -20: x moves 1 further left and -4 is
            // carried, so four such frames add 5 pixels in all.
            int32_t v = dx * extra * 16 / 32 + pace.remainder;
            if (v != 0) {
                pace.remainder = v % 16;
                x += v / 16;
                set_field_word(record, object::x, static_cast<uint16_t>(x));
            }
        }
    } else {
        pace.remainder = 0;
    }
    pace.seen_frame = now + 1;
    // Stores x after the extra movement, so the next dx contains only the actor's own walk and the
    // gain does not feed on itself.
    pace.x = static_cast<int16_t>(x);
}

// Looks for a live object moving outward inside the strip between the board edge and the far end
// of a side. The count of successive holds ends the wait: after 120 positive answers the next one
// is false and the count restarts, so an object that never leaves cannot block the script forever.
bool wide_side_exit_pending()
{
    if (wide_exit_hold_frames > exit_hold_limit) {
        wide_exit_hold_frames = 0;
        return false;
    }
    WideSides sides = current_sides();
    for (uint16_t slot = 0; slot < object_slots::count - 1; ++slot) {
        uint16_t object = object_at_slot(slot);
        if (field_byte(object, object::flags) == 0) continue;
        int32_t x = signed_x(object);
        int16_t speed = static_cast<int16_t>(field_word(object, object::x_speed));
        // The 16 pixels allow for the object's extent around x. With no margin and a right side of
        // 48, x from 399 to 446 counts as still leaving.
        bool out_right = speed > 0 && 383 - wide_margin <= x - 16 && x - 16 < 383 + sides.right;
        bool out_left = speed < 0 && 64 - sides.left < x + 16 && x + 16 <= 64 + wide_margin;
        if (out_right || out_left) {
            ++wide_exit_hold_frames;
            return true;
        }
    }
    wide_exit_hold_frames = 0;
    return false;
}

// With sides, the end test of a turn is left_through_sides, which also does the pacing; without
// them no actor is paced here.
void wide_run_event_scripts(uint16_t actor)
{
    if (no_side(current_sides())) return game_routines.run_event_scripts(actor);
    run_event_scripts_outside(actor, left_through_sides);
}

void wide_run_story_opcode(uint16_t address, uint16_t actor)
{
    if (no_side(current_sides())) {
        // Clears the count when no side shows, so that holds from an earlier exit do not shorten
        // the next one.
        wide_exit_hold_frames = 0;
        return game_routines.run_story_opcode(address, actor);
    }
    run_story_opcode_ending(address, actor, hold_or_end);
}

// Points the game's hooks at the WIDE versions. These fall back through game_routines, not
// game_hooks, because a call through the hook would come straight back to them.
void install_wide_hooks()
{
    game_hooks.run_event_scripts = wide_run_event_scripts;
    game_hooks.run_story_opcode = wide_run_story_opcode;
    game_hooks.spawn_scene_objects = wide_spawn_scene_objects;
    game_hooks.free_when_offscreen = wide_free_when_offscreen;
    game_hooks.release_offscreen = wide_release_offscreen;
    game_hooks.stop_at_screen_edge = wide_stop_at_screen_edge;
    game_hooks.within_wide_screen = wide_within_wide_screen;
    game_hooks.action_34_bounce = wide_action_34_bounce;
    game_hooks.run_shared_action_75 = wide_run_shared_action_75;
    game_hooks.run_shared_action_7b = wide_run_shared_action_7b;
    game_hooks.free_left_of_mark = wide_free_left_of_mark;
    game_hooks.list_1_28_entry = wide_list_1_28_entry;
    game_hooks.zibbo_balloon_check_beaten = wide_zibbo_balloon_check_beaten;
    game_hooks.kind_a1_leap_airborne = wide_kind_a1_leap_airborne;
    game_hooks.obstacle_place_with_height = wide_obstacle_place_with_height;
    game_hooks.limit_player_to_map = wide_limit_player_to_map;
    game_hooks.player_edge_step = wide_player_edge_step;
    game_hooks.tilemap_fill_layer = wide_tilemap_fill_layer;
    game_hooks.tilemap_fill_both_layers = wide_tilemap_fill_both_layers;
}
