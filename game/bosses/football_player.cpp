/*
 * Runs a boss fight as a state machine: football_player_update hands each frame to the routine of
 * the current state, and the routines move on through boss_pose or boss_set_state. He hides, comes
 * out, then runs about by a heading and a speed, breaking off to strike, tackle, pause or call a
 * row of teammates when a counter runs out or a player comes close. The states in which he can be
 * hit end in football_player_defend, which may put its own reaction in place of a state just set.
 * The teammates hand their number on through one board byte, which earlier releases him from
 * hiding.
 */
#include "game/bosses/football_player.h"

#include <initializer_list>

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_routines.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/boss_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace football_player;

namespace {

// ROM data of bank 0x1E.
constexpr uint16_t event_object_spawn = 0x7D9A;
constexpr uint16_t standing_box = 0x7DA2;
constexpr uint16_t beaten_limits = 0x7DB9;
constexpr uint16_t gauge_pieces_by_players = 0x7DBD;
constexpr uint16_t tackle_area_spawn = 0x7DC2;
constexpr uint16_t first_teammate_spawn = 0x7DC8;
constexpr uint16_t tackle_area_box = 0x7DCE;
constexpr uint16_t teammate_box = 0x7DD2;
constexpr uint16_t teammate_records = 0x7DD6;   // 8 x {animation, x step}
constexpr uint16_t next_teammate_spawn = 0x7DE6;

constexpr uint8_t gauge_row = 2;
constexpr uint8_t own_kind = 0x92;
constexpr uint8_t start_vitality = 160;
constexpr uint8_t low_health = 96;
// Teammates are numbered 0 to 7, one for each entry of teammate_records; a higher number would
// read past the table.
constexpr uint8_t last_teammate = 7;

constexpr uint16_t attack_strike = 0x0C0A;
constexpr uint16_t attack_tackle = 0x040A;
constexpr uint16_t attack_tackle_area = 0x080A;
constexpr uint16_t attack_teammate = 0x0C05;

void state_strike_wind_up(uint16_t object);

bool three_or_more_players()
{
    return ram_byte(ram::players) >= 3;
}

// The knock-back launch, its speed in pointer_register.
void knock_back(uint16_t object)
{
    pointer_register = 0x0400;
    bounce_between_sides(object, 0x0600);
}

// A higher rank shortens the wait for the next charge: rank 0 gives 134, rank 10 gives 114.
uint8_t charge_reload()
{
    return static_cast<uint8_t>(134 - 2 * ram_byte(ram::rank));
}

// The direction toward the point 24 pixels in front of the target.
uint8_t direction_ahead_of(uint16_t object, uint16_t target)
{
    uint16_t ahead = offset_ahead_of_facing(target);
    return static_cast<uint8_t>(vec_direction_to_object_offset(object, target, ahead & 0xFF) >> 8);
}

void run_velocity(uint16_t object)
{
    // The angle goes in the high byte and the speed in the low one: heading 0x40 at speed 16 is
    // passed as 0x4010.
    vec_set_velocity_from_angle(object, static_cast<uint16_t>(field_byte(object, heading) << 8 | field_byte(object, run_speed)));
}

// A player within 60 x 12 starts the strike wind-up (state 20 at once): at
// once when he has lost more than 11 since the last immediate strike, else
// after the delay for the player count.
bool strike_check(uint16_t object)
{
    set_ram_word(ram::player_range_x, 60);
    set_ram_word(ram::player_range_y, 12);
    if (!find_player_in_range(object).flag) return false;
    uint8_t vitality = field_byte(object, object::vitality);
    uint8_t& mark = field_byte(object, quick_strike_mark);
    uint8_t delay;
    // From a mark of 160, a vitality of 148 gives 12, so the delay is 1 and the mark moves to 148.
    // At 149 the difference is 11: the table delay is used and the mark stays, so small losses add
    // up.
    if (static_cast<uint8_t>(mark - vitality) > 11) {
        delay = 1;
        mark = vitality;
    } else {
        delay = table_byte(football_player_attack_delays_by_players, ram_byte(ram::players) - 1);
    }
    boss_set_state(object, 20, delay);
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    // Has to follow boss_set_state, since it counts down the delay stored there. The first frame
    // of the wind-up is spent in this call, and a delay of 1 goes straight on to the strike.
    state_strike_wind_up(object);
    return true;
}

void pause(uint16_t object)
{
    board_write(0x003C, 30);
    boss_pose(object, 0x85, 8, 0);
    football_player_defend(object);
}

// Aims the heading directly at the point ahead of the nearest player and keeps him as the target;
// from then on state_run turns only by fixed steps. The speed of 16 is the base to which
// football_player_run_step later adds.
void run_start(uint16_t object)
{
    boss_pose(object, 0x81, 3, 0);
    uint16_t target_record = vec_target_nearest_player(object);
    set_field_word(object, target, target_record);
    field_byte(object, heading) = direction_ahead_of(object, target_record);
    field_byte(object, run_speed) = 16;
    football_player_defend(object);
}

void charge_start(uint16_t object)
{
    if (three_or_more_players()) set_status_bit_2(object);
    // More players bring the next charge sooner: one gives 134, two or three give 132, four give
    // 130.
    field_byte(object, charge_count) = static_cast<uint8_t>(134 - 2 * (ram_byte(ram::players) >> 1));
    boss_pose(object, 0x89, 11, 18);
    football_player_defend(object);
}

// Counted down, but not below 1.
void count_down_to_1(uint8_t& counter)
{
    if (counter > 1) --counter;
}

// ---- States -----------------------------------------------------------------

void state_start(uint16_t object)
{
    make_hittable(object);
    field_byte(object, object::kind) = own_kind;
    field_byte(object, object::vitality) = start_vitality;
    // Both marks start at full vitality, so the first losses are measured from there.
    field_byte(object, knock_back_mark) = start_vitality;
    field_byte(object, quick_strike_mark) = start_vitality;
    field_byte(object, object::facing) = 0x20;
    boss_pose(object, 0x82, 1, 0);
    // He waits 48 further along y and 48 lower in z; state_hidden takes the y shift back and sets
    // z to 0.
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) + 48));
    set_field_word(object, object::z, static_cast<uint16_t>(field_word(object, object::z) - 48));
    // Any value but 0 arms the low-health pose; football_player_run_step clears it when it uses
    // the chance.
    field_byte(object, low_health_mark) = 20;
    field_byte(object, coming_out) = 20;
    // Cleared before the event object is made, because state_hidden takes a nonzero value as the
    // signal to come out.
    board_write(board_address::scene_piece_counter, 0);
    RoutineResult made = vec_spawn_object(object, event_object_spawn);
    if (made.flag) board_write_word(board_address::scene_event_object, made.second);
}

