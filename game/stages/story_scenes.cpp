/*
 * Plays the story scene that scene_number selects, one call of run_story_scene per frame.
 * run_scene_frame counts the frames in step_sub_phase and calls the table entry at the scene's
 * base plus story_scene_step. The start and set-up steps each add one to story_scene_step when
 * their work is done, and the timer step then repeats until the frames run out or a skip is
 * accepted. Closing a scene, or passing over one, adds one to step_phase. The actors' addresses
 * come from the placement records in set-up, while the repeating steps use two fixed object
 * addresses.
 */
#include "game/stages/story_scenes.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t first_actor = 0x4D40;    // child slot 0: its marked frames time the sounds
constexpr uint16_t timed_actor = 0x4DA0;    // child slot 1: +0x28 is the scene's timer
constexpr uint32_t placement_size = 8;
constexpr uint8_t scene_frames = 192;
constexpr uint16_t skip_after_64_frames = 0x4000;
constexpr uint16_t layer_b_44_columns = 0x012C;
constexpr uint16_t layer_a_44_columns = 0x002C;

using StoryStep = void (*)();

// The base passed to run_scene_frame is the position of a scene's first entry here. Scene 9 has
// four steps instead of three, so scene 11 starts at 22 and not 21. Adding or removing a step
// means changing the bases of the scenes after it and the length 25.
const StoryStep story_step_entries[25] = {
    story_scene_0_start,     story_scene_0_setup,  story_actor_timer_step,                            // scene 0
    story_scene_quiet_start, story_scene_1_setup,  story_scene_1_timer_step,                          // scene 1
    story_scene_3_start,     story_scene_3_setup,  story_scene_3_timer_step,                          // scene 3
    story_scene_quiet_start, story_scene_5_setup,  story_scene_5_timer_step,                          // scene 5
    story_scene_6_start,     story_scene_6_setup,  story_actor_timer_step,                            // scene 6
    story_scene_8_start,     story_scene_8_setup,  story_actor_timer_step,                            // scene 8
    story_scene_9_start,     story_scene_9_setup,  story_scene_9_wait_step, story_actor_timer_step,   // scene 9
    story_scene_11_start,    story_scene_11_setup, story_actor_timer_step,                            // scene 11
};

const DispatchTable<StoryStep> story_step_table = {"story_step_table", story_step_entries, 0, 25,
                                                   dispatch_outside_stops};

// One frame of a scene whose steps start at entry `base`.
void run_scene_frame(int32_t base)
{
    uint8_t& frames = ram_byte(ram::step_sub_phase);
    uint8_t before = frames;
    frames = static_cast<uint8_t>(before + 1);
    // The count before the increment is tested, so the first 191 calls can run a step and the
    // 192nd closes the scene. An accepted skip falls through to the same closing code, without
    // running the step of that frame.
    if (before != scene_frames - 1) {
        if (vec_check_skip_buttons(skip_after_64_frames) == 0) {
            // For scene 9 with story_scene_step at 2 this is entry 18 + 2 = 20, its wait step. A
            // scene begins with its start step only if story_scene_step is 0 on its first frame.
            dispatch_entry(story_step_table, base + ram_byte(ram::story_scene_step))();
            return;
        }
    }
    vec_request_sound(0x0000);
    request_palette_of_kind(1, 0x0880);
    vec_clear_text_layer();
    vec_clear_layer_a();
    vec_clear_all_objects();
    ram_byte(ram::step_phase) += 1;
    // The frame counter shares this byte with the other phases, so it goes back to 0 together with
    // the change of phase.
    ram_byte(ram::step_sub_phase) = 0;
}

void start_scene()
{
    vec_set_scroll_x(0xFFF0);
    vec_set_scroll_y(0);
    vec_queue_main_command(0x0001);
    // The step was already chosen for this frame, so the set-up entry first runs on the next one.
    ram_byte(ram::story_scene_step) += 1;
}

void start_scene_with_sound(uint16_t sound)
{
    vec_request_sound(sound);
    start_scene();
}

bool layers_still_clearing()
{
    return ram_byte(ram::layer_clears_pending) != 0;
}

// The set-up's common part: palettes, the backdrop layer, the scene's own
// layer work, the text, the scene's actor and record 9's actor. Returns the
// scene's actor.
uint16_t set_up_scene(void (*layer_work)(), uint16_t text, uint8_t own_record)
{
    story_scene_palettes();
    story_scene_layers();
    // This must come after story_scene_layers, which writes scene_map and fills layer B: the
    // scene's own work puts another value in scene_map for its layer A fill.
    if (layer_work) layer_work();
    vec_print_text_at(0, text);
    uint16_t actor = place_story_actor(static_cast<uint16_t>(own_record << 8));
    uint16_t other = place_story_actor(0x0900);
    // place_story_actor has just written facing 0x20, so the 0 has to be written after it.
    set_actor_byte(other, object::facing, 0);
    ram_byte(ram::story_scene_step) += 1;
    return actor;
}

