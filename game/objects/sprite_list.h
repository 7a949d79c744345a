// The sprite list: once a frame every drawable object's animation is
// stepped, its frame's sprite pieces written into its block of sprite
// entries (a frame of more than eight entries borrows the block of a free
// record through the chain word of its 8th entry), every object and its
// entries moved by its speeds and the camera's movement, and all entries
// given their drawing order by the objects' y.
//
// Sprite RAM (0x2000-0x2FFF) and the drawing buckets (0x3000-0x317F) are on
// the bus only while video_control_shadow bit 1 is set; build_sprite_list
// sets it around its work.
#pragma once

#include <cstdint>

// Entry bytes of a sprite entry that the object code writes.
namespace sprite_entry {

constexpr uint16_t size = 16;
constexpr uint16_t attribute = 0;     // 0: not in use, ends the object's entries
constexpr uint16_t order = 1;         // drawing order, 0: not shown
constexpr uint16_t code = 2;          // word
constexpr uint16_t y = 4;             // word
constexpr uint16_t x = 6;             // word
constexpr uint16_t zoom_y = 9;        // 0x40 unzoomed
constexpr uint16_t zoom_x = 11;
constexpr uint16_t priority = 12;     // bit 7: a shadow
constexpr uint16_t colour = 13;
constexpr uint16_t chain = 0x7E;      // word in the 8th entry: the slot whose block goes on (block + 0x7E)
constexpr uint16_t per_block = 8;

}  // namespace sprite_entry

// The frame's sprite work: nothing while sprites_frozen is set.
void build_sprite_list();

// Steps the object's animation when its restart, landing, zoom or timer
// asks for it (through game_hooks.step_object_animation), else counts its
// frame timer down.
void add_object_sprites(uint16_t object);

// One animation step and the rebuild of the object's sprite entries from
// its block on. The ROM bank of the object's kind stays selected. The
// caller's value (the block) passes through.
uint16_t step_object_animation(uint16_t object, uint16_t block);

// RAM 0x48FB := the object's sprite priority (its layer bits x 5, or the
// step's priority).
void set_object_sprite_priority(uint16_t object);

// Writes the frame's pieces (count in RAM 0x48F2) from `entry` on, the
// shadow entry when RAM 0x48F7 asks for it, and clears the entries left
// over from a bigger frame, giving back lent blocks.
void build_frame_sprites(uint16_t object, uint16_t entry, uint16_t pieces);

// Writes the shadow entry at `entry`; returns the entry after it.
uint16_t add_shadow_sprite(uint16_t object, uint16_t entry);

// Clears the object's entries and gives back the blocks it borrowed.
void free_object_sprites(uint16_t object);

// Moves every drawn object by its speeds and the camera's movement of the
// frame, and its entries with it.
void move_objects_and_sprites();

// Gives every entry of the drawn objects its drawing order by y.
void sort_objects_by_y();
