/*
 * Step routines that play the cutscenes and closing scenes of stages 7 and 8, one call at a time.
 * A routine either returns early and is run again, or finishes its work and calls
 * next_cutscene_step; the last one of a scene clears the objects and step_busy instead. The stage
 * 7 actor chain runs as a parallel list with its own step byte, so it advances independently of
 * the main list. Routines share the child records, object list 1, the cutscene timer and the
 * late_cutscene work bytes, so a step relies on the records and values left by the ones before it.
 */
#include "game/stages/stage_7_8_cutscene_steps.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stages/cutscene_actors.h"
#include "game/stages/cutscene_steps.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"

namespace {

constexpr uint16_t sub_step_byte = board_address::scene_sub_step;
constexpr uint8_t player_count = 4;
constexpr uint8_t formation_count = 5;     // the lead and the four after it
constexpr uint8_t list_1_lift_count = 4;   // the stage 8 cutscene's records from 0x5400

constexpr uint16_t child(uint8_t n)
{
    return static_cast<uint16_t>(object_slots::child_objects + object::size * n);
}

// The record size is 0x60, so list_1(4) is 0x5400 and list_1(7) is 0x5400 + 3 * 0x60 = 0x5520.
constexpr uint16_t list_1(uint8_t n)
{
    return static_cast<uint16_t>(object_slots::object_list_1 + object::size * n);
}

// The records these scenes name by address.
constexpr uint16_t lead_child = child(0);
constexpr uint16_t second_child = child(1);
constexpr uint16_t third_child = child(2);
constexpr uint16_t stage_8_lead = list_1(4);      // 0x5400
constexpr uint16_t line_up_last = list_1(7);      // 0x5520
constexpr uint16_t stage_8_fifth = list_1(8);     // 0x5580

void end_cutscene()
{
    ram_byte(ram::step_busy) = 0;
}

// Advances the parallel list's byte only; the main list's step is left alone.
void next_sub_step()
{
    advance_cutscene_step(sub_step_byte);
}

// Coordinates are stored as unsigned words but may be negative. Without this, an x of 0xFFF0 (-16)
// would compare as 65520 and pass any test for the right edge.
int16_t signed_word(uint16_t value)
{
    return static_cast<int16_t>(value);
}

uint16_t camera_x()
{
    return ram_word(ram::camera_x);
}

bool every_32nd_frame()
{
    return (ram_byte(ram::frame_counter_low) & 0x1F) == 0;
}

// Layer B's x record: the previous frame's word, the offset word, the word.
void set_layer_b_x_record(uint16_t x)
{
    set_ram_word(ram::layer_b_scroll_x_before, x);
    set_ram_word(ram::layer_b_column_offset, 0);
    set_ram_word(ram::layer_b_scroll_x, x);
}

// Adds to the flags with OR, so the bits that placing the actor has set are kept.
void set_flags_bits(uint16_t actor, uint8_t bits)
{
    set_actor_byte(actor, object::flags, static_cast<uint8_t>(actor_byte(actor, object::flags) | bits));
}

}  // namespace

// Stage 7 cutscene, main list.
void place_stage_7_cutscene_actors(uint16_t object)
{
    clear_child_objects();
    for (uint8_t placement = 20; placement <= 23; ++placement) {
        uint16_t actor = place_cutscene_actor(object, placement);
        // The placement's x is relative to 2255 in the stage, and taking off the camera x turns it
        // into a screen position: with the camera at 2000 an actor lands 255 right of its table x.
        set_actor_word(actor, object::x, static_cast<uint16_t>(actor_word(actor, object::x) + 2255 - camera_x()));
        set_actor_word(actor, object::z, static_cast<uint16_t>(actor_word(actor, object::z) + ram_word(ram::camera_y)));
        set_actor_word(actor, object::y, 216);
    }
    next_cutscene_step();
}

void wait_for_stage_7_camera(uint16_t)
{
    if (signed_word(camera_x()) < 2480) return;
    vec_request_sound(0x7A00);
    next_cutscene_step();
}

void wait_for_scene_over(uint16_t)
{
    if (ram_byte(ram::scene_over) == 0) return;
    set_cutscene_timer(0xFFFF);
    next_cutscene_step();
}