void timer_step_with_sound(uint16_t sound)
{
    // Bit 1 is tested on the first actor, while the timer belongs to the second. The sound is
    // requested on each frame that finds the bit set, whatever the timer has reached.
    if (field_byte(first_actor, object::animation_flags) & 0x02) vec_request_sound(sound);
    story_actor_timer_step();
}

}  // namespace

void set_layer_priorities(uint8_t first, uint8_t second)
{
    board_write(board_address::mixer_register_9, first);
    board_write(board_address::mixer_register_10, second);
}

uint16_t request_palette_of_kind(uint8_t kind, uint16_t value)
{
    ram_byte(ram::palette_request_kind) = kind;
    return vec_request_palette_effect(0, value);
}

uint16_t actor_word(uint16_t actor, uint16_t offset)
{
    return record_word(ram_record(actor, object::size), object::size, offset);
}

void request_palettes_7_to_10()
{
    for (uint16_t value = 7; value <= 10; ++value) request_palette_of_kind(2, value);
}

void end_story_scene()
{
    // A scene that plays makes these four requests in its set-up through story_scene_palettes.
    // Here they are made for a scene number without a story and for the demo, which never reach a
    // set-up.
    request_palettes_7_to_10();
    ram_byte(ram::step_phase) += 1;
    ram_byte(ram::step_sub_phase) = 0;
}

void story_scene_0() { run_scene_frame(0); }
void story_scene_1() { run_scene_frame(3); }
void story_scene_3() { run_scene_frame(6); }
void story_scene_5() { run_scene_frame(9); }
void story_scene_6() { run_scene_frame(12); }
void story_scene_8() { run_scene_frame(15); }
void story_scene_9() { run_scene_frame(18); }
void story_scene_11() { run_scene_frame(22); }

void run_story_scene()
{
    static void (*const scenes[12])() = {
        story_scene_0, story_scene_1,   end_story_scene, story_scene_3, end_story_scene, story_scene_5,
        story_scene_6, end_story_scene, story_scene_8,   story_scene_9, end_story_scene, story_scene_11,
    };
    ram_byte(ram::hud_active) = 0;
    // The demo is handled before the scene number is looked at, so there a number above 11 does
    // not stop the run.
    if (ram_byte(ram::demo_running)) {
        end_story_scene();
        return;
    }
    uint8_t scene = ram_byte(ram::scene_number);
    // The step_scenes data names no scene above 11 in the game; another
    // number would send the board to code that is no scene's.
    if (scene > 11) stop_program("the story step was given the scene number", scene);
    scenes[scene]();
}

void story_scene_0_start() { start_scene_with_sound(0x5400); }
void story_scene_quiet_start() { start_scene(); }

void story_scene_3_start()
{
    start_scene();
    set_ram_word(ram::layer_a_scroll_y, 32);
}

void story_scene_6_start()
{
    start_scene_with_sound(0x5600);
    set_ram_word(ram::layer_a_scroll_y, 40);
}

void story_scene_8_start() { start_scene_with_sound(0x3003); }
void story_scene_9_start() { start_scene_with_sound(0x5700); }
void story_scene_11_start() { start_scene_with_sound(0x5800); }

void story_scene_0_setup()
{
    // Returning without adding to story_scene_step makes the set-up try again on the next frame.
    // The frames spent waiting still count toward the scene's 192.
    if (layers_still_clearing()) return;
    uint16_t actor = set_up_scene(nullptr, 0x7D8C, 0);
    // 0xFE00 is -512 as a signed word.
    set_actor_word(actor, object::x_speed, 0xFE00);
}

void story_scene_1_setup()
{
    if (!layers_still_clearing()) set_up_scene(nullptr, 0x7DAD, 1);
}

void story_scene_3_setup()
{
    if (layers_still_clearing()) return;
    set_up_scene(
        [] {
            set_ram_word(ram::scene_map, 0x8601);
            vec_set_scene_tile_banks();
            vec_tilemap_fill_layer(layer_a_44_columns);
        },
        0x7DC4, 2);
}

void story_scene_5_setup()
{
    if (!layers_still_clearing()) set_up_scene(nullptr, 0x7DF0, 3);
}

void story_scene_6_setup()
{
    if (layers_still_clearing()) return;
    set_up_scene(
        [] {
            set_ram_word(ram::scene_map, 0x8902);
            vec_set_scene_tile_banks();
            // Only the second byte of scene_map changes here, after the tile banks were chosen and
            // before the fill, so the two calls run with different map values. Moving this line
            // changes what one of them reads.
            ram_byte(static_cast<uint16_t>(ram::scene_map + 1)) = 4;
            vec_tilemap_fill_layer(layer_a_44_columns);
        },
        0x7E09, 4);
}

void story_scene_8_setup()
{
    if (!layers_still_clearing()) set_up_scene(nullptr, 0x7E27, 5);
}

