/*
 * Once a frame this code turns the records of the drawable objects into sprite entries, moves
 * those entries with their objects and numbers them for drawing by y. An object owns one block of
 * entries; a frame too big for it continues in the block of an unused record, reached through the
 * first block's chain word. Entries in use lie without gaps, so a first byte of 0 ends each walk.
 * build_sprite_list sets the order: build at the old positions, then move objects and entries
 * together, then sort. The piece count, the entry count, the shadow request and the priority pass
 * from step_object_animation to build_frame_sprites through work RAM.
 */
#include "game/objects/sprite_list.h"

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t drawable_slots = 32;
// The search for a record to lend a block starts here and goes down to last_lender, so the highest
// free record is taken first.
constexpr uint16_t last_drawable = 0x55E0;
constexpr uint16_t last_lender = 0x4DA0;       // the child records but the first, enemies, object list 1
constexpr uint16_t kind_animations = 0xE591;   // KindAnimationRef of kinds 0x00-0x7F
constexpr uint16_t high_kind_animations = 0xE5BB;  // of kinds 0x80-0xFF
constexpr uint8_t zoom_steps_bank = 0x1D;
constexpr uint16_t bucket_count = 192;
constexpr uint16_t bucket_key_last = 0x17F;
constexpr uint32_t chain_limit = 32;           // a chain can pass each drawable slot once

// Serves the object itself and a lender alike: a chain word holds the address of the lending
// record, not of its block, so following a chain takes this second lookup.
uint16_t block_of(uint16_t record)
{
    return link_word(record, object::sprite_block);
}

// The entry to write next, given the entry after the last one written:
// itself while its block has room (RAM 0x48F3 counts the block's entries),
// else the first entry of the block that the chain word names. 0 when the
// chain word is 0: there is no block to write into.
uint16_t entry_to_write(uint16_t entry)
{
    uint8_t& used = ram_byte(ram::sprite_block_entries);
    if (used >= sprite_entry::per_block) {
        // With the block full, `entry` is one past its last entry, so stepping back a whole block
        // gives the block's start, from which the chain word is found.
        uint16_t block = static_cast<uint16_t>(entry - sprite_entry::per_block * sprite_entry::size);
        uint16_t chain = board_read_word(static_cast<uint16_t>(block + sprite_entry::chain));
        // The count stays at per_block here, so clear_entries_from, called later with the same
        // entry and count, still finds the right block.
        if (chain == 0) return 0;
        entry = block_of(chain);
        used = 0;
    }
    used = static_cast<uint8_t>(used + 1);
    return entry;
}

// Clears the entries from `entry` on (`used` entries of its block before
// it) up to the first one not in use, giving back each lent block met at a
// block's end.
void clear_entries_from(uint16_t entry, uint16_t used, const char* routine)
{
    LoopGuard guard = loop_guard(routine, chain_limit);
    for (;;) {
        guard_pass(guard);
        for (; used < sprite_entry::per_block; ++used) {
            if (board_read(entry) == 0) return;
            board_write(entry, 0);
            board_write(static_cast<uint16_t>(entry + sprite_entry::order), 0);
            entry = static_cast<uint16_t>(entry + sprite_entry::size);
        }
        uint16_t block = static_cast<uint16_t>(entry - sprite_entry::per_block * sprite_entry::size);
        uint16_t chain_at = static_cast<uint16_t>(block + sprite_entry::chain);
        uint16_t chain = board_read_word(chain_at);
        if (chain == 0) return;
        board_write_word(chain_at, 0);
        // Flags of 0 make the lending record free again. Its block is still cleared in the next
        // pass, since the chain word was read before it was wiped.
        set_link_byte(chain, object::flags, 0);
        entry = block_of(chain);
        used = 0;
    }
}

// Calls `visit` for every entry in use of the object's list, following
// chain words.
template <typename Visit>
void for_each_entry(uint16_t object, const char* routine, Visit visit)
{
    LoopGuard guard = loop_guard(routine, chain_limit);
    uint16_t block = block_of(object);
    for (;;) {
        guard_pass(guard);
        for (uint16_t i = 0; i < sprite_entry::per_block; ++i) {
            uint16_t entry = static_cast<uint16_t>(block + i * sprite_entry::size);
            if (board_read(entry) == 0) return;
            visit(entry);
        }
        uint16_t chain = board_read_word(static_cast<uint16_t>(block + sprite_entry::chain));
        if (chain == 0) return;
        block = block_of(chain);
    }
}

