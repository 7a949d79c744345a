// Objects in WIDE's sides: where and when the scene's spawn list puts its
// objects in while sides show, the objects put in ahead when the sides
// appear, and the settling of objects that were put further out.
#include <algorithm>
#include <iterator>

#include "edition/wide.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "runtime/board/loop_guard.h"

namespace {

constexpr uint16_t first_watched_slot = 14;   // the enemies, object list 1 and the stage event
constexpr uint8_t spawn_list_bank = 0x1B;
constexpr uint8_t list_1_timer_type = 0x0F;
constexpr int settle_frame = 2;
constexpr int32_t settle_reach = 8;
constexpr uint16_t kept_temporaries = 7;     // 0x48E8-0x48EE, which the floor lookup uses

constexpr uint8_t walk_in_types[] = {0x00, 0x01, 0x02, 0x03, 0x0A, 0x0C, 0x0D, 0x0E, 0x12,
                                     0x15, 0x17, 0x25, 0x28, 0x29, 0x2E, 0x34, 0xE6, 0xEB};

// The side widths of the walk that runs (L and R before the clamp, and
// after it): native values of one call, no state.
struct WalkSides {
    int32_t left, right;
    int32_t left_clamped, right_clamped;
    bool sides;
};
WalkSides walk_sides;

WalkSides sides_of(int32_t left, int32_t right)
{
    WalkSides sides{left, right, std::max(left, 0), std::max(right, 0), false};
    sides.sides = sides.left_clamped != 0 || sides.right_clamped != 0;
    return sides;
}

int16_t signed_x(uint16_t object)
{
    return static_cast<int16_t>(field_word(object, object::x));
}

bool is_list_1_timer(const SpawnListEntry& entry)
{
    return entry.type == list_1_timer_type && (entry.placing >> 2 & 3) == 1;
}

bool rising()
{
    return ram_byte(ram::rise_spawning) != 0;
}

// Slot n's bit in the sets of live slots: n - 14, since slot 32 (the
// stage event) would not fit a 32-bit set as bit 32.
uint32_t slot_bit(uint16_t slot)
{
    return 1u << (slot - first_watched_slot);
}

uint32_t live_watched_slots()
{
    uint32_t live = 0;
    for (uint16_t slot = first_watched_slot; slot < object_slots::count; ++slot)
        if (field_byte(object_at_slot(slot), object::flags) != 0) live |= slot_bit(slot);
    return live;
}

// One entry put in with the sides: entering from the left, beyond the left
// side; a walk-in object beyond the right side (its shift noted); anything
// else at the board's place.
uint16_t wide_spawn_entry(const SpawnListEntry& entry, bool sides, const WalkSides& w)
{
    int32_t x0 = static_cast<int16_t>(spawn_entry_screen_x(entry));
    int32_t x = x0;
    int32_t shift = 0;
    if (entry.placing & 0x80) {
        x = x0 - 352;
        if (sides) {
            if (rising())
                x -= w.left_clamped;
            else if (x0 > 400)
                x -= w.right_clamped + w.left_clamped;
            else if (w.left + wide_margin > 0)
                x -= w.left + wide_margin;
        }
    } else if (sides && !rising() && wide_walks_in_type(entry.type)) {
        x = wide_place_beyond_right(x0, w.right_clamped, w.left, w.right);
        shift = x - x0;
    }
    uint16_t object = spawn_list_object(entry, static_cast<uint16_t>(x));
    if (object != 0) wide_note_shift(object, shift);
    return object;
}

uint16_t look_ahead(const SpawnListEntry& entry)
{
    return is_list_1_timer(entry) ? 0 : static_cast<uint16_t>(walk_sides.right_clamped);
}

// An entry already put in ahead leaves the ahead list; it is passed over
// while sides show, or while its object is still in.
bool put_in_already(uint16_t position, const SpawnListEntry& entry)
{
    for (int n = 0; n < wide_ahead_count; ++n) {
        if (wide_ahead_entries[n] != position) continue;
        uint16_t object = wide_ahead_objects[n];
        --wide_ahead_count;
        wide_ahead_entries[n] = wide_ahead_entries[wide_ahead_count];
        wide_ahead_objects[n] = wide_ahead_objects[wide_ahead_count];
        return walk_sides.sides ||
               (field_byte(object, object::flags) != 0 && field_byte(object, object::type) == entry.type);
    }
    return false;
}

void create_with_sides(uint16_t, const SpawnListEntry& entry)
{
    uint16_t object = wide_spawn_entry(entry, walk_sides.sides, walk_sides);
    if (object != 0 && walk_sides.sides) wide_note_sight(object, walk_sides.left, walk_sides.right);
}

constexpr SpawnWalkSteps walk_with_sides = {look_ahead, put_in_already, create_with_sides};

// The frame the sides appear: the game's own spawn step, then the walk-in
// objects it put in at an edge go beyond the side there.
void wide_spawn_with_sides(const WalkSides& w)
{
    uint32_t live_before = live_watched_slots();
    game_routines.spawn_scene_objects();
    for (uint16_t slot = first_watched_slot; slot < object_slots::count; ++slot) {
        uint16_t object = object_at_slot(slot);
        if ((live_before & slot_bit(slot)) || field_byte(object, object::flags) == 0) continue;
        if (wide_walks_in_type(field_byte(object, object::type))) {
            int32_t x = signed_x(object);
            int32_t moved = x;
            if (x - 16 >= 383 - wide_margin)
                moved = wide_place_beyond_right(x, w.right_clamped, w.left, w.right);
            else if (x <= wide_margin + 48 && wide_margin + w.left > 0)
                moved = x - wide_margin - w.left;
            set_field_word(object, object::x, static_cast<uint16_t>(moved));
            wide_note_shift(object, moved - x);
        }
        wide_note_sight(object, w.left, w.right);
    }
}

// The entries the right side will show that are not walk-in objects are
// put in at once; the spawn walk passes over them when it reaches them.
void wide_put_in_ahead(const WalkSides& w)
{
    wide_ahead_count = 0;
    select_rom_bank(spawn_list_bank);
    uint16_t position = ram_word(ram::spawn_list_position);
    uint32_t region_end = position < 0x8000 ? 0x8000 : 0x10000;
    LoopGuard guard = loop_guard("wide_put_in_ahead", (region_end - position) / 8 + 1);
    for (; wide_ahead_count < wide_ahead_capacity; position = static_cast<uint16_t>(position + 8)) {
        guard_pass(guard);
        SpawnListEntry entry = read_spawn_list_entry(position);
        if (entry.end) return;
        if (static_cast<uint16_t>(ram_word(ram::camera_x) + w.right_clamped + 336) < entry.x) return;
        if (entry.difficulty > ram_byte(ram::difficulty_level) || (entry.placing & 0x80) ||
            wide_walks_in_type(entry.type) || is_list_1_timer(entry))
            continue;
        if (static_cast<int16_t>(spawn_entry_screen_x(entry)) - 16 >= w.right_clamped + 383) continue;
        uint16_t object = wide_spawn_entry(entry, true, w);
        if (object == 0) continue;
        wide_ahead_entries[wide_ahead_count] = position;
        wide_ahead_objects[wide_ahead_count] = object;
        ++wide_ahead_count;
        wide_debug_put_in_ahead(object);
    }
}

// An object that stood still since it was shifted goes back by its shift;
// its floor layer bits come from the cell it now stands on.
void settle_back(uint16_t object, const WideShift& entry)
{
    set_field_word(object, object::x, static_cast<uint16_t>(signed_x(object) - entry.shift));
    uint8_t kept[kept_temporaries];
    for (uint16_t n = 0; n < kept_temporaries; ++n)
        kept[n] = ram_byte(static_cast<uint16_t>(ram::work_temporaries + n));
    uint8_t cell = static_cast<uint8_t>(floor_cell_at_offset(object, 0).value >> 8);
    for (uint16_t n = 0; n < kept_temporaries; ++n)
        ram_byte(static_cast<uint16_t>(ram::work_temporaries + n)) = kept[n];
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & 0xCF) | (cell & 0x30));
}

}  // namespace