// Scrolls layer B with ever growing speed and gives the four child actors the same speed, so they
// travel with the layer. The scene ends when the timer set by wait_for_scene_over is done.
void lift_stage_7_cutscene(uint16_t)
{
    if (cutscene_timer_done()) {
        clear_bonus_state();
        vec_clear_all_objects();
        end_cutscene();
        return;
    }
    // The gain is 2/256 pixel per frame each frame, so from a standstill one full pixel per frame
    // is reached after 128 frames.
    uint16_t speed = static_cast<uint16_t>(board_read_word(late_cutscene::speed) + 2);
    board_write_word(late_cutscene::speed, speed);
    set_ram_position(ram::layer_b_scroll_y, ram_position(ram::layer_b_scroll_y) + speed);
    for (uint8_t n = 0; n < 4; ++n) set_field_word(child(n), object::z_speed, speed);
    if (signed_word(field_word(third_child, object::z)) > 142) field_byte(third_child, object::shadow) = 1;
    // The tile row of layer B that has just scrolled out of sight.
    uint8_t low = ram_byte(static_cast<uint16_t>(ram::layer_b_scroll_y + 1));
    // Layer B has 32 rows of 8 pixels and the scroll's low byte covers them once, so the row wraps
    // at 32. For a low byte of 16 the row is (2 - 4) & 31 = 30.
    uint16_t row = static_cast<uint16_t>((low / 8 - 4) & 31);
    uint16_t cell = static_cast<uint16_t>(board_address::layer_b_codes + 64 * row);
    for (uint16_t n = 0; n < 64; ++n, ++cell) {
        // Each cell has two bytes, the second one 0x2000 below the first, and both must be written
        // to blank it.
        board_write(cell, 16);
        board_write(static_cast<uint16_t>(cell - 0x2000), 0);
    }
}

// Stage 7 cutscene, parallel list.
void wait_for_stage_7_signal(uint16_t)
{
    if (ram_byte(ram::scene_countdown) == 0) return;
    next_sub_step();
}

uint16_t place_chain_actor(uint16_t record, uint8_t placement)
{
    uint16_t actor = place_cutscene_actor(record, placement);
    set_actor_byte(actor, object::type, 244);
    set_actor_word(actor, object::x, static_cast<uint16_t>(2120 - camera_x()));
    set_actor_word(actor, object::y, static_cast<uint16_t>(ram_word(ram::camera_y) + 144));
    return actor;
}

namespace {

// A free record of the enemy list, else of object list 1; 0 when both are
// full (the address past a full list is never written).
uint16_t chain_record()
{
    RoutineResult found = vec_allocate_object(0);
    if (!found.flag) found = vec_allocate_object(1);
    return found.flag ? found.second : 0;
}

// Every link of the ring from the first (and its partner) at x speed `speed`.
void set_chain_speed(uint16_t speed)
{
    uint16_t first = board_read_word(late_cutscene::first_link);
    uint16_t link = first;
    for (uint8_t n = 0; n < chain_link::count; ++n) {
        set_link_word(link, object::x_speed, speed);
        set_link_word(link_word(link, chain_link::partner), object::x_speed, speed);
        link = link_word(link, chain_link::next);
        if (link == first) break;
    }
}

void stop_chain()
{
    set_chain_speed(0);
    next_sub_step();
}

}  // namespace

// Builds the ring in one call, with all links stacked at the same position;
// move_stage_7_actor_chain then sends them off one by one. A link joins the ring only once its
// partner exists, so code walking the ring can use the partner word without a test.
void place_stage_7_actor_chain(uint16_t)
{
    // The two bytes together make the word 0x0808, or 2056, which is how move_stage_7_actor_chain
    // reads it.
    board_write(late_cutscene::stop_distance, 8);
    board_write(static_cast<uint16_t>(late_cutscene::stop_distance + 1), 8);
    uint16_t first = 0;
    uint16_t last = 0;
    for (uint8_t n = 0; n < chain_link::count; ++n) {
        uint16_t link = chain_record();
        if (!link) break;
        place_chain_actor(link, 40);
        uint16_t partner = chain_record();
        if (!partner) {
            // Clearing the flags gives up the link just placed. It has not been joined to the ring
            // yet, so nothing points at it.
            set_link_byte(link, object::flags, 0);
            break;
        }
        place_chain_actor(partner, 41);
        set_link_word(link, chain_link::partner, partner);
        if (last) set_link_word(last, chain_link::next, link);
        else first = link;
        last = link;
    }
    // Closes the ring. With a single link, next points back to the link itself; with none, both
    // work words below become 0.
    if (last) set_link_word(last, chain_link::next, first);
    board_write_word(late_cutscene::moving_link, first);
    board_write_word(late_cutscene::first_link, first);
    vec_request_sound(0x8300);
    next_sub_step();
}

