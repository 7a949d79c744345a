#include "tests/kit/made_up_engine_kinds.h"

#include <cmath>
#include <string>

#include "tests/kit/made_up_shared_records.h"

using namespace made_up_engine_kinds;

namespace {

constexpr uint8_t bank_18 = 0x18;
constexpr uint8_t bank_19 = 0x19;
constexpr uint8_t bank_1a = 0x1A;

DataPlace at_18(uint16_t address)
{
    return at_banked(bank_18, address);
}

DataPlace at_19(uint16_t address)
{
    return at_banked(bank_19, address);
}

// A body that deals nothing, of the goons' size: 12 to either side across,
// 6 along the floor and 24 up and down from its centre, 24 above the feet.
DataPiece body_box()
{
    return hit_box(0, 0, 12, 6, 24, 0, 0, 24);
}

// A blow in front of the striker: 1 of the players' ordinary hit kind 1,
// small enough that the fights of stages 6-8 cost no life.
DataPiece blow_box(uint8_t reach)
{
    return hit_box(1, 1, 16, 8, 16, reach, 0, 24);
}

// A shot or a thrown thing: the players' ordinary hit kind 1 without
// damage (it touches a player for several frames on its way, and would
// take a little in each), reaching `size` pixels across and up and down
// from its centre (`size` above its feet), and `size` - 4 along the floor.
DataPiece shot_box(uint8_t size)
{
    return hit_box(0, 1, size, static_cast<uint8_t>(size - 4), size, 0, 0, size);
}

// A flier's body: tall (40 up and down from its feet), so that the players'
// blows reach it at its flying height (64 to 68 above the floor, as its bob
// heights give it).
DataPiece flier_box()
{
    return hit_box(0, 0, 14, 8, 40, 0, 0, 0);
}

// The chances of an attack a frame, in 256, of an enemy close to its
// target and of one farther off (the zones of its behaviour record): rare
// enough that the players, marching on, keep ahead of the blows of the
// kinds they meet.
constexpr uint8_t close_chance = 0x10;
constexpr uint8_t far_chance = 0x0C;

// 16 flight velocities by heading sector (a sixteenth of a turn each, 0
// along +x, 4 along +y), `speed` in 8.8 pixels a frame: x and y words.
DataPiece sector_velocities(int speed)
{
    DataPiece piece;
    const double turn = 4 * std::acos(0.0);
    for (int sector = 0; sector < 16; ++sector) {
        const DataPiece words = words_piece({static_cast<uint16_t>(std::lround(speed * std::cos(turn * sector / 16))),
                                             static_cast<uint16_t>(std::lround(speed * std::sin(turn * sector / 16)))});
        piece.bytes.insert(piece.bytes.end(), words.bytes.begin(), words.bytes.end());
    }
    return piece;
}

// A flier's 32 bob heights, above 64: a swing of 2 pixels about 66 (small
// and never below 64: kind 0xC7's appearance, at 64, takes the first one as
// a climb of that many pixels a frame while its animation plays, and the
// saxophone's hover flies to them from 64 or a little below).
DataPiece bob_heights(bool down)
{
    DataBytes bytes;
    const double turn = 4 * std::acos(0.0);
    for (int i = 0; i < 32; ++i) {
        const int swing = static_cast<int>(std::lround(2 * std::sin(turn * i / 32)));
        bytes.push_back(static_cast<uint8_t>(2 + (down ? -swing : swing)));
    }
    return bytes_piece(bytes);
}

// The kinds of bank 0x29's sets, set n for kinds[n].
const std::vector<CuedKind>& engine_kinds()
{
    static const std::vector<CuedKind> kinds = {
        {kind_91, walker_colour},       {kind_97, walker_colour},         {kind_a1, a1_colour},
        {kind_b7, knight_colour},       {kind_c7, flier_colour},          {gorilla_kind, walker_colour},
        {knight_kind, knight_colour},   {bare_knight_kind, bare_colour},  {lumberjack_kind, walker_colour},
        {robot_enemy_kind, knight_colour}, {saxophone_kind, flier_colour}, {bringer_kind, flier_colour},
    };
    return kinds;
}

}  // namespace

std::array<ApproachRow, 4> chase_and_line_up()
{
    const ApproachRow chase = approach_row({0}), line_up = approach_row({1});
    return {chase, line_up, line_up, chase};
}