void state_hidden(uint16_t object)
{
    if (board_read(board_address::scene_piece_counter) == 0) return;
    boss_set_state(object, 5, 20);
    set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 48));
    set_field_word(object, object::z, 0);
    field_byte(object, object::facing) = 0;
    field_byte(object, coming_out) = 0;
}

// Serves states 2 and 19, with the waiting time set by whoever chose the state. The counters are
// tested in turn, so in a frame where the pause count runs out the charge count is not touched.
void state_stand(uint16_t object)
{
    if (!count_down(boss_timer(object))) {
        football_player_defend(object);
        return;
    }
    if (count_down(field_byte(object, pause_count)))
        pause(object);
    else if (count_down(field_byte(object, charge_count)))
        charge_start(object);
    else
        run_start(object);
}

// The charge is tested before the pause here, the reverse of state_stand. Either one returns
// before the steering, so he neither turns nor checks the arena in that frame.
void state_run(uint16_t object)
{
    if (count_down(field_byte(object, charge_count))) {
        charge_start(object);
        return;
    }
    if (count_down(field_byte(object, pause_count))) {
        pause(object);
        return;
    }
    uint8_t wanted = direction_ahead_of(object, field_word(object, target));
    uint8_t& way = field_byte(object, heading);
    // The signed byte gives the shorter way round: heading 0xF8 and wanted 0x08 differ by 0x10, so
    // he turns by +7 to 0xFF rather than back through the whole circle.
    int8_t difference = static_cast<int8_t>(wanted - way);
    // The turn is not cut to the remaining difference, so he swings past the wanted direction, and
    // once exactly on it he veers off by 28.
    uint8_t step = difference == 0 ? 28 : difference < 0 ? static_cast<uint8_t>(-7) : 7;
    way = static_cast<uint8_t>(way + step);
    field_byte(object, turn_step) = step;
    run_velocity(object);
    // About one frame in 128 he stops following the target and circles for 120 frames, starting
    // with a turn of 5 a frame.
    if ((random_byte() & 0x7F) == 0) {
        boss_set_state(object, 4, 120);
        field_byte(object, turn_step) = 5;
    }
    football_player_run_step(object);
}