void add_to_word(uint16_t address, int32_t delta)
{
    board_write_word(address, static_cast<uint16_t>(board_read_word(address) + delta));
}

// The change of a position's low byte when `delta` (8.8) is added to the
// low byte and the fraction: a signed byte.
int32_t low_byte_change(uint16_t object, uint16_t position, int32_t delta)
{
    uint8_t low = field_byte(object, static_cast<uint16_t>(position + 1));
    // The sum wraps at 16 bits and the signed byte undoes the wrap: low byte 0xFF, fraction 0x80
    // and delta 0x0100 give 0x0080, and 0x00 - 0xFF is +1. The result holds for changes of -128 to
    // 127.
    uint16_t sum = static_cast<uint16_t>((low << 8 | field_byte(object, static_cast<uint16_t>(position + 2))) + delta);
    return static_cast<int8_t>(static_cast<uint8_t>((sum >> 8) - low));
}

// A zoomed piece offset: its magnitude scaled by the zoom step of `zoom`
// (at least 16), read in bank 0x1D; added when `add`, else subtracted.
uint16_t zoomed_position(uint16_t position, int8_t offset, uint8_t zoom, bool add)
{
    if (offset == 0) return position;
    // The caller is still reading pieces from the animation's bank, so that bank has to be back
    // before the next piece is fetched.
    uint8_t kept_bank = ram_byte(ram::rom_bank_shadow);
    select_rom_bank(zoom_steps_bank);
    uint16_t steps = table_word(zoom_steps_address, 0);
    uint32_t step = data_word_at(static_cast<uint16_t>(steps + 2 * (zoom - 16)));
    select_rom_bank(kept_bank);
    uint32_t magnitude = offset < 0 ? static_cast<uint32_t>(-offset) : static_cast<uint32_t>(offset);
    // The step is a fraction of 256: a step of 0x80 and a magnitude of 10 give 1280 >> 8 = 5.
    // Working on the magnitude makes negative offsets round towards zero too.
    uint16_t scaled = static_cast<uint16_t>((step * magnitude) >> 8);
    return static_cast<uint16_t>(add ? position + scaled : position - scaled);
}

}  // namespace

// Bits 4-5 of the facing byte choose the layer: 1, 2 and 3 give priorities 5, 10 and 15, so a
// facing of 0x60 gives 10. Layer 0 takes the game step's priority, which build_sprite_list must
// have loaded before.
void set_object_sprite_priority(uint16_t object)
{
    uint8_t layer = static_cast<uint8_t>(field_byte(object, object::facing) >> 4 & 3);
    ram_byte(ram::object_sprite_priority) = layer != 0 ? static_cast<uint8_t>(layer * 5)
                                                       : ram_byte(ram::step_sprite_priority);
}

// Fills one entry that the caller has already reserved through entry_to_write, and returns the
// address after it. The height z is left out of y, so the shadow stays on the ground while the
// object rises.
uint16_t add_shadow_sprite(uint16_t object, uint16_t entry)
{
    const uint8_t* shadow = table_element(shadow_sprites, field_byte(object, object::shadow) & 15, 4);
    board_write_word(static_cast<uint16_t>(entry + sprite_entry::y),
                     static_cast<uint16_t>(field_word(object, object::ground) + field_word(object, object::y)));
    board_write_word(static_cast<uint16_t>(entry + sprite_entry::x), field_word(object, object::x));
    // This byte also marks the entry as in use for the walks that stop at 0.
    board_write(entry, record_byte(shadow, 4, 0));
    // Bit 7 is how move_objects_and_sprites tells a shadow from the object's own pieces.
    board_write(static_cast<uint16_t>(entry + sprite_entry::priority),
                static_cast<uint8_t>(ram_byte(ram::object_sprite_priority) | 0x80));
    board_write(static_cast<uint16_t>(entry + sprite_entry::colour), 0);
    board_write_word(static_cast<uint16_t>(entry + sprite_entry::code), record_word(shadow, 4, 1));
    board_write(static_cast<uint16_t>(entry + sprite_entry::zoom_y), 0x40);
    return static_cast<uint16_t>(entry + sprite_entry::size);
}