// Starts the links one after another, each when the one before it has gone 96 pixels, and stops
// them together. Links already sent keep their speed.
void move_stage_7_actor_chain(uint16_t)
{
    uint16_t first = board_read_word(late_cutscene::first_link);
    if (!first) {   // no record was free for a link: nothing to move
        next_sub_step();
        return;
    }
    // Screen x plus camera x is the stage position. From 2120 to 2600 at 2 pixels per frame takes
    // 240 frames, just when the fifth link arrives at 2216 (5 * 48 frames), so a full ring stops
    // with its links 96 pixels apart. The test is for equality, so the start, the speed and this
    // target have to fit together in steps of 2.
    if (static_cast<uint16_t>(link_word(first, object::x) + camera_x()) == 2600) {
        stop_chain();
        return;
    }
    uint16_t moving = board_read_word(late_cutscene::moving_link);
    uint16_t reach = static_cast<uint16_t>(link_word(moving, object::x) + camera_x() -
                                           board_read_word(late_cutscene::stop_distance));
    // True at stage position 2056 + 160 = 2216, which is 96 pixels or 48 frames from the start at
    // 2120.
    if (reach == 160) {
        uint8_t moves = static_cast<uint8_t>(board_read(late_cutscene::chain_moves) + 1);
        board_write(late_cutscene::chain_moves, moves);
        if (moves == chain_link::count) {
            stop_chain();
            return;
        }
        // In a ring of fewer than six this comes round to the first link again, which just keeps
        // its speed of 512 until it reaches 2600.
        moving = link_word(moving, chain_link::next);
        board_write_word(late_cutscene::moving_link, moving);
    }
    set_link_word(moving, object::x_speed, 512);
    set_link_word(link_word(moving, chain_link::partner), object::x_speed, 512);
}

// Does not advance the sub-step, so this is where the parallel list comes to rest.
void clear_stage_7_signal(uint16_t)
{
    ram_byte(ram::scene_countdown) = 0;
}

// Stage 7 closing scene.
void blank_screen_for_stage_7_closing(uint16_t)
{
    vec_queue_main_command(0);
    vec_queue_sound_request(0);
    vec_queue_sound_request(0x7A00);
    request_palette_of_kind(1, 0x0C8C);
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    vec_clear_all_objects();
    vec_clear_sprite_ram();
    next_cutscene_step();
}

void set_up_stage_7_closing_screen(uint16_t)
{
    // Nothing is drawn until the layer clears have been worked off; the step simply runs again on
    // the next frame.
    if (layer_clears_waiting()) return;
    set_cutscene_scene_map(0x8C01);
    fill_cutscene_layers(0x0126);
    request_palette_of_kind(3, 0x7A53);
    next_cutscene_step();
}

// Only speeds and zoom are copied, not positions, so the actors keep the spacing they were placed
// with. It has to run after the lead's values have changed, or the other four would lag a frame
// behind. Both zoom bytes come from the lead's zoom_x.
void keep_child_actors_in_formation()
{
    for (uint8_t n = 0; n < formation_count; ++n) field_byte(child(n), object::flags) |= object_flag::zoomed;
    for (uint8_t n = 1; n < formation_count; ++n) {
        set_field_word(child(n), object::x_speed, field_word(lead_child, object::x_speed));
        set_field_word(child(n), object::z_speed, field_word(lead_child, object::z_speed));
        field_byte(child(n), object::zoom_x) = field_byte(lead_child, object::zoom_x);
        field_byte(child(n), object::zoom_y) = field_byte(lead_child, object::zoom_x);
    }
}

