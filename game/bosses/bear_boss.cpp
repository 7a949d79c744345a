/*
 * Runs the bear boss frame by frame and the loose objects of its stage. A state byte picks a
 * routine from a table; the routine moves the bear, checks for hits and loads the next pose, state
 * and timer in one call. The fighting states funnel through a chain of shared steps, stand, step,
 * charge check and hit check, in which a later link may replace the state an earlier one chose.
 * The entrance drives the scenery pieces through a single board counter: 0 leaves them still, 1
 * makes them tremble and 2 sends them flying.
 */
#include "game/bosses/bear_boss.h"

#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_routines.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/boss_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace bear;

namespace {

// ROM data of bank 0x1E.
constexpr uint16_t piece_spawn_first = 0x7E1C;
// Spare source records: spawn_bear_pieces turns to the second and third only while pieces are
// still lacking.
constexpr uint16_t piece_spawn_second = 0x7E24;
constexpr uint16_t piece_spawn_third = 0x7E14;
constexpr uint16_t piece_offsets = 0x7E2C;     // 11 x {dx, dy, dz}
constexpr uint16_t standing_box = 0x7E50;
constexpr uint16_t drop_spawn = 0x7E54;
constexpr uint16_t weak_drop_spawn = 0x7E5C;
constexpr uint16_t beaten_limits = 0x7E67;
constexpr uint16_t gauge_pieces_by_players = 0x7E6B;
constexpr uint16_t walk_speeds = 0x7E70;
constexpr uint16_t charge_box = 0x7E90;
constexpr uint16_t growth_spawn = 0x7E94;
constexpr uint16_t piece_flights = 0x7E9C;     // 11 x {x speed word, y speed, z speed}

constexpr uint8_t gauge_row = 3;
constexpr uint8_t own_kind = 0xA2;
constexpr uint8_t start_vitality = 0xE0;
constexpr uint8_t most_pieces = 11;
// Compared with >=, so a loss of exactly 13 since the last knock-down is enough; the quick swipe
// below uses > and needs 17.
constexpr uint8_t knock_down_loss = 13;
constexpr uint8_t quick_swipe_loss = 16;
constexpr uint8_t long_get_up_every = 4;
constexpr uint16_t hurt_palette = 0x27;
constexpr uint16_t attack_swipe = 0x080A;

void shake(uint8_t kind)
{
    ram_byte(ram::scroll_mode) = 1;
    ram_byte(ram::screen_shake_kind) = kind;
}

void spawn(uint16_t object, uint16_t record)
{
    vec_spawn_object(object, record);
}

void hurt_palette_request(uint16_t attacker)
{
    ram_byte(ram::palette_request_kind) = 2;
    vec_request_palette_effect(attacker, hurt_palette);
}

void beaten_sounds()
{
    vec_request_sound(0x0000);
    vec_request_sound_in_play(0x9800);
}

// The knock-back of a bounce, its x speed in pointer_register.
void bounce(uint16_t object, uint16_t z_speed, uint16_t x_speed)
{
    pointer_register = x_speed;
    bounce_between_sides(object, z_speed);
}

// Opens the floor map under the bear: the row of the cell it stands on and
// the three after it, round the ring of rows.
void clear_floor_rows(uint16_t object)
{
    uint8_t& shadow = ram_byte(ram::video_control_shadow);
    shadow |= 0x02;
    board_write(board_address::control_port, shadow);
    uint16_t cell = locate_floor_cell(object).second;
    // A row is 64 bytes, hence the shift by 6. The mask by 31 wraps the ring: from row 30 the loop
    // clears rows 30, 31, 0 and 1.
    uint16_t row = static_cast<uint16_t>((cell - ram::floor_map) >> 6);
    for (uint16_t k = 0; k < 4; ++k) {
        uint16_t start = static_cast<uint16_t>(ram::floor_map + ((row + k) & 31) * 64);
        for (uint16_t i = 0; i < 64; ++i) board_write(static_cast<uint16_t>(start + i), 0);
    }
    // Clears bit 0 as well as bit 1, whatever bit 0 held on entry.
    shadow &= static_cast<uint8_t>(~0x03);
    board_write(board_address::control_port, shadow);
}

// ---- States -----------------------------------------------------------------

void state_wait_camera(uint16_t object)
{
    // Holds the entrance until the camera segment kind reads 0. Only then are the two 0xFF marks
    // from bear_init taken off.
    if (ram_byte(ram::camera_segment_kind) != 0) return;
    vec_request_sound(0xFD00);
    field_byte(object, object::class_) = 0;
    field_byte(object, uncounted) = 0;
    boss_pose(object, 0x8A, 2, 0x3C);
}

void state_wait(uint16_t object)
{
    if (!count_down(boss_timer(object))) return;
    // From this write on, falling_object makes the waiting pieces tremble. The 0xFA loaded below
    // is the 250-frame clock that bear_break_through runs its cues from.
    board_write(board_address::scene_piece_counter, 1);
    boss_pose(object, 0x8A, 3, 0xFA);
}

// Withdraws the music request that bear_break_through raised at its 0xDC cue, then starts the roar
// once the timer has run out.
void state_step_out(uint16_t object)
{
    ram_byte(ram::music_change_request) = 0;
    if (boss_timer(object) == 0x26) vec_request_sound(0x3F37);
    if (!count_down(boss_timer(object))) return;
    load_hit_box(object, standing_box);
    vec_request_sound(0x7400);
    boss_pose(object, 0x89, 5, 60);
}

void state_roar(uint16_t object)
{
    if (count_down(boss_timer(object)))
        bear_stand(object, 6, 16);
    else
        bear_step(object);
}

void state_stand(uint16_t object)
{
    if (!count_down(boss_timer(object))) {
        bear_step(object);
        return;
    }
    bear_pick_target(object);
    boss_pose(object, 0x80, 7, 0);
}

// Until the pose ends only the hit check runs. On its last frame the charge is set up first, so
// the bear already moves at charge speed in that same frame. Facing bit 0x40 means left and
// negates the speed.
void state_wind_up(uint16_t object)
{
    if (fighter_animation_ended(object)) {
        field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
        boss_pose(object, 0x8C, 0x0A, 0);
        uint16_t speed = table_word(bear_charge_speeds_by_rank, ram_byte(ram::rank) / 4);
        if (field_byte(object, object::facing) & 0x40) speed = static_cast<uint16_t>(-speed);
        set_field_word(object, object::x_speed, speed);
        load_hit_box(object, charge_box);
    }
    bear_charge_hit_check(object);
}

// The charge has no timer: it lasts until the x speed reads 0. Damage and hit kind are written
// anew each frame and zeroed at the end, so the closing pose does no harm.
void state_charge(uint16_t object)
{
    field_byte(object, object::damage) = 8;
    field_byte(object, object::hit_kind) = 9;
    // A result of 1 means the bear is beaten and state 0x0C is already loaded, so nothing more may
    // be done in this frame.
    if (bear_charge_hit_check(object)) return;
    if (field_word(object, object::x_speed) != 0) return;
    field_byte(object, object::damage) = 0;
    field_byte(object, object::hit_kind) = 0;
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    boss_pose(object, 0x88, 0x10, 0);
}

// The hurt bear and the bear getting up.
void state_recover(uint16_t object)
{
    move_x_and_test_edges(object);
    if (fighter_animation_ended(object)) bear_stand(object, 6, 1);
}

void state_beaten_picture(uint16_t object)
{
    if (count_down(boss_timer(object))) boss_set_state(object, 0x13, 0x5A);
}

void state_long_get_up(uint16_t object)
{
    if (fighter_animation_ended(object)) boss_pose(object, 0x88, 0x12, 0);
}

void state_end_charge(uint16_t object)
{
    // Stays set through the closing pose, because bear_step only adds flags; bear_stand is what
    // removes it.
    field_byte(object, object::flags) |= object_flag::invulnerable;
    if (fighter_animation_ended(object))
        bear_stand(object, 6, 3);
    else
        bear_step(object);
}

// Loads state 8 and runs its routine at once, so the strike begins in the same frame. The
// invulnerable flag is held until bear_strike finishes and goes through bear_stand.
void start_strike(uint16_t object)
{
    boss_pose(object, 0x81, 8, 0);
    field_byte(object, object::flags) |= object_flag::invulnerable;
    bear_strike(object);
}

void state_swipe_delay(uint16_t object)
{
    if (count_down(boss_timer(object)))
        start_strike(object);
    else
        bear_step(object);
}

// Does nothing further until blink_out_step reports the end; then it moves the stage on by raising
// the step phase and marking the boss beaten.
void state_blink_out(uint16_t object)
{
    if (!blink_out_step(object)) return;
    vec_request_sound_in_play(0x9600);
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::boss_beaten) = 1;
    set_ram_word(ram::step_sub_phase, 0x0100);
}

