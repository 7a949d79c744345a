#include "tests/kit/made_up_stage_2.h"

#include <string>

#include "tests/kit/made_up_park_kinds.h"
#include "tests/kit/made_up_shared_records.h"
#include "tests/kit/made_up_stage.h"

using namespace made_up_stage_2;

namespace {

// Stage 2's own free room: animation sets in bank 0x3A.
constexpr uint8_t own_bank = 0x3A;
// The camera's and the balloon's bank, with room after stage 1's path.
constexpr uint8_t camera_bank = 0x13;
constexpr uint16_t camera_room = 0x7300;
// The spawn step reads the scene's list with bank 0x1B selected.
constexpr uint8_t spawn_bank = 0x1B;
constexpr uint16_t spawn_room = 0x7F00;
// The park's records in bank 0x17.
constexpr uint8_t park_bank = 0x17;
// The cutscenes' bank.
constexpr uint8_t cutscene_bank = 0x12;

// Game step 4 plays scene 1: its spawn list and its set-up script 20
// (every story script ends at once).
void add_scene(std::vector<DataRecord>& records)
{
    records.push_back({"stage_2_step_scene", at_fixed(0xE88D + 4), {bytes_piece({scene})}});
}

// The camera path of stage slot 1: two segments that the players' push
// moves right up to x 0x300 and 0x600, then the arena's, which stops the
// camera at x 0x730. There the screen's x 64-383 is world x 1904-2223,
// inside the balloon's bounds (1904-2271). The walking segments are of
// kind 1 (stage 1's shared record is of kind 0, an arena's), so that the
// game counts the frames in which nothing moves on: 256 of them bring the
// idle object, as the players' wait at the stage's start does.
void add_camera_path(std::vector<DataRecord>& records)
{
    records.push_back({"stage_2_camera_path", at_banked(camera_bank, camera_room),
                       {word_piece(0x0300), pointer_to("stage_2_walk_record"), word_piece(0x0600), pointer_to("stage_2_walk_record"),
                        word_piece(0xFFFF), pointer_to("stage_2_arena_record")}});
    records.push_back({"stage_2_arena_record", at_banked(camera_bank, camera_room + 0x10),
                       {bytes_piece({0}), word_piece(arena_camera_x), bytes_piece({1}), word_piece(0), bytes_piece({2}),
                        word_piece(0), bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})}});
    records.push_back({"stage_2_walk_record", at_banked(camera_bank, camera_room + 0x40),
                       {bytes_piece({2}), word_piece(0), bytes_piece({1}), word_piece(0), bytes_piece({2}), word_piece(0),
                        bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 1})}});
}

