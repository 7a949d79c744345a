#include "tests/kit/made_up_stage.h"

#include <cmath>

#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage_1_scenes.h"

namespace {

// Free room in the fixed ROM after the made-up maps and stage lists.
constexpr uint16_t free_fixed = 0xC800;

// A type's (or an action's) entry of a bank table, claimed for a stage.
struct BankEntry {
    const char* owner;
    uint8_t type;
    uint8_t bank;
};

const BankEntry enemy_bank_entries[] = {
    {"stage_1", 0x01, 0x14},   // the waves' goons
    {"stage_1", 0x0A, 0x14},
    {"stage_1", 0x1F, 0x10},   // the boss
    {"stage_2", 0x05, 0x13},   // the balloon
    {"stage_2", 0x04, 0x14},   // the balloon's placeholder while it throws
    {"stage_2", 0x07, 0x17},   // the park walker
    {"stage_3", 0x3E, 0x1E},   // the boss pair
    {"stage_4", 0x19, 0x1E},   // the boss
    {"stage_5", 0x20, 0x1E},   // the bear
    {"stage_7", 0x37, 0x11},   // the boss
    {"stage_8", 0x6A, 0x14},   // the robot's held part (its whole fight)
};

// The goons' strike runs in their bank; the park walker's own actions
// (0x10 strike, 0x36 walk) in bank 0x17.
const BankEntry action_bank_entries[] = {
    {"stage_1", 0x00, 0x14},
    {"stage_2", 0x10, 0x17},
    {"stage_2", 0x36, 0x17},
};

// Stage 3's and 4's obstacles and scenery run in the obstacles' bank 0x16,
// the bosses' objects in their bosses' banks.
const BankEntry list_1_bank_entries[] = {
    {"stage_1", 0x27, 0x17},   // the lying food (of stages 1-7)
    {"stage_2", 0x31, 0x17},   // the balloon's projectiles when no child record is free
    {"stage_3", 0x21, 0x16},   // the rising barrier
    {"stage_3", 0x5F, 0x16},   // the cemetery obstacle
    {"stage_4", 0x1F, 0x16},   // the street scenery
    {"stage_5", 0x0E, 0x1E},   // the bear's pieces
    {"stage_5", 0x35, 0x1E},   // its rocks
    {"stage_5", 0x36, 0x1E},   // its crash effect
    {"stage_6", 0x63, 0x1A},   // the boss's follower
    {"stage_6", 0x6A, 0x1A},   // its one-shot effect
    {"stage_6", 0x7F, 0x1A},   // its chain's head
    {"stage_7", 0x37, 0x11},   // the boss's helpers
    {"stage_8", 0x71, 0x1D},   // Pellow's bombs
    {"stage_8", 0x62, 0x1D},   // the robot's pieces and the objects that end its fight
    {"stage_8", 0x64, 0x1D},
    {"stage_8", 0x65, 0x1D},
    {"stage_8", 0x66, 0x1D},
    {"stage_8", 0x67, 0x1D},
};

// The object lists as the slot map lays them out (enemies, object list 1,
// children, the stage event), the banks of the kinds in play, and the
// limits and speeds of the enemies.
void add_object_engine(std::vector<DataRecord>& records)
{
    records.push_back({"object_list_sizes", at_table("object_list_sizes"), {bytes_piece({8, 10, 6, 1})}});
    records.push_back({"object_lists", at_table("object_lists"), {words_piece({0x4F80, 0x5280, 0x4D40, 0x5640})}});
    // The banks the walkers select for the types in play, and the engine
    // for the actions, an entry each; the stage events (the camera hold,
    // the waves, the script runner) run in bank 0x15. (The stage files
    // claim the entries of their own kinds, with bank_entry_record.)
    const auto claim = [&records](const char* table, const auto& entries) {
        for (const BankEntry& entry : entries) records.push_back(bank_entry_record(entry.owner, table, entry.type, entry.bank));
    };
    claim("enemy_banks", enemy_bank_entries);
    claim("object_list_1_banks", list_1_bank_entries);
    claim("action_banks", action_bank_entries);
    for (uint8_t type : {0x00, 0x01, 0x03}) records.push_back(bank_entry_record("stage_events", "stage_event_banks", type, 0x15));
    // Four enemies at once on every difficulty, none more in any scene.
    records.push_back({"enemy_limits_by_difficulty", at_table("enemy_limits_by_difficulty"), {bytes_piece(DataBytes(8, 4))}});
    records.push_back({"extra_enemies_by_scene", at_table("extra_enemies_by_scene"), {bytes_piece(DataBytes(12, 0))}});
    // Up to four attackers a player: an enemy always goes for the nearest.
    records.push_back({"attackers_per_player", at_table("attackers_per_player"), {bytes_piece(DataBytes(5, 4))}});
    // The enemies' line-up speed: 0x60 a rank (doubled: 0.75 pixels a frame).
    records.push_back({"enemy_speeds_by_rank", at_table("enemy_speeds_by_rank"), {bytes_piece(DataBytes(32, 0x60))}});
}

// The circle: arctangents of q / 64 and the quarter-wave sines, on the
// game's 256-step turn. `sines` peaks at 128 (a speed byte of 0x30 walks
// 1.5 pixels a frame), `sines_20` at 24 (times 16: 1.5 pixels a frame).
void add_circle(std::vector<DataRecord>& records)
{
    const double quarter = std::acos(0.0);
    DataBytes arctangents, sines, sines_20;
    for (int i = 0; i <= 64; ++i) {
        arctangents.push_back(static_cast<uint8_t>(std::lround(std::atan(i / 64.0) / quarter * 64)));
        sines.push_back(static_cast<uint8_t>(std::lround(128 * std::sin(i / 64.0 * quarter))));
        sines_20.push_back(static_cast<uint8_t>(std::lround(24 * std::sin(i / 64.0 * quarter))));
    }
    records.push_back({"arctangents", at_table("arctangents"), {bytes_piece(arctangents)}});
    records.push_back({"sines", at_table("sines"), {bytes_piece(sines)}});
    records.push_back({"sines_20", at_table("sines_20"), {bytes_piece(sines_20)}});
}

// The players' walk (bank 0x1C): 1.5 pixels a frame across, one up and
// down, for every mix of the four direction bits (left and right held
// together cancel, and so do up and down).
void add_player_moves(std::vector<DataRecord>& records)
{
    DataRecord walk{"player_walk_velocities", at_table("player_walk_velocities"), {}};
    for (int bits = 0; bits < 16; ++bits) {
        const int across = (bits & 1) && !(bits & 2) ? -0x180 : (bits & 2) && !(bits & 1) ? 0x180 : 0;
        const int along = (bits & 4) && !(bits & 8) ? -0x100 : (bits & 8) && !(bits & 4) ? 0x100 : 0;
        walk.pieces.push_back(words_piece({static_cast<uint16_t>(across), static_cast<uint16_t>(along)}));
    }
    records.push_back(walk);
    // The attack boxes of moves 6-12 for the four characters: a box of
    // half width 20, 16 before the player.
    records.push_back(repeated_record("player_attack_boxes", at_table("player_attack_boxes"), 28, {bytes_piece({20, 16})}));
    // The close-range sequence against a touching enemy: two jabs (move 9,
    // 4 damage of hit kind 17), then a blow (move 10, 8 damage of kind 20,
    // a knock-down), then again from the start.
    records.push_back({"object_1c_move_steps", at_table("object_1c_move_steps"), {bytes_piece({0, 0, 1, 0xFF})}});
    records.push_back({"object_1c_moves", at_table("object_1c_moves"), {bytes_piece({9, 0xB5, 4, 17, 10, 0xB6, 8, 20})}});
}

// The played kinds' animations (bank 0x22): set n's table T_n names, for
// every animation, one list of two frames of 4 frames each, the second with
// a cue, and an end mark that loops (showing the first frame again): an
// attack's box goes live once in every 8 frames and its animation ends in
// the frame after. Each set draws sprite code 1 with a colour byte of its
// own (the players 0, the goons 1 and 2, the boss 3, the food 4; the goons
// of type 0x0A show in the fixed colour 6 that their setup gives them).
constexpr int animation_sets = 5;

void add_played_animations(std::vector<DataRecord>& records)
{
    std::vector<uint8_t> colours;
    for (int set = 0; set < animation_sets; ++set) colours.push_back(static_cast<uint8_t>(set));
    add_cued_animation_sets(records, {0x22, "played", 0x6600, 0x6838}, colours);
}

// The goons (bank 0x14): type 0x01 (setup b, kind 0x81: 12 vitality,
// points code 0: 100 points) and type 0x0A (setup d, kind 0x82: 16
// vitality, points code 1: 150 points), both with the body box 0x79B6 and
// the behaviour of their setup: free or with their target down they wait
// and chase (approach move 0), engaged they line up with the target's row
// (move 1); within 40 pixels across and 8 along they strike (action 0x00)
// at one chance in four a frame.
void add_goons(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x14;
    records.push_back({"goon_body_box", at_banked(bank, 0x79B6), {hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back(
        object_setup_record("goon_setup_b", at_banked(bank, 0x7E5D), made_up_kind::goon_a, 0x81, word_piece(0x79B6), 12, 0x00));
    records.push_back(
        object_setup_record("goon_setup_d", at_banked(bank, 0x7E6F), made_up_kind::goon_b, 0x81, word_piece(0x79B6), 16, 0x01));
    for (uint16_t at : {uint16_t(0x7D37), uint16_t(0x7D8F)})
        records.push_back(made_up_enemy_behaviour("goon_behaviour_" + std::to_string(at), at_banked(bank, at), 0x00));
    // The strike: 4 damage of hit kind 1 (the players' ordinary hit) in a
    // box 16 before the goon; the rest box after it.
    records.push_back({"goon_strike_box", at_banked(bank, 0x7BEE),
                       {hit_box(4, 1, 16, 8, 16, 16, 0, 24), hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back({"goon_strike_waits_by_players", at_table("goon_strike_waits_by_players"), {bytes_piece(DataBytes(5, 24))}});
}

// The wave (bank 0x15): wave 0 sends two goons of type 0x01 from both
// sides, then, when both are down, two of type 0x0A (and a third with two
// players or more); it ends when no enemy is left.
void add_wave(std::vector<DataRecord>& records)
{
    constexpr uint8_t bank = 0x15;
    add_enemy_wave_entries(records, "stage_1_wave", 0, "wave_0", 0, {0, 0, 0, 0});
    records.push_back({"wave_0", at_banked(bank, 0x7C00),
                       {bytes_piece({0, 47, 22, 0, 0, 0x00, 0, 0x01}), bytes_piece({0, 6, 25, 0, 0, 0x00, 0, 0x01}),
                        bytes_piece({1, 47, 25, 0, 0, 0x00, 0, 0x0A}), bytes_piece({1, 6, 22, 0, 0, 0x00, 0, 0x0A}),
                        bytes_piece({1, 16, 25, 0, 1, 0x00, 0, 0x0A}), bytes_piece({0xFF, 0, 0, 0, 0, 0, 0, 0})}});
}

// The enemies' hurt poses (one a reaction class) and the food (bank 0x17):
// lying food of kind 0x20 with a box that a walking player touches, hit kind
// 0xF9 (10 vitality).
void add_food(std::vector<DataRecord>& records)
{
    records.push_back({"hurt_poses", at_fixed(0xF2AC), {bytes_piece({0x8A, 0x8A, 0x8B, 0x8B, 0x8C, 0x8D, 0x8B, 0x8B, 0x8B, 0x8A, 0x8B, 0x8B, 0x8D})}});
    records.push_back({"food_box", at_banked(0x17, 0x7A00), {hit_box(0, 0, 8, 8, 8, 0, 0, 8)}});
    records.push_back(object_setup_record("food_setup", at_banked(0x17, 0x7ADE), made_up_kind::food, 0x80, pointer_to("food_box"), 1, 0));
    records.push_back({"food_hit_kinds", at_banked(0x17, 0x7ACE), {bytes_piece({0xF9})}});
    records.push_back({"pickup_vitality", at_table("pickup_vitality"), {bytes_piece({10, 20, 30, 40})}});
}

// The stage-1 boss (enemy type 0x1F, its tables in bank 0x10): kind 0x83
// in every pose (animation entry n is animation n); a body box, a strike of
// 6 (the players' ordinary hit), a guard strike of 4 and the body press's
// impact of 8 (a knock-down); it walks at 1 pixel a frame, jumps at one
// chance in eight, reacts quickly at one in four and guards at one in
// eight; a knock-down beats it once it is down to 176 vitality (the fifth
// hit in a row knocks it down, and five of the players' blows take at least
// 20), and its gauge has pieces of 38. Its gauge's row 0 names the gauge
// colour programs of made_up_stage_1_scenes.h.
void add_boss(std::vector<DataRecord>& records)
{
    records.push_back({"wrestler_beaten_health_by_players", at_table("wrestler_beaten_health_by_players"), {bytes_piece(DataBytes(4, 176))}});
    records.push_back({"wrestler_gauge_piece_health_by_players", at_table("wrestler_gauge_piece_health_by_players"),
                       {bytes_piece(DataBytes(4, 38))}});
    DataRecord animations{"wrestler_animations", at_table("wrestler_animations"), {}};
    for (uint8_t n = 0; n < 16; ++n) animations.pieces.push_back(bytes_piece({made_up_kind::boss, n}));
    records.push_back(animations);
    records.push_back({"wrestler_hit_boxes", at_table("wrestler_hit_boxes"),
                       {hit_box(0, 0, 16, 8, 32, 0, 0, 32), hit_box(6, 1, 24, 8, 24, 20, 0, 32),
                        hit_box(4, 1, 24, 8, 24, 20, 0, 32), hit_box(8, 7, 32, 12, 24, 0, 0, 16)}});
    records.push_back({"wrestler_jump_chances_by_rank", at_table("wrestler_jump_chances_by_rank"), {bytes_piece(DataBytes(16, 0x20))}});
    records.push_back({"wrestler_quick_attack_chances_by_players", at_table("wrestler_quick_attack_chances_by_players"),
                       {bytes_piece(DataBytes(4, 0x40))}});
    records.push_back({"wrestler_guard_chances_by_players", at_table("wrestler_guard_chances_by_players"), {bytes_piece(DataBytes(4, 0x20))}});
    records.push_back({"wrestler_speeds_by_rank", at_table("wrestler_speeds_by_rank"), {bytes_piece(DataBytes(16, 0x20))}});
    records.push_back({"hurt_effect_rows", at_table("hurt_effect_rows"), {pointer_to("boss_gauge_row"), pointer_to("stage_2_gauge_row")}});
    DataRecord row{"boss_gauge_row", at_fixed(free_fixed + 0x40), {}};
    for (int n = 0; n < 5; ++n) row.pieces.push_back(word_piece(made_up_gauge::program(n)));
    records.push_back(row);
}

// Scene 0's spawn list (fixed ROM): the wave once the camera reaches x
// 0x90, the food on the floor ahead once it reaches x 0x110, the boss once
// it stops at the arena (x 0x500), then the end.
void add_spawn_list(std::vector<DataRecord>& records)
{
    records.push_back({"stage_1_spawn_place", at_fixed(free_fixed), {pointer_to("stage_1_spawn_list")}});
    records.push_back({"stage_1_spawn_list", at_fixed(free_fixed + 2),
                       {spawn_list_entry({0x01E0, 0, 0, 0x0C, 0, 0x01}), spawn_list_entry({0x0260, 28, 0, 0x04, 0, 0x27}),
                        spawn_list_entry({0x0650, 0, 0, 0x00, 0, 0x1F}), bytes_piece(DataBytes(8, 0xFF))}});
}

}  // namespace

DataRecord made_up_enemy_behaviour(const std::string& name, DataPlace place, uint8_t strike)
{
    const ApproachRow chase = approach_row({0}), line_up = approach_row({1});
    return enemy_behaviour_record(name, place, {chase, line_up, line_up, chase}, {attack_zone(8, 0, 40, 0x40, {strike})});
}

DataPiece spawn_list_entry(const SpawnEntry& entry)
{
    DataPiece piece = word_piece(entry.trigger);
    piece.bytes.insert(piece.bytes.end(),
                       {entry.row, entry.height, entry.list_bits, entry.variant, entry.least_difficulty, entry.type});
    return piece;
}

void add_cued_animation_sets(std::vector<DataRecord>& records, const CuedAnimationPlaces& places,
                             const std::vector<uint8_t>& colours)
{
    const std::string prefix = places.prefix;
    DataRecord tables{prefix + "_animation_tables", at_banked(places.bank, 0x6000), {}};
    for (size_t set = 0; set < colours.size(); ++set) {
        const std::string n = std::to_string(set);
        tables.pieces.push_back(pointer_to(prefix + "_animations_" + n));
        records.push_back(repeated_record(prefix + "_animations_" + n,
                                          at_banked(places.bank, static_cast<uint16_t>(places.animations + 0x100 * set)), 128,
                                          {pointer_to(prefix + "_frames_" + n)}));
        DataRecord frames{prefix + "_frames_" + n, at_banked(places.bank, static_cast<uint16_t>(places.frames + 0x40 * set)),
                          {bytes_piece({0x00, 4}), pointer_to(prefix + "_pieces_" + n), bytes_piece({0x10, 4}),
                           pointer_to(prefix + "_pieces_" + n)}};
        // The loop's end mark, and more after it for a frame index that an
        // earlier animation left further on.
        for (int end = 0; end < 12; ++end) {
            frames.pieces.push_back(bytes_piece({0x81, 0}));
            frames.pieces.push_back(pointer_to(prefix + "_frames_" + n));
        }
        records.push_back(frames);
        records.push_back({prefix + "_pieces_" + n, at_banked(places.bank, static_cast<uint16_t>(places.pieces + 0x08 * set)),
                           {word_piece(0x0001), bytes_piece({colours[set], 0, 0, 0})}});
    }
    records.push_back(tables);
}

int made_up_played_animations(int at)
{
    if (at < 4) return 0;
    if (at == made_up_kind::goon_a - 0x80 + 0x15) return 1;
    if (at == made_up_kind::goon_b - 0x80 + 0x15) return 2;
    if (at == made_up_kind::boss - 0x80 + 0x15) return 3;
    if (at == made_up_kind::food) return 4;
    return -1;
}

void add_made_up_stage_play(std::vector<DataRecord>& records)
{
    add_object_engine(records);
    add_circle(records);
    add_player_moves(records);
    add_played_animations(records);
    add_goons(records);
    add_wave(records);
    add_food(records);
    add_boss(records);
    add_spawn_list(records);
}