using State = BossStateRoutine;

// The position in this table is the state number that the boss_pose and bear_stand calls pass as
// literals, so inserting or moving a row changes what those calls mean.
const State state_rows[] = {
    bear_init,              // 0x00
    state_wait_camera,      // 0x01
    state_wait,             // 0x02
    bear_break_through,     // 0x03
    state_step_out,         // 0x04
    state_roar,             // 0x05
    state_stand,            // 0x06
    bear_attack,            // 0x07
    bear_strike,            // 0x08
    state_wind_up,          // 0x09
    state_charge,           // 0x0A
    state_recover,          // 0x0B
    bear_bounce,            // 0x0C
    bear_grow,              // 0x0D
    state_beaten_picture,   // 0x0E
    state_long_get_up,      // 0x0F
    state_end_charge,       // 0x10
    state_swipe_delay,      // 0x11
    state_recover,          // 0x12
    state_blink_out,        // 0x13
};

// The row count is taken from the array, so a new state at the end is covered without a further
// edit; a number beyond it runs no routine.
const DispatchTable<State> bear_states = {"bear_states", state_rows, 0,
                                          static_cast<int32_t>(sizeof(state_rows) / sizeof(state_rows[0])),
                                          dispatch_outside_does_nothing};

}  // namespace

void bear_update(uint16_t object, uint8_t)
{
    run_boss_state_frame(object, gauge_pieces_by_players, gauge_row, bear_states);
}