bool wide_walks_in_type(uint8_t type)
{
    return std::find(std::begin(walk_in_types), std::end(walk_in_types), type) != std::end(walk_in_types);
}

int32_t wide_place_beyond_right(int32_t x, int32_t right_clamped, int32_t left, int32_t right)
{
    if (x - 16 >= 383 - wide_margin && x < right_clamped + 392 && wide_margin + right > 0)
        x = std::max(x, std::min(std::min(x, 400) + wide_margin + right, std::min(right + 423, 567 - left) - 8));
    return x;
}

void wide_note_shift(uint16_t object, int32_t shift)
{
    if (shift == 0 || wide_shift_count >= wide_shift_capacity) return;
    wide_shifts[wide_shift_count++] = {object, static_cast<int16_t>(shift), signed_x(object), 0, 0};
}

void wide_note_sight(uint16_t object, int32_t left, int32_t right)
{
    if (wide_sight_count >= wide_sight_capacity) return;
    wide_sights[wide_sight_count++] = {field_byte(object, object::type), field_byte(object, object::variant),
                                       signed_x(object), left, right};
}

void wide_spawn_scene_objects()
{
    if (!rising() && wide_show_mode != 2 && ram_byte(ram::game_step) == wide_seen_step &&
        ram_byte(ram::game_mode) == wide_seen_mode && wide_show_mode_now() == 2) {
        WideSides limits = wide_side_limits(wide_side_target());
        if (limits.left > 0 || limits.right > 0) {
            WalkSides w = sides_of(limits.left, limits.right);
            wide_spawn_with_sides(w);
            wide_put_in_ahead(w);
            return;
        }
    }
    WideSides sides = current_sides_unclamped();
    walk_sides = sides_of(sides.left, sides.right);
    if (!walk_sides.sides && wide_ahead_count == 0) return game_routines.spawn_scene_objects();
    spawn_scene_objects_with(walk_with_sides);
}