// Overwrites the object's entries from `entry` on, one for each 6-byte piece, then adds the shadow
// if wanted and clears what the previous frame left over. The caller must have set the piece
// count, the block's entry count, the attribute base and the priority, and selected the bank that
// holds the pieces.
void build_frame_sprites(uint16_t object, uint16_t entry, uint16_t pieces)
{
    uint8_t facing = field_byte(object, object::facing);
    bool left = (facing & 0x40) != 0;
    bool zoomed = (field_byte(object, object::flags) & object_flag::zoomed) != 0;
    uint16_t x = field_word(object, object::x);
    uint16_t y = field_word(object, object::y);
    uint16_t z = field_word(object, object::z);
    for (; ram_byte(ram::sprite_pieces_left) != 0; --ram_byte(ram::sprite_pieces_left)) {
        uint16_t at = entry_to_write(entry);
        if (at == 0) break;   // no block to continue in: the rest of the frame is not drawn
        const uint8_t* piece = data_record_at(pieces, 6);
        uint16_t code = record_word(piece, 6, 0);
        uint8_t toggle = 0;
        // Bit 15 of the code is not part of the code: it inverts bit 0x10 of the attribute base,
        // the same bit that differs between left (0xD0) and right (0xC0).
        if (code & 0x8000) {
            code &= 0x7FFF;
            toggle = 0x10;
        }
        board_write_word(static_cast<uint16_t>(at + sprite_entry::code), code);
        board_write(static_cast<uint16_t>(at + sprite_entry::priority), ram_byte(ram::object_sprite_priority));
        // Bit 7 of the facing byte makes its low four bits the colour of the whole object, in
        // place of the colour of each piece.
        board_write(static_cast<uint16_t>(at + sprite_entry::colour),
                    (facing & 0x80) ? static_cast<uint8_t>(facing & 15) : record_byte(piece, 6, 2));
        uint8_t attribute = static_cast<uint8_t>((ram_byte(ram::sprite_attribute_base) ^ toggle) | record_byte(piece, 6, 3));
        int8_t dx = static_cast<int8_t>(record_byte(piece, 6, 4));
        int8_t dy = static_cast<int8_t>(record_byte(piece, 6, 5));
        if (!zoomed) {
            board_write(at, attribute);
            board_write_word(static_cast<uint16_t>(at + sprite_entry::x), static_cast<uint16_t>(x + (left ? -dx : dx)));
            board_write_word(static_cast<uint16_t>(at + sprite_entry::y), static_cast<uint16_t>(y + z + dy));
            board_write(static_cast<uint16_t>(at + sprite_entry::zoom_y), 0x40);
        } else {
            // Bit 0x80 from the attribute base survives, so the entry still counts as in use.
            board_write(at, static_cast<uint8_t>(attribute & ~0x40));
            uint8_t zoom_x = field_byte(object, object::zoom_x);
            uint8_t zoom_y = field_byte(object, object::zoom_y);
            // The zoom step table starts at zoom 16; a smaller value would index before it.
            if (zoom_x < 16) zoom_x = 16;
            if (zoom_y < 16) zoom_y = 16;
            board_write(static_cast<uint16_t>(at + sprite_entry::zoom_x), zoom_x);
            board_write(static_cast<uint16_t>(at + sprite_entry::zoom_y), zoom_y);
            // Facing left mirrors the offset: dx = -5 is added when facing left and subtracted
            // when facing right.
            board_write_word(static_cast<uint16_t>(at + sprite_entry::x),
                             zoomed_position(x, dx, zoom_x, left == (dx < 0)));
            // Only the piece's offset is scaled; the height z is added whole afterwards.
            board_write_word(static_cast<uint16_t>(at + sprite_entry::y),
                             static_cast<uint16_t>(zoomed_position(y, dy, zoom_y, dy > 0) + z));
        }
        entry = static_cast<uint16_t>(at + sprite_entry::size);
        pieces = static_cast<uint16_t>(pieces + 6);
    }
    ram_byte(ram::sprite_pieces_left) = 0;
    // The zoom request lasts for one build, so whoever zooms an object has to set the flag again
    // for each frame that is to be rebuilt.
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::zoomed);
    if (ram_byte(ram::sprite_shadow_wanted) != 0) {
        uint16_t at = entry_to_write(entry);
        if (at != 0) entry = add_shadow_sprite(object, at);
    }
    // If a frame of 6 pieces gives way to one of 4 without a shadow, the two left over are cleared
    // here. A block lent for the longer frame goes back once its turn in the chain comes.
    clear_entries_from(entry, ram_byte(ram::sprite_block_entries), "build_frame_sprites");
}