void state_circle(uint16_t object)
{
    if (count_down(boss_timer(object))) {
        boss_set_state(object, 3, 0);
        set_field_word(object, target, vec_target_nearest_player(object));
        return;
    }
    if (count_down(field_byte(object, pause_count))) {
        pause(object);
        return;
    }
    uint8_t& step = field_byte(object, turn_step);
    // About one frame in 16 the turn changes sign, so the path weaves between both directions
    // instead of closing into a circle.
    if (random_byte() < 16) step = static_cast<uint8_t>(-step);
    field_byte(object, heading) = static_cast<uint8_t>(field_byte(object, heading) + step);
    run_velocity(object);
    football_player_run_step(object);
}

void state_come_out(uint16_t object)
{
    if (!count_down(boss_timer(object))) return;
    ram_byte(ram::music_change_request) = 1;
    field_byte(object, charge_count) = charge_reload();
    boss_pose(object, 0x83, 6, 0);
}

// The knock-back and the low-health wait lead here as well, so from them too he goes through this
// pose and a stand of 20 frames before he runs again.
void state_first_pose(uint16_t object)
{
    if (!boss_animation_ended(object)) return;
    ram_byte(ram::music_change_request) = 0;
    football_player_choose_strike(object, 20);
}

void state_strike(uint16_t object)
{
    set_attack_on_mark(object, attack_strike);
    // Both counters stop at 1 during a strike, which leaves their last count to the states that
    // act on it; a charge or tackle falling due now starts soon after instead of being lost.
    count_down_to_1(field_byte(object, charge_count));
    count_down_to_1(field_byte(object, tackle_count));
    if (count_down(boss_timer(object)))
        football_player_choose_strike(object, 20);
    else
        football_player_defend(object);
}

void state_pause(uint16_t object)
{
    if (boss_animation_ended(object))
        run_start(object);
    else
        football_player_defend(object);
}

void state_tackle_wind_up(uint16_t object)
{
    if (count_down(boss_timer(object))) {
        boss_pose(object, 0x87, 10, 0);
        // spawn_child_object takes its record from pointer_register, so the address has to be set
        // right before the call.
        pointer_register = tackle_area_spawn;
        spawn_child_object(object);
        vec_request_sound(0x6D00);
    } else if (three_or_more_players()) {
        set_status_bit_2(object);
    }
    football_player_defend(object);
}

void state_tackle(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::active | object_flag::hittable;
    if (boss_animation_ended(object)) {
        football_player_choose_strike(object, 20);
        return;
    }
    // The attack word is written every frame, 0 outside the marked frames, so the tackle strikes
    // only during those.
    set_attack_word(object, boss_marked_frame(object) ? attack_tackle : 0);
    football_player_defend(object);
}

void state_charge_wind_up(uint16_t object)
{
    // The wind-up ends with whichever comes first, the 18 frames given by charge_start or the end
    // of the animation.
    bool ran_out = count_down(boss_timer(object));
    if (!ran_out && !boss_animation_ended(object)) {
        if (three_or_more_players()) set_status_bit_2(object);
    } else {
        boss_pose(object, 0x8A, 12, 0);
        // Assigned rather than or-ed in, which drops all other flags, the invulnerable one
        // included.
        field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    }
    football_player_defend(object);
}

void state_sweep_call(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::active | object_flag::hittable;
    if (boss_animation_ended(object)) {
        football_player_choose_strike(object, 20);
        return;
    }
    if (boss_marked_frame(object)) {
        pointer_register = first_teammate_spawn;
        spawn_child_object(object);
        // The first teammate takes this byte as its number on its first update, and the last row
        // may have left it at 7.
        board_write(board_address::scene_piece_counter, 0);
        vec_request_sound(0x6200);
    }
    football_player_defend(object);
}

void state_low_health_pose(uint16_t object)
{
    if (boss_animation_ended(object)) boss_pose(object, 0x82, 14, 120);
    football_player_defend(object);
}