void fly_stage_7_closing_actors(uint16_t object)
{
    // From x 224 on the lead climbs faster by 4/256 pixel per frame each frame and gains one unit
    // of zoom every fourth frame. This goes on until the timer is done, whatever the position.
    if (signed_word(field_word(lead_child, object::x)) >= 224) {
        set_field_word(lead_child, object::z_speed, static_cast<uint16_t>(field_word(lead_child, object::z_speed) + 4));
        if ((ram_byte(ram::frame_counter_low) & 3) == 0) {
            field_byte(lead_child, object::zoom_x) += 1;
            field_byte(lead_child, object::zoom_y) += 1;
        }
    }
    keep_child_actors_in_formation();
    if (!cutscene_timer_done()) return;
    uint16_t actor = place_cutscene_actor(object, 29);
    // 0xFF80 is -128, so this actor drifts half a pixel per frame towards smaller x while it rises
    // at the same rate.
    set_actor_word(actor, object::x_speed, 0xFF80);
    set_actor_word(actor, object::z_speed, 128);
    set_flags_bits(actor, object_flag::zoomed);
    set_actor_byte(actor, object::facing, 0);
    set_actor_zoom(actor, 192);
    for (uint8_t n = 0; n < player_count; ++n) {
        if (!scene_player_present(n)) continue;
        uint16_t player = place_cutscene_actor(object, static_cast<uint8_t>(30 + n));
        set_flags_bits(player, object_flag::zoomed);
        set_actor_byte(player, object::facing, 0);
        set_actor_zoom(player, 192);
    }
    for (uint8_t n = 0; n < formation_count; ++n) field_byte(child(n), object::facing) = 32;
    next_cutscene_step();
}

// Lets the climb fade out, one unit of speed per call and never below 0, until the lead's x is
// down to 304.
void slow_stage_7_closing_actors(uint16_t object)
{
    uint16_t z_speed = field_word(lead_child, object::z_speed);
    if (z_speed != 0) set_field_word(lead_child, object::z_speed, static_cast<uint16_t>(z_speed - 1));
    if (signed_word(field_word(lead_child, object::x)) > 304) {
        keep_child_actors_in_formation();
        return;
    }
    set_cutscene_timer(256);
    next_cutscene_step();
    // Runs the next step at once, in the same frame, so the formation is updated on this frame
    // too.
    end_stage_7_closing_scene(object);
}

void end_stage_7_closing_scene(uint16_t)
{
    // Unlike the step before, this has no stop at 0: the speed turns negative and the formation
    // sinks faster and faster until the timer is done.
    set_field_word(lead_child, object::z_speed, static_cast<uint16_t>(field_word(lead_child, object::z_speed) - 1));
    if (!cutscene_timer_done()) {
        keep_child_actors_in_formation();
        return;
    }
    vec_clear_all_objects();
    end_cutscene();
}

// Stage 8 cutscene.
void blank_screen_for_stage_8_cutscene(uint16_t)
{
    vec_queue_main_command(0);
    vec_queue_sound_request(0);
    request_palette_of_kind(1, 0x0E91);
    vec_set_scroll_x(0xFFF0);
    set_ram_word(ram::layer_b_scroll_x, 0);
    vec_set_scroll_y(0);
    ram_byte(ram::stream_layer_b) = 1;
    // The scroll starts at 256 and scroll_stage_8_cutscene brings it down to 32.
    set_ram_word(ram::layer_b_scroll_y, 256);
    ram_byte(ram::stream_rows) = 1;
    vec_clear_all_objects();
    vec_clear_sprite_ram();
    next_cutscene_step();
}

void set_up_stage_8_cutscene_screen(uint16_t object)
{
    if (layer_clears_waiting()) return;
    set_cutscene_scene_map(0x8D00);
    fill_cutscene_layers(0x0026, 0x0126);
    for (uint8_t placement = 46; placement <= 48; ++placement) {
        uint16_t actor = place_cutscene_actor(object, placement);
        set_flags_bits(actor, object_flag::airborne);
        set_actor_byte(actor, object::shadow, 1);
    }
    for (uint8_t placement = 49; placement <= 50; ++placement)
        set_actor_byte(place_cutscene_actor(object, placement), object::facing, 16);
    for (uint8_t n = 0; n < player_count; ++n) {
        if (!scene_player_present(n)) continue;
        uint16_t player = place_cutscene_actor(object, static_cast<uint8_t>(42 + n));
        set_flags_bits(player, object_flag::airborne);
        // Gives players 0 to 3 the actions 80, 64, 48 and 32.
        set_actor_byte(player, object::action, static_cast<uint8_t>(16 * (5 - n)));
    }
    vec_request_sound(0x9600);
    // 0x0400 is 4 pixels per frame, the speed from which scroll_stage_8_cutscene slows down.
    board_write_word(late_cutscene::speed, 0x0400);
    next_cutscene_step();
}