// Scene 1's spawn list (camera x + 336 reaches the trigger; it lies in
// the fixed ROM, its place in bank 0x1B): two park walkers once the camera
// reaches x 0xB0, one from each side; the food on the floor ahead at
// 0x130; the thrown prop at 0x1B0; two more walkers at 0x2B0, the second
// with its entrance (variant 1: it rests 96 frames before it comes). Then,
// in games of two players or more, the park's kinds (made_up_park_kinds.h):
// the looping props and a clown
// that waits off the screen's right edge; the caged gorilla, the hidden
// thrower (it steps in at camera x 976), a walker from the left and a
// generic enemy of object list 1 from the right, fought with the clown
// near camera x 1000; the startled runner (camera x 1056) and the girl
// with food; the sitting flyer, the chasing flyer, the item dropper, the
// landing flyer, the lying item and the releaser (camera x 1248), whose
// clowns are fought there; food before the orbit spawner, which holds the camera
// near x 1630, the street bystanders and the newsreader, the police car
// (first, so that a full object list 1 cannot leave it out: the spawner
// waits for its stop) and its two doors, and food; the second police car,
// which stops before the players on their way to the arena; the balloon
// once the camera stops at the arena; then the end.
void add_spawn_list(std::vector<DataRecord>& records)
{
    using namespace made_up_park;
    records.push_back({"stage_2_spawn_place", at_banked(spawn_bank, spawn_room), {pointer_to("stage_2_spawn_list")}});
    const uint16_t boss_trigger = static_cast<uint16_t>(arena_camera_x + 336);
    records.push_back({"stage_2_spawn_list", at_fixed(fixed_room),
                       {spawn_list_entry({0x0200, 22, 0, 0x00, 0, 0x07}), spawn_list_entry({0x0200, 25, 0, 0x80, 0, 0x07}),
                        spawn_list_entry({0x0280, 28, 0, 0x04, 0, 0x27}), spawn_list_entry({0x0300, 26, 0, 0x08, 1, 0x09}),
                        spawn_list_entry({0x0340, 27, 0, 0x04, 0, 0x3C, park_kinds_level}),
                        spawn_list_entry({0x0400, 24, 0, 0x00, 0, 0x07}), spawn_list_entry({0x0400, 20, 0, 0x00, 1, 0x07}),
                        spawn_list_entry({0x0420, 18, 0, 0x04, prop_fast_right, 0x25, park_kinds_level}),
                        spawn_list_entry({0x0440, 24, 0, 0x00, clown_waiting, 0x09, park_kinds_level}),
                        spawn_list_entry({0x0460, 25, 24, 0x00, 0, 0x02, park_kinds_level}),
                        spawn_list_entry({0x04DF, 27, 0, 0x04, 2, 0x27, park_kinds_level}), spawn_list_entry({0x04E6, 26, 0, 0x04, 2, 0x27, park_kinds_level}),
                        spawn_list_entry({0x0524, 0, 0, 0x0C, 0, 0x00, park_kinds_level}),
                        spawn_list_entry({0x0540, 30, 0, 0x04, 0, 0x3F, park_kinds_level}), spawn_list_entry({0x0540, 26, 0, 0x04, 0, 0x30, park_kinds_level}),
                        spawn_list_entry({0x0580, 28, 0, 0x04, flyer_sitting, 0x1C, park_kinds_level}),
                        spawn_list_entry({0x0580, 24, 48, 0x08, 0, 0x18, park_kinds_level}),
                        spawn_list_entry({0x05C0, 26, 0, 0x04, 0, 0x7A, park_kinds_level}),
                        spawn_list_entry({0x05C0, 27, 0, 0x04, flyer_landing, 0x1C, park_kinds_level}),
                        spawn_list_entry({0x05F0, 27, 0, 0x04, 0, 0x7C, park_kinds_level}), spawn_list_entry({0x05F0, 24, 0, 0x04, 0, 0x7D, park_kinds_level}),
                        spawn_list_entry({0x0640, 26, 0, 0x04, 0, 0x3B, park_kinds_level}),
                        spawn_list_entry({0x06A0, 25, 0, 0x04, 2, 0x27, park_kinds_level}),
                        spawn_list_entry({0x06C0, 0xF4, 0, 0x04, 0, 0x0F, park_kinds_level}),
                        spawn_list_entry({0x06F0, 29, 0, 0x04, 0, 0x29, park_kinds_level}),
                        spawn_list_entry({0x0761, 27, 0, 0x04, 0, 0x32, park_kinds_level}),
                        spawn_list_entry({0x0770, 26, 0, 0x04, car_parked, 0x6C, park_kinds_level}),
                        spawn_list_entry({0x0770, 24, 0, 0x04, door_near, 0x1A, park_kinds_level}),
                        spawn_list_entry({0x0770, 28, 0, 0x04, door_far, 0x1A, park_kinds_level}), spawn_list_entry({0x0770, 27, 0, 0x04, 2, 0x27, park_kinds_level}),
                        spawn_list_entry({0x07C2, 30, 0, 0x04, prop_slow_left, 0x68, park_kinds_level}), spawn_list_entry({0x07D0, 26, 0, 0x04, 0, 0x79, park_kinds_level}),
                        spawn_list_entry({0x0878, 27, 0, 0x04, car_passing, 0x6C, park_kinds_level}),
                        spawn_list_entry({boss_trigger, 0, 0, 0x00, 0, 0x05}), bytes_piece(DataBytes(8, 0xFF))}});
}

// The animation sets of bank 0x3A, laid out as the played stage's: set 0
// the walkers', set 1 the balloon's, set 2 the prop's, set 3 the balloon's
// projectiles'.
void add_animations(std::vector<DataRecord>& records)
{
    add_cued_animation_sets(records, {own_bank, "stage_2", 0x6500, 0x6600},
                            {walker_colour, balloon_colour, prop_colour, projectile_colour});
}

