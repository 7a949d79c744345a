/*
 * Runs the scripts that drive the story's actors, one turn per object. run_object_script starts a
 * script if needed, steers or accelerates the actor, and tests its waits. It then goes on at the
 * stored script pointer or ends the turn in run_event_scripts. Ending a turn runs the turns of the
 * linked objects inside it and afterwards ends the actor's script if it has left the allowed area.
 * The stage event object is handled apart: its turn also runs the player records, and its end
 * gives the players back and frees the objects linked to it. The script state lives in the object
 * records.
 */
#include "game/stages/story_scripts.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/story_opcodes.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t stage_event = object_slots::stage_event_object;
constexpr uint16_t footstep_sound = 0x4A00;
constexpr uint16_t player_work_bytes = 0x28;   // the players' bytes cleared when the story takes them
constexpr uint8_t end_of_script = 0xFF;
// An instruction that goes on calls the next one from inside itself, so this limits the native
// call depth as well as the length of a turn. A script that loops without ever waiting runs into
// it.
constexpr uint32_t most_instructions_in_a_turn = 256;

// Nesting of run_story_opcode within one actor's turn, and of the two
// routines that follow link words. Native counters, 0 whenever none of
// them runs; no game state.
uint32_t instruction_depth;
uint32_t event_scripts_depth;
uint32_t free_links_depth;

// The instructions of a turn are counted afresh for each actor: a linked
// actor's turn runs inside its parent's and has its own count.
struct TurnCount {
    uint32_t saved;
    TurnCount() : saved(instruction_depth) { instruction_depth = 0; }
    ~TurnCount() { instruction_depth = saved; }
    TurnCount(const TurnCount&) = delete;
    TurnCount& operator=(const TurnCount&) = delete;
};

bool is_player_slot_record(uint16_t actor)
{
    return actor >= object_slots::players && actor < object_slots::child_objects;
}

void zero_speeds(uint16_t actor)
{
    set_field_word(actor, object::x_speed, 0);
    set_field_word(actor, object::y_speed, 0);
    set_field_word(actor, object::z_speed, 0);
}

// Step 1: a script starts.
void start_script(uint16_t actor)
{
    // Replacing the allocated state keeps the next turn from starting the script over.
    field_byte(actor, object::flags) = object_flag::active;
    field_byte(actor, script_field::floor_wait_armed) = 0;
    field_byte(actor, script_field::floor_kind_awaited) = 0;
    zero_speeds(actor);
    uint8_t number = field_byte(actor, script_field::script_number);
    uint16_t parent = field_word(actor, script_field::parent);
    // The script number and the parent are read before this loop and written back after it,
    // because clearing the work bytes would lose them. Every wait field in the range becomes 0,
    // which means no wait.
    for (uint16_t offset = script_field::work_bytes; offset <= script_field::last_work_byte; ++offset)
        board_write(static_cast<uint16_t>(actor + offset), 0);
    field_byte(actor, script_field::script_number) = number;
    set_field_word(actor, script_field::parent, parent);
    // A count of 1 runs out at the first test, so with no other wait set the first instruction
    // runs in the same turn that starts the script.
    field_byte(actor, script_field::wait_counter) = 1;
    // Bit 7 of the number does not take part in the lookup: 0x85 picks entry 5, while the field
    // keeps 0x85.
    set_field_word(actor, script_field::script_pointer, table_word(story_scripts, number & 0x7F));
}

