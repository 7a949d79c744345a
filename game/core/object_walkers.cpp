/*
 * Runs the live records of the object lists by selecting the ROM bank for a record's type and
 * calling the type's entry with the record and its state byte. The child, list 1 and stage event
 * walks share walk_list; the enemy walk has its own loop, because it also sets the attackers
 * allowed per player and recounts the enemies. Those limits use the count left by the previous
 * walk, so they are worked out before the counters are cleared.
 */
#include "game/core/object_walkers.h"

#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/type_entries.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint8_t enemy_walk_bank = 0x1A;
constexpr uint8_t most_counted_enemies = 16;
constexpr uint8_t attackers_with_many_enemies = 4;
// Starting bound of the search: a count of 0x7F or more can't win.
constexpr uint8_t no_attackers_yet = 0x7F;
constexpr uint16_t attackers = object::height_ahead;   // players: enemies attacking them
constexpr uint16_t ordinary_mark = 0x57;               // enemies: 0 for an ordinary enemy

// Runs one record when it is live: its type's bank, then its type entry.
// The bank table takes the type as a signed byte (a type from 0x80 reads
// the byte before the table); the entry table the type's low 7 bits,
// read signed. Returns whether the record ran.
bool run_record(uint16_t object, const LoadedTable& banks, const DispatchTable<TypeEntry>& entries)
{
    if (field_byte(object, object::flags) <= 1) return false;
    uint8_t type = field_byte(object, object::type);
    select_rom_bank(table_byte(banks, static_cast<int8_t>(type)));
    TypeEntry entry = dispatch_entry(entries, signed_state_index(type));
    // A type without an entry does nothing, yet its record still counts as run.
    if (entry) entry(object, field_byte(object, object::state));
    return true;
}

void walk_list(uint16_t first, uint16_t count, const LoadedTable& banks, const DispatchTable<TypeEntry>& entries,
               uint16_t counter)
{
    // A counter address of 0 means no counting. Otherwise the count grows during the walk, after
    // each record has run.
    if (counter) board_write(counter, 0);
    for (uint16_t i = 0; i < count; ++i) {
        if (run_record(static_cast<uint16_t>(first + object::size * i), banks, entries) && counter)
            board_write(counter, static_cast<uint8_t>(board_read(counter) + 1));
    }
}

// With 16 or more enemies the limit is 4; below that, a single player may be attacked by all of
// them, and two or more players use a table with 16 bytes per player count. Three players and 5
// enemies read byte 16 * 1 + 5 = 21. With no players the old limit stays.
void set_attackers_allowed()
{
    uint8_t enemies = board_read(board_address::live_enemy_count);
    uint8_t players = board_read(board_address::enemy_player_count);
    if (enemies >= most_counted_enemies)
        board_write(board_address::attackers_allowed_per_player, attackers_with_many_enemies);
    else if (players == 1)
        board_write(board_address::attackers_allowed_per_player, enemies);
    else if (players != 0)
        board_write(board_address::attackers_allowed_per_player,
                    table_byte(attackers_per_player, most_counted_enemies * (players - 2) + enemies));
}

}  // namespace

void walk_child_objects()
{
    walk_list(object_slots::child_objects, object_slots::child_count, child_object_banks, child_type_entries,
              board_address::child_objects_run);
}

void walk_object_list_1()
{
    walk_list(object_slots::object_list_1, object_slots::list_1_count, object_list_1_banks, list_1_type_entries,
              board_address::list_1_objects_run);
}

void walk_stage_event()
{
    walk_list(object_slots::stage_event_object, 1, stage_event_banks, stage_event_type_entries, 0);
}

void walk_enemy_objects()
{
    select_rom_bank(enemy_walk_bank);
    // Needs the count of the previous walk, so it must come before live_enemy_count is cleared.
    set_attackers_allowed();
    board_write(board_address::previous_live_enemy_count, board_read(board_address::live_enemy_count));
    board_write(board_address::live_enemy_count, 0);
    board_write(board_address::ordinary_enemy_count, 0);
    board_write(board_address::enemy_wait_stagger, 0);
    for (uint16_t i = 0; i < object_slots::enemy_count; ++i) {
        uint16_t enemy = static_cast<uint16_t>(object_slots::enemy_objects + object::size * i);
        if (!run_record(enemy, enemy_banks, enemy_type_entries)) continue;
        // Tested after the record has run, so a change its own routine makes counts in the same
        // frame. A class byte with bit 7 set keeps an enemy out of the live count, but not out of
        // the ordinary count below.
        if (static_cast<int8_t>(field_byte(enemy, object::class_)) >= 0)
            board_write(board_address::live_enemy_count,
                        static_cast<uint8_t>(board_read(board_address::live_enemy_count) + 1));
        if (field_byte(enemy, ordinary_mark) == 0)
            board_write(board_address::ordinary_enemy_count,
                        static_cast<uint8_t>(board_read(board_address::ordinary_enemy_count) + 1));
    }
}

void find_lowest_player()
{
    uint8_t lowest = no_attackers_yet;
    for (uint16_t n = 0; n < object_slots::player_count; ++n) {
        uint16_t player = player_object(n);
        // Flags of 1 count as live here, unlike in run_record.
        if (field_byte(player, object::flags) == 0) continue;
        uint8_t count = field_byte(player, attackers);
        // The strict comparison makes the first of equal counts win.
        if (count < lowest) {
            lowest = count;
            board_write_word(board_address::least_attacked_player, player);
        }
    }
}
