/*
 * Hands out records from the fixed object lists, fills them from spawn and setup records, and
 * walks the scene's spawn list to create what the camera has reached. A record is free when its
 * flags byte is 0, so allocation marks it at once and freeing is a single write.
 * update_object_lists prepares the shared board values and the list position, then reaches the
 * spawn walk through game_hooks before the lists are stepped. spawn_object and spawn_child_object
 * take their spawn record's address from pointer_register, which the caller sets first.
 */
#include "game/objects/object_records.h"

#include "game/core/dispatch.h"
#include "game/core/game_hooks.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t standard_spawn_record = 0xF296;
constexpr uint8_t spawn_list_bank = 0x1B;

// Covers `first` up to but not including `end`. `end` has 32 bits so that a span running past
// 0xFFFF shows up in the check instead of wrapping to a low address.
struct ListSpan {
    uint16_t first;
    uint32_t end;
};

// The records of allocation list `list`; a list that reaches outside the
// object records stops the run.
ListSpan list_span(uint8_t list)
{
    uint16_t first = table_word(object_lists, list);
    uint8_t size = table_byte(object_list_sizes, list);
    uint32_t end = first + static_cast<uint32_t>(object::size) * size;
    if (first < object_slots::first || end > object_slots::end)
        stop_program("an object list reaches outside the object records at", first);
    return {first, end};
}

}  // namespace

// Takes the first free record in address order. On success flag is 1 and second is the record;
// with a full list flag is 0 and second is only the list's end, so test flag before using it.
RoutineResult allocate_object(uint8_t list)
{
    auto [first, end] = list_span(list);
    for (uint16_t record = first; record < end; record = static_cast<uint16_t>(record + object::size)) {
        if (field_byte(record, object::flags) != 0) continue;
        // The sprite block belongs to the slot and not to the object in it: it is carried over the
        // clearing, which would otherwise wipe it.
        uint16_t sprite_block = field_word(record, object::sprite_block);
        for (uint16_t offset = 0; offset < object::size; offset = static_cast<uint16_t>(offset + 2))
            set_field_word(record, offset, 0);
        set_field_word(record, object::sprite_block, sprite_block);
        // Marks the record as taken straight away, so another allocation before the caller fills
        // it in cannot return it again.
        field_byte(record, object::flags) = object_flag::allocated;
        return {0, record, 1};
    }
    return {0, static_cast<uint16_t>(end), 0};
}

// The list size comes from one byte, so the count is at most 255 and fits.
uint8_t free_record_count(uint8_t list)
{
    auto [first, end] = list_span(list);
    uint8_t free = 0;
    for (uint16_t record = first; record < end; record = static_cast<uint16_t>(record + object::size))
        if (field_byte(record, object::flags) == 0) ++free;
    return free;
}

RoutineResult allocate_object_in_list_bits(uint8_t list_bits)
{
    // Bits 2 and 3 pick the list: 0x84 >> 2 is 0x21, and & 3 leaves list 1.
    return allocate_object(static_cast<uint8_t>(list_bits >> 2 & 3));
}

// Uses only bytes 0 to 4 of the spawn record, since its two callers read the rest differently.
// `created` should come fresh from allocate_object: the facing bit is only ever set here, never
// cleared.
void place_spawned_object(uint16_t spawner, uint16_t record, uint16_t created)
{
    const uint8_t* spawn = data_record_at(record, 8);
    set_field_word(created, object::parent, spawner);
    field_byte(created, object::state) = 0;
    field_byte(created, object::state_extra) = 0;
    uint16_t dx = record_word(spawn, 8, 0);
    if (link_byte(spawner, object::facing) & 0x40) {
        field_byte(created, object::facing) |= 0x40;
        // A spawner facing the other way mirrors the offset: 16 becomes 0xFFF0, which is 16 to the
        // other side once added.
        dx = static_cast<uint16_t>(-dx);
    }
    set_field_word(created, object::x, static_cast<uint16_t>(link_word(spawner, object::x) + dx));
    set_field_word(created, object::y, static_cast<uint16_t>(link_word(spawner, object::y) + record_word(spawn, 8, 2)));
    // The height offset is an unsigned byte, so it can raise the new object by up to 255 but not
    // lower it.
    set_field_word(created, object::z, static_cast<uint16_t>(link_word(spawner, object::z) + record_byte(spawn, 8, 4)));
    field_byte(created, object::spawn_cleared) = 0;
}

RoutineResult spawn_object(uint16_t spawner)
{
    uint16_t record = pointer_register;
    const uint8_t* spawn = data_record_at(record, 8);
    uint8_t list = record_byte(spawn, 8, 5);
    uint8_t variant = record_byte(spawn, 8, 6);
    uint8_t type = record_byte(spawn, 8, 7);
    RoutineResult found = allocate_object(list);
    // With no free record nothing has been written, and the caller gets flag 0.
    if (!found.flag) return found;
    field_byte(found.second, object::type) = type;
    field_byte(found.second, object::variant) = variant;
    place_spawned_object(spawner, record, found.second);
    return found;
}