// Scrolls layer B from 256 down to 32 while braking, with four list 1 actors moving at the same
// rate. The speed loses 9 units per call and is held at 9 or more, so the scroll cannot stall
// short of its target. From 0x0400 the end comes after about 102 calls, with the speed near 106.
void scroll_stage_8_cutscene(uint16_t)
{
    run_list_1_actor_states();
    int32_t speed = signed_word(board_read_word(late_cutscene::speed)) - 9;
    if (speed < 9) speed = 9;
    board_write_word(late_cutscene::speed, static_cast<uint16_t>(speed));
    set_ram_position(ram::layer_b_scroll_y, ram_position(ram::layer_b_scroll_y) - speed);
    for (uint8_t n = 0; n < list_1_lift_count; ++n)
        set_field_word(list_1(static_cast<uint8_t>(4 + n)), object::z_speed, static_cast<uint16_t>(-speed));
    if (signed_word(ram_word(ram::layer_b_scroll_y)) > 32) return;
    field_byte(stage_8_lead, object::kind) = 0x9C;
    field_byte(stage_8_lead, object::animation) = 0x83;
    set_field_word(stage_8_lead, object::x_speed, 768);
    set_field_word(stage_8_lead, object::z_speed, 512);
    set_cutscene_timer(128);
    // Drops the fraction and any overshoot, so the layer rests at exactly 32.
    set_ram_position(ram::layer_b_scroll_y, 32 * 256);
    next_cutscene_step();
}

void stop_stage_8_cutscene_actors(uint16_t)
{
    // Starts at 5 because record 4, the lead, has just been given its own leap speed and must keep
    // it.
    for (uint8_t n = 5; n < 8; ++n) set_field_word(list_1(n), object::z_speed, 0);
    run_list_1_actor_states();
    next_cutscene_step();
}

// Gravity pulls the lead down from the leap started in scroll_stage_8_cutscene until its z is 56
// or less. The list 1 actor states are not run during this step.
void land_stage_8_lead_actor(uint16_t)
{
    vec_apply_gravity(stage_8_lead);
    if (signed_word(field_word(stage_8_lead, object::z)) > 56) return;
    field_byte(stage_8_lead, object::animation) = 0x81;
    set_field_word(stage_8_lead, object::z_speed, 0);
    vec_request_sound(0x6000);
    field_byte(stage_8_fifth, object::flags) = 0;
    next_cutscene_step();
}

void wait_stage_8_lead_actor_gone(uint16_t)
{
    run_list_1_actor_states();
    if (signed_word(field_word(stage_8_lead, object::x)) < 336) return;
    set_cutscene_timer(128);
    field_byte(stage_8_lead, object::flags) = 0;
    next_cutscene_step();
}

void end_stage_8_cutscene(uint16_t)
{
    if (!cutscene_timer_done()) {
        run_list_1_actor_states();
        return;
    }
    abort_stage_8_cutscene();
}

// Also the normal end of the cutscene, called by end_stage_8_cutscene, so a skipped and a finished
// scene leave the same state behind.
void abort_stage_8_cutscene()
{
    clear_bonus_state();
    vec_request_sound(0);
    vec_clear_all_objects();
    end_cutscene();
}

// Stage 8 closing scene.
void blank_screen_for_stage_8_closing(uint16_t)
{
    vec_queue_main_command(0);
    vec_queue_sound_request(0);
    // Zeroes all 0x200 palette bytes before the new palette is requested; the other way round the
    // loop could wipe colours just loaded.
    for (uint16_t at = board_address::palette_slots; at < board_address::palette_slots + 0x200; ++at) board_write(at, 0);
    request_palette_of_kind(1, 0x0E8F);
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    vec_clear_all_objects();
    vec_clear_sprite_ram();
    next_cutscene_step();
}

void set_up_stage_8_closing_screen(uint16_t object)
{
    if (layer_clears_waiting()) return;
    set_cutscene_scene_map(0x8D02);
    fill_cutscene_layers(0x0026, 0x0126);
    set_actor_byte(place_cutscene_actor(object, 35), object::facing, 16);
    vec_request_sound(0x9600);
    set_cutscene_timer(48);
    next_cutscene_step();
}

