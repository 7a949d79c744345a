#include "tests/kit/made_up_park_kinds.h"

#include <cmath>
#include <string>

#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_park;

namespace {

// The park's bank; the police car's; the bank the hidden thrower and the
// releaser are moved to (their records meet other kinds' in banks 0x14,
// 0x18 and 0x19, and the releaser's meet the orbit group's in 0x17).
constexpr uint8_t park_bank = 0x17;
constexpr uint8_t car_bank = 0x16;
constexpr uint8_t moved_bank = 0x04;
// Room of the park's own records in bank 0x17 (no code address lies below
// 0x7A00) and in the moved bank; the fixed ROM's lists after stage 2's
// spawn list.
constexpr uint16_t park_room = 0x6000;
constexpr uint16_t moved_room = 0x6000;
constexpr uint16_t lists_room = fixed_room + 0x200;

// A box of the park's room (bank 0x17 from 0x6000, 8 bytes each, by its
// number there).
DataRecord park_box(const std::string& name, int n, DataPiece piece)
{
    return {name, at_banked(park_bank, static_cast<uint16_t>(park_room + 8 * n)), {std::move(piece)}};
}

// The bank entries of the types and actions of the park's kinds.
void add_banks(std::vector<DataRecord>& records)
{
    const std::string owner = "stage_2";
    for (uint8_t type : {0x09, 0x1A}) records.push_back(bank_entry_record(owner, "enemy_banks", type, park_bank));
    records.push_back(bank_entry_record(owner, "enemy_banks", 0x02, moved_bank));
    for (uint8_t action : {0x1C, 0x1E, 0x1F, 0x20, 0x34}) records.push_back(bank_entry_record(owner, "action_banks", action, park_bank));
    records.push_back(bank_entry_record(owner, "action_banks", 0x08, moved_bank));
    for (uint8_t type : {0x0F, 0x3B, 0x30, 0x79, 0x7A, 0x7C, 0x29, 0x32, 0x3C, 0x3F, 0x1C, 0x25, 0x68})
        records.push_back(bank_entry_record(owner, "object_list_1_banks", type, park_bank));
    // The generic enemy of object list 1 that the hurt program lets get up
    // becomes that list's type 0x00, the standing obstacle, whose records
    // lie in the obstacles' bank 0x16.
    for (uint8_t type : {0x6C, 0x1A, 0x00}) records.push_back(bank_entry_record(owner, "object_list_1_banks", type, car_bank));
    records.push_back(bank_entry_record(owner, "object_list_1_banks", 0x7D, moved_bank));
    for (uint8_t type : {0x1E, 0x0B, 0x0E, 0x12, 0x1A, 0x18}) records.push_back(bank_entry_record(owner, "child_object_banks", type, park_bank));
    records.push_back(bank_entry_record(owner, "child_object_banks", 0x0A, moved_bank));
}

// The kinds' cued animation sets (bank 0x26): every animation two frames
// of 4, the second with the cue, then the loop's end mark.
const std::vector<CuedKind>& park_kinds()
{
    static const std::vector<CuedKind> kinds = {
        {clown_kind, clown_colour},       {thrower_kind, other_colour},        {orbit_kind, orbit_colour},
        {car_kind, car_colour},           {door_kind, car_colour},             {bystander_kind, bystander_colour},
        {gorilla_kind, bystander_colour}, {newsreader_kind, bystander_colour}, {carrier_kind, item_colour},
        {flyer_kind, other_colour},
    };
    return kinds;
}

// The clown on a ball (enemy type 0x09, bank 0x17): kind 0x8C, its plain
// box deals nothing and its box of the cued frames strikes (the players'
// ordinary hit kind 1). Placed with variant 0x80 it holds its placement's
// pose 0x80 on layer 1 off the count of live enemies until it is on the
// screen (x below 224). Free it waits and chases, engaged it lines up (it
// never keeps its distance, which would hold it beyond the players' reach
// at the screen's right edge while the camera waits); short of its far
// reach it rolls at the players (action 0x1F) or jumps at them (0x1E),
// close by it poses (0x1C), pauses (0x20, its wait by rank) or leaps back
// and bounces (0x34).
void add_clown(std::vector<DataRecord>& records)
{
    records.push_back({"clown_box", at_banked(park_bank, 0x7CBE), {hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back({"clown_strike_box", at_banked(park_bank, 0x7CC6), {hit_box(2, 1, 18, 8, 24, 0, 0, 24)}});
    records.push_back(object_setup_record("clown_setup", at_banked(park_bank, 0x7E65), clown_kind, 0x01, word_piece(0x7CBE), clown_vitality, 0x00));
    records.push_back({"clown_placements", at_banked(park_bank, 0x7E6B), {bytes_piece({0x80, 0x10})}});
    records.push_back(enemy_behaviour_record("clown_behaviour", at_banked(park_bank, 0x7D3E),
                                             {approach_row({0}), approach_row({1}), approach_row({0}), approach_row({0})},
                                             {attack_zone(16, 48, clown_far_reach, 0x10, {0x1F, 0x1E}),
                                              attack_zone(8, 0, 44, 0x30, {0x1C, 0x20, 0x34})}));
    records.push_back({"clown_on_ball_pause_waits_by_rank", at_table("clown_on_ball_pause_waits_by_rank"), {bytes_piece({40, 40, 32, 24})}});
}

// The hidden thrower (enemy type 0x02, moved to bank 0x04 with its throw,
// child type 0x0A, and its action 0x08): kind 0x8D. Placed with variant 0
// it waits unseen until the camera reaches x 976, then steps in to the
// right after its variant's wait and lands; it keeps a throw counter.
// Within its band across its target it throws (action 0x08), otherwise it
// waits and chases or lines up. Its throw stands before it and strikes
// while its animation is cued (hit kind 1), then goes at its animation's
// end.
void add_hidden_thrower(std::vector<DataRecord>& records)
{
    records.push_back({"thrower_body_box", at_banked(moved_bank, moved_room), {hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back({"thrower_throw_box", at_banked(moved_bank, moved_room + 8), {hit_box(1, 1, 14, 8, 16, 8, 0, 16)}});
    records.push_back(enemy_behaviour_record("thrower_behaviour", at_banked(moved_bank, 0x7BEF),
                                             {approach_row({0}), approach_row({1}), approach_row({0}), approach_row({0})},
                                             {attack_zone(8, thrower_least_reach, thrower_reach, thrower_chance, {0x08})}));
    records.push_back(object_setup_record("hidden_thrower_setup", at_banked(moved_bank, 0x7C53), thrower_kind, 0x01, pointer_to("thrower_body_box"), thrower_vitality, 0x00));
    records.push_back({"thrower_variants", at_banked(moved_bank, 0x7C59), {word_piece(0), bytes_piece({24, thrower_tries})}});
    records.push_back({"thrower_throw_spawn", at_banked(moved_bank, 0x7C73), {words_piece({thrower_throw_ahead, 0}), bytes_piece({0, 0x0A})}});
    records.push_back(object_setup_record("thrower_throw_setup", at_banked(moved_bank, 0x7C81), throw_kind, 0x00, pointer_to("thrower_throw_box"), 0, 0x00));
}

// The orbit group (bank 0x17). The spawner (object list 1 type 0x0F) and
// its ring children (child type 0x1E, floating 40 pixels up) show kind
// 0x8E and take no hits; each ring child makes two orbiters (enemy type
// 0x1A, variant 0) at its place, which take no vitality (any blow pops
// them) and strike (the players' ordinary hit kind 1) only while they fly
// off the ring and in every eighth frame of a charge. Once more orbiters
// are off the ring than the limit for the players (2 with one player, 3
// with two), the spawner lets no more off. A popped orbiter leaves debris
// (child type 0x0B) and the standard effect; when the group is done the
// spawner sends a park walker in from its right.
void add_orbit_group(std::vector<DataRecord>& records)
{
    records.push_back(park_box("orbit_quiet_box", 0, hit_box(0, 0, 8, 8, 8, 0, 0, 8)));
    records.push_back(object_setup_record("orbit_ring_setup", at_banked(park_bank, 0x7DBF), orbit_kind, 0x00, pointer_to("orbit_quiet_box"), 0, 0x00));
    records.push_back(object_setup_record("orbiter_setup", at_banked(park_bank, 0x7E01), orbit_kind, 0x01, word_piece(0x7CCE), 0, 0x00));
    records.push_back(object_setup_record("orbit_debris_setup", at_banked(park_bank, 0x7DD3), orbit_kind, 0x02, pointer_to("orbit_quiet_box"), 0, 0x00));
    records.push_back({"orbit_ring_spawn", at_banked(park_bank, 0x7DA7), {words_piece({0, 0}), bytes_piece({40, 0x1E})}});
    records.push_back({"orbit_follow_up_spawn", at_banked(park_bank, 0x7DAD), {spawn_record_piece(96, -312, 0, 0, 0, 0x07)}});
    records.push_back({"orbiter_spawn", at_banked(park_bank, 0x7DC5), {spawn_record_piece(0, 0, 0, 0, 0, 0x1A)}});
    records.push_back({"orbit_debris_spawn", at_banked(park_bank, 0x7DF3), {words_piece({0, 0}), bytes_piece({0, 0x0B})}});
    records.push_back({"orbiter_colours", at_banked(park_bank, 0x7DFF), {bytes_piece({0x00, 0x00})}});
    records.push_back({"orbiter_box", at_banked(park_bank, 0x7CCE), {hit_box(0, 0, 40, 20, 16, 0, 0, 16)}});
    records.push_back({"orbiter_flying_box", at_banked(park_bank, 0x7CD6), {hit_box(1, 1, 12, 8, 16, 0, 0, 48)}});
    records.push_back({"zibboland_child_limits_by_players", at_table("zibboland_child_limits_by_players"), {bytes_piece({1, 2, 3, 3, 3})}});
    // A quarter wave of cosines, 255 at angle 0.
    DataBytes cosines;
    for (int i = 0; i < 64; ++i) cosines.push_back(static_cast<uint8_t>(std::lround(255 * std::cos(i / 64.0 * std::acos(0.0)))));
    records.push_back({"orbit_cosines", at_table("orbit_cosines"), {bytes_piece(cosines)}});
}

// The police car (object list 1 type 0x6C, bank 0x16) and its doors (type
// 0x1A). The car shows kind 0x8F (bit 7: a player who strikes it is
// credited with it) and a body that deals nothing. Variant 0 drives in
// from the right at a pixel a frame and stops; variant 1 drives on
// farther. The doors (kind 0x93) wait for its stop: door 0 opens soon
// after it and releases a generic enemy of object list 1 and, with three
// players or more, a park walker; door 1 opens later and releases a clown
// on a ball (variant 0: at once on the screen) and, with two players or
// more, a lying food. Their lists lie in the fixed ROM.
void add_police_car(std::vector<DataRecord>& records)
{
    records.push_back({"police_car_box", at_fixed(lists_room), {hit_box(0, 0, 24, 10, 24, 0, 0, 24)}});
    records.push_back({"police_car_door_box", at_fixed(lists_room + 8), {hit_box(0, 0, 8, 8, 24, 0, 0, 24)}});
    records.push_back(object_setup_record("police_car_setup", at_banked(car_bank, 0x7F63), car_kind, 0x00, pointer_to("police_car_box"), 0, 0x00));
    records.push_back({"police_car_starts", at_banked(car_bank, 0x7F69),
                       {word_piece(0xFF00), bytes_piece({96, car_kind}), word_piece(0xFF00), bytes_piece({240, car_kind})}});
    records.push_back(object_setup_record("police_car_door_setup", at_banked(car_bank, 0x7C28), door_kind, 0x00, pointer_to("police_car_door_box"), 0, 0x00));
    records.push_back({"police_car_door_starts", at_banked(car_bank, 0x7C2E), {bytes_piece({0, 0, 16, 0, 1, 0, 240, 1})}});
    records.push_back({"police_car_door_lists", at_table("police_car_door_lists"),
                       {pointer_to("police_car_door_list_0"), pointer_to("police_car_door_list_1")}});
    records.push_back({"police_car_door_list_0", at_fixed(lists_room + 0x10),
                       {bytes_piece({0}), spawn_record_piece(-24, -8, 0, 1, 1, 0x3B), bytes_piece({2}),
                        spawn_record_piece(-16, 8, 0, 0, 0, 0x07), bytes_piece({0x7F})}});
    records.push_back({"police_car_door_list_1", at_fixed(lists_room + 0x30),
                       {bytes_piece({0}), spawn_record_piece(-16, 0, 0, 0, 0, 0x09), bytes_piece({1}),
                        spawn_record_piece(16, 8, 0, 1, 2, 0x27), bytes_piece({0x7F})}});
}

// The bystanders (bank 0x17). Street bystanders (type 0x29, kind 0x94):
// variant 0 faces right, variant 1 left; both stand (animation 0x80),
// react once the police car has stopped (0x81) and run off to the left
// (0x82). The newsreader (type 0x32, kind 0x96) takes six hits, showing
// animations 0x84-0x88 after the first five. The caged gorilla (type 0x3C,
// kind 0x95) roars once in sight; hit, it strikes for a frame (2 of hit
// kind 1 within 20 pixels) and roars again. The startled runner (type
// 0x3F, kind 0x96) calls, leaps and runs off right once the camera reaches
// x 1056.
void add_bystanders(std::vector<DataRecord>& records)
{
    records.push_back(park_box("bystander_box", 1, hit_box(0, 0, 10, 6, 24, 0, 0, 24)));
    records.push_back({"bystander_animations", at_banked(park_bank, park_room + 0x80), {bytes_piece({0x80, 0x81, 0x82})}});
    records.push_back(object_setup_record("street_bystander_setup", at_banked(park_bank, 0x7BD9), bystander_kind, 0x00, pointer_to("bystander_box"), 0, 0x00));
    records.push_back({"bystanders", at_table("bystanders"),
                       {bytes_piece({bystander_kind, 0x02}), pointer_to("bystander_animations"), bytes_piece({bystander_kind, 0x83}),
                        pointer_to("bystander_animations")}});
    records.push_back(object_setup_record("newsreader_setup", at_banked(park_bank, 0x7C99), newsreader_kind, 0x00, pointer_to("bystander_box"), 0, 0x00));
    records.push_back({"vantner_damage_animations", at_table("vantner_damage_animations"), {bytes_piece({0x83, 0x84, 0x85, 0x86, 0x87, 0x88})}});
    records.push_back({"caged_gorilla_rest_box", at_banked(park_bank, 0x7ED7), {hit_box(0, 0, 14, 8, 32, 0, 0, 32)}});
    records.push_back({"caged_gorilla_strike_box", at_banked(park_bank, 0x7EDF), {hit_box(2, 1, 20, 10, 32, 0, 0, 32)}});
    records.push_back(object_setup_record("caged_gorilla_setup", at_banked(park_bank, 0x7F35), gorilla_kind, 0x00, word_piece(0x7ED7), 0, 0x00));
    records.push_back({"caged_gorilla_idle_animations", at_table("caged_gorilla_idle_animations"), {bytes_piece({0x82, 0x83})}});
    records.push_back(object_setup_record("startled_runner_setup", at_banked(park_bank, 0x7F23), newsreader_kind, 0x00, pointer_to("bystander_box"), 0, 0x00));
}

// The flyers (bank 0x17). The landing flyer (object list 1 type 0x1C,
// kind 0x99): variant 0 flies in from the screen's right edge (x 384) at a
// pixel a frame, rising half a pixel a frame for 48 frames, then falls and
// lands; it takes off when hit or after 128 frames and flies off right.
// Variant 0x80 sits until it is hit or near the screen's left. The
// chasing flyer (child type 0x18) spirals out, then chases the nearest
// player in four passes, striking on contact (1 of hit kind 1), and flies
// off left.
void add_flyers(std::vector<DataRecord>& records)
{
    records.push_back(park_box("flyer_box", 2, hit_box(0, 0, 10, 8, 16, 0, 0, 16)));
    records.push_back(park_box("chasing_flyer_box", 3, hit_box(1, 1, 10, 8, 16, 0, 0, 16)));
    records.push_back(object_setup_record("landing_flyer_setup", at_banked(park_bank, 0x7F65), flyer_kind, 0x00, pointer_to("flyer_box"), 0, 0x00));
    records.push_back({"landing_flyer_entries", at_banked(park_bank, 0x7F6B), {words_piece({0x0080, 0xFF00, 384}), bytes_piece({48, 0})}});
    records.push_back(object_setup_record("chasing_flyer_setup", at_banked(park_bank, 0x7F49), flyer_kind, 0x01, pointer_to("chasing_flyer_box"), 0, 0x00));
}

// The looping props (object list 1 types 0x25 and 0x68, the flyers' kind 0x99, bank
// 0x17): variant 0 crosses to the left at half a pixel a frame, variant 1
// to the right at a pixel; both come back round their 512-pixel range.
void add_looping_props(std::vector<DataRecord>& records)
{
    records.push_back(object_setup_record("looping_prop_setup", at_banked(park_bank, 0x7A0C), prop_kind, 0x00, pointer_to("orbit_quiet_box"), 0, 0x00));
    records.push_back({"looping_prop_records", at_banked(park_bank, 0x7A12),
                       {word_piece(0xFF80), bytes_piece({0x00, 0x10}), word_piece(0x0100), bytes_piece({0x01, 0x10})}});
}

// The releaser (object list 1 type 0x7D, the thrower's kind 0x8D, moved to bank 0x04):
// once the camera reaches x 1248 it waits its placement's time and
// releases a clown on a ball beside it for each entry of its list, a while
// apart: two for any number of players, one more with two players or
// more, one more again with three or more; then it ends.
void add_releaser(std::vector<DataRecord>& records)
{
    records.push_back(object_setup_record("releaser_setup", at_banked(moved_bank, 0x7DBC), releaser_kind, 0x00, pointer_to("releaser_box"), 0, 0x00));
    records.push_back({"releaser_box", at_banked(moved_bank, moved_room + 0x10), {hit_box(0, 0, 8, 8, 16, 0, 0, 16)}});
    records.push_back({"releaser_placements", at_banked(moved_bank, 0x7DC2), {bytes_piece({32, 0}), pointer_to("releaser_list")}});
    records.push_back({"releaser_spawn", at_banked(moved_bank, moved_room + 0x20), {spawn_record_piece(-24, 0, 0, 0, 0, 0x09)}});
    records.push_back({"releaser_list_record", at_banked(moved_bank, moved_room + 0x28), {pointer_to("releaser_spawn")}});
    records.push_back({"releaser_list", at_banked(moved_bank, moved_room + 0x2A), {bytes_piece({0, 16, 0, 16, 1, 16, 2, 16, 0x80, 0})}});
}

// The food and items (bank 0x17). The girl with food (object list 1 type
// 0x30, kind 0x98, variant 0) walks in from the right for 64 frames and
// stands; a player who touches her takes her food (hit kind 0xF9, 10
// vitality) and she drops scattered food (child type 0x0E, variant 3: the
// variants from 2 stay where they land), which comes down three times,
// bouncing between, and lies to be taken (hit kind 0xFA, 20 vitality) for
// 64 frames. The item carrier (type 0x79) walks in likewise; touched (hit
// kind 0xFA) it gives a food pop (child type 0x12) and leaves. The item
// dropper (type 0x7A), touched (hit kind 0xF9), drops the picture of a
// carried item (child type 0x1A) and runs off. The lying item (type 0x7C)
// lies until a player takes it with a press (hit kind 0xF4).
void add_food_and_items(std::vector<DataRecord>& records)
{
    records.push_back(park_box("girl_box", 4, hit_box(0, 0, 12, 8, 24, 0, 0, 24)));
    records.push_back(park_box("carrier_box", 5, hit_box(0, 0xFA, 12, 8, 24, 0, 0, 24)));
    records.push_back(park_box("dropper_box", 6, hit_box(0, 0xF9, 12, 8, 24, 0, 0, 24)));
    records.push_back(park_box("lying_item_box", 7, hit_box(0, 0xF4, 10, 8, 12, 0, 0, 12)));
    records.push_back(object_setup_record("girl_setup", at_banked(park_bank, 0x7AFA), carrier_kind, 0x00, pointer_to("girl_box"), 0, 0x00));
    records.push_back({"girl_food_drop", at_banked(park_bank, park_room + 0x40), {spawn_record_piece(8, 4, 16, 2, 3, 0x0E)}});
    records.push_back({"food_hit_kinds_2", at_table_entry("food_hit_kinds", 1, 1), {bytes_piece({0xFA})}});
    records.push_back({"girl_with_food_food_drops", at_table("girl_with_food_food_drops"), {pointer_to("girl_food_drop")}});
    records.push_back(object_setup_record("scattered_food_setup", at_banked(park_bank, 0x7A96), made_up_kind::food, 0x00, pointer_to("food_box"), 1, 0x00));
    records.push_back({"scattered_food_record", at_banked(park_bank, park_room + 0x48),
                       {bytes_piece({0x01, 0xFA}), words_piece({0x0040, 0x0000, 0x0300})}});
    records.push_back({"scattered_food_records", at_banked(park_bank, 0x7A9C),
                       {pointer_to("scattered_food_record"), pointer_to("scattered_food_record"), pointer_to("scattered_food_record"),
                        pointer_to("scattered_food_record")}});
    records.push_back(object_setup_record("item_carrier_setup", at_banked(park_bank, park_room + 0x50), carrier_kind, 0x02, pointer_to("carrier_box"), 0, 0x00));
    records.push_back({"item_carrier_setups", at_table("item_carrier_setups"), {pointer_to("item_carrier_setup")}});
    records.push_back({"carrier_item", at_banked(park_bank, park_room + 0x58), {spawn_record_piece(0, 4, 24, 2, 0x03, 0x12)}});
    records.push_back({"item_carrier_items", at_table("item_carrier_items"), {pointer_to("carrier_item")}});
    records.push_back(object_setup_record("item_dropper_setup", at_banked(park_bank, 0x7B5E), carrier_kind, 0x04, pointer_to("dropper_box"), 0, 0x00));
    records.push_back({"item_dropper_item", at_banked(park_bank, 0x7B64), {spawn_record_piece(0, 4, 24, 2, 0, 0x1A)}});
    records.push_back(object_setup_record("carried_item_setup", at_banked(park_bank, 0x7B80), carrier_kind, 0x00, pointer_to("orbit_quiet_box"), 0, 0x00));
    records.push_back({"carried_item_kinds", at_table("carried_item_kinds"), {bytes_piece({carrier_kind})}});
    records.push_back(object_setup_record("lying_item_setup", at_banked(park_bank, park_room + 0x60), carrier_kind, 0x06, pointer_to("lying_item_box"), 0, 0x00));
    records.push_back({"item_setups", at_table("item_setups"), {pointer_to("lying_item_setup")}});
}

}  // namespace

int made_up_park_animations(int at)
{
    return cued_kind_animation(at, animation_bank, park_kinds());
}

void add_park_kinds_records(std::vector<DataRecord>& records)
{
    add_banks(records);
    add_cued_kind_animations(records, animation_bank, "park_kinds", park_kinds());
    add_clown(records);
    add_hidden_thrower(records);
    add_orbit_group(records);
    add_police_car(records);
    add_bystanders(records);
    add_flyers(records);
    add_looping_props(records);
    add_releaser(records);
    add_food_and_items(records);
}
