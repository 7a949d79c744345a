#include "tests/kit/made_up_stage_4_street.h"

#include <string>

#include "tests/kit/made_up_shared_records.h"

using namespace made_up_stage_4_street;

namespace {

// Banks: the code's own (the obstacles and props of 0x16, the floor block
// and the puff of 0x15, the street props and two enemies of 0x18, the
// doors of 0x1B, enemy 0x79 and the scripted objects of 0x1E) and free
// ones for the kinds whose bank the data chooses: 0x08 (the carrier, the
// rolling hazard, the thrower), 0x09 (the small kinds), 0x0A (kinds moved
// off a record another kind of bank 0x16 shares).
constexpr uint8_t puff_bank = 0x15;
constexpr uint8_t obstacle_bank = 0x16;
constexpr uint8_t street_bank = 0x18;
constexpr uint8_t door_bank = 0x1B;
constexpr uint8_t scripted_bank = 0x1E;
constexpr uint8_t enemy_bank = 0x08;
constexpr uint8_t small_bank = 0x09;
constexpr uint8_t moved_bank = 0x0A;
constexpr uint8_t animation_bank = 0x28;

// Fixed ROM for the shared boxes and the door lists' neighbours.
constexpr uint16_t own_room = 0xB020;

// Looks of the kinds that take the shared animation (one frame, no cue):
// the carried obstacles show kinds 4 and 5, the kinds the players' carry
// code throws; the rest kinds of this package's entries.
constexpr uint8_t carried_kind = 4;
constexpr uint8_t heavy_kind = 5;
constexpr uint8_t prop_kind = 0x39;
constexpr uint8_t small_kind = 0x3A;
constexpr uint8_t figure_kind = 0x3B;
constexpr uint8_t drunkard_kind = 0x3C;
constexpr uint8_t carrier_kind = 0x3D;
constexpr uint8_t door_kind = 0x3E;
constexpr uint8_t scripted_kind = 0x3F;

const std::vector<CuedKind> cued_kinds = {{thrower_kind, thrower_colour}, {enemy_79_kind, enemy_79_colour}};

// A child's spawn record (6 bytes, spawn_child_object): x and y from the
// spawner's, z above it, the child type.
DataPiece child_spawn_piece(int16_t x, int16_t y, uint8_t z, uint8_t type)
{
    DataPiece piece = words_piece({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    piece.bytes.insert(piece.bytes.end(), {z, type});
    return piece;
}

DataRecord setup(const std::string& name, DataPlace place, uint8_t kind, const char* box, uint8_t vitality)
{
    return object_setup_record(name, place, kind, 0x80, pointer_to(box), vitality, 0x00);
}

// The boxes several kinds' set-ups name, in fixed ROM: a body that deals
// nothing, the same that a standing player lifts (hit kind 0xFF, what the
// players' pick-up looks for) and one the players hold on to together
// (0xFE, the heavy prop).
void add_shared_boxes(std::vector<DataRecord>& records)
{
    records.push_back({"street_body_box", at_fixed(own_room), {hit_box(0, 0, 12, 6, 20, 0, 0, 20)}});
    records.push_back({"street_lifted_box", at_fixed(own_room + 8), {hit_box(0, 0xFF, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"street_held_box", at_fixed(own_room + 16), {hit_box(0, 0xFE, 20, 8, 16, 0, 0, 16)}});
}

void claim_banks(std::vector<DataRecord>& records)
{
    struct Claim {
        const char* table;
        std::vector<uint8_t> types;
        uint8_t bank;
    };
    const Claim claims[] = {
        {"enemy_banks", {0x21, 0x65, 0x24}, enemy_bank},
        {"enemy_banks", {0x22, 0x23}, street_bank},
        {"enemy_banks", {0x68, 0x79}, scripted_bank},
        {"object_list_1_banks",
         {0x00, 0x72, 0x01, 0x2D, 0x11, 0x28, 0x17, 0x1B, 0x05, 0x2C, 0x2B, 0x02, 0x09, 0x23, 0x2F, 0x03, 0x75, 0x06, 0x16},
         obstacle_bank},
        {"object_list_1_banks", {0x07, 0x34}, puff_bank},
        {"object_list_1_banks", {0x20, 0x22, 0x1D, 0x08, 0x26}, street_bank},
        {"object_list_1_banks", {0x12, 0x0B, 0x0C, 0x2A}, door_bank},
        {"object_list_1_banks", {0x69}, scripted_bank},
        {"object_list_1_banks", {0x6B, 0x77, 0x3E, 0x78, 0x5D, 0x6E, 0x6F, 0x3D}, small_bank},
        {"object_list_1_banks", {0x15, 0x2E}, moved_bank},
        {"child_object_banks", {0x0D}, obstacle_bank},
        {"child_object_banks", {0x11}, street_bank},
        {"child_object_banks", {0x2A}, scripted_bank},
        {"child_object_banks", {0x27, 0x16, 0x1F}, small_bank},
        {"child_object_banks", {0x02}, moved_bank},
    };
    for (const Claim& claim : claims)
        for (uint8_t type : claim.types) records.push_back(bank_entry_record("stage_4_street", claim.table, type, claim.bank));
}

// The obstacles of bank 0x16 (standing 0x00, sliding out 0x72, liftable
// 0x01, bouncing 0x2D, lifted 0x11, attached 0x28 and 0x17) and their
// boxes. The standing box deals hit kind 0xFF, so that a standing player
// who touches it and presses attack lifts it; the boxes of a pushed,
// thrown, knocked or tumbling obstacle deal 8 of hit kind 20 to the
// enemies they fly into; the broken one nothing.
void add_obstacles(std::vector<DataRecord>& records)
{
    records.push_back({"obstacle_standing_box", at_banked(obstacle_bank, 0x7A98), {hit_box(0, 0xFF, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"obstacle_pushed_box", at_banked(obstacle_bank, 0x7AA0), {hit_box(8, 20, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"attached_obstacle_thrown_box", at_banked(obstacle_bank, 0x7AA8), {hit_box(8, 20, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"obstacle_thrown_box", at_banked(obstacle_bank, 0x7AB8), {hit_box(8, 20, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"obstacle_knocked_up_box", at_banked(obstacle_bank, 0x7AC0), {hit_box(8, 20, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"obstacle_tumbling_box", at_banked(obstacle_bank, 0x7AD0), {hit_box(8, 20, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"obstacle_broken_box", at_banked(obstacle_bank, 0x7AD8), {hit_box(0, 0, 12, 6, 16, 0, 0, 16)}});
    records.push_back({"list_1_2d_thrown_box", at_banked(obstacle_bank, 0x7B30), {hit_box(8, 20, 10, 6, 12, 0, 0, 12)}});
    // Kind 4 (the carried pose): a player carrying one throws it with his
    // next attack. 8 vitality: a player's blow pushes a standing obstacle
    // away (state 0xFF) rather than crashing it.
    records.push_back(setup("standing_obstacle_setup", at_banked(obstacle_bank, 0x7DCD), carried_kind, "obstacle_standing_box", 8));
    // Both variants of the standing obstacle stamp a height of 2 (16
    // pixels) into the floor under them.
    records.push_back({"obstacle_heights", at_table("obstacle_heights"), {bytes_piece({2, 2})}});
    records.push_back(setup("sliding_obstacle_setup", at_banked(obstacle_bank, 0x7F41), carried_kind, "obstacle_standing_box", 8));
    // Variant 0 of the obstacle that slides out: hidden at x 200, shown
    // after 24 frames, sliding right at 3 pixels a frame until it lands
    // (it is placed above the floor), pose 0x80 and then 0x81, 0x82.
    records.push_back({"sliding_obstacle_placements", at_banked(obstacle_bank, 0x7F47), {bytes_piece({0x80, 24}), word_piece(200)}});
    records.push_back(setup("liftable_obstacle_setup", at_banked(obstacle_bank, 0x7CB9), carried_kind, "obstacle_standing_box", 8));
    records.push_back(setup("bouncing_throwable_setup", at_banked(obstacle_bank, 0x7F25), heavy_kind, "obstacle_standing_box", 8));
    // The lifted object walls off three cells under it (a row the players
    // do not walk).
    records.push_back(setup("lifted_object_setup", at_banked(obstacle_bank, 0x7DDF), carried_kind, "obstacle_broken_box", 8));
    records.push_back(setup("attached_obstacle_setup", at_banked(obstacle_bank, 0x7C91), carried_kind, "obstacle_broken_box", 8));
}

// The floor-stamping props: the charging prop 0x1B and the heavy prop 0x05
// (bank 0x16), the floor block 0x07 (bank 0x15), the debris child 0x0D.
// Their patterns write the flat floor's own cells (0: height 0, layer 0),
// so that the street stays walkable where they stamp.
void add_floor_props(std::vector<DataRecord>& records)
{
    records.push_back({"charging_prop_patterns", at_banked(obstacle_bank, 0x7D4D), {bytes_piece(DataBytes(48, 0))}});
    records.push_back(setup("charging_prop_setup", at_banked(obstacle_bank, 0x7D7D), prop_kind, "street_body_box", 0));
    // The players' objects the charging prop aims at.
    records.push_back({"player_objects", at_table("player_objects"), {words_piece({0x4A40, 0x4B00, 0x4BC0, 0x4C80})}});
    // At its launch it throws up a small bit (list-1 0x23) where it stands;
    // with three or four players a second.
    records.push_back({"charging_prop_spawns", at_banked(obstacle_bank, 0x7D8B),
                       {spawn_record_piece(0, 0, 16, 1, 0, 0x23), spawn_record_piece(8, 0, 16, 1, 1, 0x23)}});
    records.push_back(setup("floor_block_setup", at_banked(puff_bank, 0x7EE5), prop_kind, "street_body_box", 0));
    records.push_back({"floor_block_patterns", at_banked(puff_bank, 0x7EF3), {bytes_piece(DataBytes(36, 0))}});
    // The heavy prop: kind 5, held on to (hit kind 0xFE) by players who
    // stand by it and press attack; two together lift and throw it.
    records.push_back(setup("heavy_prop_setup", at_banked(obstacle_bank, 0x7CDB), heavy_kind, "street_held_box", 16));
    records.push_back({"heavy_prop_patterns", at_banked(obstacle_bank, 0x7CE1), {bytes_piece(DataBytes(60, 0))}});
    // Where it lands it breaks into a debris piece and a shrinking piece.
    records.push_back({"heavy_prop_children", at_banked(obstacle_bank, 0x7D23),
                       {child_spawn_piece(0, 0, 8, 0x0D), child_spawn_piece(8, 0, 16, 0x27)}});
    records.push_back({"heavy_prop_flight_box", at_banked(obstacle_bank, 0x7B10), {hit_box(12, 20, 20, 8, 16, 0, 0, 16)}});
    records.push_back(setup("debris_setup", at_banked(obstacle_bank, 0x7D37), small_kind, "obstacle_broken_box", 0));
}

// The stage props: the flying piece (child 0x11, bank 0x18) that flies
// left at 3 pixels a frame and hurts the players it meets (2 of hit kind
// 1); the rising obstacle 0x2E (moved to bank 0x0A: its set-up shares
// bank 0x16's room with the police car's records), which becomes a
// liftable obstacle 0x01 where it lands; the bouncing prop 0x2C; the
// breakable prop 0x2B; the rising puff 0x34 (bank 0x15).
void add_stage_props(std::vector<DataRecord>& records)
{
    records.push_back({"flying_piece_box", at_fixed(own_room + 64), {hit_box(2, 1, 8, 6, 8, 0, 0, 8)}});
    records.push_back(setup("flying_piece_setup", at_banked(street_bank, 0x7EF4), small_kind, "flying_piece_box", 1));
    // As an obstacle of type 0x01 it keeps this box: the players lift it.
    records.push_back({"rising_obstacle_box", at_banked(moved_bank, 0x7F70), {hit_box(0, 0xFF, 12, 6, 16, 0, 0, 16)}});
    records.push_back(setup("rising_obstacle_setup", at_banked(moved_bank, 0x7F7D), heavy_kind, "rising_obstacle_box", 8));
    records.push_back(setup("bouncing_prop_setup", at_banked(obstacle_bank, 0x7DEF), prop_kind, "street_body_box", 0));
    // Variant 0: a bouncer (bounce variant 1) that drops from 16 frames
    // before its 32-frame wait ends, on the floor's height 0.
    records.push_back({"bouncing_prop_records", at_banked(obstacle_bank, 0x7DF5), {bytes_piece({1, 0, 32, 0})}});
    records.push_back(setup("breakable_prop_setup", at_banked(obstacle_bank, 0x7E0B), prop_kind, "street_body_box", 8));
    records.push_back(setup("rising_puff_setup", at_banked(puff_bank, 0x78FE), small_kind, "street_body_box", 0));
}

// The small props of bank 0x16: scenery 0x15 (moved to bank 0x0A: its
// set-up shares bytes with the rising scenery's), the snapper 0x02, the
// stander 0x09, the bit 0x23, the hanger 0x2F.
void add_small_props(std::vector<DataRecord>& records)
{
    records.push_back(setup("street_scenery_prop_setup", at_banked(moved_bank, 0x7FA7), prop_kind, "street_body_box", 0));
    // Variant 0: its own kind, facing right, and four poses it picks from.
    records.push_back({"street_scenery_prop_start", at_banked(moved_bank, 0x7FAD),
                       {bytes_piece({prop_kind, 0x00}), pointer_to("street_scenery_prop_poses")}});
    records.push_back({"street_scenery_prop_poses", at_banked(moved_bank, 0x7FB1), {bytes_piece({0x80, 0x81, 0x82, 0x83})}});
    records.push_back(setup("snapper_setup", at_banked(obstacle_bank, 0x7FD5), small_kind, "street_body_box", 8));
    // The stander: struck with vitality it struggles; once the players'
    // blows have taken its 24 vitality, the next grab sends it off left.
    records.push_back(setup("stander_setup", at_banked(obstacle_bank, 0x7FED), small_kind, "street_body_box", 24));
    records.push_back(setup("small_bit_setup", at_banked(obstacle_bank, 0x7E15), small_kind, "obstacle_broken_box", 0));
    records.push_back(setup("hanger_setup", at_banked(obstacle_bank, 0x7E23), carried_kind, "obstacle_standing_box", 8));
    // As it becomes an obstacle it drops a small falling piece beside it.
    records.push_back({"hanger_child", at_banked(obstacle_bank, 0x7E29), {child_spawn_piece(16, 0, 16, 0x16)}});
}

// The running animal 0x03 and the throwable prop 0x75 (bank 0x16).
void add_throwables(std::vector<DataRecord>& records)
{
    records.push_back(setup("running_animal_setup", at_banked(obstacle_bank, 0x7F0B), figure_kind, "street_body_box", 8));
    // Variant 0: runs as its own kind, carried as kind 4's pose 0x80, faces
    // right, its throw sounds.
    records.push_back({"running_animal_starts", at_banked(obstacle_bank, 0x7EF9), {bytes_piece({figure_kind, 0x80, 0x00, 0})}});
    // Its throw keeps the players' speed; each stop lasts 96 frames.
    records.push_back({"running_animal_timings", at_table("running_animal_timings"), {bytes_piece({1, 96})}});
    records.push_back({"running_animal_thrown_box", at_banked(obstacle_bank, 0x7B20), {hit_box(8, 20, 12, 6, 12, 0, 0, 12)}});
    records.push_back(setup("throwable_prop_setup", at_banked(obstacle_bank, 0x7B00), carried_kind, "obstacle_standing_box", 8));
    records.push_back({"throwable_prop_thrown_box", at_banked(obstacle_bank, 0x7AE0), {hit_box(8, 20, 12, 6, 12, 0, 0, 12)}});
}

// The dispenser 0x06 (bank 0x16), variant 0x82: it makes one companion
// (an attached obstacle 0x17, which drops when the dispenser is grabbed)
// and takes look 2 and opening record 2. Each grab releases a lying food
// (list-1 0x27, variant 0 from its release table) in front of it, five in
// all; a jolt throws up a small bit.
void add_dispenser(std::vector<DataRecord>& records)
{
    records.push_back({"dispenser_box", at_fixed(own_room + 24), {hit_box(0, 0, 16, 8, 24, 0, 0, 24)}});
    // 120 vitality: the players' blows never take it all before its fifth
    // release sets it to 0.
    records.push_back(setup("dispenser_setup", at_banked(obstacle_bank, 0x7EAD), small_kind, "dispenser_box", 120));
    records.push_back({"object_16_flags", at_table("object_16_flags"), {bytes_piece({0, 0, 0})}});
    DataRecord looks{"dispenser_looks", at_banked(obstacle_bank, 0x7E3F), {}};
    for (int d = 0; d < 3; ++d) {
        looks.pieces.push_back(pointer_to("dispenser_releases"));
        looks.pieces.push_back(bytes_piece({small_kind, 0x80}));
    }
    records.push_back(looks);
    records.push_back({"dispenser_releases", at_fixed(own_room + 32), {bytes_piece(DataBytes(16, 0))}});
    records.push_back({"dispenser_companion", at_banked(obstacle_bank, 0x7E8D), {spawn_record_piece(0, -4, 24, 1, 0, 0x17)}});
    DataRecord openings{"dispenser_openings", at_banked(obstacle_bank, 0x7E95), {}};
    for (int variant = 0; variant < 3; ++variant) openings.pieces.push_back(bytes_piece({0x83, 0x84, 0x85, 0x86}));
    records.push_back(openings);
    records.push_back({"dispenser_jolt_spawns", at_banked(obstacle_bank, 0x7EC1),
                       {spawn_record_piece(0, 0, 32, 1, 0, 0x23), spawn_record_piece(0, 0, 32, 1, 0, 0x23)}});
    records.push_back({"dispenser_release", at_banked(obstacle_bank, 0x7ED5), {spawn_record_piece(-24, 8, 0, 1, 0, 0x27)}});
}

// The rising scenery 0x16 (bank 0x16): variant 0 rises (with its sound)
// once the camera reaches x 0x100, and halfway through sets the scene
// signal that the street prop 0x20 waits for.
void add_rising_scenery(std::vector<DataRecord>& records)
{
    records.push_back({"rising_scenery_camera_xs", at_table("rising_scenery_camera_xs"), {words_piece({0x0100, 0x0100})}});
    records.push_back(setup("rising_scenery_setup", at_banked(obstacle_bank, 0x7FA5), prop_kind, "street_body_box", 0));
}

// The small kinds (bank 0x09): struck thrice 0x6B and 0x78 (this one
// sends a rolling hazard each time), released on a signal 0x77 (the goon
// it lets out), the jumping pair 0x3E (its partner a snapper), the spawner
// 0x5D (a rising obstacle), 0x6E (variant 0 hangs a hanger, which drops at
// once, 0x6E not being hittable), 0x6F, 0x3D (freed left of x 128), the
// shrinking piece child 0x27 and the small falling piece child 0x16.
void add_small_kinds(std::vector<DataRecord>& records)
{
    records.push_back(setup("struck_thrice_setup", at_banked(small_bank, 0x7E79), prop_kind, "street_body_box", 8));
    records.push_back(setup("releaser_78_setup", at_banked(small_bank, 0x7DA2), prop_kind, "street_body_box", 8));
    records.push_back({"releaser_78_spawn", at_banked(small_bank, 0x7DA8), {spawn_record_piece(-16, 0, 24, 0, 1, 0x65)}});
    records.push_back(setup("signalled_77_setup", at_banked(small_bank, 0x7D88), carrier_kind, "street_body_box", 8));
    records.push_back({"signalled_77_spawn", at_banked(small_bank, 0x7D8E), {spawn_record_piece(0, 4, 0, 0, 0, 0x01)}});
    records.push_back(setup("jumper_setup", at_banked(small_bank, 0x7E13), small_kind, "street_body_box", 8));
    records.push_back({"jumper_partner", at_banked(small_bank, 0x7E0B), {spawn_record_piece(32, 0, 0, 1, 0, 0x02)}});
    records.push_back(setup("spawner_5d_setup", at_banked(small_bank, 0x7D72), small_kind, "street_body_box", 0));
    records.push_back({"spawner_5d_spawn", at_banked(small_bank, 0x7D78), {spawn_record_piece(0, 0, 0, 1, 0, 0x2E)}});
    records.push_back(setup("hanging_post_setup", at_banked(small_bank, 0x7E61), prop_kind, "street_body_box", 0));
    records.push_back({"hanging_post_spawn", at_banked(small_bank, 0x7E67), {spawn_record_piece(0, 0, 32, 1, 0, 0x2F)}});
    records.push_back(setup("still_6f_setup", at_banked(small_bank, 0x7E57), prop_kind, "street_body_box", 0));
    records.push_back(setup("marked_3d_setup", at_banked(small_bank, 0x7E1D), prop_kind, "street_body_box", 0));
    records.push_back({"marked_3d_placements", at_banked(small_bank, 0x7E23), {bytes_piece({small_kind, 0x80, 0x00, 128 / 16})}});
    records.push_back(setup("shrinking_piece_setup", at_banked(small_bank, 0x7E83), small_kind, "street_body_box", 0));
    records.push_back({"shrinking_piece_speeds", at_banked(small_bank, 0x7E89), {words_piece({0xFF00, 0x0200})}});
    records.push_back({"falling_piece_box", at_banked(small_bank, 0x7F3D), {hit_box(0, 0, 8, 6, 8, 0, 0, 8)}});
    records.push_back(setup("falling_piece_setup", at_banked(small_bank, 0x7F55), carried_kind, "falling_piece_box", 8));
}

// The street props of bank 0x18: 0x20 (variant 0 waits for the rising
// scenery's signal, then is hittable once), 0x22 (the figure a door lets
// out: it hides the door while it stands in its place, paces once the
// camera reaches x 568), 0x1D (walks up and away once on the screen), the
// wanderer 0x08 and its partner 0x26 (struck, the partner calls the
// wanderer over).
void add_street_props(std::vector<DataRecord>& records)
{
    records.push_back({"street_prop_20_poses", at_table("belly_dancer_poses"), {bytes_piece({0x00, 0x80})}});
    records.push_back(setup("street_prop_20_setup", at_banked(street_bank, 0x7F58), figure_kind, "street_body_box", 8));
    records.push_back(setup("street_prop_22_setup", at_banked(street_bank, 0x7F44), figure_kind, "street_body_box", 8));
    records.push_back(setup("street_prop_1d_setup", at_banked(street_bank, 0x7F2A), figure_kind, "street_body_box", 8));
    records.push_back(setup("wanderer_setup", at_banked(street_bank, 0x7FD9), figure_kind, "street_body_box", 8));
    records.push_back({"wanderer_partner", at_banked(street_bank, 0x7FD1), {spawn_record_piece(-48, 0, 0, 1, 0, 0x26)}});
    records.push_back({"partner_26_boxes", at_banked(street_bank, 0x7F83), {hit_box(0, 0, 12, 6, 20, 0, 0, 20), hit_box(0, 0, 14, 6, 20, 0, 0, 20)}});
    records.push_back(setup("partner_26_setup", at_banked(street_bank, 0x7FBB), figure_kind, "partner_26_boxes", 8));
}

// The enemies outside the engine: the carrier 0x21 (bank 0x08) brings the
// signalled object 0x77 on its back for 64 frames, sets it down (its state
// 2: it lets a goon out) and runs off right; the rolling hazard 0x65
// (bank 0x08) hits the players it rolls into (4 of hit kind 1); the timed
// passer-by 0x23 (bank 0x18); the thrower 0x24 (bank 0x08), whose child is
// the thrown piece 0x02 (moved to bank 0x0A: its set-up shares bytes with
// the sliding obstacle's); the drunkard 0x22 (bank 0x18).
void add_street_enemies(std::vector<DataRecord>& records)
{
    records.push_back(setup("carrier_setup", at_banked(enemy_bank, 0x7F92), carrier_kind, "street_body_box", 8));
    records.push_back({"carrier_rider", at_banked(enemy_bank, 0x7F98), {spawn_record_piece(0, 0, 64, 1, 0, 0x77)}});
    records.push_back({"rolling_hazard_box", at_banked(enemy_bank, 0x7A58), {hit_box(4, 1, 10, 6, 10, 0, 0, 10)}});
    records.push_back(setup("rolling_hazard_setup", at_banked(enemy_bank, 0x7A50), small_kind, "rolling_hazard_box", 1));
    records.push_back(setup("passer_by_setup", at_banked(street_bank, 0x7982), figure_kind, "street_body_box", 8));
    // Variant 0: shows after 32 frames, walks for 80 frames along
    // direction 0x40, then plays its last pose (variant 1 + 1 = 0x82).
    records.push_back({"passer_by_moves", at_table("kind_97_timed_moves"), {bytes_piece({32, 80, 0x40, 0x01})}});
    records.push_back(setup("thrower_setup", at_banked(enemy_bank, 0x7F10), thrower_kind, "street_body_box", 8));
    records.push_back({"thrower_child", at_banked(enemy_bank, 0x7F16), {child_spawn_piece(16, 0, 24, 0x02)}});
    records.push_back(setup("thrown_piece_setup", at_banked(moved_bank, 0x7F3F), small_kind, "street_body_box", 8));
    records.push_back(setup("drunkard_setup", at_banked(street_bank, 0x7F74), drunkard_kind, "street_body_box", 8));
    records.push_back({"drunkard_poses", at_table("dobbs_animations"), {bytes_piece({0x80, 0x81, 0x82, 0x83})}});
}

// Enemy 0x79 (bank 0x1E): its states' animations and frame counts (state 2
// and 14 walk 32 frames, it stands 24, watches 64, winds up 16), its
// standing and striking boxes (12 and 28 to either side across, the
// second's centre 16 before it; 24 up and down from 24 above its feet),
// beaten at 4 vitality or less. Both boxes reach no deeper than its own row
// (depth 0): standing a row below the players (8 pixels), it finds them
// within its reach (16 pixels) and strikes at them, but its strikes miss
// them and their blows (6 pixels deep) miss it, so that it goes through its
// four strikes, runs off, comes back and strikes again until the players
// walk on and it is freed off the screen's left; struck down, it would
// knock them back and make them late at the arena, where the heavy prop's
// throw must meet the football player as he comes out.
void add_enemy_79(std::vector<DataRecord>& records)
{
    const uint8_t states[15][2] = {{0x80, 0}, {0x80, 0},  {0x81, 32}, {0x82, 0},  {0x80, 24}, {0x80, 24}, {0x80, 64}, {0x83, 16},
                                   {0x84, 0}, {0x85, 0},  {0x86, 0},  {0x87, 0},  {0x88, 0},  {0x89, 0},  {0x81, 32}};
    DataRecord records_79{"enemy_79_states", at_banked(scripted_bank, 0x7F7C), {}};
    for (const auto& state : states) records_79.pieces.push_back(bytes_piece({state[0], state[1]}));
    records.push_back(records_79);
    records.push_back({"enemy_79_boxes", at_banked(scripted_bank, 0x7F9A), {short_hit_box(12, 0, 24, 0), short_hit_box(28, 0, 24, 16)}});
    records.push_back({"enemy_79_beaten_limits", at_banked(scripted_bank, 0x7FA2), {bytes_piece(DataBytes(4, enemy_79_beaten_limit))}});
}

// The scripted objects (bank 0x1E): script 0 for the child 0x2A, 1 for the
// enemy 0x68, 2 for the list-1 0x69. Each takes its look, comes in from the
// right at 2 pixels a frame with a sound, and once at its x mark hops
// (with the zoom stepping and the shadow blinking) and comes down on its
// landing wait, pauses and frees itself.
void add_scripted_objects(std::vector<DataRecord>& records)
{
    DataRecord table{"scripted_object_scripts", at_table("scripted_object_scripts"), {}};
    for (int script = 0; script < 3; ++script) {
        const std::string name = "street_script_" + std::to_string(script);
        table.pieces.push_back(pointer_to(name));
        const uint16_t y = static_cast<uint16_t>(150 + 12 * script);
        const uint16_t mark = static_cast<uint16_t>(260 - 40 * script);
        records.push_back({name, at_banked(scripted_bank, static_cast<uint16_t>(0x7000 + 0x40 * script)),
                           {bytes_piece({0x03, scripted_kind, 0x80, 0x09, 0x02, 0x05}), words_piece({380, y, 0}),
                            bytes_piece({0x06}), words_piece({0xFE00, 0, 0}), bytes_piece({0x0B}), word_piece(0x2000),
                            bytes_piece({0x0F}), word_piece(mark), bytes_piece({0x06}), words_piece({0xFF00, 0, 0x0300}),
                            bytes_piece({0x07}), words_piece({0, 0, 0xFFD0}), bytes_piece({0x0C, 0x40, 0x0D, 0xFF, 0x08, 0x0A, 0x00}),
                            bytes_piece({0x08, 0x0C, 0x40, 0x0E, 0x01, 16, 0x02})}});
    }
    records.push_back(table);
}

// The doors of bank 0x1B and their lists (in bank 0x1B from 0x6600): the
// door spawner 0x12 opens once the camera reaches x 288 and lets out a
// passer-by and the thrower; Ludd's door 0x0B opens 8 frames after it
// passes screen x 320 and lets out a goon (with two players or more) and
// an attached obstacle, which drops as the door goes; the kind 0x0F door
// 0x0C opens at x 300 and lets out the street figure 0x22 and a flying
// piece. The walker 0x2A steps out at the same camera mark.
void add_doors(std::vector<DataRecord>& records)
{
    records.push_back({"door_box", at_fixed(own_room + 48), {hit_box(0, 0, 16, 6, 32, 0, 0, 32)}});
    records.push_back(setup("door_walker_setup", at_banked(door_bank, 0x6430), figure_kind, "street_body_box", 0));
    records.push_back(setup("door_spawner_setup", at_banked(door_bank, 0x644E), door_kind, "door_box", 0));
    records.push_back({"door_spawn_lists", at_table("door_spawn_lists"), {pointer_to("door_spawner_list")}});
    records.push_back(setup("ludds_door_setup", at_banked(door_bank, 0x64F8), door_kind, "door_box", 0));
    records.push_back({"ludds_door_openings", at_table("ludds_street_scenery_door_openings"), {word_piece(320), bytes_piece({8, 0})}});
    records.push_back({"ludds_door_lists", at_banked(door_bank, 0x650A), {pointer_to("ludds_door_list")}});
    records.push_back(setup("kind_0f_door_setup", at_banked(door_bank, 0x6547), door_kind, "door_box", 0));
    records.push_back({"kind_0f_door_openings", at_table("kind_0f_door_openings"), {word_piece(300), bytes_piece({0, 0})}});
    records.push_back({"kind_0f_door_lists", at_banked(door_bank, 0x655D), {pointer_to("kind_0f_door_list")}});
    const auto entry = [](uint8_t threshold, DataPiece spawn) {
        spawn.bytes.insert(spawn.bytes.begin(), threshold);
        return spawn;
    };
    records.push_back({"door_spawner_list", at_banked(door_bank, 0x6600),
                       {entry(0, spawn_record_piece(0, 8, 0, 0, 0, 0x23)), entry(0, spawn_record_piece(24, 12, 0, 0, 0, 0x24)),
                        bytes_piece({0x7F})}});
    records.push_back({"ludds_door_list", at_banked(door_bank, 0x6620),
                       {entry(1, spawn_record_piece(0, 8, 0, 0, 0, 0x01)), entry(0, spawn_record_piece(8, 4, 32, 1, 0, 0x28)),
                        bytes_piece({0x7F})}});
    records.push_back({"kind_0f_door_list", at_banked(door_bank, 0x6640),
                       {entry(0, spawn_record_piece(0, 6, 0, 1, 0, 0x22)), entry(0, spawn_record_piece(0, 0, 40, 2, 0, 0x11)),
                        bytes_piece({0x7F})}});
}

}  // namespace

void add_stage_4_street_records(std::vector<DataRecord>& records)
{
    add_shared_boxes(records);
    claim_banks(records);
    add_obstacles(records);
    add_floor_props(records);
    add_stage_props(records);
    add_small_props(records);
    add_throwables(records);
    add_dispenser(records);
    add_rising_scenery(records);
    add_small_kinds(records);
    add_street_props(records);
    add_street_enemies(records);
    add_enemy_79(records);
    add_scripted_objects(records);
    add_doors(records);
    add_cued_kind_animations(records, animation_bank, "stage_4_street", cued_kinds);
}

int made_up_stage_4_street_animations(int at)
{
    return cued_kind_animation(at, animation_bank, cued_kinds);
}

std::vector<SpawnEntry> stage_4_street_spawns()
{
    // By the camera x that brings each in (its trigger less 336): the
    // players walk row 27 (y 184) at screen x 320, so that what stands in
    // rows 26-28 meets their presses and what stands further up or down
    // the street only passes by.
    struct At {
        uint16_t camera;
        SpawnEntry spawn;
    };
    constexpr uint8_t enemies = 0x00, list_1 = 0x04, children = 0x08;
    const At street[] = {
        // Before the wave: obstacles on the players' row, which they lift
        // and throw (the standing one stamps its height first), one that
        // slides out, scenery, the rising scenery whose signal makes the
        // prop 0x20 hittable, a scripted object and a breakable prop.
        {0x010, {0, 27, 0, list_1, 0, 0x00}},
        {0x020, {0, 33, 0, list_1, 0, 0x15}},
        {0x030, {0, 27, 0, list_1, 0, 0x01}},
        {0x040, {0, 25, 24, list_1, 0, 0x72}},
        {0x050, {0, 27, 0, list_1, 0, 0x2D}},
        {0x060, {0, 34, 0, list_1, 0, 0x16}},
        {0x070, {0, 30, 0, list_1, 2, 0x69}},
        {0x080, {0, 28, 0, list_1, 1, 0x2B}},
        // With the wave (the camera held at x 0xB1): the running animal,
        // which runs in and stops before the players, who lift and throw
        // it. After the wave: the carrier (up the street, out of the
        // players' reach, so that it sets its load down), the prop 0x20, the door spawner and its
        // walker, enemy 0x79 (a row below the players'), the spawner of the rising obstacle, a
        // rolling hazard, Ludd's door, the fixed scene object, the jumping
        // pair, the kind 0x0F door and the props struck thrice.
        {0x0B0, {0, 27, 0, list_1, 0, 0x03}},
        {0x0C0, {0, 30, 0, enemies, 0, 0x21}},
        {0x0D0, {0, 28, 0, list_1, 0, 0x20}},
        {0x0E0, {0, 33, 0, list_1, 0, 0x12}},
        {0x0F0, {0, 34, 0, list_1, 0, 0x2A}},
        {0x100, {0, 28, 0, enemies, 0, 0x79}},
        {0x150, {0, 33, 0, list_1, 0, 0x5D}},
        {0x160, {0, 27, 0, enemies, 1, 0x65}},
        {0x180, {0, 33, 0, list_1, 0, 0x0B}},
        {0x1B0, {0, 0, 0, children, 0, 0x1F}},
        {0x1D0, {0, 30, 0, list_1, 0, 0x3E}},
        {0x200, {0, 31, 0, enemies, 0, 0x22}},
        {0x210, {0, 33, 0, list_1, 0, 0x0C}},
        {0x240, {0, 28, 0, list_1, 0, 0x78}},
        {0x270, {0, 28, 0, list_1, 0, 0x6B}},
        // The drunkard above (he sits until the camera passes x 624 and
        // then leaves), the dispenser, the throwable prop, a scripted
        // child, the stander, the bouncing prop, the lifted object (which walls off cells
        // of a row the players do not walk), the hanging post, the marked
        // prop and a scripted enemy, the floor block, the wanderer with its
        // partner, the street figure 0x1D, a small bit; last the kinds that stay to the stage's end (the
        // charging prop below the players' row, the rising puff, 0x6F).
        {0x2A0, {0, 28, 0, list_1, 0x82, 0x06}},
        {0x2E0, {0, 27, 0, list_1, 0, 0x75}},
        {0x2F0, {0, 30, 0, children, 0, 0x2A}},
        {0x310, {0, 28, 0, list_1, 0, 0x09}},
        {0x360, {0, 30, 0, list_1, 0, 0x2C}},
        {0x390, {0, 36, 0, list_1, 0, 0x11}},
        {0x3C0, {0, 33, 0, list_1, 0, 0x6E}},
        {0x3E0, {0, 33, 0, list_1, 0, 0x3D}},
        {0x3E0, {0, 29, 0, enemies, 1, 0x68}},
        {0x410, {0, 33, 0, list_1, 0, 0x07}},
        {0x450, {0, 31, 0, list_1, 0, 0x08}},
        {0x480, {0, 32, 0, list_1, 0, 0x1D}},
        {0x4C0, {0, 30, 0, list_1, 1, 0x23}},
        {0x5E0, {0, 22, 0, list_1, 0, 0x1B}},
        {0x5F0, {0, 33, 0, list_1, 0, 0x34}},
        {0x600, {0, 34, 0, list_1, 0, 0x6F}},
        // The heavy prop comes in at x 447 whatever its trigger: 120
        // pixels of camera before the arena it stands by the players there.
        // It comes only with two players or more (difficulty level 2 with
        // the made-up setting): one player alone cannot lift it, and his
        // presses by the boss would hold on to it.
        {made_up_stage_4_street::heavy_prop_camera, {0, 27, 0, list_1, 0, 0x05, 2}},
    };
    std::vector<SpawnEntry> spawns;
    for (const At& at : street) {
        SpawnEntry spawn = at.spawn;
        spawn.trigger = static_cast<uint16_t>(at.camera + 336);
        spawns.push_back(spawn);
    }
    return spawns;
}
