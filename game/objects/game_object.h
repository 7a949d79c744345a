// The game's object records: the 96-byte GameObject's fields by name, the
// map of the 33 record slots, and the accessor for fields reached through a
// link word.
//
// Everything that moves is a GameObject in work RAM; its fields are read and
// written with field_byte / field_word / set_field_word (work_ram.h) and the
// offsets below. Where the players (and their companions) use a byte of
// their own, the players' code names it as an alias of the same offset.
#pragma once

#include <cstdint>

#include "game/core/work_ram.h"
#include "runtime/board/board.h"

// Field offsets of a GameObject. Positions are 16.8: the big-endian whole
// word at the offset, the fraction byte two bytes after it (the *_fraction
// names). Speeds are signed 8.8 words.
namespace object {

constexpr uint16_t size = 0x60;

constexpr uint16_t flags = 0x00;           // 0 free, 1 reserved, 4 just allocated; else live (below)
constexpr uint16_t type = 0x01;
constexpr uint16_t state = 0x02;
constexpr uint16_t state_extra = 0x03;     // type-local; cleared with `state` when an object is placed
constexpr uint16_t kind = 0x04;
constexpr uint16_t animation = 0x05;       // bit 7: restart at the next sprite build
constexpr uint16_t animation_flags = 0x06;
constexpr uint16_t frame_index = 0x07;
constexpr uint16_t frame_timer = 0x08;
constexpr uint16_t facing = 0x09;          // bit 6 left; bits 4-5 layer bits of the floor cell
constexpr uint16_t zoom_x = 0x0A;
constexpr uint16_t zoom_y = 0x0B;
constexpr uint16_t x = 0x0C;               // x = 64 is the camera's left edge
constexpr uint16_t x_fraction = 0x0E;
constexpr uint16_t x_speed = 0x0F;
constexpr uint16_t y = 0x11;
constexpr uint16_t y_fraction = 0x13;
constexpr uint16_t y_speed = 0x14;
constexpr uint16_t z = 0x16;
constexpr uint16_t z_fraction = 0x18;
constexpr uint16_t z_speed = 0x19;
constexpr uint16_t vitality = 0x1B;
constexpr uint16_t damage = 0x1C;          // the hit box record: +0x1C, +0x1D, +0x1F..+0x24
constexpr uint16_t hit_kind = 0x1D;        // signed
constexpr uint16_t hit_received = 0x1E;    // signed; the strongest kind of this frame
constexpr uint16_t box_width = 0x1F;
constexpr uint16_t box_depth = 0x20;
constexpr uint16_t box_height = 0x21;
constexpr uint16_t box_x = 0x22;           // signed, mirrored when facing left
constexpr uint16_t box_y = 0x23;           // signed
constexpr uint16_t box_z = 0x24;
constexpr uint16_t attacker = 0x25;        // word: the object whose hit was recorded last
constexpr uint16_t points = 0x27;
constexpr uint16_t action = 0x28;
constexpr uint16_t step = 0x29;
constexpr uint16_t behaviour = 0x2A;       // word
constexpr uint16_t variant = 0x30;
constexpr uint16_t floor_flags = 0x31;
constexpr uint16_t knock_side = 0x33;
constexpr uint16_t heading = 0x36;
constexpr uint16_t second_place = 0x37;    // bit 7: holds the target's second attack place
constexpr uint16_t target = 0x38;          // word
constexpr uint16_t timer = 0x3B;
constexpr uint16_t spawn_cleared = 0x3D;   // type-local; cleared when an object is placed or spawned
constexpr uint16_t held_thing = 0x3F;      // word (players): the thing the player holds
constexpr uint16_t parent = 0x40;          // word
constexpr uint16_t class_ = 0x42;          // the game's `class`: signed, negative = not a live enemy
// Floor-map movers; the players use these three bytes for their attackers:
// +0x45 the number of enemies attacking, +0x46 the attack places taken.
constexpr uint16_t height_ahead = 0x45;    // height of the floor ahead, in 8-pixel steps
constexpr uint16_t cell_under = 0x46;
constexpr uint16_t cell_ahead = 0x47;
constexpr uint16_t hit_box = 0x48;         // word: the HitBox record last loaded
constexpr uint16_t sprite_block = 0x59;    // word: 0x2000 + 128 x slot, never cleared
constexpr uint16_t shadow = 0x5B;
constexpr uint16_t ground = 0x5C;          // word
constexpr uint16_t ground_low = 0x5D;      // the floor cell's height x 8
constexpr uint16_t draw_link = 0x5E;       // word

}  // namespace object