// ---- The start --------------------------------------------------------------

void bear_init(uint16_t object)
{
    field_byte(object, object::kind) = own_kind;
    field_byte(object, object::vitality) = start_vitality;
    field_byte(object, knock_down_mark) = start_vitality;
    field_byte(object, swipe_mark) = start_vitality;
    set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) + 64));
    field_byte(object, object::class_) = 0xFF;
    field_byte(object, uncounted) = 0xFF;
    field_byte(object, object::facing) = 0x40;
    field_byte(object, object::knock_side) = 0x40;
    spawn_bear_pieces(object);
    board_write(board_address::scene_piece_counter, 0);
    field_byte(object, bear::state) = 1;
}

// Makes up to 24 tries (8, 10 and 6) for at most 11 pieces. If the first eight succeed, pieces 0
// to 7 come from the first record and 8 to 10 from the second. When too many tries fail, fewer
// pieces appear.
void spawn_bear_pieces(uint16_t object)
{
    struct Tries {
        uint16_t record;
        uint8_t count;
    };
    static const Tries tries[] = {{piece_spawn_first, 8}, {piece_spawn_second, 10}, {piece_spawn_third, 6}};
    uint8_t index = 0;
    uint16_t offsets = piece_offsets;
    for (const Tries& from : tries) {
        for (uint8_t n = 0; n < from.count; ++n) {
            if (index == most_pieces) return;
            RoutineResult made = vec_spawn_object(object, from.record);
            // A failed try uses up neither an index nor an offset record, so the pieces that do
            // exist are numbered without gaps.
            if (!made.flag) continue;
            uint16_t piece = made.second;
            const uint8_t* delta = data_record_at(offsets, 3);
            const uint16_t positions[] = {object::x, object::y, object::z};
            const uint16_t starts[] = {start_x, start_y, start_z};
            for (uint16_t i = 0; i < 3; ++i) {
                // The offsets are signed bytes: 0xF0 moves a piece by -16. The result is also kept
                // as the start position, which falling_object needs to tremble around a fixed
                // height.
                uint16_t at = static_cast<uint16_t>(field_word(piece, positions[i]) +
                                                    static_cast<int8_t>(record_byte(delta, 3, i)));
                set_field_word(piece, positions[i], at);
                set_field_word(piece, starts[i], at);
            }
            field_byte(piece, object::class_) = 0xFF;
            field_byte(piece, uncounted) = 0xFF;
            field_byte(piece, piece_index) = index;
            index = static_cast<uint8_t>(index + 1);
            offsets = static_cast<uint16_t>(offsets + 3);
        }
    }
}