// The park walker (bank 0x17): kind 0x9A, 8 vitality, points code 0; a
// body box, its strike (4 damage of the players' ordinary hit kind 1, 16
// before it) and its behaviour: free or with its target down it waits and
// chases (approach move 0), engaged it lines up with the target's row
// (move 1); within 16 rows and 100-200 pixels across it walks forward
// (action 0x36) at one chance in 64 a frame, within 8 rows and 28 pixels
// it strikes (action 0x10) at one in four: close enough for the players'
// blows to reach it.
void add_walkers(std::vector<DataRecord>& records)
{
    records.push_back({"park_walker_body_box", at_banked(park_bank, 0x7CA6), {hit_box(0, 0, 12, 6, 24, 0, 0, 24)}});
    records.push_back({"park_walker_strike_box", at_banked(park_bank, 0x7CB6), {hit_box(4, 1, 16, 8, 16, 16, 0, 24)}});
    records.push_back(enemy_behaviour_record("park_walker_behaviour", at_banked(park_bank, 0x7CE6),
                                             {approach_row({0}), approach_row({1}), approach_row({1}), approach_row({0})},
                                             {attack_zone(16, 100, 200, 0x04, {0x36}), attack_zone(8, 0, 28, 0x40, {0x10})}));
    records.push_back({"park_walker_setup", at_banked(park_bank, 0x7E27),
                       {bytes_piece({walker_kind, 0x00}), word_piece(0x7CA6), bytes_piece({8, 0x00})}});
}

// The park's thrown prop (child type 0x09, run in bank 0x17): placed with
// an odd variant it keeps its set-up's kind 0x9C, flies up and lands, then
// takes the landing pose of kind 4 (the shared animation, which ends in 8
// frames) and goes. Its box deals nothing.
void add_prop(std::vector<DataRecord>& records)
{
    DataPlace bank = at_table("child_object_banks");
    bank.offset += 0x09;
    bank.address = static_cast<uint16_t>(bank.address + 0x09);
    records.push_back({"park_prop_bank", bank, {bytes_piece({park_bank})}});
    records.push_back({"park_prop_setup", at_banked(park_bank, 0x7E53),
                       {bytes_piece({prop_kind, 0x00}), word_piece(0x7CA6), bytes_piece({1, 0x00})}});
}

// The balloon (enemy type 0x05; its tables loaded, its gauge row in bank
// 0x13): 160 vitality at its set-up; blows that leave it 140 or less send
// it off to be beaten; its first blow only wobbles it, the second always
// sends it to throw its projectiles (each thrown up the screen at 1-2
// pixels a frame); it chases at 0.5 pixels a frame.
void add_balloon(std::vector<DataRecord>& records)
{
    records.push_back({"zibbo_balloon_beaten_health_by_players", at_table("zibbo_balloon_beaten_health_by_players"),
                       {bytes_piece(DataBytes(4, 140))}});
    records.push_back({"zibbo_balloon_gauge_piece_health_by_players", at_table("zibbo_balloon_gauge_piece_health_by_players"),
                       {bytes_piece(DataBytes(4, 2))}});
    DataRecord animations{"zibbo_balloon_animations", at_table("zibbo_balloon_animations"), {}};
    // Entries 8-12 are the projectile's, in a kind of its own.
    for (uint8_t n = 0; n < 13; ++n) animations.pieces.push_back(bytes_piece({n < 8 ? balloon_kind : projectile_kind, n}));
    records.push_back(animations);
    // 0 the body, 1 the body on the floor, 2 and 3 the projectile rising
    // and falling (2 damage), 4 the close attack's placeholder (4 damage),
    // 5 the swoop (6 damage). The body is 80 wide, so that a player's blow
    // meets the balloon beside him in its close attack (16-64 away), and
    // every box reaches 64 up, to meet it at its height of 32.
    records.push_back({"zibbo_balloon_hit_boxes", at_table("zibbo_balloon_hit_boxes"),
                       {hit_box(0, 0, 40, 12, 64, 0, 0, 0), hit_box(0, 0, 40, 12, 64, 0, 0, 0),
                        hit_box(2, 1, 6, 6, 8, 0, 0, 0), hit_box(2, 1, 6, 6, 8, 0, 0, 0),
                        hit_box(4, 1, 24, 12, 64, 16, 0, 0), hit_box(6, 1, 16, 12, 64, 0, 0, 0)}});
    records.push_back({"zibbo_balloon_hit_limits_by_players", at_table("zibbo_balloon_hit_limits_by_players"),
                       {bytes_piece(DataBytes(4, 2))}});
    records.push_back({"zibbo_balloon_quick_attack_chances_by_players", at_table("zibbo_balloon_quick_attack_chances_by_players"),
                       {bytes_piece(DataBytes(4, 0x40))}});
    records.push_back({"zibbo_balloon_fly_off_chances_by_rank", at_table("zibbo_balloon_fly_off_chances_by_rank"),
                       {bytes_piece(DataBytes(16, 0xFF))}});
    records.push_back({"zibbo_balloon_speeds_by_rank", at_table("zibbo_balloon_speeds_by_rank"), {bytes_piece(DataBytes(16, 0x10))}});
    records.push_back({"zibbo_balloon_throw_z_speeds", at_table("zibbo_balloon_throw_z_speeds"), {bytes_piece(DataBytes(16, 0x01))}});
    // Row 1 of the gauge names palette programs 6-10.
    records.push_back({"stage_2_gauge_row", at_banked(camera_bank, camera_room + 0x30), {words_piece({6, 7, 8, 9, 10})}});
}