void wait_stage_8_closing_timer(uint16_t)
{
    field_byte(lead_child, object::animation_flags) |= 0x40;
    if (!cutscene_timer_done()) return;
    set_cutscene_timer(96);
    next_cutscene_step();
}

void set_up_stage_8_closing_layer_b(uint16_t)
{
    // In this scene the pair 63, 54 is set before a layer is refilled, and 19, 44 once the new
    // picture is to stand. Keep the pairs around the fills when adding a step.
    set_layer_priorities(63, 54);
    set_layer_b_x_record(288);
    vec_tilemap_fill_layer(0x0126);
    vec_clear_all_objects();
    set_cutscene_timer(96);
    clear_child_objects();
    next_cutscene_step();
}

void place_stage_8_closing_actors(uint16_t object)
{
    set_layer_priorities(19, 44);
    if (!cutscene_timer_done()) return;
    set_layer_priorities(63, 54);
    set_layer_b_x_record(0xFFF0);
    vec_tilemap_fill_layer(0x0126);
    vec_clear_all_objects();
    for (uint8_t placement = 36; placement <= 38; ++placement) place_cutscene_actor(object, placement);
    set_cutscene_timer(256);
    next_cutscene_step();
}

namespace {

// An object list 1 record of the line-up: active, type 244.
void place_line_up_record(uint16_t record, uint8_t kind, uint8_t animation, uint16_t x, uint16_t y)
{
    field_byte(record, object::flags) = object_flag::active;
    field_byte(record, object::kind) = kind;
    field_byte(record, object::animation) = animation;
    set_field_word(record, object::x, x);
    set_field_word(record, object::y, y);
    field_byte(record, object::type) = 244;
}

// The chosen player's bit: the striker's number from the high nibble of
// 0x18FC, or, when it is 0, the lowest present player.
uint8_t chosen_player_bit()
{
    uint8_t nibble = board_read(late_cutscene::chosen_player) >> 4;
    if (nibble) return static_cast<uint8_t>(1u << nibble);
    uint8_t players = ram_byte(ram::scene_players);
    return static_cast<uint8_t>(players & -players);
}

// Fills list 1 records 0 to 3, one per player, in one of three ways: absent, chosen, or present
// but not chosen. The chosen_player byte is replaced by a single bit and shifted right once per
// player, so bit 0 always belongs to player k: a bit of 4 comes down to 1 at k = 2. The original
// nibble is lost, so this can run only once per scene.
void line_up_players(uint16_t mark_x, uint16_t mark_y)
{
    board_write(late_cutscene::chosen_player, chosen_player_bit());
    uint16_t absent_offset = 384;
    uint16_t absent_stop = 0;
    uint16_t present_offset = 97;
    for (uint8_t k = 0; k < player_count; ++k) {
        uint16_t record = list_1(k);
        field_byte(record, object::flags) = object_flag::active;
        field_byte(record, object::kind) = k;
        field_byte(record, object::type) = 244;
        field_byte(record, actor_field::line_up_player) = k;
        if (!scene_player_present(k)) {
            field_byte(record, object::animation) = 0x80;
            set_field_word(record, object::x, static_cast<uint16_t>(mark_x + absent_offset));
            set_field_word(record, object::y, static_cast<uint16_t>(mark_y - 16));
            set_field_word(record, actor_field::stop_offset, absent_stop);
            field_byte(record, object::state) = 1;
            // Each further absent player starts 32 pixels closer and has a stop offset 32 larger:
            // 384 with 0, then 352 with 32, then 320 with 64.
            absent_offset = static_cast<uint16_t>(absent_offset - 32);
            absent_stop = static_cast<uint16_t>(absent_stop + 32);
        } else if (board_read(late_cutscene::chosen_player) & 1) {
            board_write(late_cutscene::chosen_player, 0);
            field_byte(record, object::animation) = 0x80;
            set_field_word(record, object::x, static_cast<uint16_t>(mark_x + 112));
            set_field_word(record, object::y, static_cast<uint16_t>(mark_y - 14));
            field_byte(record, object::facing) = 64;
            field_byte(record, object::state) = 2;
        } else {
            field_byte(record, object::animation) = 0x9E;
            set_field_word(record, object::x, static_cast<uint16_t>(mark_x + present_offset));
            set_field_word(record, object::y, static_cast<uint16_t>(mark_y + 16));
            field_byte(record, object::facing) = 64;
            field_byte(record, object::state) = 0;
            // The others stand at 97, 65 and 33 from the mark, in player order.
            present_offset = static_cast<uint16_t>(present_offset - 32);
        }
        board_write(late_cutscene::chosen_player, static_cast<uint8_t>(board_read(late_cutscene::chosen_player) >> 1));
    }
}

}  // namespace

