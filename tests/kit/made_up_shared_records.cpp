#include "tests/kit/made_up_shared_records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tests/kit/made_up_stage.h"

namespace {

// Fixed ROM free for the shared records' own pieces (the code reads none
// of it).
constexpr uint16_t own_room = 0xD1B0;

// Stops the program that makes the data: a fault of the made-up data.
[[noreturn]] void data_fault(const char* what)
{
    std::fprintf(stderr, "made-up game: %s\n", what);
    std::abort();
}

// The generic enemy. Its set-up: kind 0x81 (the plain goons' cued set:
// its strike's box goes live on the animation's cue), walk pose 1, a body
// box that deals nothing (half width 12, half depth 6, half height 24,
// centred 24 up: the goons' body), 16 vitality, points code 0 (100).
// Its behaviour: free or with its target down it waits and chases
// (approach move 0), engaged or with the places taken it lines up with the
// target's row (move 1); within 8 rows and 40 pixels across it strikes
// with the goons' action 0x00 at one chance in four a frame; the strike
// runs in the goons' bank 0x14 (action_banks), where its box and waits
// lie. Its own records lie in fixed ROM: its walker's bank
// (enemy_banks[0x00], the goons' 0x14 too) holds none of them.
void add_generic_enemy(std::vector<DataRecord>& records)
{
    namespace generic = made_up_generic_enemy;
    records.push_back({"generic_enemy_body_box", at_fixed(own_room), {hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back(object_setup_record("generic_enemy_setup", at_fixed(generic::setup), generic::kind, 0x01,
                                          pointer_to("generic_enemy_body_box"), generic::vitality, 0x00));
    records.push_back(made_up_enemy_behaviour("generic_enemy_behaviour", at_fixed(generic::behaviour), generic::strike));
    records.push_back(bank_entry_record("generic_enemy", "enemy_banks", 0x00, 0x14));
    records.push_back(bank_entry_record("generic_enemy", "action_banks", generic::strike, 0x14));
}

// The standard spawn record (spawn_standard_object: a dangling creature
// that lands, a popped orbiter): the effect object (child type 0x13, its
// set-up at 0xF290) where the spawner stands, which shows its animation
// once and goes.
void add_standard_spawn(std::vector<DataRecord>& records)
{
    records.push_back({"standard_spawn", at_fixed(0xF296), {spawn_record_piece(0, 0, 0, 2, 0, 0x13)}});
}

// The climbs' z speeds by the height to climb (floor cells of 8 pixels,
// 1-15), in 16ths of the z speed: the least that lifts an enemy a cell
// above the step's top (gravity takes 96/256 of a pixel a frame, so a
// start of 16 b reaches b x b / 192 pixels, and b = 40 sqrt(d + 1) clears
// d cells by one), so that the drift of the climb's second step carries
// it onto the step before it comes down. Entry 0 (no height to climb) is a
// small hop of 3 pixels.
void add_climb_speeds(std::vector<DataRecord>& records)
{
    DataBytes speeds{24};
    for (int cells = 1; cells < 16; ++cells) speeds.push_back(static_cast<uint8_t>(std::ceil(40 * std::sqrt(cells + 1.0))));
    records.push_back({"climb_speeds", at_table("climb_speeds"), {bytes_piece(speeds)}});
}

}  // namespace

void add_made_up_shared_records(std::vector<DataRecord>& records)
{
    add_generic_enemy(records);
    add_standard_spawn(records);
    add_climb_speeds(records);
}

DataRecord object_setup_record(const std::string& name, DataPlace place, uint8_t kind, uint8_t animation, DataPiece box,
                               uint8_t vitality, uint8_t points)
{
    return {name, place, {bytes_piece({kind, animation}), std::move(box), bytes_piece({vitality, points})}};
}

DataPiece hit_box(uint8_t damage, uint8_t kind, uint8_t width, uint8_t depth, uint8_t height, uint8_t x, uint8_t y, uint8_t z)
{
    return bytes_piece({damage, kind, width, depth, height, x, y, z});
}

DataPiece short_hit_box(uint8_t width, uint8_t depth, uint8_t height, uint8_t x)
{
    return bytes_piece({width, depth, height, x});
}

DataPiece spawn_record_piece(int16_t x, int16_t y, uint8_t z, uint8_t list, uint8_t variant, uint8_t type)
{
    DataPiece piece = words_piece({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    piece.bytes.insert(piece.bytes.end(), {z, list, variant, type});
    return piece;
}

void add_enemy_wave_entries(std::vector<DataRecord>& records, const std::string& prefix, int wave, const std::string& list,
                            uint8_t end_enemies, const std::array<uint8_t, 4>& next_group_enemies)
{
    records.push_back({prefix + "_end_enemies", at_table_entry("enemy_waves_end_enemies", wave, 1), {bytes_piece({end_enemies})}});
    records.push_back({prefix + "_list_address", at_table_entry("object_15_spawn_lists", wave, 2), {pointer_to(list)}});
    records.push_back({prefix + "_next_enemies", at_table_entry("enemy_waves_next_wave_enemies", 4 * wave, 1),
                       {bytes_piece(DataBytes(next_group_enemies.begin(), next_group_enemies.end()))}});
}

ApproachRow approach_row(std::initializer_list<uint8_t> moves)
{
    if (moves.size() < 1 || moves.size() > 4) data_fault("an approach row takes one to four moves");
    ApproachRow row{};
    const std::vector<uint8_t> listed(moves);
    const int others = int(listed.size()) - 1;
    for (int i = 0; i < 4; ++i) {
        // Slot i >= 1 holds move i while there is one, the first after.
        row.moves[size_t(i)] = i <= others ? listed[size_t(i)] : listed[0];
        row.weights[size_t(i)] = i >= 1 && i <= others ? static_cast<uint8_t>(256 / (others + 1)) : 0;
    }
    return row;
}

AttackZone attack_zone(uint8_t most_dy, uint8_t least_dx, uint8_t most_dx, uint8_t chance,
                       std::initializer_list<uint8_t> actions)
{
    if (actions.size() < 1 || actions.size() > 4) data_fault("an attack zone takes one to four actions");
    AttackZone zone{most_dy, least_dx, most_dx, chance, {}, {}};
    const std::vector<uint8_t> listed(actions);
    const int count = int(listed.size());
    // The actions from slot 3 down, each a share of 255; the slots below
    // them repeat the last with no weight.
    for (int k = 0; k < 4; ++k) {
        const size_t slot = size_t(3 - k);
        zone.actions[slot] = listed[size_t(k < count ? k : count - 1)];
        zone.weights[slot] = k < count ? static_cast<uint8_t>(255 / count + (k < 255 % count ? 1 : 0)) : 0;
    }
    return zone;
}

DataRecord enemy_behaviour_record(const std::string& name, DataPlace place, const std::array<ApproachRow, 4>& rows,
                                  const std::vector<AttackZone>& zones)
{
    if (zones.size() > 4) data_fault("a behaviour record holds four attack zones");
    for (size_t k = 1; k < zones.size(); ++k)
        if (zones[k].most_dy > zones[k - 1].most_dy) data_fault("a behaviour record's zones go by falling row distance");
    DataRecord behaviour{name, place, {}};
    for (const ApproachRow& row : rows) {
        behaviour.pieces.push_back(bytes_piece(DataBytes(row.moves.begin(), row.moves.end())));
        behaviour.pieces.push_back(bytes_piece(DataBytes(row.weights.begin(), row.weights.end())));
    }
    behaviour.pieces.push_back(bytes_piece(DataBytes(8, 0)));
    for (size_t k = 0; k < 4; ++k) {
        // A zone that holds nothing: its least distance across (0xFF) lies
        // above its most (0), and its bound of 0 along ends the scan for
        // an enemy off the target's row.
        const AttackZone zone = k < zones.size() ? zones[k] : AttackZone{0, 0xFF, 0, 0, {}, {}};
        behaviour.pieces.push_back(bytes_piece({zone.most_dy, zone.least_dx, zone.most_dx, zone.chance}));
        behaviour.pieces.push_back(bytes_piece(DataBytes(zone.actions.begin(), zone.actions.end())));
        behaviour.pieces.push_back(bytes_piece(DataBytes(zone.weights.begin(), zone.weights.end())));
    }
    return behaviour;
}

int kind_animation_entry(uint8_t kind)
{
    if (kind >= 0xF3) data_fault("kinds from 0xF3 on have no animation reference of their own");
    return kind < 0x80 ? kind : kind - 0x80 + 0x15;
}

void add_cued_kind_animations(std::vector<DataRecord>& records, uint8_t bank, const char* prefix,
                              const std::vector<CuedKind>& kinds)
{
    const uint32_t count = uint32_t(kinds.size());
    // The sets' words, then their tables (0x100 each), frames (0x40) and
    // pieces (8).
    const uint32_t animations = 0x6000 + (2 * count + 15) / 16 * 16;
    const uint32_t frames = animations + 0x100 * count;
    const uint32_t pieces = frames + 0x40 * count;
    if (count == 0 || pieces + 8 * count > 0x8000) data_fault("a bank holds one to 24 cued animation sets");
    std::vector<uint8_t> colours;
    for (const CuedKind& kind : kinds) {
        kind_animation_entry(kind.kind);
        colours.push_back(kind.colour);
    }
    add_cued_animation_sets(records,
                            {bank, prefix, static_cast<uint16_t>(frames), static_cast<uint16_t>(pieces), static_cast<uint16_t>(animations)},
                            colours);
}

int cued_kind_animation(int at, uint8_t bank, const std::vector<CuedKind>& kinds)
{
    for (size_t set = 0; set < kinds.size(); ++set)
        if (kind_animation_entry(kinds[set].kind) == at) return bank << 8 | int(2 * set);
    return -1;
}