void state_low_health_wait(uint16_t object)
{
    if (!count_down(boss_timer(object))) {
        football_player_defend(object);
        return;
    }
    field_byte(object, charge_count) = charge_reload();
    boss_pose(object, 0x83, 6, 0);
}

// There is no call to football_player_defend until the animation has ended, so no further hit is
// taken while he staggers.
void state_stagger(uint16_t object)
{
    if (boss_animation_ended(object)) football_player_choose_strike(object, 6);
}

void state_knocked_back(uint16_t object)
{
    if (move_x_and_test_edges(object)) boss_pose(object, 0x83, 6, 0);
}

void state_beaten(uint16_t object)
{
    // The timer is counted only in frames where the move reports him on the floor, so the 120
    // frames do not run while he is in the air.
    if (!move_x_and_test_edges(object) || !count_down(boss_timer(object))) return;
    boss_set_state(object, 18, 120);
    vec_request_sound(0x3F3A);
}

void state_blink_out(uint16_t object)
{
    if (!blink_out_step(object)) return;
    board_read(board_address::scene_byte_1850);
    board_write(board_address::scene_byte_1850, 0);
    vec_request_sound_in_play(0x9600);
    end_boss_fight(0);
}

using State = BossStateRoutine;

// The position in this list is the state number passed to boss_pose and boss_set_state, so
// inserting a row would shift every later state. State 19 shares state_stand and differs only in
// the animation and time set on entering it.
const State state_rows[] = {
    state_start,             // 0
    state_hidden,            // 1
    state_stand,             // 2
    state_run,               // 3
    state_circle,            // 4
    state_come_out,          // 5
    state_first_pose,        // 6
    state_strike,            // 7
    state_pause,             // 8
    state_tackle_wind_up,    // 9
    state_tackle,            // 10
    state_charge_wind_up,    // 11
    state_sweep_call,        // 12
    state_low_health_pose,   // 13
    state_low_health_wait,   // 14
    state_stagger,           // 15
    state_knocked_back,      // 16
    state_beaten,            // 17
    state_blink_out,         // 18
    state_stand,             // 19
    state_strike_wind_up,    // 20
};

// The strike wind-up: at its end the strike pose with a wider box, facing
// the nearest player, and the strike runs at once.
void state_strike_wind_up(uint16_t object)
{
    if (!count_down(boss_timer(object))) {
        football_player_defend(object);
        return;
    }
    // The 40 frames set here also keep the state_strike call below from finishing at once, which
    // would lead back through football_player_choose_strike into this routine.
    boss_pose(object, 0x84, 7, 40);
    // The wider box lasts until football_player_choose_strike loads the standing box again.
    field_byte(object, object::box_width) = 28;
    field_byte(object, object::box_x) = 28;
    set_status_bit_2(object);
    face_nearest_player(object);
    field_byte(object, against_count) = 0;
    state_strike(object);
}

const DispatchTable<State> football_player_states = {"football_player_states", state_rows, 0,
                                                     static_cast<int32_t>(sizeof(state_rows) / sizeof(state_rows[0])),
                                                     dispatch_outside_does_nothing};

}  // namespace

void football_player_update(uint16_t object, uint8_t)
{
    run_boss_state_frame(object, gauge_pieces_by_players, gauge_row, football_player_states);
}

// Sorts the hit test into three results: flag set means nothing to react to, a nonzero value means
// beaten, anything else is a hurt. Callers make this their last step, as it may replace the state
// and launch him into the air.
void football_player_defend(uint16_t object)
{
    RoutineResult hit = hit_by_player_check(object, beaten_limits, 0);
    if (hit.flag) return;
    if (hit.value) {
        vec_request_sound(0);
        vec_request_sound_in_play(0x9800);
        boss_pose(object, 0x8F, 17, 120);
        knock_back(object);
        return;
    }
    ram_byte(ram::palette_request_kind) = 2;
    vec_request_palette_effect(hit.second, 14);
    uint8_t vitality = field_byte(object, object::vitality);
    uint8_t& mark = field_byte(object, knock_back_mark);
    // Measured from the last knock-back, not from the last hit: with the mark at 160, a vitality
    // of 152 only staggers him, while 151 knocks him back and becomes the new mark.
    if (static_cast<uint8_t>(mark - vitality) <= 8) {
        boss_pose(object, 0x8D, 15, 6);
        return;
    }
    mark = vitality;
    boss_pose(object, 0x8E, 16, 6);
    knock_back(object);
    field_byte(object, object::z + 1) = static_cast<uint8_t>(field_byte(object, object::z + 1) + 1);
    // Only the states on the ground come here (those in the air test the
    // floor themselves), and he has just been lifted one pixel above his
    // ground: the arena's edge or a higher cell ahead leave him falling to
    // that ground, a cell as high or lower lies below him, so the floor test
    // never finds him on the floor here.
    if (move_x_and_test_edges(object)) boss_pose(object, 0x83, 6, 0);
}