void add_engine_kind_animations(std::vector<DataRecord>& records)
{
    add_cued_kind_animations(records, animation_bank, "engine_kinds", engine_kinds());
}

int engine_kind_animation(int at)
{
    return cued_kind_animation(at, animation_bank, engine_kinds());
}

// The bringer (bank 0x1A): a still figure whose body deals nothing; 128
// frames after it comes it brings in the flying saxophone (variant 0), 80
// pixels up.
void add_bringer(std::vector<DataRecord>& records)
{
    records.push_back({"bringer_body_box", at_banked(bank_1a, 0x7958), {body_box()}});
    records.push_back(object_setup_record("bringer_setup", at_banked(bank_1a, 0x796E), bringer_kind, 0x80, word_piece(0x7958), bringer_vitality, 0));
    records.push_back({"bringer_brought", at_banked(bank_1a, 0x7966), {spawn_record_piece(0, 0, 80, 0, 0, 0x7C)}});
    records.push_back(bank_entry_record("stage_6", "enemy_banks", 0x77, bank_1a));
}

// The flying saxophone (bank 0x19). Variant 0 comes in along +x from x 224
// (3 pixels a frame, 16/256 slower each frame of its rise and, by its
// record, 8/256 each frame of its fall), drifting down the screen at a
// quarter of a pixel a frame as it falls, sinks to its flying height (64)
// and sweeps about the players at 2 pixels a frame, bobbing about 66 above
// the floor, its heading turning by an eighth of a sector a frame (rate
// 0x20). Between sweeps of 60-100 frames it fires three shots at once or
// one after another (the first attack and every fourth after it single
// shots, the others volleys: its body box lies at 0x7D52, whose high byte
// starts the attack counter). Its shots (object list 1 type 0x73) arc from
// before it and hurt only where they land.
void add_flying_saxophone(std::vector<DataRecord>& records)
{
    records.push_back({"saxophone_body_box", at_19(0x7D52), {flier_box()}});
    records.push_back(object_setup_record("saxophone_setup", at_19(0x7EB7), saxophone_kind, 0x80, word_piece(0x7D52), saxophone_vitality, 2));
    const auto table = [&](const char* name, std::vector<DataPiece> pieces) { records.push_back({name, at_table(name), pieces}); };
    table("flying_saxophone_sweep_ways", {bytes_piece({0})});
    table("flying_saxophone_headings", {bytes_piece({0})});
    table("flying_saxophone_sweep_rates", {bytes_piece({0x20})});
    table("flying_saxophone_descent_slowdowns", {word_piece(0x0008)});
    table("flying_saxophone_descent_y_speeds", {word_piece(0x0040)});
    table("flying_saxophone_hurt_shakes", {bytes_piece({0, 2, 0, 0xFE})});
    table("flying_saxophone_bob_up", {bob_heights(false)});
    table("flying_saxophone_bob_down", {bob_heights(true)});
    table("flying_saxophone_shot_waits", {bytes_piece({60, 80, 100, 70})});
    table("flying_saxophone_velocities", {sector_velocities(0x200)});
    table("flying_saxophone_shot_animations", {bytes_piece({0x81})});
    table("flying_saxophone_shot_speeds", {words_piece({0x100, 0x180, 0x200, 0x140})});
    // The shots' spawn records, by the shot count: the volley's entries 3,
    // 2 and 1, the single shots' 1 and 0.
    records.push_back({"saxophone_shot_spawn", at_19(0x7F98), {spawn_record_piece(16, 0, 0, 1, 0, 0x73)}});
    table("flying_saxophone_volley_shots", {pointer_to("saxophone_shot_spawn"), pointer_to("saxophone_shot_spawn"),
                                            pointer_to("saxophone_shot_spawn"), pointer_to("saxophone_shot_spawn")});
    table("flying_saxophone_single_shots", {pointer_to("saxophone_shot_spawn"), pointer_to("saxophone_shot_spawn")});
    records.push_back({"saxophone_shot_box", at_19(0x7FA0), {shot_box(12)}});
    records.push_back(object_setup_record("saxophone_shot_setup", at_19(0x7FDD), saxophone_kind, 0x81, word_piece(0x7FA0), 0, 0));
    records.push_back(bank_entry_record("stage_6", "enemy_banks", 0x7C, bank_19));
    records.push_back(bank_entry_record("stage_6", "object_list_1_banks", 0x73, bank_19));
}