// A timeline on a timer loaded with 250 and lowered before it is read, so the first value seen is
// 249. Cues fire on exact values: the music at 220, the break at 75, the step out at 0.
void bear_break_through(uint16_t object)
{
    uint8_t& timer = boss_timer(object);
    timer = static_cast<uint8_t>(timer - 1);
    uint8_t t = timer;
    if (t == 0) {
        boss_pose(object, 0x80, 4, 0x28);
        // Speeds carry eight fraction bits, so 0xFF00 is -1 pixel a frame on both axes.
        set_field_word(object, object::x_speed, 0xFF00);
        set_field_word(object, object::y_speed, 0xFF00);
    } else if (t == 0xDC) {
        ram_byte(ram::music_change_request) = 1;
    } else if (t >= 76 && t <= 127) {
        // Bit 0x10 switches the trembling in blocks of 16 frames: off for 127 to 112, on for 111
        // to 96, off for 95 to 80, and on for the last four, 79 to 76.
        board_write(board_address::scene_piece_counter, (t & 0x10) ? 0 : 1);
    } else if (t == 75) {
        clear_floor_rows(object);
        field_byte(object, object::flags) = object_flag::active;
        set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) + 16));
        vec_request_sound(0x7000);
        // The value 2 releases the pieces; each takes it over as its own fall state and from then
        // on ignores this counter.
        board_write(board_address::scene_piece_counter, 2);
    }
}

// ---- The chase --------------------------------------------------------------

void bear_attack(uint16_t object)
{
    if (field_byte(object, object::animation_flags) & 0x02) {
        shake(2);
        vec_request_sound(0x7500);
        uint8_t r = random_byte();
        // The chance grows with rank. At rank 16 the factor is 128 and random values from 96 up
        // pass; at rank 6 even 48 x 255 = 12240 falls short of 0x3000, which is 12288.
        if (static_cast<uint8_t>(ram_byte(ram::rank) * 8) * r >= 0x3000) {
            bool weak = field_byte(object, object::vitality) < 32 && (r & 3) == 0;
            spawn(object, weak ? weak_drop_spawn : drop_spawn);
        }
    }
    // find_player_in_range takes its limits from these two words, so they must be set before the
    // call: 48 across and 8 in depth.
    set_ram_word(ram::player_range_x, 0x0030);
    set_ram_word(ram::player_range_y, 0x0008);
    if (!find_player_in_range(object).flag) {
        uint16_t target = field_word(object, chase_target);
        uint16_t direction;
        // On seven frames of eight only the direction is renewed. The eighth also settles the
        // facing, so the bear can't flicker from side to side every frame.
        if (ram_byte(ram::frame_counter_low) & 0x07) {
            direction = vec_direction_to_object(object, target);
        } else {
            uint8_t& facing = field_byte(object, object::facing);
            bool right = static_cast<int16_t>(link_word(target, object::x)) >
                         static_cast<int16_t>(field_word(object, object::x));
            // The facing bit 0x40 means left, so equality here means the bear looks the wrong way
            // and is about to turn. With the bear at 100, the target at 150 and the bit set, the
            // bit is cleared and the animation flag is raised.
            if (right == static_cast<bool>(facing & 0x40)) field_byte(object, object::animation_flags) |= 0x80;
            facing = static_cast<uint8_t>(right ? facing & ~0x40 : facing | 0x40);
            // Aims beside the target rather than at it; 0xDA is -38 as a signed byte, the mirror
            // of 0x26.
            direction = vec_direction_to_object_offset(object, target, right ? 0x26 : 0xDA);
        }
        set_velocity_by_rank(object, walk_speeds, direction);
        bear_step(object);
        return;
    }
    vec_request_sound(0x6A00);
    // Changes the box for the swipe only; bear_stand loads the standing box again afterwards.
    field_byte(object, object::box_width) = 0x28;
    field_byte(object, object::box_x) = 0xFA;
    face_nearest_player(object);
    // With more than one player and one of them in the air, the swipe delay is skipped altogether.
    if (ram_byte(ram::players) > 1 && find_airborne_player().flag) {
        start_strike(object);
        return;
    }
    uint8_t vitality = field_byte(object, object::vitality);
    uint8_t& mark = field_byte(object, swipe_mark);
    uint8_t frames;
    // A bear that lost more than 16 since the mark answers after one frame. From mark 224 and
    // vitality 207 the loss is 17, so the mark drops to 207 and the count starts over. Otherwise
    // the delay depends on the number of players.
    if (static_cast<uint8_t>(mark - vitality) > quick_swipe_loss) {
        mark = vitality;
        frames = 1;
    } else {
        frames = table_byte(bear_attack_delays_by_players, ram_byte(ram::players) - 1);
    }
    boss_pose(object, 0x8A, 0x11, frames);
    bear_step(object);
}

