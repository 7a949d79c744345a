#include "tests/kit/made_up_stage_objects.h"

#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_stage_objects;

namespace {

// Stage 1's spawn list, in room of the fixed ROM that the made-up game
// leaves free.
constexpr uint16_t spawn_list_at = 0xD906;
constexpr int spawn_list_entries = 21;

// The obstacles' bank: the placements of the obstacle that slides out (4
// bytes a variant: pose, timer, x word; variant 1's room is free).
constexpr uint8_t obstacle_bank = 0x16;
constexpr uint16_t second_sliding_placement = 0x7F4B;

constexpr uint8_t enemies = 0x00, list_1 = 0x04, from_left = 0x80;

SpawnEntry at_camera(uint16_t camera, SpawnEntry entry)
{
    entry.trigger = static_cast<uint16_t>(camera + 336);
    return entry;
}

// The list the header's map of the stage describes, in its order.
void replace_spawn_list(std::vector<DataRecord>& records)
{
    const SpawnEntry entries[spawn_list_entries] = {
        at_camera(0x030, {0, 29, 24, list_1, 0, 0x72}),
        at_camera(0x040, {0, 33, 0, list_1, 0, 0x00}),
        at_camera(0x040, {0, 33, 0, list_1, 0, 0x00}),
        at_camera(0x050, {0, 25, 0, list_1, 0, 0x01}),
        at_camera(0x060, {0, 34, 0, list_1, 0, 0x60}),
        at_camera(0x060, {0, 34, 0, list_1, 0, 0x60}),
        at_camera(0x070, {0, 37, 0, list_1, 7, 0x5F}),
        at_camera(0x070, {0, 37, 0, list_1, 7, 0x5F}),
        at_camera(0x0D0, {0, 29, 0, enemies, 0, 0x01}),
        at_camera(0x0D0, {0, 25, 0, enemies, 0, 0x01}),
        at_camera(0x100, {0, 29, 0, list_1, 0, 0x75}),
        at_camera(0x120, {0, 25, 0, list_1, 0, 0x61}),
        at_camera(0x1A0, {0, 29, 0, from_left, 0, 0x01}),
        at_camera(0x1A0, {0, 25, 0, enemies, 0, 0x01}),
        at_camera(0x1F0, {0, 33, 0, list_1, 0, 0x03}),
        at_camera(0x200, {0, 27, 0, enemies, 0, 0x12}),
        at_camera(0x200, {0, 25, 0, enemies, 0, 0x35}),
        at_camera(0x280, {0, 29, 0, enemies, 0, 0x24}),
        at_camera(0x2C0, {0, 25, 24, list_1, 1, 0x72}),
        at_camera(flyer_camera, {0, 27, 0, list_1, 0, 0x7B}),
        at_camera(0x3C0, {0, 22, 0, list_1, 0, 0x1B}),
    };
    DataRecord list{"stage_objects_spawn_list", at_fixed(spawn_list_at), {}};
    for (const SpawnEntry& entry : entries) list.pieces.push_back(spawn_list_entry(entry));
    list.pieces.push_back(bytes_piece(DataBytes(8, 0xFF)));
    record_of_set(records, "stage_1_spawn_place", "stage objects").pieces = {pointer_to("stage_objects_spawn_list")};
    records.push_back(list);
}

// The fat goon 0x12 lifts an attached obstacle of type 0x17, which waits
// for its holder to be hurt and flies off when thrown; the fat goon 0x35
// jumps out from behind one of type 0x28, which waits for its holder to go
// down and shows itself and falls when the goon jumps out.
void give_fat_goons_attached_obstacles(std::vector<DataRecord>& records)
{
    set_record_byte(records, "fat_goon_carried_object", record_field::spawn_record_type, 0x17, "stage objects");
    set_record_byte(records, "fat_goon_prop_spawn", record_field::spawn_record_type, 0x28, "stage objects");
}

// Variant 1 of the obstacle that slides out: hidden at x 233, shown after
// 24 frames, sliding right onto the place where player 2 stands (x 257).
// The cemetery obstacle's variant 7 (its x the eighth word by variant)
// at x 400, off its screen.
void add_placements(std::vector<DataRecord>& records)
{
    records.push_back({"second_sliding_obstacle_placement", at_banked(obstacle_bank, second_sliding_placement),
                       {bytes_piece({0x80, 24}), word_piece(233)}});
    set_record_word(records, "cemetery_obstacle_xs", 2 * 7, cemetery_x, "stage objects");
}

std::vector<DataRecord> make_records()
{
    check_free_room(at_fixed(spawn_list_at), 8 * (spawn_list_entries + 1), "stage objects", "spawn list");
    check_free_room(at_banked(obstacle_bank, second_sliding_placement), 4, "stage objects",
                    "second placement of the obstacle that slides out");
    std::vector<DataRecord> records = made_up_game_records();
    replace_spawn_list(records);
    give_fat_goons_attached_obstacles(records);
    add_placements(records);
    return records;
}

}  // namespace

const std::vector<DataRecord>& made_up_stage_object_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_stage_object_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_stage_object_records(), "stage objects'");
    return pack;
}