// The kind 0xC7 flier (bank 0x18). Variant 0 appears at x 120 and sweeps
// along +x at 2 pixels a frame (its heading turning by 3/16 of a sector a
// frame: rate 0x30), bobbing about 66 above the floor; every 90-150 frames
// it hovers 64 frames and drops its shot, a one-shot effect (child type
// 0x28, bank 0x19) that hurts where it falls; after 600 sweeping frames it
// rises away.
void add_kind_c7_flier(std::vector<DataRecord>& records)
{
    records.push_back({"kind_c7_body_box", at_18(0x7DC8), {flier_box()}});
    records.push_back(object_setup_record("kind_c7_setup", at_18(0x7DC2), kind_c7, 0x81, word_piece(0x7DC8), kind_c7_vitality, 1));
    const auto table = [&](const char* name, std::vector<DataPiece> pieces) { records.push_back({name, at_table(name), pieces}); };
    table("kind_c7_sweep_ways", {bytes_piece({0})});
    table("kind_c7_headings", {bytes_piece({0})});
    table("kind_c7_sweep_rates", {bytes_piece({0x30})});
    table("kind_c7_start_x", {word_piece(120)});
    table("kind_c7_hurt_shakes", {bytes_piece({0, 2, 0, 0xFE})});
    table("kind_c7_bob_up", {bob_heights(false)});
    table("kind_c7_bob_down", {bob_heights(true)});
    table("kind_c7_shot_waits", {bytes_piece({90, 120, 150, 110})});
    records.push_back({"kind_c7_sweep_velocities", at_18(0x7E20), {sector_velocities(0x200)}});
    records.push_back({"kind_c7_other_velocities", at_18(0x7E60), {sector_velocities(0x200)}});
    records.push_back({"kind_c7_shot", at_18(0x6FAE), {spawn_record_piece(0, 0, 48, 2, 0, 0x28)}});
    // The shot's set-up; its last byte is the hanging piece's kind (the
    // hanging piece's set-up follows at 0x7D90).
    records.push_back({"effect_28_box", at_19(0x7000), {shot_box(12)}});
    records.push_back(object_setup_record("effect_28_setup", at_19(0x7D8B), kind_c7, 0x82, word_piece(0x7000), 0, 0x73));
    records.push_back(bank_entry_record("stage_6", "enemy_banks", 0x72, bank_18));
    records.push_back(bank_entry_record("stage_6", "child_object_banks", 0x28, bank_19));
}

// The gorilla (bank 0x18). Variant 1 comes hidden from the left edge,
// shows as it walks in right for 64 frames, then steps up onto the floor
// and fights. Close by it punches (action 0x26, a blow at the punch's
// cue); farther off it leaps at the player (action 0x2C), the leap's box
// hurting on the way down; the leap's lift grows with the difficulty.
void add_gorilla(std::vector<DataRecord>& records)
{
    records.push_back({"gorilla_boxes", at_18(0x7B1E),
                       {hit_box(0, 0, 14, 8, 28, 0, 0, 28), blow_box(18), hit_box(1, 1, 16, 10, 20, 0, 0, 16)}});
    records.push_back(object_setup_record("gorilla_setup", at_18(0x7C1D), gorilla_kind, 0x81, word_piece(0x7B1E), gorilla_vitality, 1));
    records.push_back(enemy_behaviour_record("gorilla_behaviour", at_18(0x7B8E), chase_and_line_up(),
                                             {attack_zone(16, 40, 100, far_chance, {0x2C}), attack_zone(8, 0, 36, close_chance, {0x26})}));
    // Variant 0: no entrance; variant 1: facing right, its mark x 512
    // (passed at once), the walk-in right hidden until it starts (step 4
    // with bit 7), pose 1.
    records.push_back({"gorilla_entrances", at_table("gorilla_entrances"),
                       {bytes_piece({0, 0, 0, 0}), bytes_piece({0x00, 0x20, 0x84, 0x81})}});
    records.push_back({"gorilla_leap_speeds", at_table("gorilla_leap_speeds"), {words_piece({0x400, 0x400, 0x480, 0x500, 0x500})}});
    records.push_back(bank_entry_record("stage_6", "enemy_banks", 0x31, bank_18));
    for (uint8_t action : {0x26, 0x2C}) records.push_back(bank_entry_record("stage_6", "action_banks", action, bank_18));
}

