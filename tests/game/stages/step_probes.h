// What a game step ran in one frame, read from the board after it: the
// camera step (it clears the scroll speeds), the player records (player 1,
// out of the game, counts his game-over frames in his HUD record), the
// collisions (they clear the hit received of every record but the stage
// event's), the walkers of object list 1, the child objects and the enemies
// (each writes its count of records run) and the last ROM bank selected.
#pragma once

#include <cstdint>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace step_probes {

// A game step whose camera step has no routine of its own: it only clears
// the scroll speeds.
constexpr uint8_t game_step = 0x30;

constexpr uint16_t player_1_status = ram::player_status_records + 7;
constexpr uint16_t records_counter = ram::hud_records;   // player 1's HUD record, byte 0
// The last object list 1 record (collided) and the stage event record (not
// collided; cleared only with all the objects).
constexpr uint16_t collided = object_slots::object_list_1 + 9 * object::size;
constexpr uint16_t kept = object_slots::stage_event_object;
constexpr uint8_t probe_hit = 0x33;

// Player descriptors for the player records; place before the tables load.
inline void place_data() { place_player_descriptors(); }

// After the tables load: player 1 has status 4 (game over), the others 0.
inline void arm() { ram_byte(player_1_status) = 4; }

struct Ran {
    bool camera, collisions, list_1, children, enemies;
    int records;
    uint8_t bank;
};

inline uint8_t records_before = 0;

// Before the frame: the scroll speeds and the probes set, the write record
// emptied.
inline void before_frame()
{
    set_ram_word(ram::scroll_speed_x, 0x1234);
    field_byte(collided, object::hit_received) = probe_hit;
    field_byte(kept, object::hit_received) = probe_hit;
    records_before = ram_byte(records_counter);
    clear_recorded_writes();
}

inline Ran after_frame()
{
    return {ram_word(ram::scroll_speed_x) == 0,
            field_byte(collided, object::hit_received) == 0 && field_byte(kept, object::hit_received) == probe_hit,
            !writes_to(board_address::list_1_objects_run).empty(),
            !writes_to(board_address::child_objects_run).empty(),
            !writes_to(board_address::live_enemy_count).empty(),
            static_cast<uint8_t>(ram_byte(records_counter) - records_before),
            ram_byte(ram::rom_bank_shadow)};
}

}  // namespace step_probes