// One random byte decides both things: bit 3 set keeps the nearest player, bit 3 clear tries the
// player named by the low two bits. 0x0D keeps the nearest, 0x05 tries player 1. A record with
// flags 0 is not in use, so the nearest stays.
void bear_pick_target(uint16_t object)
{
    uint8_t r = random_byte();
    uint16_t target = find_nearest_player(object).value;
    if (!(r & 0x08)) {
        uint16_t player = player_object(r & 3);
        if (field_byte(player, object::flags) != 0) target = player;
    }
    set_field_word(object, chase_target, target);
}

void bear_strike(uint16_t object)
{
    if (set_attack_on_mark(object, attack_swipe))
        bear_stand(object, 6, 16);
    else
        bear_hit_check(object);
}

// ---- Shared steps -----------------------------------------------------------

void bear_stand(uint16_t object, uint8_t state, uint8_t frames)
{
    load_hit_box(object, standing_box);
    boss_pose(object, 0x89, state, frames);
    set_field_word(object, chase_target, vec_target_nearest_player(object));
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::invulnerable);
    // The mark keeps two calls in a row from both roaring. It lasts until the next bear_step
    // clears it, which is why this branch goes to the charge check directly.
    if (field_byte(object, roar_mark) != 0) {
        bear_charge_check(object);
    } else if (any_player_in_special_state()) {
        field_byte(object, roar_mark) = 1;
        vec_request_sound(0x7400);
        boss_pose(object, 0x8A, 5, 60);
        bear_hit_check(object);
    } else {
        bear_step(object);
    }
}

// This path calls move_x_and_test_edges twice, here and again in bear_hit_check, while a direct
// call of bear_hit_check does so once. Swapping one entry for the other therefore alters the
// movement too.
void bear_step(uint16_t object)
{
    move_x_and_test_edges(object);
    field_byte(object, roar_mark) = 0;
    bear_charge_check(object);
}

