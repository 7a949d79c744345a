/*
 * Prepares the stage event record, or an object's own record, and hands it to the script runner
 * for one frame. The caller's choice of routine decides the script number; some routines also
 * write accelerations or a link into the record, or publish an object's address in a board word,
 * and do so before the script runs. Scene set-up is reached through a table indexed by scene
 * number. The two carry routines also steer the stage event record and place the players'
 * companions on the ride.
 */
#include "game/stages/scene_scripts.h"

#include <initializer_list>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/story_scripts.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t stage_event = object_slots::stage_event_object;
constexpr uint16_t stage_parameter_records = 0x7EDC;   // bank 0x1F, 8 bytes a scene
constexpr uint16_t stage_parameter_size = 8;
constexpr uint8_t scene_count_with_setup = 12;
constexpr uint16_t scene_11_count = 0x2A;     // the byte of the scene event object the count goes to
constexpr uint16_t first_player_companion = object_slots::players + object_slots::companion_offset;

// The stage event object takes the script number and runs its frame.
void run_stage_event_script(uint8_t number)
{
    // The number is written again on every call, so a different number left in the record does not
    // survive into this frame.
    field_byte(stage_event, script_field::script_number) = number;
    run_object_script(stage_event);
}

// The object in one of the stage event object's link words, 0 for none.
uint16_t stage_event_link(uint16_t n)
{
    // Link words lie two bytes apart: n = 2 reads the word at links + 4. A nonzero link is checked
    // before use, so callers need to test only for 0.
    uint16_t linked = field_word(stage_event, static_cast<uint16_t>(script_field::links + 2 * n));
    if (linked != 0) require_object_record(linked, "scene_01_event_script found a link to no object record at");
    return linked;
}

// The players' companions ride on the scene: each live player is made
// hittable and its companion placed at the x and y the caller works out
// from the player's kind.
template <typename Place>
void place_riding_companions(Place place)
{
    // The first slot is handled before the walker is asked for the next one, and the walker's flag
    // ends the loop after the last slot. A slot whose flags byte is 0 is passed over, and its
    // companion stays where it was.
    uint16_t slot = player_slots_first();
    for (;;) {
        if (field_byte(slot, object::flags) != 0) {
            field_byte(slot, object::flags) |= object_flag::hittable;
            uint16_t companion = companion_of(slot);
            // The product is cut to 8 bits and then read as signed, so kinds fan out to both
            // sides: kind 1 gives 32, kind 3 gives 96, but kind 4 gives 128, read as -128, and
            // kind 7 gives 224, read as -32.
            int16_t spread = static_cast<int8_t>(static_cast<uint8_t>(32 * field_byte(slot, object::kind)));
            place(companion, spread);
        }
        RoutineResult next = player_slots_next(slot);
        if (next.flag) break;
        slot = next.value;
    }
}

}  // namespace

void load_stage_parameters()
{
    // Scene 11 gives offset 88 and the record at 0x7F34. From scene 16 on the sign matters: 128
    // becomes -128, and the record is read from 0x7E5C, below the table's start.
    int8_t offset = static_cast<int8_t>(static_cast<uint8_t>(ram_byte(ram::scene_number) * stage_parameter_size));
    uint16_t record = static_cast<uint16_t>(stage_parameter_records + offset);
    for (uint16_t i = 0; i < stage_parameter_size; ++i)
        board_write(static_cast<uint16_t>(board_address::stage_parameters + i), rom_byte_at(static_cast<uint16_t>(record + i)));
    // These bytes live on the board and would otherwise carry the previous scene's state into the
    // new one.
    board_write(board_address::script_event_flag, 0);
    board_write(board_address::players_ready, 0);
    board_write(board_address::scene_byte_1850, 0);
    board_write(board_address::boss_gauge_shown, 0);
}

void scene_00_event_script() { run_stage_event_script(56); }

void scene_01_event_script()
{
    run_stage_event_script(20);
    // The links are read after the script has run, so a link it sets or clears this frame already
    // counts.
    uint16_t l0 = stage_event_link(0);
    uint16_t l1 = stage_event_link(1);
    uint16_t l2 = stage_event_link(2);
    if (l2 == 0) return;
    field_byte(l2, object::shadow) = 1;
    // Bit 15 set means a z below zero: the third linked object has passed the floor, and it and
    // the other two are put back at z 0. At z 0 or above nothing more happens this frame.
    if (!(field_word(l2, object::z) & 0x8000)) return;
    set_field_word(l2, object::z, 0);
    field_byte(l2, object::animation_flags) |= 0x80;
    // Read after bit 7 was set, so the other two objects take over the whole flags byte, that bit
    // included, and lose their own flags.
    uint8_t animation_flags = field_byte(l2, object::animation_flags);
    for (uint16_t linked : {l0, l1}) {
        if (linked == 0) continue;
        set_field_word(linked, object::z, 0);
        field_byte(linked, object::animation_flags) = animation_flags;
    }
}

void scene_03_event_script() { run_stage_event_script(28); }
void scene_04_event_script() { run_stage_event_script(84); }
void scene_05_event_script() { run_stage_event_script(48); }

void scene_06_event_script()
{
    // No script number is written here: the script already selected in the stage event record goes
    // on, with the first player's companion published as the scene event object.
    board_write_word(board_address::scene_event_object, first_player_companion);
    run_object_script(stage_event);
}

void scene_08_event_script() { run_stage_event_script(76); }