RoutineResult spawn_child_object(uint16_t spawner)
{
    uint16_t record = pointer_register;
    // Byte 5 is the type here but the list in spawn_object, so a record made for one does not fit
    // the other. The list is fixed at 2 and the variant stays 0 from the clearing.
    uint8_t type = record_byte(data_record_at(record, 8), 8, 5);
    RoutineResult found = allocate_object(2);
    if (!found.flag) return found;
    field_byte(found.second, object::type) = type;
    place_spawned_object(spawner, record, found.second);
    return found;
}

RoutineResult spawn_standard_object(uint16_t spawner)
{
    // Overwrites pointer_register; a caller that still needs its own value has to save it.
    pointer_register = standard_spawn_record;
    return spawn_object(spawner);
}

void set_hit_box_from_record(uint16_t object, uint16_t box)
{
    const uint8_t* record = data_record_at(box, 8);
    field_byte(object, object::damage) = record_byte(record, 8, 0);
    field_byte(object, object::hit_kind) = record_byte(record, 8, 1);
    // Bytes 2 to 7 go to six fields in a row from box_width, so those fields must stay next to
    // each other in this order.
    for (uint16_t i = 2; i < 8; ++i)
        field_byte(object, static_cast<uint16_t>(object::box_width + i - 2)) = record_byte(record, 8, i);
}

void set_up_object_from_record(uint16_t object, uint16_t setup)
{
    const uint8_t* record = data_record_at(setup, 6);
    // Replaces the whole byte, so the allocated mark gives way to active and hittable.
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(object, object::kind) = record_byte(record, 6, 0);
    field_byte(object, object::animation) = record_byte(record, 6, 1) | 0x80;
    uint16_t box = record_word(record, 6, 2);
    uint8_t vitality = record_byte(record, 6, 4);
    uint8_t points = record_byte(record, 6, 5);
    set_field_word(object, object::hit_box, box);
    set_hit_box_from_record(object, box);
    field_byte(object, object::vitality) = vitality;
    field_byte(object, object::points) = points & 0x7F;
    uint8_t cell = static_cast<uint8_t>(locate_floor_cell(object).value >> 8);
    field_byte(object, object::cell_ahead) = cell;
    uint8_t& facing = field_byte(object, object::facing);
    // Cell bits 4-5 replace the same bits of facing: facing 0x41 on cell 0x23 becomes 0x61, and
    // the 0x40 mirror bit is kept.
    facing = static_cast<uint8_t>((facing & ~0x30) | (cell & 0x30));
    // The box address is left in the register on return, whatever it held before.
    pointer_register = box;
}

void update_object_lists()
{
    board_write_word(board_address::nearest_player, object_slots::players);
    board_write(board_address::live_enemy_count, 0);
    select_rom_bank(spawn_list_bank);
    uint16_t place = table_word(spawn_list_places, signed_state_index(ram_byte(ram::scene_number)));
    set_ram_word(ram::spawn_list_position, record_word(data_record_at(place, 2), 2, 0));
    // Spawning comes before the walks, so an object created now is already in its list when that
    // list is stepped.
    game_hooks.spawn_scene_objects();
    walk_enemy_objects();
    walk_object_list_1();
    walk_child_objects();
    walk_stage_event();
}

// `value` is returned unchanged, and during a spawn hold it also decides the flag. Besides
// answering, the call updates enemies_allowed and usually the camera locks.
RoutineResult enemy_limit_reached(uint16_t value)
{
    uint8_t limit;
    if (ram_byte(ram::rise_spawning) != 0) {
        limit = table_byte(cemetery_enemy_limits_by_players, ram_byte(ram::players));
        board_write(board_address::enemies_allowed, limit);
    } else {
        if (board_read(board_address::spawn_hold_189c) != 0) {
            ram_byte(ram::camera_locks) = 1;
            ram_byte(ram::camera_y_lock) = 1;
            // During a hold the enemies are not counted: the flag only says whether `value` is
            // nonzero, so the spawn walk, which passes 0, is not stopped here.
            return {value, 0, static_cast<uint8_t>(value != 0)};
        }
        limit = table_byte(enemy_limits_by_difficulty, ram_byte(ram::difficulty_level));
        board_write(board_address::enemies_allowed, limit);
        limit = static_cast<uint8_t>(limit + table_byte(extra_enemies_by_scene, ram_byte(ram::scene_number)));
        board_write(board_address::enemies_allowed, limit);
    }
    // Strictly more than the limit: with a limit of 4, four live enemies give 0 and five give 1.
    uint8_t reached = board_read(board_address::live_enemy_count) > limit;
    uint8_t scene = ram_byte(ram::scene_number);
    if (scene != 2 && scene != 4 && scene != 7 && scene != 10) ram_byte(ram::camera_locks) = reached ? 0xFF : 0;
    return {value, 0, reached};
}

