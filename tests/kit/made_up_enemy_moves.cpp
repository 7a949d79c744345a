#include "tests/kit/made_up_enemy_moves.h"

#include <array>
#include <string>

#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_park_kinds.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_enemy_moves;

namespace {

constexpr const char* set_name = "enemy moves";

// The spawn list, in fixed ROM that the made-up game leaves free (the
// stage's own list has room for six entries and the end mark).
constexpr uint16_t spawn_list_at = 0xA800;

// The half depth of the players' boxes, their blows' too.
constexpr uint8_t players_blow_depth = 6;

// The moves goons' approach rows, by engagement: free (0), holding an
// attack place (1), the target's places taken (2), the target down (3);
// each row's moves at equal shares. Goon A walks up beside its target
// while free and lines up at the fixed speed once engaged; goon B waits
// and lines up, dashes or backs away while free, paces, stands or
// advances once engaged, and steers while the places are taken. Every row
// holds a move that brings the goon to its target's row (its attacks come
// at low chances a frame), so that neither stays away for long.
std::array<ApproachRow, 4> moves_a()
{
    return {approach_row({12}), approach_row({10}), approach_row({1, 9}), approach_row({1})};
}

std::array<ApproachRow, 4> moves_b()
{
    return {approach_row({1, 7, 3}), approach_row({1, 8, 9, 5}), approach_row({1, 6}), approach_row({1})};
}

// A moves goon's behaviour, in place of the made-up game's record `name`:
// its rows, and its goon actions at low chances a frame, so that it spends
// most of its time in its approach moves between them: close by a swing, a
// little off a dash, from afar a charge (whose boxes take no vitality).
// Their numbers lie above the approach moves' and the reaction classes',
// so that a frame that ends an action leaves no byte that reads as a move.
void give_moves_behaviour(std::vector<DataRecord>& records, const std::string& name, const std::array<ApproachRow, 4>& rows,
                          uint8_t near, uint8_t mid, uint8_t far)
{
    DataRecord& behaviour = record_of_set(records, name, set_name);
    behaviour.pieces = enemy_behaviour_record(name, behaviour.place, rows,
                                              {attack_zone(12, 0, 40, 0x10, {near}), attack_zone(12, 41, 90, 0x08, {mid}),
                                               attack_zone(12, 91, 160, 0x04, {far})})
                           .pieces;
}

// Stage 1's way (camera x + 336 reaches the trigger):
// - at camera x 144 the two moves goons, from the right and from the left,
//   the charging goon from the right and the descending fat goon, held by
//   a camera hold;
// - at 176 the waiting fat goon, at 192 enemy 0x79 in player 1's row,
//   held by a camera hold at 328;
// - at 336 the orbit spawner (its row as stage 2 places it), at 512 the
//   parked police car.
void replace_spawn_list(std::vector<DataRecord>& records)
{
    record_of_set(records, "stage_1_spawn_place", set_name).pieces = {pointer_to("enemy_moves_spawn_list")};
    const std::vector<SpawnEntry> entries = {
        {goons_trigger, 24, 0, 0x00, 0, moves_goon_a},
        {goons_trigger, 27, 0, 0x80, 0, moves_goon_b},
        {goons_trigger, 26, 0, 0x00, charge_frames, charging_goon},
        {goons_trigger, 27, descent_height, 0x00, descent_variant, descending_fat_goon},
        {goons_trigger + 16, 0, 0, 0x0C, 0, 0x00},
        {fat_goons_trigger, 24, 0, 0x00, 0, waiting_fat_goon},
        {fat_goons_trigger + 16, 29, 0, 0x00, 0, 0x79},
        {second_hold_trigger, 0, 0, 0x0C, 0, 0x00},
        {orbit_trigger, 0xF4, 0, 0x04, 0, 0x0F},
        {car_trigger, 26, 0, 0x04, made_up_park::car_parked, 0x6C},
    };
    check_free_room(at_fixed(spawn_list_at), uint32_t(8 * (entries.size() + 1)), set_name, "spawn list");
    DataRecord list{"enemy_moves_spawn_list", at_fixed(spawn_list_at), {}};
    for (const SpawnEntry& entry : entries) list.pieces.push_back(spawn_list_entry(entry));
    list.pieces.push_back(bytes_piece(DataBytes(8, 0xFF)));
    records.push_back(list);
}

// The records the kinds of the way read, changed in place.
void change_kinds(std::vector<DataRecord>& records)
{
    set_record_byte(records, "goon_setup_a", record_field::setup_vitality, moves_goon_vitality, set_name);
    give_moves_behaviour(records, "goon_03_behaviour", moves_a(), 0x16, 0x12, 0x27);
    give_moves_behaviour(records, "goon_6b_behaviour", moves_b(), 0x13, 0x17, 0x27);
    // The descent records (4 bytes a variant: the step it goes on at, the
    // floor's height, the repeat, a byte not read): variant 1 on at step
    // 4 (variant 0 as the made-up game has it, on at step 2).
    set_record_byte(records, "fat_goon_descents", 4, 4, set_name);
    set_record_byte(records, "orbiter_setup", record_field::setup_vitality, orbiter_vitality, set_name);
    // Enemy 0x79's standing and striking boxes, as deep as the players'
    // blows, and its limit.
    for (uint32_t box : {0u, record_field::short_hit_box_size})
        set_record_byte(records, "enemy_79_boxes", box + record_field::short_hit_box_depth, players_blow_depth, set_name);
    record_of_set(records, "enemy_79_beaten_limits", set_name).pieces = {bytes_piece(DataBytes(4, enemy_79_beaten_limit))};
    // The players' lighter blow: the close sequence's second move, the blow
    // (4 bytes a move: the move, its animation, its damage and hit kind).
    set_record_byte(records, "object_1c_moves", 4 + 2, blow_damage, set_name);
}

std::vector<DataRecord> make_records()
{
    std::vector<DataRecord> records = made_up_game_records();
    replace_spawn_list(records);
    change_kinds(records);
    return records;
}

}  // namespace

const std::vector<DataRecord>& made_up_enemy_moves_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_enemy_moves_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_enemy_moves_records(), "enemy moves'");
    return pack;
}