// `flags` bits of a live object.
namespace object_flag {

constexpr uint8_t active = 0x80;           // its sprites are drawn
constexpr uint8_t hittable = 0x40;
constexpr uint8_t hit = 0x20;              // hit this frame
constexpr uint8_t zoomed = 0x10;
constexpr uint8_t airborne = 0x08;
constexpr uint8_t invulnerable = 0x04;
constexpr uint8_t one_way_hits = 0x02;     // player slots
constexpr uint8_t allocated = 0x04;        // the whole flags byte of a record just allocated

}  // namespace object_flag

// The player objects' own names for the record's bytes (aliases of the
// offsets above where the player uses an engine field its own way).
namespace player_field {

constexpr uint16_t team_countdown = object::action;     // word: frames left of the team move
constexpr uint16_t held_count = object::behaviour;      // byte: nonzero while holding an enemy
constexpr uint16_t combo_count = 0x2B;
constexpr uint16_t hit_count = 0x2C;
constexpr uint16_t saved_facing = 0x2D;
constexpr uint16_t input_now = 0x2E;                    // PlayerInputBits of this frame
constexpr uint16_t input_pressed = 0x2F;                // the bits newly pressed
constexpr uint16_t move = object::variant;              // the move; bit 7 ignored, bit 6: none runs
constexpr uint16_t move_step = object::floor_flags;
constexpr uint16_t partner = 0x32;                      // word: the other player of a team move
constexpr uint16_t player_flags = 0x34;                 // bit 0 bob, bit 1 re-enter in place, bit 7 turn about
constexpr uint16_t team_move = 0x35;
constexpr uint16_t heading = object::heading;           // who steers a team move
constexpr uint16_t pair_byte_37 = object::second_place;
constexpr uint16_t stand_count = 0x38;
constexpr uint16_t link_state = 0x39;                   // bit 7: linked with the partner
constexpr uint16_t timer = object::timer;
constexpr uint16_t air_attack_used = 0x3C;
constexpr uint16_t escape_presses = object::spawn_cleared;
constexpr uint16_t blink_timer = 0x3E;                  // frames of entry invulnerability left
constexpr uint16_t held_thing = object::held_thing;     // word: an object (high byte nonzero) or a hand item
constexpr uint16_t grab_presses = 0x41;
constexpr uint16_t attack_word = object::class_;        // word: damage, hit kind
constexpr uint16_t hit_animation = 0x44;
constexpr uint16_t held_object = 0x49;                  // word: the object the held-object mark shows over
constexpr uint16_t holder = 0x4B;                       // word: the enemy that seized the player
constexpr uint16_t combo_position = 0x4D;
constexpr uint16_t air_attack = 0x4E;
constexpr uint16_t press_gap = 0x4F;                    // frames since the last new direction press, up to 14
constexpr uint16_t tap_count = 0x50;
constexpr uint16_t frame_vitality = 0x52;               // vitality at the start of the frame
constexpr uint16_t jump_gravity = 0x53;                 // word
constexpr uint16_t team_press_count = 0x55;

}  // namespace player_field

// The companion record (the player object + 0x60): the player's carried
// thing, thrown thing, balloon or effect.
namespace companion_field {

constexpr uint16_t move = object::variant;              // the companion move, 0 none; bit 7 ignored
constexpr uint16_t float_counter = object::spawn_cleared;  // frames of the balloon's float loop
constexpr uint16_t blink_counter = 0x3E;
constexpr uint16_t item_uses = object::held_thing;      // uses left of a hand item
constexpr uint16_t balloon_kind = object::parent;       // 0-3, 3 the pair balloon
constexpr uint16_t balloon_timer = 0x41;

}  // namespace companion_field