void bear_charge_check(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::active | object_flag::hittable;
    uint8_t& counter = field_byte(object, charge_counter);
    uint8_t players = ram_byte(ram::players);
    // More players bring the charge sooner: the limit is 134 for one player and 86 for four.
    if (counter >= static_cast<uint8_t>(150 - 16 * players)) {
        // Reset even when the charge is then held back for a lone player in a special state, so
        // the next chance comes only after a full new count.
        counter = 0;
        if (!(players == 1 && any_player_in_special_state())) {
            vec_request_sound(0x7400);
            int16_t x = static_cast<int16_t>(field_word(object, object::x));
            uint8_t& facing = field_byte(object, object::facing);
            // Near either side the bear turns toward the middle, and state_wind_up takes the
            // direction of the charge from this facing. From 88 to 354 the facing is kept.
            if (x < 88)
                facing = 0x00;
            else if (x > 354)
                facing = 0x40;
            boss_pose(object, 0x8B, 9, 0);
        }
    }
    // Runs even after the wind-up was loaded, so a hit in this frame puts the hurt state in place
    // of the charge.
    bear_hit_check(object);
}

void bear_hit_check(uint16_t object)
{
    move_x_and_test_edges(object);
    uint8_t& counter = field_byte(object, charge_counter);
    // Stops at 0xFF; wrapping to 0 would throw away a charge that is already due.
    if (counter != 0xFF) counter = static_cast<uint8_t>(counter + 1);
    RoutineResult hit = hit_by_player_check(object, beaten_limits, 0);
    // The flag set means there is no hit to deal with; otherwise the second result is the
    // attacker's record.
    if (hit.flag) return;
    uint16_t attacker = hit.second;
    // Equal facings mean the blow came from behind, which selects pose 0x83. Both poses lead to
    // state 0x0B, unless the knock-down below replaces it.
    bool same_way = link_byte(attacker, object::facing) == field_byte(object, object::facing);
    boss_pose(object, same_way ? 0x83 : 0x82, 0x0B, 0);
    hurt_palette_request(attacker);
    uint8_t vitality = field_byte(object, object::vitality);
    if (vitality == 0) {
        beaten_sounds();
        // Compares with the vitality at the last knock-down, so small hits add up: from 224 the
        // bear falls on reaching 211.
        bear_knock_down(object);
    } else if (static_cast<uint8_t>(field_byte(object, knock_down_mark) - vitality) >= knock_down_loss) {
        bear_knock_down(object);
    }
}

// Unlike bear_hit_check, a hit here gives neither a hurt pose nor a knock-down unless it beats the
// bear, so the charge goes on. The knock-down mark is left alone, and the loss still counts at the
// next ordinary hit.
uint8_t bear_charge_hit_check(uint16_t object)
{
    RoutineResult hit = hit_by_player_check(object, beaten_limits, 0);
    if (!hit.flag) {
        if (hit.value) {
            beaten_sounds();
            bear_knock_down(object);
            return 1;
        }
        hurt_palette_request(hit.second);
        field_byte(object, object::flags) = 0xC4;
    }
    move_x_and_test_edges(object);
    return 0;
}

// Moves the mark to the present vitality so that the next 13 points count from here. The timer
// value 2 is used up by landings in bear_bounce, not by frames.
void bear_knock_down(uint16_t object)
{
    field_byte(object, knock_down_mark) = field_byte(object, object::vitality);
    boss_pose(object, 0x85, 0x0C, 2);
    shake(1);
    bounce(object, 0x0500, 0x0380);
}

void bear_bounce(uint16_t object)
{
    // Nothing below runs until the move reports true, so each pass is one landing. The timer goes
    // from 2 to 1 and then to 0, after which bear_get_up is called until it changes the state.
    if (!move_x_and_test_edges(object)) return;
    uint8_t& timer = boss_timer(object);
    if (timer == 0) {
        bear_get_up(object);
        return;
    }
    timer = static_cast<uint8_t>(timer - 1);
    shake(1);
    uint8_t rank = ram_byte(ram::rank);
    if (timer == 0) {
        if (rank > 8) spawn(object, drop_spawn);
        if (rank > 15) spawn(object, drop_spawn);
        return;
    }
    // First landing; the limits for the last one are lower. At rank 16 this gives one drop here
    // and two when the timer reaches 0.
    if (rank > 12) spawn(object, drop_spawn);
    if (rank > 20) spawn(object, drop_spawn);
    if (random_byte() & 0x80)
        bounce(object, 0x0400, 0x0280);
    else
        bear_get_up(object);
}