// Finds the frame to show from kind, animation and frame index, then has it built into `block`. It
// moves on to the next frame only when the timer is 0; with time left it rebuilds the current
// frame and keeps the timer. Returns `block` in every case.
uint16_t step_object_animation(uint16_t object, uint16_t block)
{
    uint8_t flags = field_byte(object, object::flags);
    ram_byte(ram::sprite_shadow_wanted) = (flags & object_flag::airborne) ? 1 : 0;
    ram_byte(ram::sprite_flags_before) = field_byte(object, object::animation_flags);
    field_byte(object, object::animation_flags) = 0;

    uint8_t kind = field_byte(object, object::kind);
    // Each reference is two bytes, the ROM bank and an offset from 0x6000 in it: kind 0x85 is read
    // at 0xE5BB + 10 = 0xE5C5.
    uint16_t reference = kind < 0x80 ? static_cast<uint16_t>(kind_animations + 2 * kind)
                                     : static_cast<uint16_t>(high_kind_animations + 2 * (kind - 0x80));
    uint8_t bank = rom_byte_at(reference);
    uint8_t low = rom_byte_at(static_cast<uint16_t>(reference + 1));
    select_rom_bank(bank);

    uint8_t& frame_index = field_byte(object, object::frame_index);
    uint8_t& frame_timer = field_byte(object, object::frame_timer);
    uint8_t& animation = field_byte(object, object::animation);
    if (frame_timer == 0) frame_index = static_cast<uint8_t>(frame_index + 1);
    uint16_t table = data_word_at(static_cast<uint16_t>(0x6000 + low));
    ram_byte(ram::sprite_attribute_base) = (field_byte(object, object::facing) & 0x40) ? 0xD0 : 0xC0;
    // Bit 7 asks for the animation to start afresh. This must follow the index step above, which
    // would otherwise skip frame 0; the timer of 0 makes the first frame's time load below.
    if (animation & 0x80) {
        frame_timer = 0;
        frame_index = 0;
        animation &= 0x7F;
    }
    uint16_t list = data_word_at(static_cast<uint16_t>(table + 2 * animation));
    // The offset is 4 x the index taken as a signed byte: frames 32-63 lie
    // before the list's address, and the index wraps every 64 frames.
    uint16_t entry = static_cast<uint16_t>(list + static_cast<int8_t>(static_cast<uint8_t>(4 * frame_index)));
    uint8_t frame_flags = rom_byte_at(entry);
    uint16_t pieces;
    // Bit 7 marks a jump instead of a frame. Bit 0 set goes to frame `target` of this animation,
    // clear goes to frame 0 of animation `target`. What is shown now comes from the frame entry
    // addressed by the jump's word, not from the target.
    if (frame_flags & 0x80) {
        field_byte(object, object::animation_flags) = 1;
        uint8_t target = rom_byte_at(static_cast<uint16_t>(entry + 1));
        if (frame_flags & 1) {
            frame_index = target;
        } else {
            frame_index = 0;
            animation = target;
        }
        uint16_t shown = data_word_at(static_cast<uint16_t>(entry + 2));
        frame_flags = rom_byte_at(shown);
        frame_timer = rom_byte_at(static_cast<uint16_t>(shown + 1));
        pieces = data_word_at(static_cast<uint16_t>(shown + 2));
    } else {
        // A rebuild comes here with time left and must not start the frame's time again.
        if (frame_timer == 0) frame_timer = rom_byte_at(static_cast<uint16_t>(entry + 1));
        pieces = data_word_at(static_cast<uint16_t>(entry + 2));
    }
    if (frame_flags & 0x10) field_byte(object, object::animation_flags) |= 2;

    set_object_sprite_priority(object);
    ram_byte(ram::sprite_block_entries) = 0;
    // The low four bits hold the count less one, so a frame has 1 to 16 pieces.
    uint8_t count = static_cast<uint8_t>((frame_flags & 15) + 1);
    ram_byte(ram::sprite_pieces_left) = count;
    if (count + ram_byte(ram::sprite_shadow_wanted) > sprite_entry::per_block) {
        uint16_t chain_at = static_cast<uint16_t>(block + sprite_entry::chain);
        // A chain word already set means that a block lent for an earlier frame is still held, and
        // it is used again.
        if (board_read_word(chain_at) == 0) {
            uint16_t lender = last_drawable;
            for (; lender >= last_lender; lender = static_cast<uint16_t>(lender - object::size))
                if (field_byte(lender, object::flags) == 0) break;
            if (lender < last_lender) {
                // With no record free to lend, the object loses all its entries for this frame
                // instead of being drawn in part.
                free_object_sprites(object);
                return block;
            }
            // Flags of 1 reserve the record: the search above no longer takes it, and the
            // per-frame loops neither free, draw, move nor sort it as an object.
            field_byte(lender, object::flags) = 1;
            board_write_word(chain_at, lender);
        }
    }
    build_frame_sprites(object, block, pieces);
    return block;
}