// The 33 record slots (RAM 0x4A40-0x569F), 96 bytes apart.
namespace object_slots {

constexpr uint16_t first = 0x4A40;
constexpr uint16_t count = 33;
constexpr uint16_t end = 0x56A0;           // just past the stage event record

constexpr uint16_t players = 0x4A40;       // player n at 0x4A40 + 0xC0 n, its companion 0x60 after
constexpr uint16_t player_count = 4;
constexpr uint16_t player_pair_size = 0xC0;
constexpr uint16_t companion_offset = 0x60;
constexpr uint16_t player_slot_records = 8;   // the four players and their companions

constexpr uint16_t child_objects = 0x4D40;    // allocation list 2
constexpr uint16_t child_count = 6;
constexpr uint16_t enemy_objects = 0x4F80;    // allocation list 0
constexpr uint16_t enemy_count = 8;
constexpr uint16_t object_list_1 = 0x5280;    // allocation list 1
constexpr uint16_t list_1_count = 10;
constexpr uint16_t stage_event_object = 0x5640;

constexpr uint16_t sprite_blocks = 0x2000;    // slot n's eight sprite entries at 0x2000 + 128 n
constexpr uint16_t sprite_block_size = 0x80;

}  // namespace object_slots

constexpr uint16_t object_at_slot(uint16_t slot)
{
    return static_cast<uint16_t>(object_slots::first + object::size * slot);
}

constexpr uint16_t player_object(uint16_t player)
{
    return static_cast<uint16_t>(object_slots::players + object_slots::player_pair_size * player);
}

constexpr uint16_t companion_of(uint16_t player_record)
{
    return static_cast<uint16_t>(player_record + object_slots::companion_offset);
}

constexpr uint16_t sprite_block_of_slot(uint16_t slot)
{
    return static_cast<uint16_t>(object_slots::sprite_blocks + object_slots::sprite_block_size * slot);
}

// Fields reached through a link word (`target`, `parent`, `attacker`,
// `held_thing`, a record address kept in RAM): the CPU reads whatever lies at
// the address, work RAM for 0x4000-0x5FFF and the bus elsewhere (a link of
// 0 reaches palette RAM, one into the ROM reads ROM). field_byte would wrap
// such an address into the floor map, so links go through these.
inline bool in_work_ram(uint16_t address)
{
    return address >= 0x4000 && address <= 0x5FFF;
}

inline uint8_t link_byte(uint16_t record, uint16_t offset)
{
    uint16_t at = static_cast<uint16_t>(record + offset);
    return in_work_ram(at) ? ram_byte(at) : board_read(at);
}

inline void set_link_byte(uint16_t record, uint16_t offset, uint8_t value)
{
    uint16_t at = static_cast<uint16_t>(record + offset);
    if (in_work_ram(at))
        ram_byte(at) = value;
    else
        board_write(at, value);
}

inline uint16_t link_word(uint16_t record, uint16_t offset)
{
    uint8_t high = link_byte(record, offset);
    return static_cast<uint16_t>(high << 8 | link_byte(record, static_cast<uint16_t>(offset + 1)));
}

inline void set_link_word(uint16_t record, uint16_t offset, uint16_t value)
{
    set_link_byte(record, offset, static_cast<uint8_t>(value >> 8));
    set_link_byte(record, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value));
}

// A signed 16.8 position field of a record as (whole << 8) | fraction.
inline int32_t field_position(uint16_t record, uint16_t offset)
{
    return ram_position(static_cast<uint16_t>(record + offset));
}

inline void set_field_position(uint16_t record, uint16_t offset, int32_t value)
{
    set_ram_position(static_cast<uint16_t>(record + offset), value);
}