// Step 3: the walk toward the point beside the target. True when the walk
// arrived this frame.
bool walk_arrived_or_steer(uint16_t actor)
{
    uint16_t target = field_word(actor, script_field::walk_target);
    uint8_t offset = field_byte(actor, script_field::walk_x_offset);
    int8_t negated = static_cast<int8_t>(static_cast<uint8_t>(-offset));
    // The offset is taken off the actor's own x, so the target can be compared directly. With x
    // 100 and offset 16, px is 84, and a target at 84 means that the actor stands 16 beyond it.
    uint16_t px = static_cast<uint16_t>(field_word(actor, object::x) + negated);
    uint16_t y = field_word(actor, object::y);
    uint8_t tol_x = field_byte(actor, script_field::x_tolerance);
    uint8_t tol_y = field_byte(actor, script_field::y_tolerance);
    int16_t target_x = static_cast<int16_t>(link_word(target, object::x));
    int16_t target_y = static_cast<int16_t>(link_word(target, object::y));
    // Both bounds are strict: a tolerance of 2 accepts a difference of at most 1, and a tolerance
    // of 0 never lets the walk arrive. Only x and y are tested; z plays no part.
    if (static_cast<int16_t>(px - tol_x) < target_x && target_x < static_cast<int16_t>(px + tol_x) &&
        static_cast<int16_t>(y - tol_y) < target_y && target_y < static_cast<int16_t>(y + tol_y)) {
        zero_speeds(actor);
        set_field_word(actor, script_field::walk_target, 0);
        field_byte(actor, object::animation_flags) |= 0x40;
        return true;
    }
    // The four characters spread around the target at -1.5, -0.5, +0.5 and
    // +1.5 offsets.
    uint8_t aim = offset;
    uint8_t kind = field_byte(actor, object::kind);
    if (kind < 4) {
        uint8_t half = static_cast<uint8_t>(static_cast<int8_t>(offset) >> 1);
        // With offset 16, half is 8, and kinds 0 to 3 get -24, -8, 8 and 24. The result is kept as
        // a byte, so -24 is 0xE8. Kinds from 4 up use the offset unchanged.
        aim = static_cast<uint8_t>(offset * kind - half - offset);
    }
    uint16_t direction = vec_direction_to_object_offset(actor, target, aim);
    // The low byte of the direction is replaced by the walk speed, so one word carries both into
    // the velocity routine.
    vec_set_velocity_from_angle(actor, static_cast<uint16_t>((direction & 0xFF00) | field_byte(actor, script_field::walk_speed)));
    // Facing follows the sign of the x speed just set, so this must come after the velocity. A
    // negative speed sets bit 0x40, and zero or a positive one clears it.
    if (!(field_byte(actor, script_field::script_flags) & script_flag::keep_facing)) {
        uint8_t& facing = field_byte(actor, object::facing);
        facing = (field_word(actor, object::x_speed) & 0x8000) ? (facing | 0x40) : (facing & 0xBF);
    }
    return false;
}

void add_accelerations(uint16_t actor)
{
    const uint16_t pairs[3][2] = {{object::x_speed, script_field::x_acceleration},
                                  {object::y_speed, script_field::y_acceleration},
                                  {object::z_speed, script_field::z_acceleration}};
    // The sums wrap at 16 bits, which is how a negative acceleration works: 0x0010 + 0xFFF0 gives
    // 0.
    for (const auto& pair : pairs)
        set_field_word(actor, pair[0], static_cast<uint16_t>(field_word(actor, pair[0]) + field_word(actor, pair[1])));
}

// The input wait's frame: new presses of the actor's player extend it.
bool input_wait_goes_on(uint16_t actor)
{
    // The actor's kind serves as the player number, so this wait only makes sense on an actor
    // whose kind names a player.
    uint16_t inputs = static_cast<uint16_t>(ram::player_inputs + ram::player_input_size * field_byte(actor, object::kind));
    uint8_t& bonus = field_byte(actor, script_field::input_bonus);
    uint8_t& frames = field_byte(actor, script_field::input_frames_left);
    if (ram_byte(static_cast<uint16_t>(inputs + 2)) != 0 && bonus != 0) {
        // Each press is worth one frame less than the one before. With bonus 20 and 50 frames
        // left, a press leaves bonus 19 and 69 frames, and this frame's own count then makes it
        // 68. A sum above 224 is not stored, but the bonus is still used up.
        bonus -= 1;
        uint8_t sum = static_cast<uint8_t>(bonus + frames);
        if (sum <= 224) frames = sum;
    }
    uint8_t was = frames;
    frames -= 1;
    // The wait ends on the frame that takes the count from 1 to 0. A count already at 0 wraps to
    // 255 and goes on.
    if (was != 1) return false;
    field_byte(actor, script_field::script_flags) &= static_cast<uint8_t>(~script_flag::input_wait);
    return true;
}