void story_scene_9_setup()
{
    uint16_t actor = set_up_scene(nullptr, 0x7E3D, 6);
    set_actor_word(actor, object::y, 130);
    set_actor_word(actor, object::x_speed, 0xFF00);
    set_actor_word(actor, object::z_speed, 0x0100);
    // story_scene_9_wait_step counts this down before it places the actor of record 7.
    ram_byte(ram::step_argument) = 128;
}

void story_scene_11_setup() { set_up_scene(nullptr, 0x7E53, 8); }

void story_scene_palettes()
{
    request_palette_of_kind(1, 0x0F0C);
    request_palettes_7_to_10();
}

void story_scene_layers()
{
    vec_clear_text_layer();
    set_ram_word(ram::scene_map, 0x0200);
    vec_set_scene_tile_banks();
    set_layer_priorities(63, 54);
    vec_tilemap_fill_layer(layer_b_44_columns);
}

void story_actor_timer_step()
{
    set_layer_priorities(19, 44);
    uint8_t& timer = field_byte(timed_actor, object::action);
    // Starting from 0, the first 65 calls only count. The next 95, with the timer at 65 to 159,
    // also set bit 0x40 on the actor. The call that finds 160 requests the sound and leaves 161, a
    // value no branch accepts, so the sound is requested once.
    if (timer <= 64) {
        timer += 1;
    } else if (timer < 160) {
        field_byte(timed_actor, object::animation_flags) |= 0x40;
        timer += 1;
    } else if (timer == 160) {
        timer = 161;
        vec_request_sound(0x0700);
    }
}

void story_scene_1_timer_step() { timer_step_with_sound(0x0F00); }
void story_scene_3_timer_step() { timer_step_with_sound(0x5500); }
void story_scene_5_timer_step() { timer_step_with_sound(0x2C02); }

void story_scene_9_wait_step()
{
    field_byte(timed_actor, object::animation_flags) |= 0x40;
    set_layer_priorities(19, 44);
    // Both stops test for equality, so x must land exactly on 224 and z exactly on 70. Speeds or
    // start positions that step over these values would leave the actor moving. Record 6 also has
    // to name first_actor, because the set-up gave the speeds to the object that record names.
    if (field_word(first_actor, object::x) == 224) set_field_word(first_actor, object::x_speed, 0);
    if (field_word(first_actor, object::z) == 70) set_field_word(first_actor, object::z_speed, 0);
    if (count_down(ram_byte(ram::step_argument))) {
        set_actor_word(place_story_actor(0x0700), object::y, 130);
        ram_byte(ram::story_scene_step) += 1;
    }
    // The timer runs during the wait as well, so it is already well advanced when the plain timer
    // step takes over.
    story_actor_timer_step();
}

void set_actor_byte(uint16_t actor, uint16_t offset, uint8_t value)
{
    ram_record(actor, object::size)[object::size - 1 - offset] = value;
}

void set_actor_word(uint16_t actor, uint16_t offset, uint16_t value)
{
    // The record view is stored in reverse, with object offset 0 in its last byte. A word's high
    // byte belongs to the lower object offset and so sits one place higher in the view than its
    // low byte.
    uint8_t* record = ram_record(actor, object::size);
    record[object::size - 1 - offset] = static_cast<uint8_t>(value >> 8);
    record[object::size - 2 - offset] = static_cast<uint8_t>(value);
}

void set_actor_zoom(uint16_t actor, uint8_t zoom)
{
    set_actor_byte(actor, object::zoom_x, zoom);
    set_actor_byte(actor, object::zoom_y, zoom);
}

uint8_t actor_byte(uint16_t actor, uint16_t offset)
{
    return record_byte(ram_record(actor, object::size), object::size, offset);
}

uint16_t place_actor_from_record(const uint8_t* placement)
{
    // The placement's bytes are read before the first write: its copy may
    // share the record windows with the object's.
    uint16_t actor = record_word(placement, placement_size, 0);
    uint8_t kind = record_byte(placement, placement_size, 2);
    uint8_t animation = record_byte(placement, placement_size, 3);
    uint16_t x = record_word(placement, placement_size, 4);
    uint16_t z = record_word(placement, placement_size, 6);
    set_actor_byte(actor, object::flags, 0x80);
    set_actor_byte(actor, object::kind, kind);
    set_actor_byte(actor, object::animation, static_cast<uint8_t>(animation | 0x80));
    set_actor_word(actor, object::x, x);
    set_actor_word(actor, object::y, 128);
    set_actor_word(actor, object::z, z);
    return actor;
}

uint16_t place_story_actor(uint16_t argument)
{
    // Only the high byte counts: 0x0900 picks record 9. The low byte is dropped.
    uint16_t actor = place_actor_from_record(table_element(stage_title_placements, argument >> 8, placement_size));
    set_actor_byte(actor, object::facing, 0x20);
    return actor;
}
