#include "tests/kit/made_up_four_players.h"

#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_park_kinds.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_four_players;

namespace {

// The locked fight's spawn records in the stage events' bank.
constexpr uint8_t fight_bank = 0x15;
constexpr uint16_t fight_records = 0x79C5;
constexpr uint16_t fight_records_end = 0x79E5;

// The locked fight (stage event type 4, run in bank 0x15 with the other
// stage events): its two goons and the two foods it releases.
void add_locked_fight(std::vector<DataRecord>& records)
{
    records.push_back(bank_entry_record("four_players", "stage_event_banks", 0x04, fight_bank));
    records.push_back({"locked_fight_spawns", at_banked(fight_bank, fight_records),
                       {spawn_record_piece(fight_goon_x, 0, 0, 0, 0, fight_goon_type),
                        spawn_record_piece(-fight_goon_x, 0, 0, 0, 0, fight_goon_type),
                        spawn_record_piece(released_x, 0, 0, 1, 0, released_type),
                        spawn_record_piece(-released_x, 0, 0, 1, 0, released_type)}});
}

// Stage 1's spawn list, in the place of the made-up game's (room for seven
// entries before the boss's gauge row): a goon of stage 1's wave (type
// 0x01) and, in the same frame, the locked fight, which counts the enemies
// that the enemy walker ran before it (so without the goon, its own two,
// made after that walk, would leave the count at 0 and end it at once);
// the police car (parked: it drives in from the right and stops) with its
// near door, whose list releases the generic enemy of object list 1 for
// any number of players and a park walker for three or more; the hidden
// thrower; then the end.
void replace_spawn_list(std::vector<DataRecord>& records)
{
    using namespace made_up_park;
    record_of_set(records, "stage_1_spawn_list", "four players").pieces = {
        spawn_list_entry({fight_trigger, fight_row, 0, 0x00, 0, 0x01}),
        spawn_list_entry({fight_trigger, fight_row, 0, 0x0C, 0, 0x04}),
        spawn_list_entry({car_trigger, 26, 0, 0x04, car_parked, 0x6C}),
        spawn_list_entry({car_trigger, 24, 0, 0x04, door_near, 0x1A}),
        spawn_list_entry({thrower_trigger, 25, 24, 0x00, 0, 0x02}),
        bytes_piece(DataBytes(8, 0xFF)),
    };
}

std::vector<DataRecord> make_records()
{
    // The room the fight's records take lies free in the made-up game.
    check_free_room(at_banked(fight_bank, fight_records), fight_records_end - fight_records, "four players", "locked fight's records");
    std::vector<DataRecord> records = made_up_game_records();
    add_locked_fight(records);
    replace_spawn_list(records);
    return records;
}

}  // namespace

const std::vector<DataRecord>& made_up_four_player_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_four_player_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_four_player_records(), "four players'");
    return pack;
}