// The lumberjack (bank 0x18). Variant 1 walks in along its heading for 96
// frames and hops onto the floor. Close by it chops (action 0x22, a blow
// at the cue); every other chop it pauses, its pause pose played twice
// whatever the players.
void add_lumberjack(std::vector<DataRecord>& records)
{
    records.push_back({"lumberjack_boxes", at_18(0x7B0E), {hit_box(0, 0, 12, 8, 26, 0, 0, 26), blow_box(20)}});
    records.push_back(object_setup_record("lumberjack_setup", at_18(0x7BF2), lumberjack_kind, 0x81, word_piece(0x7B0E), lumberjack_vitality, 1));
    records.push_back(enemy_behaviour_record("lumberjack_behaviour", at_18(0x7B36), chase_and_line_up(),
                                             {attack_zone(8, 0, 40, close_chance, {0x22})}));
    records.push_back({"lumberjack_pause_loops_by_players", at_table("lumberjack_pause_loops_by_players"), {bytes_piece(DataBytes(5, 2))}});
    records.push_back(bank_entry_record("stage_6", "enemy_banks", 0x2F, bank_18));
    records.push_back(bank_entry_record("stage_6", "action_banks", 0x22, bank_18));
}

// The kind 0x91 family (bank 0x18).
// - The walker (enemy type 0x10), with the stay-down mark its set-up
//   gives; its variant records send it in as kind 0x97 from the screen's
//   side it is on (weaker for record 0: the code sets its vitality), or
//   let it shout where it stands and then leave (record 2) or pose and
//   fight (record 3). Close by it swings and backs off (action 0x1A, a
//   blow at the swing's cue) or steps back (0x35); farther off it jumps at
//   the player (0x21, hurting on the way down) or hides and comes up beside
//   him (0x1D).
// - The creature (enemy type 0x11), hung at its placement's height; near a
//   player it drops to one side of its place (the other side the next
//   time), waits at the bottom, where its box hurts, and climbs back.
//   Placement 1 falls once it is on the screen's left part. Struck or
//   fallen, it lands as a generic enemy.
// - The appearance point (object list 1 type 0x18): record 0 shows itself
//   after 32 frames and plays its long show from state 1 (it turns to the
//   script's partner and drifts toward it), record 1 its short one from
//   state 10.
void add_kind_91_family(std::vector<DataRecord>& records)
{
    records.push_back({"kind_91_boxes", at_18(0x7890),
                       {body_box(), blow_box(18), hit_box(1, 1, 14, 8, 16, 0, 0, 16), hit_box(0, 0, 12, 6, 24, 0, 0, 24),
                        hit_box(1, 1, 12, 8, 20, 0, 0, 20)}});
    records.push_back(enemy_behaviour_record("kind_91_behaviour", at_18(0x78C0), chase_and_line_up(),
                                             {attack_zone(16, 40, 100, 0x18, {0x21, 0x1D}), attack_zone(8, 0, 36, 0x20, {0x1A, 0x35})}));
    records.push_back(object_setup_record("kind_91_walker_setup", at_18(0x79D4), kind_91, 0x81, word_piece(0x7890), kind_91_walker_vitality, 1));
    records.push_back({"kind_91_walker_variants", at_table("object_18_behaviours"),
                       {bytes_piece({0x83, 0x00}), word_piece(0x78C0), bytes_piece({0x80, 0x40}), word_piece(0x78C0),
                        bytes_piece({0x00, 0x40}), word_piece(0x78C0), bytes_piece({0x01, 0x40}), word_piece(0x78C0)}});
    records.push_back(object_setup_record("kind_91_creature_setup", at_18(0x7A2A), kind_91, 0x80, word_piece(0x78A8), creature_vitality, 1));
    records.push_back({"kind_91_creature_placements", at_table("ghost_on_rope_drop_starts"),
                       {word_piece(32), bytes_piece({0, 0}), word_piece(16), bytes_piece({0, 1})}});
    records.push_back({"kind_91_appearances", at_table("kind_91_appearances"), {bytes_piece({32, 0x00, 1, 0, 32, 0x40, 10, 0})}});
    records.push_back(object_setup_record("kind_91_appearance_setup", at_18(0x7A72), kind_91, 0x80, word_piece(0x7890), 0, 0));
    for (uint8_t type : {0x10, 0x11}) records.push_back(bank_entry_record("stage_7", "enemy_banks", type, bank_18));
    records.push_back(bank_entry_record("stage_7", "object_list_1_banks", 0x18, bank_18));
    for (uint8_t action : {0x1A, 0x1D, 0x21, 0x35}) records.push_back(bank_entry_record("stage_7", "action_banks", action, bank_18));
}