// Step 6: the waits in their order; true when the script goes on.
bool wait_goes_on(uint16_t actor)
{
    uint8_t flags = field_byte(actor, script_field::script_flags);
    // Only the first pending wait in this order is looked at in a turn, and the later ones stand
    // still meanwhile. A paused script stays here until its flag is cleared from elsewhere.
    if (flags & script_flag::paused) return false;
    if (uint16_t awaited = field_word(actor, script_field::awaited_object)) {
        // A counter of 1 means that the other object's plain wait is about to run out, so this
        // script resumes around the same moment.
        if (link_byte(awaited, script_field::wait_counter) != 1) return false;
        set_field_word(actor, script_field::awaited_object, 0);
        return true;
    }
    if (field_byte(actor, script_field::waiting_for_players)) {
        if (board_read(board_address::players_ready) == 0) return false;
        field_byte(actor, script_field::waiting_for_players) = 0;
        for (uint16_t n = 0; n < object_slots::player_count; ++n)
            clear_object_work_bytes(static_cast<uint16_t>(player_object(n) + player_work_bytes));
        return true;
    }
    // A field of 0 means no wait, so a script cannot wait for camera position 0 this way. The
    // camera must pass the awaited value, not just reach it.
    if (uint16_t camera_awaited = field_word(actor, script_field::camera_x_awaited)) {
        if (static_cast<int16_t>(ram_word(ram::camera_x)) <= static_cast<int16_t>(camera_awaited)) return false;
        set_field_word(actor, script_field::camera_x_awaited, 0);
        return true;
    }
    if (flags & script_flag::input_wait) return input_wait_goes_on(actor);
    if (uint8_t height = field_byte(actor, script_field::landing_height)) {
        // With height 128 an actor at z 129 keeps waiting; at 128 or below, negative values
        // included, it has landed and is set to 127.
        if (height < static_cast<int16_t>(field_word(actor, object::z))) return false;
        set_field_word(actor, object::z, static_cast<uint16_t>(height - 1));
        field_byte(actor, object::z_fraction) = 0;
        field_byte(actor, script_field::landing_height) = 0;
        return true;
    }
    if (uint16_t world_x = field_word(actor, script_field::world_x_awaited)) {
        // The awaited x is a world position and the actor's x is relative to the camera. For world
        // x 1000 and camera 800, t is 200; an actor that has reached 203 is put back to 199.
        uint16_t t = static_cast<uint16_t>(world_x - ram_word(ram::camera_x));
        if (static_cast<int16_t>(field_word(actor, object::x)) < static_cast<int16_t>(t)) return false;
        set_field_word(actor, object::x, static_cast<uint16_t>(t - 1));
        field_byte(actor, object::x_fraction) = 0;
        set_field_word(actor, script_field::world_x_awaited, 0);
        return true;
    }
    // The armed byte makes it possible to wait for floor kind 0, which in the kind field alone
    // would look like no wait.
    if (field_byte(actor, script_field::floor_wait_armed) || field_byte(actor, script_field::floor_kind_awaited)) {
        uint8_t cell = static_cast<uint8_t>(vec_floor_cell_ahead(actor).value >> 8);
        if ((cell & 0x0F) != field_byte(actor, script_field::floor_kind_awaited)) return false;
        field_byte(actor, script_field::floor_wait_armed) = 0;
        field_byte(actor, script_field::floor_kind_awaited) = 0;
        return true;
    }
    uint8_t& counter = field_byte(actor, script_field::wait_counter);
    uint8_t was = counter;
    counter -= 1;
    // This test also ends the turn-by-turn count of a plain wait: 3 lets two turns pass and goes
    // on in the third, while 0 wraps and takes 256.
    return was == 1;
}

// Step 8: the script goes on at its resume address.
void go_on(uint16_t actor)
{
    // A wait can run out before the walk arrives, and this then drops the walk. It must come
    // before the instruction runs, since that instruction may start a new walk.
    set_field_word(actor, script_field::walk_target, 0);
    game_hooks.run_story_opcode(field_word(actor, script_field::script_pointer), actor);
}

}  // namespace

void require_object_record(uint16_t address, const char* routine)
{
    // The address must fall exactly on the start of a record: one inside the object area but not a
    // whole number of records from its start also stops the run.
    if (address >= object_slots::first && address < object_slots::end && (address - object_slots::first) % object::size == 0)
        return;
    stop_program(routine, address);
}

