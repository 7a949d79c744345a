#include "tests/kit/made_up_player_moves.h"

#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_player_moves;

namespace {

constexpr const char* set_name = "player moves";

// The spawn list, in fixed ROM that the made-up game leaves free (the
// stage's own list stays as it is, unread).
constexpr uint16_t spawn_list_at = 0xA800;

// Stage 1's way: the breakable prop (its row as the street places it) and
// the lying item in the players' rows, two goons of stage 1's wave (type
// 0x01), then two park walkers (type 0x07).
void replace_spawn_list(std::vector<DataRecord>& records)
{
    record_of_set(records, "stage_1_spawn_place", set_name).pieces = {pointer_to("player_moves_spawn_list")};
    const std::vector<SpawnEntry> entries = {
        {prop_trigger, 30, 0, 0x04, 0, 0x2B},
        {item_trigger, 24, 0, 0x04, item_variant, 0x27},
        {goons_trigger, 24, 0, 0x00, 0, 0x01},
        {goons_trigger, 22, 0, 0x00, 0, 0x01},
        {walkers_trigger, 24, 0, 0x00, 0, 0x07},
        {walkers_trigger, 22, 0, 0x00, 0, 0x07},
    };
    check_free_room(at_fixed(spawn_list_at), uint32_t(8 * (entries.size() + 1)), set_name, "spawn list");
    DataRecord list{"player_moves_spawn_list", at_fixed(spawn_list_at), {}};
    for (const SpawnEntry& entry : entries) list.pieces.push_back(spawn_list_entry(entry));
    list.pieces.push_back(bytes_piece(DataBytes(8, 0xFF)));
    records.push_back(list);
}

// The records the moves read, changed: the lying item's hit kind, the
// strikes' hit kinds (their first boxes', damage and boxes as the made-up
// game has them), the team moves' attack and team move 2's poses.
void change_records(std::vector<DataRecord>& records)
{
    check_free_room(at_table_entry("food_hit_kinds", 2, 1), 1, set_name, "lying item's hit kind");
    records.push_back({"food_hit_kinds_3", at_table_entry("food_hit_kinds", 2, 1), {bytes_piece({item_hit_kind})}});
    set_record_byte(records, "goon_strike_box", record_field::hit_box_kind, goon_strike_kind, set_name);
    set_record_byte(records, "park_walker_strike_box", record_field::hit_box_kind, walker_strike_kind, set_name);
    record_of_set(records, "team_move_attack_states", set_name).pieces = {bytes_piece(DataBytes(4, partner_attack_move))};
    // Team move 2's poses (the offsets by team move and character, 4 a
    // move): offset 0x10, so that its attack on the ground takes animation
    // 0x08 (0x10 less 8), an animation of the ground.
    for (uint32_t character = 0; character < 4; ++character)
        set_record_byte(records, "team_move_animation_offsets", 2 * 4 + character, team_pose_offset, set_name);
}

std::vector<DataRecord> make_records()
{
    std::vector<DataRecord> records = made_up_game_records();
    replace_spawn_list(records);
    change_records(records);
    return records;
}

}  // namespace

const std::vector<DataRecord>& made_up_player_move_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_player_move_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_player_move_records(), "player moves'");
    return pack;
}