// With vitality 0 this starts the closing sequence: flags without hittable, no damage, and both
// zooms at 0x40 as the base from which bear_grow counts up.
void bear_get_up(uint16_t object)
{
    if (field_byte(object, object::vitality) == 0) {
        boss_pose(object, 0x86, 0x0D, 0xC8);
        field_byte(object, object::flags) = object_flag::active;
        field_byte(object, object::zoom_x) = 0x40;
        field_byte(object, object::zoom_y) = 0x40;
        field_byte(object, object::damage) = 0;
        field_byte(object, object::hit_kind) = 0;
        return;
    }
    uint8_t& count = field_byte(object, knock_down_count);
    // Rises on every call, including those that still wait for the animation to end. The fourth
    // takes the long get-up without waiting.
    count = static_cast<uint8_t>(count + 1);
    if (count == long_get_up_every) {
        count = 0;
        boss_pose(object, 0x84, 0x0F, 0);
    } else if (fighter_animation_ended(object)) {
        boss_pose(object, 0x88, 0x12, 0);
    }
}

// The timer starts at 200 and the growth fills its last 40 frames. The frame at 17 spawns instead
// of growing, so the zoom rises 39 times, from 64 to 103.
void bear_grow(uint16_t object)
{
    uint8_t& timer = boss_timer(object);
    timer = static_cast<uint8_t>(timer - 1);
    if (timer == 0) {
        boss_pose(object, 0xBB, 0x0E, 0x78);
        field_byte(object, object::kind) = 0x81;
        state_beaten_picture(object);
        return;
    }
    if (timer == 17) {
        spawn(object, growth_spawn);
    } else if (timer <= 40) {
        field_byte(object, object::flags) = object_flag::active | object_flag::zoomed;
        uint8_t& zoom_x = field_byte(object, object::zoom_x);
        zoom_x = static_cast<uint8_t>(zoom_x + 1);
        field_byte(object, object::zoom_y) = zoom_x;
    }
}

// ---- The stage's objects ----------------------------------------------------

void falling_object(uint16_t object, uint8_t)
{
    uint8_t& flags = field_byte(object, object::flags);
    if (flags == object_flag::allocated) {
        flags = object_flag::active;
        field_byte(object, object::kind) = 0x10;
        field_byte(object, object::animation) = 0x91;
        return;
    }
    uint8_t& fall = field_byte(object, fall_state);
    if (fall == 0) {
        uint8_t counter = board_read(board_address::scene_piece_counter);
        uint8_t index = field_byte(object, piece_index);
        if (counter == 1) {
            // Bit 2 of index plus frame flips every four frames, and the index shifts the phase:
            // on frame 4 piece 0 is up and piece 4 is down. Adding to the start height keeps the
            // piece from drifting.
            bool up = (static_cast<uint8_t>(index + ram_byte(ram::frame_counter_low)) & 0x04) != 0;
            set_field_word(object, object::z, static_cast<uint16_t>(field_word(object, start_z) + (up ? 2 : 0)));
            field_byte(object, object::animation_flags) = 0x80;
        } else if (counter >= 2) {
            fall = counter;
            const uint8_t* flight = data_record_at(static_cast<uint16_t>(piece_flights + 4 * index), 4);
            set_field_word(object, object::x_speed, static_cast<uint16_t>(record_byte(flight, 4, 0) << 8 | record_byte(flight, 4, 1)));
            // Words hold their high byte first, so this single byte sets the whole pixels of the
            // speed and leaves the fraction as it was.
            field_byte(object, object::y_speed) = record_byte(flight, 4, 2);
            field_byte(object, object::z_speed) = record_byte(flight, 4, 3);
            flags = object_flag::active | object_flag::airborne;
        }
        return;
    }
    uint16_t z_speed = field_word(object, object::z_speed);
    if (field_byte(object, object::z) & 0x80) {
        set_field_word(object, object::z, 0);
        // Rebounds at half speed: -1024 becomes 512, and the pull of 96 below makes it 416.
        z_speed = static_cast<uint16_t>(static_cast<int16_t>(-static_cast<int16_t>(z_speed)) >> 1);
    }
    set_field_word(object, object::z_speed, static_cast<uint16_t>(z_speed - 96));
    if (static_cast<int16_t>(field_word(object, object::y)) <= 118) flags = 0;
}