// Decides whether the object's entries need building this frame. The tests run in order of rank: a
// requested start, a forced rebuild (0x80), a hold (0x40) that also stops the timer, a zoom, then
// the timer. A loaded time of 3 keeps a frame for 4 calls: one to build it and three to count down
// to 0.
void add_object_sprites(uint16_t object)
{
    uint8_t& animation_flags = field_byte(object, object::animation_flags);
    uint8_t& frame_timer = field_byte(object, object::frame_timer);
    bool count_down = false;   // a rebuild of the current frame (landed, zoomed) still counts the timer
    if (field_byte(object, object::animation) & 0x80) {
    } else if (animation_flags & 0x80) {
        count_down = true;
    } else if (animation_flags & 0x40) {
        // Clearing the flags here and below makes the jump and frame signals last a single frame.
        animation_flags = 0;
        return;
    } else if (field_byte(object, object::flags) & object_flag::zoomed) {
        count_down = true;
    } else if (frame_timer != 0) {
        frame_timer = static_cast<uint8_t>(frame_timer - 1);
        animation_flags = 0;
        return;
    }
    uint8_t timer_before = frame_timer;
    game_hooks.step_object_animation(object, field_word(object, object::sprite_block));
    // If the timer was 0, the call has just loaded the next frame's time, which must not lose a
    // count at once.
    if (count_down && timer_before != 0) frame_timer = static_cast<uint8_t>(frame_timer - 1);
}

// Starts at the first entry of the object's own block, so the blocks it borrowed are given back as
// well.
void free_object_sprites(uint16_t object)
{
    clear_entries_from(block_of(object), 0, "free_object_sprites");
}

// Adds speed and camera scroll to each live object and shifts its entries by the same whole
// pixels, so that entries need no rebuild to follow a moving object.
void move_objects_and_sprites()
{
    // Only the low bytes are compared, so a scroll of -128 to 127 is seen correctly: 0xFF to 0x01
    // gives -2. The y difference is taken the other way round, so y grows when the camera's y
    // grows.
    int32_t camera_dx = static_cast<int8_t>(static_cast<uint8_t>(ram_byte(ram::camera_x_before + 1) - ram_byte(ram::camera_x + 1)));
    int32_t camera_dy = static_cast<int8_t>(static_cast<uint8_t>(ram_byte(ram::camera_y + 1) - ram_byte(ram::camera_y_before + 1)));
    for (uint16_t slot = 0; slot < drawable_slots; ++slot) {
        uint16_t object = object_at_slot(slot);
        if (field_byte(object, object::flags) <= 1) continue;
        int32_t x_speed = static_cast<int16_t>(field_word(object, object::x_speed));
        int32_t x_move = camera_dx * 256 + x_speed;
        if (x_move != 0) {
            // Must come before the position changes, as the fraction decides the carry: x 0x20.C0,
            // speed 0x0080 and camera -2 give 0x1F.40, so the entries move by -1, just as the
            // object does.
            int32_t sprite_dx = low_byte_change(object, object::x, x_move);
            for_each_entry(object, "move_objects_and_sprites",
                           [&](uint16_t entry) { add_to_word(static_cast<uint16_t>(entry + sprite_entry::x), sprite_dx); });
        }
        set_field_position(object, object::x, field_position(object, object::x) + x_speed);
        set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) + camera_dx));

        int32_t y_speed = static_cast<int16_t>(field_word(object, object::y_speed));
        int32_t z_speed = static_cast<int16_t>(field_word(object, object::z_speed));
        int32_t y_delta = low_byte_change(object, object::y, camera_dy * 256 + y_speed);
        int32_t z_delta = low_byte_change(object, object::z, z_speed);
        // y and z carry their own fractions, so each is rounded by itself before they are added.
        int32_t total = y_delta + z_delta;
        // In the air y and z changes can cancel out, yet the shadow still has to follow y, so the
        // entries are walked even when the total is 0.
        if (total != 0 || (field_byte(object, object::flags) & object_flag::airborne)) {
            for_each_entry(object, "move_objects_and_sprites", [&](uint16_t entry) {
                bool shadow = (board_read(static_cast<uint16_t>(entry + sprite_entry::priority)) & 0x80) != 0;
                add_to_word(static_cast<uint16_t>(entry + sprite_entry::y), shadow ? y_delta : total);
            });
        }
        set_field_position(object, object::y, field_position(object, object::y) + y_speed);
        set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) + camera_dy));
        if (z_speed != 0) set_field_position(object, object::z, field_position(object, object::z) + z_speed);
    }
}