void scene_11_event_script()
{
    uint8_t count = board_read(board_address::script_partner_object);
    // The byte works as a mailbox: 0 means nothing is waiting, and any other value is stored less
    // one, so 1 delivers 0 and 3 delivers 2. It is cleared after delivery, so that the same count
    // is not stored again next frame.
    if (count != 0) {
        set_link_byte(board_read_word(board_address::scene_event_object), scene_11_count, static_cast<uint8_t>(count - 1));
        board_write(board_address::script_partner_object, 0);
    }
    run_stage_event_script(92);
}

using SceneScript = void (*)();
// Indexed by scene number, so the order and the empty places matter. Scene 9 shares the routine of
// scene 5.
static const SceneScript scene_event_scripts[scene_count_with_setup] = {
    scene_00_event_script, scene_01_event_script, nullptr,
    scene_03_event_script, scene_04_event_script, scene_05_event_script,
    scene_06_event_script, nullptr,               scene_08_event_script,
    scene_05_event_script, nullptr,               scene_11_event_script,
};

void run_scene_event_script(uint8_t scene)
{
    // The two top bits are dropped before the range test: 0x4B runs the routine of scene 11.
    scene &= 0x3F;
    if (scene < scene_count_with_setup && scene_event_scripts[scene]) scene_event_scripts[scene]();
}

void stage_event_script_16()
{
    board_write_word(board_address::scene_event_object, stage_event);
    run_stage_event_script(16);
}

void stage_event_script_44() { run_stage_event_script(44); }
void stage_event_script_88() { run_stage_event_script(88); }

void stage_event_script_12()
{
    board_write_word(board_address::script_partner_object, stage_event);
    // The object published as scene event object becomes link 1 of the stage event record before
    // the script starts.
    set_field_word(stage_event, static_cast<uint16_t>(script_field::links + 2), board_read_word(board_address::scene_event_object));
    run_stage_event_script(12);
}

void stage_event_script_36()
{
    board_write_word(board_address::script_partner_object, stage_event);
    run_stage_event_script(36);
}

void stage_event_script_52()
{
    board_write_word(board_address::scene_event_object, stage_event);
    run_stage_event_script(52);
}

void carry_players_script()
{
    // Cleared every frame, so the push stops once the ride is within 175-177. Outside that band it
    // is -0x200 below (0xFE00) or +0x200 above. The y acceleration is written only outside the
    // band and otherwise keeps its last value.
    set_field_word(stage_event, script_field::x_acceleration, 0);
    uint16_t ride = board_read_word(board_address::scene_event_object);
    int16_t ride_x = static_cast<int16_t>(link_word(ride, object::x));
    if (ride_x < 175) {
        set_field_word(stage_event, script_field::x_acceleration, 0xFE00);
        set_field_word(stage_event, script_field::y_acceleration, 0xFF00);
    }
    if (ride_x > 177) {
        set_field_word(stage_event, script_field::x_acceleration, 0x0200);
        set_field_word(stage_event, script_field::y_acceleration, 0xFF00);
    }
    // Placed before the script runs, so the companions take the position the ride has at the start
    // of this frame.
    place_riding_companions([ride](uint16_t companion, int16_t spread) {
        set_field_word(companion, object::x, static_cast<uint16_t>(link_word(ride, object::x) + spread));
        set_field_word(companion, object::y, static_cast<uint16_t>(link_word(ride, object::y) + 16));
    });
    run_stage_event_script(96);
}

void carry_players_script_100()
{
    field_byte(stage_event, script_field::script_number) = 100;
    set_field_word(stage_event, script_field::x_acceleration, 0);
    int16_t camera_x = static_cast<int16_t>(ram_word(ram::camera_x));
    // The dead band is 828-830, where x acceleration stays 0: camera x 827 gives +0x200 and 831
    // gives -0x200, the opposite signs to carry_players_script.
    if (camera_x < 828)
        set_field_word(stage_event, script_field::x_acceleration, 0x0200);
    else if (camera_x > 830)
        set_field_word(stage_event, script_field::x_acceleration, 0xFE00);
    place_riding_companions([](uint16_t companion, int16_t spread) {
        // Subtracting the camera keeps the ride at a fixed place in the scene: with camera x 829,
        // kind 0 lands at 176 and kind 1 at 208.
        set_field_word(companion, object::x, static_cast<uint16_t>(spread - ram_word(ram::camera_x) + 1005));
        set_field_word(companion, object::y, static_cast<uint16_t>(ram_word(ram::camera_y) + 176));
    });
    set_field_word(stage_event, script_field::y_acceleration, 0x0100);
    run_object_script(stage_event);
}

void stage_event_kind_03(uint16_t object, uint8_t)
{
    board_write_word(board_address::scene_event_object, object);
    field_byte(object, script_field::script_number) = 32;
    run_object_script(object);
}

void child_script_object(uint16_t object, uint8_t)
{
    run_object_script(object);
}

void child_script_follower(uint16_t object, uint8_t)
{
    // An equality test, not a bit test: the set-up applies only while allocated is the sole flag,
    // and any further flag ends it. As long as it holds, each call adds another 64 to z.
    if (field_byte(object, object::flags) == object_flag::allocated) {
        field_byte(object, object::kind) = link_byte(field_word(object, object::parent), object::kind);
        set_field_word(object, object::z, static_cast<uint16_t>(field_word(object, object::z) + 64));
    }
    run_object_script(object);
}

void child_script_object_0c(uint16_t object, uint8_t)
{
    // Published before the script runs, so the board word names this object during its frame.
    board_write_word(board_address::script_partner_object, object);
    run_object_script(object);
}