// Returns him to a stand for the given frames with the normal box and flags, undoing what an
// attack state changed. When strike_check succeeds, its wind-up has already tested for hits, so
// football_player_defend is not called a second time.
void football_player_choose_strike(uint16_t object, uint8_t frames)
{
    boss_pose(object, 0x80, 2, frames);
    load_hit_box(object, standing_box);
    uint8_t& flags = field_byte(object, object::flags);
    flags = static_cast<uint8_t>((flags & ~object_flag::invulnerable) | object_flag::active | object_flag::hittable);
    if (!strike_check(object)) football_player_defend(object);
}

// The shared frame of running and circling, called once the velocity is set. It corrects the
// facing, speed and course first and then looks for a reason to attack; a state chosen here
// replaces one the caller has just set.
void football_player_run_step(uint16_t object)
{
    // Facing: turned after 16 frames of running against it.
    bool moving_left = field_word(object, object::x_speed) & 0x8000;
    bool facing_left = field_byte(object, object::facing) & 0x40;
    uint8_t& against = field_byte(object, against_count);
    // The count starts over whenever movement and facing agree, so brief swings of the heading do
    // not make him flip.
    if (moving_left != facing_left) {
        against = static_cast<uint8_t>(against + 1);
        if (against == 16) {
            field_byte(object, object::facing) = moving_left ? 0x40 : 0;
            against = 0;
        }
    } else {
        against = 0;
    }

    // A new random run speed now and then; faster as he weakens.
    if (((field_byte(object, object::x_fraction) + field_byte(object, object::y_fraction)) & 0x3C) == 0) {
        // At vitality 160 the first part is 47, at 96 it is 79; the table adds a share by rank,
        // one entry for two ranks. With a spread of 47 and a random byte of 128 the speed becomes
        // 16 + 23 = 39.
        uint8_t spread = static_cast<uint8_t>(((255 - field_byte(object, object::vitality)) >> 1) +
                                              table_byte(football_player_speed_ranges_by_rank, ram_byte(ram::rank) / 2));
        field_byte(object, run_speed) = static_cast<uint8_t>(16 + (spread * random_byte() >> 8));
    }

    // The arena: a raised cell ahead or the edges turn him about.
    uint8_t& way = field_byte(object, heading);
    if ((vec_floor_cell_ahead(object).value >> 8) & 0x0F) {
        way = static_cast<uint8_t>(way + 0x80);
        set_field_word(object, object::x_speed, 0);
        set_field_word(object, object::y_speed, 0);
    } else {
        struct Limit {
            uint16_t position;
            uint16_t speed;
            int16_t low;
            int16_t high;
        };
        // Gathers both axes into one turn: in a corner, two half turns of 0x80 would cancel out
        // and send him on into the edge.
        bool outside = false;
        for (Limit limit : {Limit{object::x, object::x_speed, 48, 384}, Limit{object::y, object::y_speed, 88, 368}}) {
            // Works out the next position in 1/256 pixels without moving him. From x 383 with
            // fraction 0xC0, a speed of 0x0140 leads to 385, past 384, so x is set to 384 and he
            // turns about.
            int32_t at = static_cast<int32_t>(field_word(object, limit.position)) << 8 |
                         field_byte(object, static_cast<uint16_t>(limit.position + 2));
            at += static_cast<int16_t>(field_word(object, limit.speed));
            int16_t next = static_cast<int16_t>(static_cast<uint16_t>(at >> 8));
            if (next >= limit.low && next <= limit.high) continue;
            set_field_word(object, limit.position, static_cast<uint16_t>(next < limit.low ? limit.low : limit.high));
            outside = true;
        }
        if (outside) {
            way = static_cast<uint8_t>(way + 0x80);
            set_field_word(object, object::x_speed, 0);
            set_field_word(object, object::y_speed, 0);
        }
    }

    // Once below 96 vitality, the low-health pose when heading right of 32.
    uint8_t& mark = field_byte(object, low_health_mark);
    if (field_byte(object, object::vitality) < low_health && mark != 0) {
        // Cleared before the heading is tested, so the pose has a single chance: a heading of 32
        // or more in this frame uses it up.
        mark = 0;
        if (way < 32) {
            boss_pose(object, 0x8C, 13, 0);
            football_player_defend(object);
            return;
        }
    }

    uint8_t& tackle = field_byte(object, tackle_count);
    if (count_down(tackle)) {
        // More players shorten the wait for the next tackle: one gives 192, four give 174.
        tackle = static_cast<uint8_t>(198 - 6 * ram_byte(ram::players));
        boss_pose(object, 0x86, 9, 24);
    } else if (any_player_in_special_state()) {
        // A lone player gets the longest stand; with more, it is 100 frames about one time in four
        // and 80 otherwise.
        uint8_t frames = ram_byte(ram::players) == 1 ? 254 : (random_byte() & 3) == 0 ? 100 : 80;
        boss_pose(object, 0x90, 19, frames);
    } else if (strike_check(object)) {
        // The wind-up started by strike_check has already tested for hits in this frame.
        return;
    }
    football_player_defend(object);
}