void run_object_script(uint16_t actor)
{
    require_object_record(actor, "run_object_script ran a script on no object record at");
    TurnCount turn;
    uint8_t flags = field_byte(actor, object::flags);
    // A flags byte of 0 means an unused object, whose turn does nothing, except for the stage
    // event object, where 0 starts the script.
    if (flags == object_flag::allocated || (actor == stage_event && flags == 0))
        start_script(actor);
    else if (flags == 0)
        return;
    if (actor == stage_event) {
        set_field_word(actor, object::y, ram_word(ram::camera_y));
        // The stage event object does not accelerate; its x and y acceleration words are handed
        // over as the camera's push instead.
        set_ram_word(ram::camera_push_x, field_word(actor, script_field::x_acceleration));
        set_ram_word(ram::camera_push_y, field_word(actor, script_field::y_acceleration));
    } else {
        // An arrival resumes the script at once, so accelerations, footsteps and the other waits
        // are left out of that turn.
        if (field_word(actor, script_field::walk_target) != 0 && walk_arrived_or_steer(actor)) {
            go_on(actor);
            return;
        }
        add_accelerations(actor);
    }
    // The low four bits of the frame counter are 0 once in 16 frames, which sets the pace of the
    // steps.
    if ((field_byte(actor, script_field::script_flags) & script_flag::footsteps) && (ram_byte(ram::frame_counter_low) & 0x0F) == 0)
        vec_request_sound(footstep_sound);
    if (wait_goes_on(actor))
        go_on(actor);
    else
        game_hooks.run_event_scripts(actor);
}

namespace {

void end_at_end_mark(uint16_t, uint16_t actor)
{
    end_story_script(actor);
}

// The game's end test of a turn: x outside 0..399 (unsigned).
bool outside_board_columns(uint16_t actor)
{
    return field_word(actor, object::x) > 399;
}

}  // namespace

void run_story_opcode(uint16_t address, uint16_t actor)
{
    run_story_opcode_ending(address, actor, end_at_end_mark);
}

void run_story_opcode_ending(uint16_t address, uint16_t actor, void (*at_end_mark)(uint16_t address, uint16_t actor))
{
    // at_end_mark applies only to an end mark found at this address. Instructions that follow go
    // through game_hooks.run_story_opcode, so a later end mark is handled there.
    RecursionGuard guard(&instruction_depth, "run_story_opcode", most_instructions_in_a_turn);
    uint8_t code = rom_byte_at(address);
    // The end mark is tested before bit 7 is removed; afterwards 0xFF would be 0x7F, an operation
    // outside the table.
    if (code == end_of_script) {
        at_end_mark(address, actor);
        return;
    }
    uint8_t op = code & 0x7F;
    if (op >= story_opcode_count) return;
    story_opcode_routines[op](static_cast<uint16_t>(address + 1), actor);
}

void run_event_scripts(uint16_t actor)
{
    run_event_scripts_outside(actor, outside_board_columns);
}

void run_event_scripts_outside(uint16_t actor, bool (*outside)(uint16_t actor))
{
    RecursionGuard guard(&event_scripts_depth, "run_event_scripts", object_slots::count);
    // Links are followed before the actor's own end test, so linked objects get their turn even on
    // the frame that ends this actor. The link words of player slot records are not followed.
    if (!is_player_slot_record(actor)) {
        for (uint16_t i = 0; i < script_field::link_count; ++i) {
            uint16_t linked = field_word(actor, static_cast<uint16_t>(script_field::links + 2 * i));
            if (linked != 0) run_object_script(linked);
        }
    }
    if (actor == stage_event) {
        if (board_read(board_address::players_ready) != 0) {
            for (uint16_t slot = 0; slot < object_slots::player_slot_records; ++slot) run_object_script(object_at_slot(slot));
        }
        // The stage event object returns before the position test, so leaving the area never ends
        // it.
        return;
    }
    uint8_t number = field_byte(actor, script_field::script_number);
    if (number == 0x21 || number == 0x0D) return;
    bool gone = outside(actor);
    // Adding 511 turns the two-sided test into one unsigned comparison: z from -511 to 639 stays
    // within 0 to 1150, while -512 becomes 65535 and ends the script.
    uint16_t z_span = static_cast<uint16_t>(field_word(actor, object::z) + 511);
    if (!gone && z_span <= 1150) return;
    end_story_script(actor);
}