// The grabber (bank 0x18): kind 0x97, its body dealing nothing (a hit
// while it holds a player lets him go). Entrance 1 keeps it hidden a while
// at x 320, then it rises and fights. Close by it chases its target for up
// to 64 frames and seizes him from beside (action 0x31), holding him in
// pose 0x92 until he breaks free, when it is knocked down with 3 vitality
// less.
void add_kind_97_grabber(std::vector<DataRecord>& records)
{
    records.push_back({"kind_97_body_box", at_18(0x7AE0), {body_box()}});
    records.push_back(enemy_behaviour_record("kind_97_behaviour", at_18(0x7A88), chase_and_line_up(),
                                             {attack_zone(8, 0, 48, 0x30, {0x31})}));
    records.push_back(object_setup_record("kind_97_setup", at_18(0x7AEC), kind_97, 0x81, word_piece(0x7AE0), grabber_vitality, 1));
    records.push_back({"kind_97_entrances", at_table("kind_97_entrances"), {bytes_piece({0, 0, 32, 20})}});
    // By the held player's number (his shadow byte's bits 4-6).
    records.push_back({"kind_97_hold_animations", at_table("kind_97_hold_animations"), {bytes_piece({0x92, 0x92, 0x92, 0x92})}});
    records.push_back(bank_entry_record("stage_7", "enemy_banks", 0x14, bank_18));
    records.push_back(bank_entry_record("stage_7", "action_banks", 0x31, bank_18));
}

// The kind 0xA1 enemies (bank 0x19), hurting with every strike and leap.
// Their behaviours:
// - type 0x3D (0x79B0): close by the quick strike (0x2B) or the strike
//   after its wait (0x37); farther off the shot (0x2D: a child of type
//   0x19 at 4 pixels a frame);
// - type 0x33 (0x7900): close by the recoil strike (0x30) or the quick
//   strike; farther off the leap attack (0x2E) or the running leap (0x2F);
// - type 0x32 (0x7958), which stays beside the stage 7 boss until he
//   falls: it keeps its distance band (approach move 2) and, farther off,
//   throws its shot or vanishes and comes up again (0x32).
// Their entrances by variant (kind_a1_entrance_steps) are the named ones
// of made_up_engine_kinds.h; the one that brings a second object brings a
// hit spark (object list 1 type 0x76), which lives 16 frames and hurts.
void add_kind_a1(std::vector<DataRecord>& records)
{
    records.push_back({"kind_a1_boxes", at_19(0x78D8),
                       {body_box(), body_box(), blow_box(18), hit_box(1, 1, 14, 8, 16, 0, 0, 16), blow_box(22)}});
    records.push_back(enemy_behaviour_record("kind_a1_behaviour_33", at_19(0x7900), chase_and_line_up(),
                                             {attack_zone(16, 48, 120, far_chance, {0x2E, 0x2F}), attack_zone(8, 0, 36, close_chance, {0x30, 0x2B})}));
    const ApproachRow band = approach_row({2});
    records.push_back(enemy_behaviour_record("kind_a1_behaviour_32", at_19(0x7958), {band, band, band, band},
                                             {attack_zone(32, 48, 120, 0x10, {0x2D, 0x32})}));
    records.push_back(enemy_behaviour_record("kind_a1_behaviour_3d", at_19(0x79B0), chase_and_line_up(),
                                             {attack_zone(16, 48, 120, far_chance, {0x2D}), attack_zone(8, 0, 36, close_chance, {0x2B, 0x37})}));
    records.push_back(object_setup_record("kind_a1_setup", at_19(0x7A32), kind_a1, 0x81, word_piece(0x78D8), kind_a1_vitality, 1));
    records.push_back({"kind_a1_entrance_steps", at_table("kind_a1_entrance_steps"), {bytes_piece({0, 1, 3, 5, 8, 12, 17, 21, 22, 25, 27})}});
    records.push_back({"kind_a1_second_object", at_19(0x7A7D), {spawn_record_piece(0, 0, 16, 1, 0, 0x76)}});
    records.push_back({"kind_a1_shot_spawn", at_19(0x7A93), {spawn_record_piece(16, 0, 24, 0x19, 0, 0)}});
    records.push_back(object_setup_record("kind_a1_shot_setup", at_19(0x7A9D), kind_a1, 0x82, word_piece(0x7008), 0, 0));
    records.push_back({"kind_a1_shot_box", at_19(0x7008), {shot_box(10)}});
    records.push_back({"kind_a1_attack_delays_by_players", at_table("kind_a1_attack_delays_by_players"), {bytes_piece(DataBytes(5, 40))}});
    // The hit spark.
    records.push_back({"hit_spark_box", at_19(0x7038), {hit_box(0, 1, 8, 8, 8, 0, 0, 16)}});
    records.push_back({"hit_spark_times", at_table("hit_spark_times"), {bytes_piece({16, 16, 16, 16})}});
    records.push_back(object_setup_record("hit_spark_setup", at_19(0x7BD0), kind_a1, 0x83, word_piece(0x7038), 0, 0));
    for (uint8_t type : {0x3D, 0x33, 0x32}) records.push_back(bank_entry_record("stage_7", "enemy_banks", type, bank_19));
    for (uint8_t action : {0x2B, 0x2D, 0x2E, 0x2F, 0x30, 0x32, 0x37})
        records.push_back(bank_entry_record("stage_7", "action_banks", action, bank_19));
    records.push_back(bank_entry_record("stage_7", "child_object_banks", 0x19, bank_19));
    records.push_back(bank_entry_record("stage_7", "object_list_1_banks", 0x76, bank_19));
}