void line_up_ending_actors(uint16_t)
{
    set_layer_priorities(19, 44);
    if (!cutscene_timer_done()) {
        // Bit 5 of the frame counter switches the second child on and off every 32 frames, and the
        // sound request falls on the frames where it changes.
        uint8_t shown = (ram_byte(ram::frame_counter_low) & 0x20) ? 0x80 : 0;
        field_byte(second_child, object::flags) = shown;
        field_byte(second_child, object::animation_flags) = shown;
        if (every_32nd_frame()) vec_request_sound(0x4500);
        return;
    }
    clear_child_objects();
    // Both layers return to the scroll position saved in the work bytes before the map is redrawn.
    uint16_t scroll_x = board_read_word(late_cutscene::saved_scroll_x);
    uint16_t scroll_y = board_read_word(late_cutscene::saved_scroll_y);
    set_ram_word(ram::layer_a_scroll_x, scroll_x);
    set_ram_word(ram::layer_b_scroll_x, scroll_x);
    set_ram_word(ram::layer_a_scroll_y, scroll_y);
    set_ram_word(ram::layer_b_scroll_y, scroll_y);
    request_palette_of_kind(1, 0x0880);
    request_palette_of_kind(1, 0x0F8E);
    set_layer_priorities(63, 54);
    set_cutscene_scene_map(0x8D01);
    vec_tilemap_fill_layer(0x002C);
    vec_clear_layer_b();
    set_layer_priorities(19, 44);

    uint16_t mark_x = board_read_word(late_cutscene::mark_x);
    uint16_t mark_y = board_read_word(late_cutscene::mark_y);
    line_up_players(mark_x, mark_y);
    uint16_t below = static_cast<uint16_t>(mark_y + 16);
    // 15 means all four players are present, so line_up_players has placed no absent ones. Three
    // extra actors then come in at x 384 or 416 below the mark, in records 4 to 6, which the
    // players and the two records placed below do not use.
    if (ram_byte(ram::scene_players) == 15) {
        struct Extra {
            uint8_t kind, animation;
            uint16_t x;
            uint8_t state;
        };
        const Extra extras[] = {
            {201, 0x81, static_cast<uint16_t>(mark_x - 384), 3},
            {201, 0x83, static_cast<uint16_t>(mark_x - 416), 3},
            {202, 0x81, static_cast<uint16_t>(mark_x - 384), 4},
        };
        for (uint8_t n = 0; n < 3; ++n) {
            uint16_t record = list_1(static_cast<uint8_t>(4 + n));
            place_line_up_record(record, extras[n].kind, extras[n].animation, extras[n].x, below);
            // The stop offsets are 32, 64 and 96.
            set_field_word(record, actor_field::stop_offset, static_cast<uint16_t>(32 * (n + 1)));
            field_byte(record, object::state) = extras[n].state;
        }
    }
    place_line_up_record(line_up_last, 0x11, 0x86, static_cast<uint16_t>(mark_x + 96), static_cast<uint16_t>(mark_y - 16));
    field_byte(line_up_last, object::facing) = 64;
    place_line_up_record(stage_8_fifth, 0xD3, 0x83, mark_x, mark_y);
    field_byte(stage_8_fifth, object::facing) = 64;
    set_cutscene_timer(448);
    next_cutscene_step();
}

// Holds the line-up until the timer of 448 is done, repeating the sound every 32nd frame, then
// clears the objects and ends the scene.
void end_stage_8_closing_scene(uint16_t)
{
    set_layer_priorities(19, 44);
    if (!cutscene_timer_done()) {
        if (every_32nd_frame()) vec_request_sound(0x4500);
        return;
    }
    vec_clear_all_objects();
    end_cutscene();
}