void list_1_35_update(uint16_t object, uint8_t)
{
    uint8_t& flags = field_byte(object, object::flags);
    if (flags == object_flag::allocated) {
        flags = 0xC8;
        field_byte(object, object::shadow) = 0x40;
        field_byte(object, object::kind) = 0xAF;
        field_byte(object, object::animation) = 0x83;
        field_byte(object, object::box_width) = 0x10;
        field_byte(object, object::box_depth) = 0x04;
        field_byte(object, object::box_height) = 0x10;
        field_byte(object, object::box_z) = 0x10;
        // The product is cut to a byte, which gives multiples of 8 from 0 to 248 and so an x from
        // 96 to 344. A random 37 gives 296, cut to 40, and an x of 136.
        set_field_word(object, object::x, static_cast<uint16_t>(static_cast<uint8_t>(random_byte() * 8) + 96));
        set_field_word(object, object::y, static_cast<uint16_t>(ram_word(ram::camera_y) + 240));
        set_field_word(object, object::z, 128);
        return;
    }
    if (field_byte(object, fall_state) != 0) {
        if (fighter_animation_ended(object)) flags = 0;
        return;
    }
    uint16_t z_speed = field_word(object, object::z_speed);
    if (field_byte(object, object::z) & 0x80) {
        // 0xFEF0 is -272, so only a landing faster than that makes the sound and sets the y speed
        // to -1.5 pixels a frame.
        if (static_cast<int16_t>(z_speed) < static_cast<int16_t>(0xFEF0)) {
            vec_request_sound(0x6500);
            set_field_word(object, object::y_speed, 0xFE80);
        }
        set_field_word(object, object::z, 0);
        // Tested on landing only, so the rock settles on the ground and not in mid-air. The raised
        // fall state then leaves it nothing but its closing animation.
        if (static_cast<int16_t>(field_word(object, object::y)) <= static_cast<int16_t>(ram_word(ram::camera_y) + 152)) {
            set_field_word(object, object::z_speed, 0);
            set_field_word(object, object::y_speed, 0);
            field_byte(object, object::kind) = 5;
            field_byte(object, object::animation) = 0x80;
            field_byte(object, fall_state) += 1;
            return;
        }
        // Keeps three quarters of the speed: -512 comes back as 384.
        z_speed = static_cast<uint16_t>((-static_cast<int32_t>(static_cast<int16_t>(z_speed)) * 3) >> 2);
    }
    set_field_word(object, object::z_speed, static_cast<uint16_t>(z_speed - 96));

    uint8_t parent_vitality = link_byte(field_word(object, object::parent), object::vitality);
    // While the parent has more than 72 vitality, odd frames strike enemies for 1 and even frames
    // carry damage 4. From 72 down to 1 each frame carries 4, and at 0 the rock is harmless.
    bool strikes_enemies = (ram_byte(ram::frame_counter_low) & 1) && parent_vitality > 72;
    if (strikes_enemies) {
        flags = 0x88;
        field_byte(object, object::damage) = 1;
        field_byte(object, object::hit_kind) = 0x11;
        hit_enemies_with_object(object);
        return;
    }
    bool hurts = parent_vitality != 0;
    flags = hurts ? 0xC8 : 0x88;
    field_byte(object, object::damage) = hurts ? 4 : 0;
    field_byte(object, object::hit_kind) = hurts ? 1 : 0;
}

// Sets itself up on its first call, then clears its flags once the animation has ended.
void list_1_36_update(uint16_t object, uint8_t)
{
    uint8_t& flags = field_byte(object, object::flags);
    if (flags == object_flag::allocated) {
        flags = object_flag::active;
        field_byte(object, object::kind) = 0x90;
        field_byte(object, object::animation) = 0x91;
        vec_request_sound(0x6C00);
        return;
    }
    if (fighter_animation_ended(object)) flags = 0;
}