// The descending prop (bank 0x19): it brings two hanging pieces (records 0
// and 1, 24 pixels to either side) when it starts and two more
// (the same, 40 to either side) when it comes into view; it comes down
// from its placement's height in two stretches of 96 pixels, stays
// hittable for 96 frames and goes up again out of the picture. Its body
// deals nothing.
void add_descending_prop(std::vector<DataRecord>& records)
{
    records.push_back({"descending_prop_box", at_19(0x7010), {hit_box(0, 0, 16, 8, 24, 0, 0, 0)}});
    records.push_back(object_setup_record("descending_prop_setup", at_19(0x7D62), knight_kind, 0x80, word_piece(0x7010), 0, 0));
    records.push_back({"descending_prop_spawns", at_19(0x7D68),
                       {spawn_record_piece(-24, 0, 0, 1, piece_on_exposure, 0x3A), spawn_record_piece(24, 0, 0, 1, piece_on_withdrawal, 0x3A),
                        spawn_record_piece(-40, 0, 0, 1, piece_on_exposure, 0x3A), spawn_record_piece(40, 0, 0, 1, piece_on_withdrawal, 0x3A)}});
    // The hanging piece's set-up: its kind byte is the effect's last
    // (effect_28_setup, 0x7D8B).
    records.push_back({"hanging_piece_setup_rest", at_19(0x7D91), {bytes_piece({0x80}), word_piece(0x7010), bytes_piece({0, 0})}});
    // By variant: the prop's state it waits for, the frames after it, an
    // unread byte, its height.
    records.push_back({"hanging_piece_records", at_table("channel_6_scenery_parts"), {bytes_piece({5, 32, 0, 96, 6, 16, 0, 112})}});
    for (uint8_t type : {0x39, 0x3A}) records.push_back(bank_entry_record("stage_7", "object_list_1_banks", type, bank_19));
}

// The throwable flyer (bank 0x19): it comes in from the distance, walks to
// the nearest player and stands beside him; its box (hit kind 0xFF) lets a
// player lift it, and thrown it deals 4 of kind 1 to the enemies it sweeps
// through. No object of the made-up game owns it: its owner word is the
// cleared record's 0.
void add_throwable_flyer(std::vector<DataRecord>& records)
{
    records.push_back({"throwable_flyer_boxes", at_19(0x78A4), {hit_box(0, 0, 12, 8, 16, 0, 0, 16), hit_box(4, 1, 16, 8, 16, 0, 0, 16)}});
    records.push_back({"throwable_flyer_body_box", at_19(0x7018), {hit_box(0, 0xFF, 12, 8, 16, 0, 0, 16)}});
    records.push_back(object_setup_record("throwable_flyer_setup", at_19(0x78CE), knight_kind, 0x81, word_piece(0x7018), 8, 0));
    records.push_back(bank_entry_record("stage_7", "object_list_1_banks", 0x7B, bank_19));
}