// Byte 0 is both the end mark and part of x, so no usable entry can have 0xFF there. The other
// fields are filled in even at the end mark; check `end` first.
SpawnListEntry read_spawn_list_entry(uint16_t position)
{
    const uint8_t* entry = data_record_at(position, 8);
    SpawnListEntry read{};
    read.end = record_byte(entry, 8, 0) == 0xFF;
    read.x = record_word(entry, 8, 0);
    read.row = static_cast<int8_t>(record_byte(entry, 8, 2));
    read.height = record_byte(entry, 8, 3);
    read.placing = record_byte(entry, 8, 4);
    read.variant = record_byte(entry, 8, 5);
    read.difficulty = record_byte(entry, 8, 6);
    read.type = record_byte(entry, 8, 7);
    return read;
}

uint16_t spawn_entry_screen_x(const SpawnListEntry& entry)
{
    return static_cast<uint16_t>(entry.x - ram_word(ram::camera_x) + 64);
}

// Returns 0 when the chosen list is full. Positions are stored in 256ths while ground takes whole
// units, so z and ground start at the same height.
uint16_t spawn_list_object(const SpawnListEntry& entry, uint16_t x)
{
    RoutineResult found = allocate_object_in_list_bits(entry.placing);
    if (!found.flag) return 0;
    uint16_t created = found.second;
    field_byte(created, object::type) = entry.type;
    field_byte(created, object::state) = 0;
    field_byte(created, object::state_extra) = 0;
    field_byte(created, object::variant) = entry.variant;
    set_field_position(created, object::x, static_cast<int16_t>(x) * 256);
    // Rows count upward in steps of 8: with camera_y 0, row 5 gives y 360.
    uint16_t y = static_cast<uint16_t>(ram_word(ram::camera_y) + 400 - 8 * entry.row);
    set_field_position(created, object::y, static_cast<int16_t>(y) * 256);
    set_field_position(created, object::z, entry.height * 256);
    set_field_word(created, object::ground, entry.height);
    field_byte(created, object::spawn_cleared) = 0;
    field_byte(created, object::floor_flags) = 0;
    return created;
}

namespace {

uint16_t no_look_ahead(const SpawnListEntry&)
{
    return 0;
}

bool skip_none(uint16_t, const SpawnListEntry&)
{
    return false;
}

// The board's place: the entry's screen x, 352 further left for an entry
// that enters from the left.
void create_at_board_place(uint16_t, const SpawnListEntry& entry)
{
    uint16_t x = spawn_entry_screen_x(entry);
    // An entry met just as the camera reaches it has screen x 336 + 64 = 400; taking off 352 puts
    // it at 48.
    if (entry.placing & 0x80) x = static_cast<uint16_t>(x - 352);
    spawn_list_object(entry, x);
}

constexpr SpawnWalkSteps board_spawn_walk = {no_look_ahead, skip_none, create_at_board_place};

}  // namespace

void spawn_scene_objects()
{
    spawn_scene_objects_with(board_spawn_walk);
}

void spawn_scene_objects_with(const SpawnWalkSteps& steps)
{
    uint16_t speed = static_cast<uint16_t>(table_byte(enemy_speeds_by_rank, ram_byte(ram::rank)) * 2);
    board_write_word(board_address::enemy_speed, speed);
    // Stored before the limit test, so the count is fresh for list-1 type 0x0F even when nothing
    // may spawn.
    board_write(board_address::enemy_player_count, ram_byte(ram::players));
    bool rising = ram_byte(ram::rise_spawning) != 0;
    if (!rising && enemy_limit_reached(0).flag) return;
    select_rom_bank(spawn_list_bank);

    // The list runs to its end mark; at most the entries that fit between
    // the first one and the end of its bank (or of the fixed ROM).
    uint16_t position = ram_word(ram::spawn_list_position);
    uint32_t region_end = position < 0x8000 ? 0x8000 : 0x10000;
    // For a position of 0xA000 this allows 0x6000 / 8 + 1 = 3073 passes, so a list without an end
    // mark cannot loop forever.
    LoopGuard guard = loop_guard("spawn_scene_objects", (region_end - position) / 8 + 1);
    // `continue` goes through the step expression, which moves on and stores the new position;
    // `return` leaves the stored position at the entry that is not due yet.
    for (;; position = static_cast<uint16_t>(position + 8), set_ram_word(ram::spawn_list_position, position)) {
        guard_pass(guard);
        SpawnListEntry entry = read_spawn_list_entry(position);
        if (entry.end) return;
        uint8_t list = static_cast<uint8_t>(entry.placing >> 2 & 3);
        if (!rising) {
            uint16_t reach = static_cast<uint16_t>(ram_word(ram::camera_x) + steps.look_ahead(entry) + 336);
            // The first entry out of reach ends the walk, so entries have to be in rising order of
            // x or later ones would wait behind it.
            if (reach < entry.x) return;
        } else {
            if (ram_word(ram::camera_rise) < entry.x) return;
            // While rising, the limit holds back only list 0; entries for other lists are still
            // created, and a held-back entry is passed over rather than waited for.
            if (list == 0 && enemy_limit_reached(0).flag) continue;
        }
        if (ram_byte(ram::difficulty_level) < entry.difficulty) continue;
        // Asked only about entries that are due and fit the difficulty, so a skip routine sees no
        // others.
        if (steps.skip(position, entry)) continue;
        steps.create(position, entry);
    }
}