// A bucket sort on y, in two passes: the first hangs each live object on a bucket, the second
// empties the buckets from the top down and numbers the entries. Both the buckets and the draw
// links must be 0 on entry, and the second pass leaves them so.
void sort_objects_by_y()
{
    for (uint16_t slot = 0; slot < drawable_slots; ++slot) {
        uint16_t object = object_at_slot(slot);
        if (field_byte(object, object::flags) <= 1) continue;
        int16_t y = static_cast<int16_t>(field_word(object, object::y));
        uint16_t key = y < 0 ? 0 : y > bucket_key_last ? bucket_key_last : static_cast<uint16_t>(y);
        // Two rows share a two-byte bucket, so the even key is itself the byte offset: y of 100
        // and 101 both use offset 100, bucket 50. The limit 0x17F falls in the last one, 191.
        uint16_t bucket = static_cast<uint16_t>(board_address::drawing_buckets + (key & ~1u));
        uint16_t last = board_read_word(bucket);
        if (last == 0) {
            board_write_word(bucket, object);
            continue;
        }
        LoopGuard guard = loop_guard("sort_objects_by_y", chain_limit);
        // Appending at the end keeps objects of the same bucket in slot order.
        for (uint16_t next = link_word(last, object::draw_link); next != 0; next = link_word(last, object::draw_link)) {
            guard_pass(guard);
            last = next;
        }
        set_link_word(last, object::draw_link, object);
    }

    uint8_t order = 1;
    for (uint16_t i = 0; i < bucket_count; ++i) {
        uint16_t bucket = static_cast<uint16_t>(board_address::drawing_buckets + 2 * i);
        uint16_t object = board_read_word(bucket);
        if (object == 0) continue;
        board_write_word(bucket, 0);
        LoopGuard guard = loop_guard("sort_objects_by_y", chain_limit);
        while (object != 0) {
            guard_pass(guard);
            uint16_t next = link_word(object, object::draw_link);
            set_link_word(object, object::draw_link, 0);
            bool shown = (link_byte(object, object::flags) & object_flag::active) != 0;
            for_each_entry(object, "sort_objects_by_y", [&](uint16_t entry) {
                // A hidden object's entries get order 0, as cleared entries do, but still use up
                // numbers.
                board_write(static_cast<uint16_t>(entry + sprite_entry::order), shown ? order : 0);
                order = static_cast<uint8_t>(order + 1);
            });
            object = next;
        }
    }
}

// Does nothing while the sprites are frozen, so objects do not move either. Otherwise a slot with
// flags 0 loses its entries, which is how a removed object leaves the screen, and a slot with
// flags 1 is passed over because its block belongs to the borrower.
void build_sprite_list()
{
    if (ram_byte(ram::sprites_frozen) != 0) return;
    // Loaded before the loop, because objects on layer 0 take this priority when they are built.
    ram_byte(ram::step_sprite_priority) = table_byte(step_sprite_priorities, ram_byte(ram::game_step));
    video_bank_in(2);
    for (uint16_t slot = 0; slot < drawable_slots; ++slot) {
        uint16_t object = object_at_slot(slot);
        uint8_t flags = field_byte(object, object::flags);
        if (flags == 0)
            free_object_sprites(object);
        else if (flags != 1)
            add_object_sprites(object);
    }
    move_objects_and_sprites();
    sort_objects_by_y();
    video_banks_out();
}