// The robot enemy (bank 0x19), with the stay-down mark its start gives.
// Close by it strikes twice (0x25, a blow at each cue) or throws the
// sparks of pose 0x92 or 0x91 (0x23, 0x24); farther off it charges with
// sparks (0x39), launches its part (0x2A: child type 0x17, which flies off
// zooming) or plays its jolts and sparks (0x28). Every cue of a spark pose
// makes a hit spark 24 pixels before it. After a hit it strikes back with
// the action its hit count gives, hittable: its first hits (the count
// runs down from 0) give the part launch (0x2A), the charge (0x39) and
// the jolts (0x28). Beaten, it bursts into
// eight pieces (object list 1 type 0x33) flying out every eighth of a
// turn; the first stays on the floor as a stage object (type 0xF5, run as
// 0x75 from this bank: its set-up is the pieces', its thrown box at
// 0x7AE0).
void add_robot_enemy(std::vector<DataRecord>& records)
{
    records.push_back(object_setup_record("robot_piece_setup", at_19(0x7B00), robot_enemy_kind, 0x81, word_piece(0x7020), 0, 0));
    records.push_back({"robot_piece_box", at_19(0x7020), {hit_box(0, 0, 8, 6, 8, 0, 0, 8)}});
    records.push_back({"robot_piece_thrown_box", at_19(0x7AE0), {hit_box(4, 1, 10, 8, 10, 0, 0, 10)}});
    DataRecord pieces{"robot_pieces", at_table("robot_pieces"), {}};
    DataRecord piece_spawns{"robot_piece_spawns", at_19(0x7CC8), {}};
    for (uint8_t k = 0; k < 8; ++k) {
        pieces.pieces.push_back(bytes_piece({4, static_cast<uint8_t>(2 * k), 0x81, static_cast<uint8_t>(32 * k)}));
        piece_spawns.pieces.push_back(spawn_record_piece(0, 0, 16, 1, k, 0x33));
    }
    records.push_back(pieces);
    records.push_back(piece_spawns);
    records.push_back({"robot_enemy_boxes", at_19(0x7B38), {body_box(), blow_box(18), blow_box(24)}});
    records.push_back(enemy_behaviour_record("robot_enemy_behaviour", at_19(0x7B70), chase_and_line_up(),
                                             {attack_zone(16, 48, 120, far_chance, {0x39, 0x2A, 0x28}),
                                              attack_zone(8, 0, 44, close_chance, {0x25, 0x23, 0x24})}));
    records.push_back(object_setup_record("robot_enemy_setup", at_19(0x7BE2), robot_enemy_kind, 0x81, word_piece(0x7B38), robot_enemy_vitality, 3));
    records.push_back({"robot_enemy_spark_spawn", at_19(0x7028), {spawn_record_piece(24, 0, 24, 1, 0, 0x76)}});
    // A spark on every cue of the three spark poses, whatever the frame.
    for (const auto& [name, words] : {std::pair<const char*, int>{"robot_sparks_by_frame_9d", 19}, {"robot_sparks_by_frame_92", 29},
                                      {"robot_sparks_by_frame_91", 33}}) {
        DataRecord table{name, at_table(name), {}};
        for (int n = 0; n < words; ++n) table.pieces.push_back(pointer_to("robot_enemy_spark_spawn"));
        records.push_back(table);
    }
    records.push_back({"robot_actions_after_hit", at_table("robot_actions_after_hit"), {bytes_piece({0x28, 0x25, 0x23, 0x24, 0x25, 0x28, 0x39, 0x2A})}});
    records.push_back({"robot_status_after_hit", at_table("robot_status_after_hit"), {bytes_piece(DataBytes(8, 0xC0))}});
    records.push_back({"robot_part_spawn", at_19(0x7D10), {spawn_record_piece(0, 0, 48, 0x17, 0, 0)}});
    records.push_back(object_setup_record("robot_part_setup", at_19(0x7D1C), robot_enemy_kind, 0x82, word_piece(0x7020), 0, 0));
    // The flying part's zoom by its frames left (1-47): 0x10 more than them,
    // from 0x3F down to 0x11; entry 0 is not read.
    DataBytes zooms;
    for (int left = 1; left <= 47; ++left) zooms.push_back(static_cast<uint8_t>(0x10 + left));
    records.push_back({"robot_part_zooms", at_table("robot_part_zooms"), {bytes_piece({0}), bytes_piece(zooms)}});
    records.push_back(bank_entry_record("stage_8", "enemy_banks", 0x30, bank_19));
    for (uint8_t action : {0x23, 0x24, 0x25, 0x28, 0x2A, 0x39})
        records.push_back(bank_entry_record("stage_8", "action_banks", action, bank_19));
    records.push_back(bank_entry_record("stage_8", "child_object_banks", 0x17, bank_19));
    for (uint8_t type : {0x33, 0xF5}) records.push_back(bank_entry_record("stage_8", "object_list_1_banks", type, bank_19));
}

