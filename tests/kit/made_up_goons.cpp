#include "tests/kit/made_up_goons.h"

#include <string>

#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_goons;

namespace {

constexpr uint8_t goon_bank = 0x14;
constexpr uint8_t fat_bank = 0x15;

// The kinds with cued sets in bank 0x24, set n for kinds[n]. (Kind 0x80,
// goon 0x1B's entrance, and kind 0xB0, the timed picture, have none of
// their own: their entries are those of kind 0x15 and of the robot's
// follower, whose animations other stages play.)
const std::vector<CuedKind> cued_kinds = {
    {goon_kind, goon_colour}, {fat_goon_kind, fat_goon_colour}, {prop_kind, prop_colour},
    {rider_kind, prop_colour}, {0x84, goon_colour},         {0x85, fat_goon_colour},
};

// The goon types (bank 0x14) and the fat goon types (bank 0x15) the
// stages place, whose walkers select those banks.
const uint8_t goon_types[] = {0x03, 0x06, 0x08, 0x0C, 0x0D, 0x15, 0x16, 0x17, 0x18, 0x1B, 0x1C, 0x1D,
                              0x1E, 0x25, 0x26, 0x27, 0x29, 0x2A, 0x2B, 0x2E, 0x34, 0x39, 0x3B, 0x3C,
                              0x3F, 0x67, 0x6B, 0x6D, 0x6E, 0x71, 0x73, 0x74};
const uint8_t fat_goon_types[] = {0x0E, 0x0F, 0x12, 0x13, 0x28, 0x2C, 0x2D, 0x35, 0x36, 0x38, 0x3A, 0x66, 0x6F, 0x70, 0x7A, 0x7B};
// The goon actions (run in bank 0x14) and the fat goon actions (bank 0x15).
const uint8_t goon_actions[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0F, 0x11, 0x12,
                                0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x1B, 0x27, 0x33, 0x3D};
const uint8_t fat_goon_actions[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x29, 0x38, 0x3E};

void add_bank_entries(std::vector<DataRecord>& records)
{
    for (uint8_t type : goon_types) records.push_back(bank_entry_record("goons", "enemy_banks", type, goon_bank));
    for (uint8_t type : fat_goon_types) records.push_back(bank_entry_record("goons", "enemy_banks", type, fat_bank));
    for (uint8_t action : goon_actions) records.push_back(bank_entry_record("goons", "action_banks", action, goon_bank));
    for (uint8_t action : fat_goon_actions) records.push_back(bank_entry_record("goons", "action_banks", action, fat_bank));
    // The descending goon's prop (list 1) runs with the goons; the rise's
    // rider (list 1) and timed picture (a child) in the rise objects' bank.
    records.push_back(bank_entry_record("goons", "object_list_1_banks", 0x0D, goon_bank));
    records.push_back(bank_entry_record("goons", "object_list_1_banks", 0x70, rise_objects_bank));
    records.push_back(bank_entry_record("goons", "child_object_banks", 0x1C, rise_objects_bank));
}

// An action of an attack zone and its share (of 255: all the zone's
// shares make 255, so that every try that passes the zone's chance starts
// one).
struct Share {
    uint8_t action;
    uint8_t weight;
};

// One, two or three actions at their shares: the first in the zone's
// last slot, which the approach tries first.
AttackZone zone(uint8_t most_dx, uint8_t least_dx, uint8_t chance, std::initializer_list<Share> shares)
{
    AttackZone made{12, least_dx, most_dx, chance, {}, {}};
    int slot = 3;
    for (const Share& share : shares) {
        made.actions[size_t(slot)] = share.action;
        made.weights[size_t(slot)] = share.weight;
        --slot;
    }
    for (; slot >= 0; --slot) made.actions[size_t(slot)] = made.actions[3];
    return made;
}

// A behaviour record of the goons' and fat goons' kind: free or with
// its target down the enemy waits and chases (move 0), engaged or with
// the places taken it lines up with the target's row (move 1). Lined up
// (within 12 rows) it attacks by its distance across: between 91 and 160
// pixels at once with `far`, between 41 and 90 at once with `mid` (dashes,
// charges and jumps that carry it to its target); close (up to 40) with
// one of `near` at one chance in four a frame. So an enemy that comes in
// from afar, or that a blow has thrown back, rushes at its target, and
// starts a near action soon after every action it ends close by.
DataRecord behaviour(const std::string& name, uint8_t bank, uint16_t at, std::initializer_list<Share> near,
                     std::initializer_list<Share> mid, uint8_t far)
{
    const ApproachRow chase = approach_row({0}), line_up = approach_row({1});
    return enemy_behaviour_record(name, at_banked(bank, at), {chase, line_up, line_up, chase},
                                  {zone(40, 0, 0xFF, near), zone(90, 41, 0xFF, mid), zone(160, 91, 0xFF, {{far, 255}})});
}

// An attack box of half width 16 centred 16 pixels before the enemy, 24
// up, that takes no vitality: a swing's hits nothing (hit kind 0: the
// players go on with what they do, so that however often the goons swing
// they never hold the players in their flinch); a dash's, lunge's,
// charge's or jump's hit is the players' ordinary hurt (hit kind 1: they
// flinch). So the goons' and fat goons' fights cost the players no life
// and no time, whatever the random state.
DataPiece swing_box()
{
    return hit_box(0, 0, 16, 8, 16, 16, 0, 24);
}

DataPiece rush_box()
{
    return hit_box(0, 1, 16, 8, 16, 16, 0, 24);
}

// The body box that the goons' set-ups and every strike's end give: it
// deals nothing (half width 12, half depth 6, half height 24, centred 24
// up).
DataPiece rest_box()
{
    return hit_box(0, 0, 12, 6, 24, 0, 0, 24);
}

// The goons (bank 0x14).
// - Set-ups a (types 0x03, 0x0C, 0x34, 0x67, 0x6B, 0x6E, 0x74), c (0x0D,
//   0x1B, 0x29), 0x3B's and 0x15's: kind 0x86, the body box; 0x15 (which
//   takes no behaviour record) falls to one blow.
// - Behaviour records (close: one or two actions, the first the more
//   likely; 41-90 pixels off: one or two; further: one), every goon action
//   in one of them: type 0x03 swings (0x02, 0x03) close by, charges (0x27)
//   or strikes (0x01) from a little off, dashes (0x07) from afar; setup
//   a2's types (0x0C, 0x34, 0x6E, 0x74) jump in place (0x05) or grab from
//   behind (0x0F; both fall back to 0x02 when the target faces them), keep
//   their distance (0x18) or jump forward (0x04); type 0x6B releases an
//   object (0x06) or backs away (0x3D) close by, throws (0x1B) or dashes
//   into a lunge (0x17), charges from afar (0x27); type 0x67 swings (0x16)
//   close by, throws (0x1B) or dashes (0x07), lunges from afar (0x17);
//   type 0x3B strikes with the shovel close by (0x14, 0x33), from a
//   little off (0x15) or dashes (0x12), dashes from afar; setup c's types (0x0D,
//   0x1B, 0x29) swing (0x11, 0x13), jump (0x04) or strike (0x01), dash
//   from afar (0x12).
// - Hit boxes: every swing, lunge, dash and charge hits without damage.
// - The tables: the shovel's wind-ups (16 and 32 frames), a jump at one
//   chance in two at every rank, hold animation 12 (13 the answer to a hit
//   on the held player).
void add_goons(std::vector<DataRecord>& records)
{
    const uint8_t bank = goon_bank;
    records.push_back(object_setup_record("goon_setup_a", at_banked(bank, 0x79B0), goon_kind, 0x01, word_piece(0x79B6), goon_vitality, 0));
    records.push_back(object_setup_record("goon_setup_c", at_banked(bank, 0x7E81), goon_kind, 0x01, word_piece(0x79B6), goon_vitality, 0));
    records.push_back(object_setup_record("goon_3b_setup", at_banked(bank, 0x7E4B), goon_kind, 0x01, word_piece(0x79B6), goon_vitality, 0));
    records.push_back(object_setup_record("walk_in_goon_setup", at_banked(bank, 0x7AA8), goon_kind, 0x01, word_piece(0x79B6), 1, 0));
    records.push_back(behaviour("goon_03_behaviour", bank, 0x7808, {{0x02, 128}, {0x03, 127}}, {{0x27, 128}, {0x01, 127}}, 0x07));
    records.push_back(behaviour("goon_a2_behaviour", bank, 0x7860, {{0x05, 170}, {0x0F, 85}}, {{0x18, 170}, {0x04, 85}}, 0x04));
    records.push_back(behaviour("goon_6b_behaviour", bank, 0x78B8, {{0x06, 128}, {0x3D, 127}}, {{0x1B, 170}, {0x17, 85}}, 0x27));
    records.push_back(behaviour("goon_67_behaviour", bank, 0x7910, {{0x16, 255}}, {{0x1B, 170}, {0x07, 85}}, 0x17));
    records.push_back(behaviour("goon_3b_behaviour", bank, 0x7CDF, {{0x14, 170}, {0x33, 85}}, {{0x15, 170}, {0x12, 85}}, 0x12));
    records.push_back(behaviour("goon_c_behaviour", bank, 0x7DE7, {{0x11, 128}, {0x13, 127}}, {{0x04, 170}, {0x01, 85}}, 0x12));
    // Table A and B's boxes after stage 1's strike and rest boxes
    // (0x7BEE, 0x7BF6): the swings of 0x02 and 0x03, the jump in the air,
    // the lunge of 0x17 and the charge of 0x27.
    records.push_back({"goon_action_boxes", at_banked(bank, 0x7BFE), {swing_box(), swing_box(), rush_box(), rush_box(), rush_box()}});
    // Table S's rest box, then the strikes of 0x33, 0x14, 0x15, the dash of
    // 0x07, the swing of 0x11, the dash of 0x12, the swings of 0x16, 0x13.
    records.push_back({"goon_swing_boxes", at_banked(bank, 0x7E87),
                       {rest_box(), swing_box(), swing_box(), swing_box(), rush_box(), swing_box(), rush_box(), swing_box(), swing_box()}});
    records.push_back({"shovel_goon_close_strike_waits_by_players", at_table("shovel_goon_close_strike_waits_by_players"),
                       {bytes_piece(DataBytes(5, 16))}});
    records.push_back({"shovel_goon_far_strike_waits_by_players", at_table("shovel_goon_far_strike_waits_by_players"),
                       {bytes_piece(DataBytes(5, 32))}});
    records.push_back({"goon_jump_attack_chances_by_rank", at_table("goon_jump_attack_chances_by_rank"), {bytes_piece(DataBytes(32, 0x7F))}});
    records.push_back({"goon_hold_animations", at_table("goon_hold_animations"), {bytes_piece(DataBytes(8, 12))}});
    // What action 0x1B throws (0x7ED5) and 0x06 releases (0x7F2F): the
    // effect object (child type 0x13), which shows its animation once and
    // goes, thrown from the goon's hand, 16 pixels before it and 32 up.
    records.push_back({"goon_thrown_object", at_banked(bank, 0x7ED5), {spawn_record_piece(16, 0, 32, 0x13, 0, 0x13)}});
    records.push_back({"goon_released_object", at_banked(bank, 0x7F2F), {spawn_record_piece(16, 0, 32, 0x13, 0, 0x13)}});
}

// The goons' entrances (bank 0x14), by variant. The goons that wait for
// the camera to bring them below a mark (types 0x06, 0x15, 0x17, 0x18,
// 0x1E) have their marks right of the screen: placed on it, they start
// at once.
// - 0x06 waits holding its pose (hold bits 0: pose 0xA2 and the box
//   0x79BE), gets up and walks on; 0x27 passes with that box.
// - 0x08 floats down from x 200 (variant 0) or 320 (1).
// - 0x15 walks in after 8 frames for 16 frames; 0x1D after 16 frames,
//   leftwards (angle 0x80), for 16.
// - The doorway goons (0x16, 0x3C, 0x39, 0x1B): variant 0 stands up after
//   16 frames facing right; variant 1 walks up at once facing left.
// - 0x17 runs in for 32 frames, 0x3F and 0x74 walk in for 32.
// - 0x18 jumps in after 16 frames; 0x1E drops from where it hangs.
// - 0x26 comes from the back at x 250 (variant 0) or 160 (1).
// - 0x29 flickers between the body box and a wider one (0x79C6).
// - 0x2B descends at x 300 drifting left half a pixel a frame (variant 0),
//   or at x 140 drifting right (1), with its prop (list-1 type 0x0D: kind
//   0x88, never hittable) above it.
// - 0x2E throws the effect object (child type 0x13) from 0x7F6D.
// - The cemetery's umbrella goons (0x6D) fall at x 240 or 330; on the
//   rise 0x6E and 0x73 jump in at x 120 or 360 and 0x71 comes up at x 200
//   or 300, with the boxes 0x7F7B below the floor and 0x7F73 on it.
void add_goon_entrances(std::vector<DataRecord>& records)
{
    const uint8_t bank = goon_bank;
    records.push_back({"goon_wide_box", at_banked(bank, 0x79BE), {rest_box(), hit_box(0, 0, 20, 6, 24, 0, 0, 24)}});
    records.push_back(object_setup_record("goon_prop_setup", at_banked(bank, 0x79D6), prop_kind, 0x00, word_piece(0x79B6), 1, 0));
    records.push_back({"goon_prop_spawn", at_banked(bank, 0x79EC), {spawn_record_piece(0, 0, 0, 1, 0, 0x0D)}});
    records.push_back({"goon_descent_starts", at_table("goon_descent_starts"), {words_piece({300, 0xFF80, 140, 0x0080})}});
    records.push_back({"goon_from_back_xs", at_table("goon_from_back_xs"), {words_piece({250, 160})}});
    records.push_back({"waiting_hat_goon_starts", at_table("waiting_hat_goon_starts"), {words_piece({0x0800}), bytes_piece({0x50, 0x00})}});
    records.push_back({"goon_walk_in_starts", at_table("goon_walk_in_starts"), {bytes_piece({0x10, 0xFF, 8, 16})}});
    records.push_back({"delayed_goon_starts", at_table("delayed_goon_starts"), {bytes_piece({16, 16, 0x80, 0x40})}});
    records.push_back({"goon_entrances", at_table("goon_entrances"), {words_piece({0x1010, 0x0150})}});
    records.push_back({"goon_side_entries", at_table("goon_side_entries"), {bytes_piece({0x10, 32})}});
    records.push_back({"goon_run_in_starts", at_table("goon_run_in_starts"), {bytes_piece({0xFF, 32})}});
    records.push_back({"hat_goon_jump_in_starts", at_table("hat_goon_jump_in_starts"), {words_piece({0x0800}), bytes_piece({16, 0})}});
    records.push_back({"goon_drop_xs", at_table("goon_drop_xs"), {words_piece({0x0800})}});
    records.push_back({"umbrella_goon_xs", at_table("umbrella_goon_xs"), {words_piece({200, 320})}});
    records.push_back({"cemetery_umbrella_goon_xs", at_table("cemetery_umbrella_goon_xs"), {words_piece({240, 330})}});
    records.push_back({"goon_jump_in_xs", at_table("goon_jump_in_xs"), {words_piece({120, 360})}});
    records.push_back({"goon_from_below_xs", at_table("goon_from_below_xs"), {words_piece({200, 300})}});
    // The thrown child's record (6 bytes read as the first of 8: the last
    // two are the rest box's damage and hit kind, 0) and the boxes of the
    // goons from below.
    records.push_back({"goon_2e_thrown_object", at_banked(bank, 0x7F6D), {words_piece({16, 0}), bytes_piece({32, 0x13})}});
    records.push_back({"goon_from_below_boxes", at_banked(bank, 0x7F73), {rest_box(), rest_box()}});
}

// The fat goons (bank 0x15).
// - Set-ups 0x764C (fat_goon_init) and 0x77C6 (the plain one): kind 0x87,
//   16 vitality, the rest box 0x7904 as their body.
// - Behaviour records, each fat goon action in at least one: the
//   fat_goon_init types (0x0E, 0x12, 0x13, 0x28, 0x2D, 0x35, 0x36, 0x38,
//   0x3A) strike standing (0x0B, 0x0C) close by, charge and strike (0x09)
//   or strike (0x0E) from a little off, charge from afar; 0x765A's (0x7B,
//   0x70) back away (0x3E) close by and jump at the player (0x0A) from
//   further; 0x76B2's (0x2C, 0x6F, 0x7A) grab and hold (0x38) close by,
//   strike on the move (0x29) from a little off, charge from afar;
//   0x770A's (0x66) strike (0x0E) close by, strike on the move (0x29) or
//   jump (0x0A) from further; 0x0F's (0x7762) stand (0x0D) close by until
//   hit, charge (0x09) from further.
// - Boxes: the rest box, then the strikes of 0x29, 0x09, 0x0A (the
//   players' ordinary hurt without damage) and 0x0B, 0x0C, 0x0E (no hurt);
//   a hold takes the held player's vitality by itself.
// - Waits of 24 frames, hold animation 12.
void add_fat_goons(std::vector<DataRecord>& records)
{
    const uint8_t bank = fat_bank;
    records.push_back(behaviour("fat_goon_behaviour", bank, 0x75E8, {{0x0B, 170}, {0x0C, 85}}, {{0x09, 170}, {0x0E, 85}}, 0x09));
    records.push_back(object_setup_record("fat_goon_setup", at_banked(bank, 0x764C), fat_goon_kind, 0x01, word_piece(0x7904), fat_goon_vitality, 1));
    records.push_back(behaviour("fat_goon_7b_behaviour", bank, 0x765A, {{0x3E, 255}}, {{0x0A, 255}}, 0x0A));
    records.push_back(behaviour("fat_goon_2c_behaviour", bank, 0x76B2, {{0x38, 255}}, {{0x29, 255}}, 0x09));
    records.push_back(behaviour("fat_goon_66_behaviour", bank, 0x770A, {{0x0E, 255}}, {{0x29, 255}}, 0x0A));
    records.push_back(behaviour("fat_goon_0f_behaviour", bank, 0x7762, {{0x0D, 255}}, {{0x09, 255}}, 0x09));
    records.push_back(object_setup_record("fat_goon_plain_setup", at_banked(bank, 0x77C6), fat_goon_kind, 0x01, word_piece(0x7904), fat_goon_vitality, 1));
    records.push_back({"fat_goon_boxes", at_banked(bank, 0x7904),
                       {hit_box(0, 0, 16, 8, 32, 0, 0, 32), rush_box(), rush_box(), rush_box(), swing_box(), swing_box(), swing_box()}});
    records.push_back({"fat_goon_strike_waits_by_players", at_table("fat_goon_strike_waits_by_players"), {bytes_piece(DataBytes(5, 24))}});
    records.push_back({"fat_goon_hold_animations", at_table("fat_goon_hold_animations"), {bytes_piece(DataBytes(8, 12))}});
}

// The fat goons' entrances (bank 0x15), by variant.
// - 0x13 comes down 96 pixels in 96 frames, then walks up and left onto
//   the floor (descent record: on at step 2, floor height 0).
// - 0x2C walks in after 16 frames, leftwards, for 16 frames.
// - 0x35 grows out of the background at x 300 drifting left (variant 0)
//   or at x 140 drifting right (1), from behind its prop (list-1 type
//   0x0D, the goons' prop).
// - 0x36 and 0x38: variant 0x80 stands up after 16 frames, 0 and 1 walk up
//   at once (facing right; left).
// - 0x2D comes from the back at x 300 (variant 0) or 150 (1).
// - 0x6F walks in at x 120 or 360 and jumps up on the rise; 0x70 comes up
//   from below at x 180 or 280.
// - 0x12 lifts the goons' prop (list-1 type 0x0D), carries it toward the
//   player and throws it; the prop flies up and off.
void add_fat_goon_entrances(std::vector<DataRecord>& records)
{
    const uint8_t bank = fat_bank;
    records.push_back({"fat_goon_descents", at_banked(bank, 0x7822), {bytes_piece({2, 0, 16, 0, 2, 0, 16, 0})}});
    records.push_back({"fat_goon_entrances", at_table("fat_goon_entrances"), {words_piece({0x1010, 0x0150})}});
    records.push_back({"fat_goon_from_back_xs", at_table("fat_goon_from_back_xs"), {words_piece({300, 150})}});
    records.push_back({"fat_goon_carried_object", at_banked(bank, 0x78AC), {spawn_record_piece(0, 0, 0, 1, 0, 0x0D)}});
    records.push_back({"fat_goon_walk_ins", at_banked(bank, 0x78C0), {bytes_piece({16, 16, 0x80, 0x40, 16, 16, 0x80, 0x40})}});
    records.push_back({"fat_goon_prop_spawn", at_banked(bank, 0x78E6), {spawn_record_piece(0, 0, 0, 1, 0, 0x0D)}});
    records.push_back({"fat_goon_jump_outs", at_banked(bank, 0x78EE), {words_piece({300, 0xFF80, 140, 0x0080})}});
    records.push_back({"fat_goon_jump_in_xs", at_table("fat_goon_jump_in_xs"), {words_piece({120, 360})}});
    records.push_back({"fat_goon_from_below_xs", at_table("fat_goon_from_below_xs"), {words_piece({180, 280})}});
}

// The rise's rider (list-1 type 0x70, bank 0x00): kind 0x89 at x 154,
// riding the rise at height 40 (variant 0) or 80 (1); its box deals
// nothing.
void add_rise_objects(std::vector<DataRecord>& records)
{
    const uint8_t bank = rise_objects_bank;
    records.push_back({"rise_rider_box", at_banked(bank, 0x7E00), {rest_box()}});
    records.push_back({"rise_rider_placements", at_banked(bank, 0x7EA5), {words_piece({40}), bytes_piece({0x80, 0}), words_piece({80}), bytes_piece({0x81, 0})}});
    records.push_back(object_setup_record("rise_rider_setup", at_banked(bank, 0x7ED1), rider_kind, 0x00, pointer_to("rise_rider_box"), 1, 0));
}

}  // namespace

void add_made_up_goon_records(std::vector<DataRecord>& records)
{
    add_bank_entries(records);
    add_cued_kind_animations(records, animation_bank, "goons", cued_kinds);
    add_goons(records);
    add_goon_entrances(records);
    add_fat_goons(records);
    add_fat_goon_entrances(records);
    add_rise_objects(records);
}

DataPiece wave_enemy(uint8_t group, uint8_t column, uint8_t row, uint8_t z, uint8_t variant, uint8_t type)
{
    return bytes_piece({group, column, row, z, 0, 0x00, variant, type});
}

DataPiece wave_food(uint8_t group, uint8_t column, uint8_t row)
{
    return bytes_piece({group, column, row, 0, 0, 0x04, 0, 0x27});
}

DataPiece wave_end()
{
    return bytes_piece({0xFF});
}

int made_up_goon_animations(int at)
{
    return cued_kind_animation(at, animation_bank, cued_kinds);
}
