#include "tests/kit/made_up_engine_moves.h"

#include "tests/kit/made_up_engine_kinds.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_engine_moves;

namespace {

constexpr const char* set_name = "engine moves";

// Stage 1's spawn list (eight entries and the end mark), in free room of
// the fixed ROM: the room of the made-up game's list holds six and the end
// mark.
constexpr uint16_t spawn_list_at = 0xB400;
constexpr int spawn_entries = 9;

// The chance of an attack a frame, in 256, within a zone.
constexpr uint8_t chance = 0x20;

// The behaviour records narrowed to the moves the run must show:
// - the kind 0x91 walker: farther off it jumps at the player (0x21) or
//   hides and comes up beside him (0x1D), close by it swings and backs
//   off (0x1A);
// - kind 0xA1's type 0x33: the running leap (0x2F) in three bands across:
//   from 176 to 250 pixels it runs and, still 128 or more away after its
//   three loops, gives up; from 128 to 160 it runs and leaps once it has
//   come within 128; from 48 to 100 it leaps at once, far enough to pass
//   a target at the screen's edge. Close by the quick strike;
// - kind 0xA1's type 0x32: vanishes and comes up again (0x32);
// - the robot enemy: from 72 pixels across its jolts and sparks (0x28),
//   nearer its double blow (0x25), which it starts from where it lines up
//   with its target, some 64 pixels off.
void narrow_behaviours(std::vector<DataRecord>& records)
{
    const auto narrow = [&](const char* name, const std::vector<AttackZone>& zones) {
        DataRecord& behaviour = record_of_set(records, name, set_name);
        behaviour.pieces = enemy_behaviour_record(name, behaviour.place, chase_and_line_up(), zones).pieces;
    };
    narrow("kind_91_behaviour", {attack_zone(16, 40, 100, chance, {0x21, 0x1D}), attack_zone(8, 0, 36, chance, {0x1A})});
    narrow("kind_a1_behaviour_33", {attack_zone(16, 176, 250, chance, {0x2F}), attack_zone(16, 128, 160, chance, {0x2F}),
                                    attack_zone(16, 48, 100, chance, {0x2F}), attack_zone(8, 0, 36, chance, {0x2B})});
    narrow("kind_a1_behaviour_32", {attack_zone(32, 48, 120, chance, {0x32})});
    narrow("robot_enemy_behaviour", {attack_zone(16, 72, 150, chance, {0x28}), attack_zone(8, 0, 71, chance, {0x25})});
}

// The entrances this set adds: the gorilla's record 2 (facing left, its
// mark at 384, the walk-in left hidden until it starts: step 8 with bit
// 7, pose 1), and the knight's records 3 and 4 (in his own kind; the
// first placed at x 368 to walk in, the second at x 240 to jump up after
// 16 frames) with their styles 4 and 7.
void add_entrances(std::vector<DataRecord>& records)
{
    using namespace made_up_engine_kinds;
    DataRecord& gorilla = record_of_set(records, "gorilla_entrances", set_name);
    gorilla.pieces.push_back(bytes_piece({0x40, static_cast<uint8_t>(gorilla_mark / 16), 0x88, 0x81}));
    DataRecord& knights = record_of_set(records, "knight_entrances", set_name);
    knights.pieces.push_back(bytes_piece({0, knight_kind, bare_knight_kind, static_cast<uint8_t>(walking_knight_x / 16)}));
    knights.pieces.push_back(bytes_piece({16, knight_kind, bare_knight_kind, 240 / 16}));
    record_of_set(records, "knight_entrance_styles", set_name).pieces.push_back(bytes_piece({4, 0, 7, 0}));
}

// One of the players' jabs (4) beats the walker, the gorilla and the kind
// 0xA1 enemies once they have shown their moves (the knights fall to one
// as they are), and two the robot enemy.
void weaken(std::vector<DataRecord>& records)
{
    constexpr uint8_t one_jab = 4;
    for (const char* setup : {"kind_91_walker_setup", "gorilla_setup", "kind_a1_setup"})
        set_record_byte(records, setup, record_field::setup_vitality, one_jab, set_name);
    set_record_byte(records, "robot_enemy_setup", record_field::setup_vitality, 2 * one_jab, set_name);
}

// The camera path's last segment (the made-up game's arena record, which
// every stage without a path of its own shares) stops the camera where the
// leaper comes, so that the players can walk the whole width of the
// screen there: the x word after the record's first byte.
void stop_camera(std::vector<DataRecord>& records)
{
    set_record_word(records, "camera_arena_record", 1, leaper_camera_x, set_name);
}

// Stage 1's spawn list: the groups of made_up_engine_moves.h, all in the
// enemies' list, from the right (the gorilla and the leaper begin off the
// screen and come in by their entrances; the knights take the x of their
// entrance records).
void replace_spawn_list(std::vector<DataRecord>& records)
{
    using namespace made_up_engine_kinds;
    record_of_set(records, "stage_1_spawn_place", set_name).pieces = {pointer_to("engine_moves_spawn_list")};
    records.push_back({"engine_moves_spawn_list", at_fixed(spawn_list_at),
                       {spawn_list_entry({first_group_trigger, 26, 0, 0x00, walker_fights, 0x10}),
                        spawn_list_entry({first_group_trigger, 24, 0, 0x00, gorilla_from_the_right, 0x31}),
                        spawn_list_entry({first_group_trigger, 28, 0, 0x00, knight_jumps_up, 0x75}),
                        spawn_list_entry({second_group_trigger, 26, 0, 0x00, knight_walks_in, 0x75}),
                        spawn_list_entry({second_group_trigger, 24, 0, 0x00, a1_appears, 0x3D}),
                        spawn_list_entry({second_group_trigger, 28, 0, 0x00, 0, 0x32}),
                        spawn_list_entry({robot_trigger, 26, 0, 0x00, 0, 0x30}),
                        spawn_list_entry({leaper_trigger, 24, 0, 0x00, a1_rises_behind, 0x33}), bytes_piece(DataBytes(8, 0xFF))}});
}

std::vector<DataRecord> make_records()
{
    check_free_room(at_fixed(spawn_list_at), 8 * spawn_entries, set_name, "spawn list");
    std::vector<DataRecord> records = made_up_game_records();
    narrow_behaviours(records);
    add_entrances(records);
    weaken(records);
    stop_camera(records);
    replace_spawn_list(records);
    return records;
}

}  // namespace

const std::vector<DataRecord>& made_up_engine_move_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_engine_move_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_engine_move_records(), "engine moves'");
    return pack;
}