// An unseen stretch of code drives the boss meanwhile; this child only holds the tackle's area
// attack in place for 21 counts and then frees its slot by clearing the flags.
void football_child_5_update(uint16_t object, uint8_t)
{
    // Flags of exactly allocated mark the first update; setup changes them, so it runs once.
    if (field_byte(object, object::flags) == object_flag::allocated) {
        make_hittable(object);
        field_byte(object, object::kind) = own_kind;
        field_byte(object, object::animation) = 0x88;
        load_hit_box(object, tackle_area_box);
        field_byte(object, object::box_z) = 0;
        set_attack_word(object, attack_tackle_area);
        field_byte(object, child_life) = 21;
        return;
    }
    if (count_down(field_byte(object, child_life))) field_byte(object, object::flags) = 0;
}

// One teammate of the row. It takes its number, look and place on the first update, later spawns
// its successor, and frees itself when its life runs out, so several are present at a time.
void football_child_6_update(uint16_t object, uint8_t)
{
    uint8_t n = board_read(board_address::scene_piece_counter);
    if (field_byte(object, object::flags) == object_flag::allocated) {
        // Only every third of the first seven numbers carries an attack box; the others are merely
        // shown.
        if (n == 0 || n == 3 || n == 6) {
            load_hit_box(object, teammate_box);
            field_byte(object, object::box_z) = 1;
            set_attack_word(object, attack_teammate);
            field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
        } else {
            field_byte(object, object::flags) = object_flag::active;
        }
        field_byte(object, object::kind) = own_kind;
        // Two bytes per entry: number 3 reads at 0x7DD6 + 6 = 0x7DDC, the animation and then the
        // signed x step, which is mirrored when facing left.
        const uint8_t* record = data_record_at(static_cast<uint16_t>(teammate_records + 2 * n), 2);
        field_byte(object, object::animation) = record_byte(record, 2, 0);
        int8_t step = static_cast<int8_t>(record_byte(record, 2, 1));
        if (field_byte(object, object::facing) & 0x40) step = static_cast<int8_t>(-step);
        set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) + step));
        field_byte(object, child_life) = 19;
        return;
    }
    uint8_t& spawn_timer = field_byte(object, teammate_timer);
    if (spawn_timer <= 4) {
        spawn_timer = static_cast<uint8_t>(spawn_timer + 1);
        // The newest teammate has not yet spawned another, so the board byte still holds its own
        // number. It is raised before the spawn for the successor to read, and number 7 ends the
        // row. The timer then stays at 5, so each spawns once at most.
        if (spawn_timer == 5 && n < last_teammate) {
            board_write(board_address::scene_piece_counter, static_cast<uint8_t>(n + 1));
            pointer_register = next_teammate_spawn;
            spawn_child_object(object);
        }
    }
    if (count_down(field_byte(object, child_life))) field_byte(object, object::flags) = 0;
}