void wide_settle_shifted_objects()
{
    uint32_t live = 0;
    for (uint16_t slot = first_watched_slot; slot < object_slots::count; ++slot) {
        uint16_t object = object_at_slot(slot);
        if (field_byte(object, object::flags) == 0) continue;
        live |= slot_bit(slot);
        if ((wide_live_slots & slot_bit(slot)) || wide_shift_count >= wide_shift_capacity) continue;
        int16_t x = signed_x(object);
        for (int n = 0; n < wide_shift_count; ++n) {
            if (wide_shifts[n].object == object || wide_shifts[n].x_after != x) continue;
            WideShift inherited = wide_shifts[n];
            inherited.object = object;
            wide_shifts[wide_shift_count++] = inherited;
            break;
        }
    }
    wide_live_slots = live;

    int kept = 0;
    for (int n = 0; n < wide_shift_count; ++n) {
        WideShift entry = wide_shifts[n];
        uint16_t object = entry.object;
        if (field_byte(object, object::flags) == 0 || static_cast<int8_t>(field_byte(object, object::class_)) > 0)
            continue;
        entry.frames_seen = static_cast<uint8_t>(entry.frames_seen + 1);
        if (entry.frames_seen < settle_frame) {
            wide_shifts[kept++] = entry;
            continue;
        }
        int32_t moved = signed_x(object) - entry.x_after;
        if (moved >= -settle_reach && moved <= settle_reach) settle_back(object, entry);
    }
    wide_shift_count = kept;
}