// The stage event object's end gives the players back.
static void give_players_back()
{
    uint16_t slot = player_slots_first();
    for (uint8_t n = 0;; ++n) {
        uint16_t companion = companion_of(slot);
        if (field_byte(slot, object::flags) != 0) {
            field_byte(slot, script_field::script_number) = 0;
            field_byte(companion, script_field::script_number) = 0;
            field_byte(companion, object::flags) = 0;
            field_byte(slot, object::facing) &= 0xBF;
            zero_speeds(slot);
            for (uint16_t offset = object::damage; offset <= script_field::last_work_byte; ++offset)
                board_write(static_cast<uint16_t>(slot + offset), 0);
            field_byte(slot, script_field::player_flags) = 2;
        }
        field_byte(companion, object::flags) = 0;
        field_byte(companion, script_field::script_number) = 0;
        // Every slot gets its own number, 0 to 3, back as its kind, even if it is not in use.
        field_byte(slot, object::kind) = n;
        RoutineResult next = player_slots_next(slot);
        if (next.flag) break;
        slot = next.value;
    }
}

void end_story_script(uint16_t actor)
{
    if (actor == stage_event) {
        ram_byte(ram::step_busy) = 0;
        board_write(board_address::script_event_flag, 0);
        board_write(board_address::players_ready, 0);
        for (uint16_t at = board_address::scene_event_object; at < board_address::scene_event_object + 8; ++at) board_write(at, 0);
        // With flags at 0, another turn of the stage event object would start its script from the
        // beginning.
        field_byte(actor, object::flags) = 0;
        give_players_back();
        free_linked_objects(stage_event);
        return;
    }
    field_byte(actor, object::flags) = 0;
    uint16_t parent = field_word(actor, script_field::parent);
    for (uint16_t i = 0; i < script_field::link_count; ++i) {
        uint16_t offset = static_cast<uint16_t>(script_field::links + 2 * i);
        // The parent's link to this actor is cleared so that the parent stops running it and the
        // link is free again. Only the first match is cleared.
        if (link_word(parent, offset) == actor) {
            set_link_word(parent, offset, 0);
            return;
        }
    }
}

void free_linked_objects(uint16_t actor)
{
    RecursionGuard guard(&free_links_depth, "free_linked_objects", object_slots::count);
    for (uint16_t i = 0; i < script_field::link_count; ++i) {
        uint16_t linked = field_word(actor, static_cast<uint16_t>(script_field::links + 2 * i));
        if (linked == 0) continue;
        require_object_record(linked, "free_linked_objects found a link to no object record at");
        // The flags are cleared before the links are followed down, and the link words themselves
        // stay as they are. The guard above bounds the descent if links form a ring.
        field_byte(linked, object::flags) = 0;
        free_linked_objects(linked);
    }
}

void clear_object_work_bytes(uint16_t address)
{
    for (uint16_t i = 0; i < 47; ++i) board_write(static_cast<uint16_t>(address + i), 0);
}

uint16_t player_slots_first()
{
    // The count is kept in one RAM byte, so two walks over the slots must not overlap: starting a
    // second would reset the first.
    ram_byte(ram::player_slot_counter) = 4;
    return object_slots::players;
}

RoutineResult player_slots_next(uint16_t slot)
{
    uint8_t& counter = ram_byte(ram::player_slot_counter);
    uint8_t was = counter;
    counter -= 1;
    // The flag is set on the fourth call, when the returned address already lies past the last
    // slot; callers test it before using the value.
    return {static_cast<uint16_t>(slot + object_slots::player_pair_size), 0, static_cast<uint8_t>(was == 1)};
}

uint16_t player_slot_by_mask()
{
    uint8_t mask = ram_byte(ram::scene_players);
    uint16_t chosen = player_object(ram_byte(ram::random_word) & 3);
    uint8_t kind = field_byte(chosen, object::kind);
    // The random player is taken only if the bit for its kind is set. Otherwise the lowest slot
    // with a set bit wins: with mask 0x04 and a random player of kind 1, slot 2 is returned.
    if (kind < 8 && (mask >> kind & 1)) return chosen;
    uint16_t slot = object_slots::players;
    for (uint16_t i = 0; i < object_slots::player_count; ++i, slot = static_cast<uint16_t>(slot + object_slots::player_pair_size))
        if (mask >> i & 1) return slot;
    // Reached when the loop found no set bit; the address is then one pair past the last player.
    return slot;
}