// The cutscene after the fight (bank 0x12). Placements 0-3, the players'
// flying actors of the sub-list (height 32), and 4-7, their swaying actors
// (height 64), put player n's actor (kind n) into child record 0x4E60 -
// 0x60 n at x 112 + 32 n; placement 13 puts the balloon into the fifth
// child record at x 192, height 64. (Every actor is put at y 128, where
// without a height it would stand below the picture's foot.) The flying
// actors start 1, 16, 32 and 48 frames after the sub-list's first frame,
// each (and the balloon, order number 4) with an x speed of 0.25-1.5
// pixels a frame and a z speed of 2.
void add_cutscene(std::vector<DataRecord>& records)
{
    const auto placement = [&](int n, uint16_t object, uint8_t kind, uint8_t animation, uint16_t x, uint16_t z) {
        records.push_back({"stage_2_placement_" + std::to_string(n), at_banked(cutscene_bank, static_cast<uint16_t>(0x77BA + 8 * n)),
                           {word_piece(object), bytes_piece({kind, animation}), words_piece({x, z})}});
    };
    for (int n = 0; n < 4; ++n) {
        const uint16_t child = static_cast<uint16_t>(0x4E60 - 0x60 * n);
        const uint16_t x = static_cast<uint16_t>(112 + 32 * n);
        placement(n, child, static_cast<uint8_t>(n), 0x10, x, 32);
        placement(4 + n, child, static_cast<uint8_t>(n), 0x11, x, 64);
    }
    placement(13, 0x4EC0, balloon_kind, 0x00, 192, 64);
    records.push_back({"cutscene_child_delays", at_banked(cutscene_bank, 0x7962), {bytes_piece({1, 16, 32, 48})}});
    records.push_back({"cutscene_child_speeds", at_banked(cutscene_bank, 0x7966),
                       {words_piece({0x0080, 0x0200, 0x0100, 0x0200, 0x0180, 0x0200, 0x00C0, 0x0200, 0x0040, 0x0200})}});
}

}  // namespace

std::vector<DataRecord> made_up_stage_2_fight_records()
{
    const uint16_t boss_trigger = static_cast<uint16_t>(arena_camera_x + 336);
    return {
        {"stage_2_camera_path", at_banked(camera_bank, camera_room),
         {word_piece(0x0300), pointer_to("camera_record"), word_piece(0x0600), pointer_to("camera_record"), word_piece(0xFFFF),
          pointer_to("stage_2_arena_record")}},
        {"stage_2_spawn_list", at_banked(spawn_bank, spawn_room + 2),
         {spawn_list_entry({0x0200, 22, 0, 0x00, 0, 0x07}), spawn_list_entry({0x0200, 25, 0, 0x80, 0, 0x07}),
          spawn_list_entry({0x0280, 28, 0, 0x04, 0, 0x27}), spawn_list_entry({0x0300, 26, 0, 0x08, 1, 0x09}),
          spawn_list_entry({0x0400, 24, 0, 0x00, 0, 0x07}), spawn_list_entry({0x0400, 20, 0, 0x00, 1, 0x07}),
          spawn_list_entry({boss_trigger, 0, 0, 0x00, 0, 0x05}), bytes_piece(DataBytes(8, 0xFF))}},
        made_up_enemy_behaviour("park_walker_behaviour", at_banked(park_bank, 0x7CE6), 0x10),
    };
}

int made_up_stage_2_animations(int at)
{
    const int park = made_up_park_animations(at);
    if (park >= 0) return park;
    if (at == walker_kind - 0x80 + 0x15) return own_bank << 8 | 0;
    if (at == balloon_kind - 0x80 + 0x15) return own_bank << 8 | 2;
    if (at == prop_kind - 0x80 + 0x15) return own_bank << 8 | 4;
    if (at == projectile_kind - 0x80 + 0x15) return own_bank << 8 | 6;
    return -1;
}

void add_stage_2_records(std::vector<DataRecord>& records)
{
    add_scene(records);
    add_camera_path(records);
    add_spawn_list(records);
    add_animations(records);
    add_walkers(records);
    add_prop(records);
    add_balloon(records);
    add_cutscene(records);
    add_park_kinds_records(records);
}