// The kind 0xB7 enemy (bank 0x19). Entrance 0x81 shows it small far
// behind, dashing and shrinking, then it drops in from high up leaping to
// the middle; entrance 0x82 walks it in from the right. Close by it dashes
// (0x3A, its dash box hurting) or throws (0x3B); farther off it throws: an
// object of list 1 type 0x5E flying at 4 pixels a frame, which hurts.
void add_kind_b7(std::vector<DataRecord>& records)
{
    records.push_back({"kind_b7_boxes", at_19(0x7D9E), {body_box(), hit_box(1, 1, 16, 8, 16, 12, 0, 24)}});
    records.push_back(enemy_behaviour_record("kind_b7_behaviour", at_19(0x7DB6), chase_and_line_up(),
                                             {attack_zone(16, 48, 128, far_chance, {0x3B}), attack_zone(8, 0, 40, close_chance, {0x3A, 0x3B})}));
    records.push_back(object_setup_record("kind_b7_setup", at_19(0x7E1A), kind_b7, 0x81, word_piece(0x7D9E), kind_b7_vitality, 2));
    records.push_back({"kind_b7_entrances", at_table("kind_b7_entrances"), {bytes_piece({0, 0, 16, 1, 16, 7})}});
    records.push_back({"kind_b7_thrown_spawn", at_19(0x7E56), {spawn_record_piece(16, 0, 24, 1, 0, 0x5E)}});
    records.push_back(object_setup_record("kind_b7_thrown_setup", at_19(0x7E62), kind_b7, 0x82, word_piece(0x7030), 0, 0));
    records.push_back({"kind_b7_thrown_box", at_19(0x7030), {shot_box(10)}});
    records.push_back(bank_entry_record("stage_8", "enemy_banks", 0x7D, bank_19));
    for (uint8_t action : {0x3A, 0x3B}) records.push_back(bank_entry_record("stage_8", "action_banks", action, bank_19));
    records.push_back(bank_entry_record("stage_8", "object_list_1_banks", 0x5E, bank_19));
}

// The knight (bank 0x18), with one armour. Entrance 0x81 (kind of his
// own) jumps in from the foreground, shrinking as he falls; entrance 0x82
// leaps far and glides down, later. Close by he swings (0x3C, a blow at
// the cue). The first time his vitality runs out he throws off his armour
// (a robot piece of variant 1) and fights on, unarmoured and drawn as his
// bare kind, with 1 vitality (the code's).
void add_knight(std::vector<DataRecord>& records)
{
    records.push_back({"knight_boxes", at_18(0x7C6F), {body_box(), blow_box(20)}});
    records.push_back(enemy_behaviour_record("knight_behaviour", at_18(0x7C7F), chase_and_line_up(),
                                             {attack_zone(8, 0, 40, 0x20, {0x3C})}));
    records.push_back({"knight_armour_spawn", at_18(0x7CE9), {spawn_record_piece(0, 0, 24, 1, 1, 0x33)}});
    records.push_back(object_setup_record("knight_setup", at_18(0x7CF1), knight_kind, 0x81, word_piece(0x7C6F), knight_vitality, 2));
    records.push_back({"knight_entrances", at_table("knight_entrances"),
                       {bytes_piece({0, knight_kind, bare_knight_kind, 20}), bytes_piece({24, knight_kind, bare_knight_kind, 20}),
                        bytes_piece({48, knight_kind, bare_knight_kind, 22})}});
    records.push_back({"knight_entrance_styles", at_table("knight_entrance_styles"), {bytes_piece({1, 0, 1, 0, 10, 8})}});
    records.push_back(bank_entry_record("stage_7", "enemy_banks", 0x75, bank_18));
    records.push_back(bank_entry_record("stage_7", "action_banks", 0x3C, bank_18));
}
