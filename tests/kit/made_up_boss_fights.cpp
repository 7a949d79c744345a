#include "tests/kit/made_up_boss_fights.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/kit/made_up_game.h"
#include "tests/kit/made_up_stage.h"
#include "tests/kit/made_up_stage_2.h"
#include "tests/kit/made_up_stage_3.h"
#include "tests/kit/made_up_stage_5.h"

namespace {

// Fixed-ROM room that the made-up game leaves free (checked against its
// laid-out image), for the records that the whole fights add.
constexpr uint16_t room = 0xD900;
constexpr uint16_t room_end = 0xE000;

// The made-up game's records as the fights change them.
struct Fights {
    std::vector<DataRecord> records = made_up_game_records();

    DataRecord& record(const std::string& name) { return record_of_set(records, name, "boss fights"); }
    void replace(const std::string& name, std::vector<DataPiece> pieces) { record(name).pieces = std::move(pieces); }
    // Replaces a record's pieces and puts it where the fights were made
    // with it (a spawn list's address is kept in the work RAM).
    void replace_at(const std::string& name, DataPlace place, std::vector<DataPiece> pieces)
    {
        record(name).place = place;
        replace(name, std::move(pieces));
    }
    // Changes bytes of a record of plain bytes (its pieces joined).
    void patch(const std::string& name, const std::function<void(DataBytes&)>& change)
    {
        DataRecord& changed = record(name);
        DataBytes bytes;
        for (const DataPiece& piece : changed.pieces) {
            if (!piece.target.empty()) std::abort();
            bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
        }
        change(bytes);
        changed.pieces = {bytes_piece(bytes)};
    }
    void add(DataRecord added) { records.push_back(std::move(added)); }
};

// Sets the bytes of a table by players: entries 1-4 at `at` + 1-4 of a
// record's bytes (entry 0 is the byte before, which the game never reads).
void by_players(DataBytes& bytes, size_t at, uint8_t value)
{
    for (size_t n = 1; n <= 4; ++n) bytes.at(at + n) = value;
}

// The wrestler (bank 0x10): beaten by a knock-down at 120 vitality or less
// (it comes in with 192, and the players' jab, jab and blow take 16 before
// the fifth blow in a row knocks it down), its gauge in pieces of 14; it
// reacts quickly at one chance in two, then guards at three in sixteen or
// jumps on the player at one in two; its strike deals 3, its guard's
// strike 2, its body press 6.
void add_wrestler(Fights& fights)
{
    fights.replace("wrestler_beaten_health_by_players", {bytes_piece(DataBytes(4, 120))});
    fights.replace("wrestler_gauge_piece_health_by_players", {bytes_piece(DataBytes(4, 14))});
    fights.replace("wrestler_quick_attack_chances_by_players", {bytes_piece(DataBytes(4, 0x80))});
    fights.replace("wrestler_guard_chances_by_players", {bytes_piece(DataBytes(4, 0x30))});
    fights.replace("wrestler_jump_chances_by_rank", {bytes_piece(DataBytes(16, 0x80))});
    fights.patch("wrestler_hit_boxes", [](DataBytes& boxes) {
        boxes.at(8 * 1) = 3;
        boxes.at(8 * 2) = 2;
        boxes.at(8 * 3) = 6;
    });
}

// The balloon (bank 0x13): sent off to be beaten by a blow that leaves it
// 60 vitality or less (160 at its set-up); its first two blows in a row
// only wobble it, the third sends it to throw its projectiles or to fly
// off at one chance in two each; its gauge in pieces of 16. Its stage is
// the park without the park's kinds (made_up_stage_2_fight_records).
void add_balloon(Fights& fights)
{
    fights.replace("zibbo_balloon_beaten_health_by_players", {bytes_piece(DataBytes(4, 60))});
    fights.replace("zibbo_balloon_gauge_piece_health_by_players", {bytes_piece(DataBytes(4, 16))});
    fights.replace("zibbo_balloon_hit_limits_by_players", {bytes_piece(DataBytes(4, 3))});
    fights.replace("zibbo_balloon_fly_off_chances_by_rank", {bytes_piece(DataBytes(16, 0x80))});
    for (DataRecord& plain : made_up_stage_2_fight_records()) fights.record(plain.name) = std::move(plain);
}

// The players' states by their moves (the made-up game's players are in
// state 0 whatever they do). A player in the air (his moves 2, 3 and 13:
// the jump, the fall and the jump attack) is in state 1, at which the
// gangsters' partner jumps at him. A player losing a life (his moves 31 to
// 34) is in state 0x80, which the bosses do not take for a target: the
// gangsters pause, and the wrestler and the stage 7 boss lose their target
// and wait for a player to stand again.
void add_player_state_classes(Fights& fights)
{
    DataBytes classes(64, 0);
    classes[2] = classes[3] = classes[13] = 1;
    for (size_t down : {31, 32, 33, 34}) classes[down] = 0x80;
    fights.add({"boss_fight_player_state_classes", at_table("player_state_classes"), {bytes_piece(classes)}});
}

// The gangsters (bank 0x1E): beaten at 90 vitality or less (the leader
// comes in with 128, the partner with 192); the limits by players lie after
// the slow wind-up chances (4) and the follow-up chances (4).
void add_gangsters(Fights& fights)
{
    fights.patch("stage_3_boss_chances", [](DataBytes& bytes) { by_players(bytes, 7, 90); });
    // The stage's goons stay out of the fight's runs.
    fights.replace("stage_3_part_2_spawn_list", stage_3_part_2_spawn_list(false));
}

// Stage 4 as the fight plays it, without the street's kinds, where its
// records lay before (the game keeps their addresses): its camera path
// (fixed ROM 0x9080) of two segments up to x 0x140 and 0x240 and the arena
// at x 0x300, and its spawn list (0x9002) of the wave (stage event type 1,
// wave 4) once the camera reaches x 0xB0, the food at 0x140, the boss at
// the arena and the street scenery at screen x 264 (rows 0 and 28).
void add_stage_4_without_its_street(Fights& fights)
{
    fights.record("stage_4_camera_path").place = at_fixed(0x9080);
    fights.record("stage_4_spawn_list").place = at_fixed(0x9002);
    fights.replace("stage_4_camera_path", {word_piece(0x0140), pointer_to("camera_record"), word_piece(0x0240),
                                           pointer_to("camera_record"), word_piece(0xFFFF), pointer_to("stage_4_arena_record")});
    fights.replace("stage_4_arena_record", {bytes_piece({0}), word_piece(0x0300), bytes_piece({1}), word_piece(0), bytes_piece({2}),
                                            word_piece(0), bytes_piece({2}), word_piece(0), bytes_piece({0, 0xFE, 1, 1, 1, 0, 0})});
    fights.replace("stage_4_spawn_list", {spawn_list_entry({0x0200, 0, 0, 0x0C, 4, 0x01}), spawn_list_entry({0x0290, 28, 0, 0x04, 0, 0x27}),
                                          spawn_list_entry({0x0450, 28, 0, 0x00, 0, 0x19}), spawn_list_entry({0x03C8, 28, 0, 0x04, 0, 0x1F}),
                                          bytes_piece(DataBytes(8, 0xFF))});
}

// The football player (bank 0x1E): beaten at 80 vitality or less (160 at
// his start), so that he falls below 96, where he takes his low-health
// pose; his gauge in pieces of 14. The limits by players and the gauge
// pieces by players follow the 16 speed spreads by rank.
void add_football_player(Fights& fights)
{
    fights.patch("football_speeds_limits_pieces", [](DataBytes& bytes) {
        by_players(bytes, 15, 80);
        by_players(bytes, 19, 14);
    });
    add_stage_4_without_its_street(fights);
}

// The bear (bank 0x1E): beaten at 150 vitality or less (224 at its start),
// its gauge in pieces of 14; the limits and the gauge pieces by players
// follow its four swipe delays.
void add_bear(Fights& fights)
{
    fights.patch("bear_attack_delays_by_players", [](DataBytes& bytes) {
        by_players(bytes, 3, 150);
        by_players(bytes, 7, 14);
    });
    // The stage's goons and fat goons stay out of the fight's runs, whose
    // list lies where it lay before them.
    fights.replace("stage_5_spawn_list", stage_5_spawn_list(false));
    fights.record("stage_5_spawn_list").place = at_fixed(stage_5_plain_list_at);
}

// The stage 6 boss (bank 0x1A): each of its four phases (each starting with
// 255 vitality) ends at 215 or less, 40 vitality of blows; its drop and
// charge box deals 2 of the players' ordinary hit kind 1. Its threshold
// rows: phase 0's, then the one of phases 1-4, each a byte by players.
void add_stage_6_boss(Fights& fights)
{
    // The stage's list as its fight was made with, where it was: a food,
    // the goons and the boss, without the engine kinds the whole game meets
    // there.
    fights.replace_at("stage_6_spawn_list", at_fixed(0xA602),
                   {spawn_list_entry({0x0180, 27, 0, 0x04, 0, 0x27}), spawn_list_entry({0x01E0, 22, 0, 0x00, 0, 0x01}),
                    spawn_list_entry({0x01E0, 25, 0, 0x80, 0, 0x01}), spawn_list_entry({0x0260, 23, 0, 0x00, 0, 0x0A}),
                    spawn_list_entry({0x0300 + 336, 26, 0, 0x00, 0, 0xF8}), bytes_piece(DataBytes(8, 0xFF))});
    fights.patch("stage_6_boss_thresholds", [](DataBytes& bytes) { by_players(bytes, 5, 215); });
    // Its poses between leaps last 90 frames (the stage's 40): long enough
    // for the player's blows to reach it in a pose whose blow is no mere
    // flash (one pose in four), which knocks it out of the pose and back.
    fights.replace("stage_6_boss_pose_times", {bytes_piece({90, 90, 90, 0x80, 90, 90, 90, 90})});
    fights.patch("stage_6_boss_boxes", [](DataBytes& boxes) {
        boxes.at(8) = 2;
        boxes.at(9) = 1;
    });
}

// The stage 7 boss (bank 0x11): beaten by a knock-down at 150 vitality or
// less (224 at its entrance), its gauge in pieces of 14; a dash after 240
// frames of walking without a target in reach, the jump away at one chance
// in two; its helpers send an attacker in every 200 frames.
void add_stage_7_boss(Fights& fights)
{
    // The stage's list as its fight was made with, where it was: the food,
    // the wave and the boss, without the engine kinds the whole game meets
    // there.
    fights.replace_at("stage_7_spawn_list", at_fixed(0xCA62),
                   {spawn_list_entry({0x0180, 28, 0, 0x04, 0, 0x27}), spawn_list_entry({0x0300, 0, 0, 0x0C, 7, 0x01}),
                    spawn_list_entry({2192 + 336, 24, 0, 0x00, 0, 0x37}), bytes_piece(DataBytes(8, 0xFF))});
    fights.replace("stage_7_boss_beaten_health_by_players", {bytes_piece(DataBytes(4, 150))});
    fights.replace("stage_7_boss_gauge_piece_health_by_players", {bytes_piece(DataBytes(4, 14))});
    fights.replace("stage_7_boss_dash_thresholds", {words_piece({240, 240, 240, 240})});
    fights.replace("stage_7_boss_jump_away_chances_by_players", {bytes_piece(DataBytes(4, 0x80))});
    std::vector<DataPiece> times;
    for (int rank = 0; rank < 16; ++rank) times.push_back(word_piece(200));
    fights.replace("stage_7_boss_helper_attack_times_by_rank", times);
}

// Pellow (bank 0x1D): beaten at 64 vitality or less, which he reaches only
// on his last bar (each of the first two is refilled to 128 once it falls
// to 72), so that each bar takes 56-64 vitality of blows; he runs at 1
// pixel a frame, walks at half a pixel and backs away at a quarter, and
// his dash lasts 60 frames, so that on his last bar his dashes take him
// back at the players faster than he backs away from them. His tables by
// players run from 0x7AA5 (each entry 0 the table before's entry 4); the
// state starts are a timer and an animation by state.
void add_pellow(Fights& fights)
{
    // The stage's list as its fights were made with, where it was: the
    // robot, the wave and Pellow, without the engine kinds the whole game
    // meets there.
    fights.replace_at("stage_8_spawn_list", at_fixed(0xD042),
                   {spawn_list_entry({0x0100, 0, 0, 0x00, 0, 0xEC}), spawn_list_entry({0x0200, 0, 0, 0x0C, 8, 0x01}),
                    spawn_list_entry({828 + 336, 26, 0, 0x00, 0, 0xF6}), bytes_piece(DataBytes(8, 0xFF))});
    fights.patch("stage_8_boss_tables", [](DataBytes& bytes) {
        const auto table = [](uint16_t address) { return size_t(address - 0x7AA5); };
        by_players(bytes, table(0x7AAD), 1);      // run speeds, whole pixels
        by_players(bytes, table(0x7ABD), 64);     // beaten limits
        by_players(bytes, table(0x7AC1), 0x08);   // retreat speeds
        by_players(bytes, table(0x7AC5), 0x10);   // walk speeds
    });
    fights.patch("stage_8_boss_state_starts", [](DataBytes& starts) { starts.at(2 * 20) = 60; });
    // A blow that does not beat him asks for palette program 0x40 (0x41 on
    // his last bar), which the made-up game, whose Pellow falls at his
    // first counted blow, leaves out: both run the shared program.
    fights.add({"boss_fight_pellow_palette_programs", at_banked(0x2E, 0x6000 + 2 * 0x40),
                {pointer_to("palette_program"), pointer_to("palette_program")}});
}

// The final robot (bank 0x1D): it comes in with 160 vitality, and its first
// phase ends at 112 or less; each later phase starts with 48 and ends at
// 16 or less, so that each takes 32-48 vitality of blows. A shot is due
// after 180 frames of its shot counter, a held part after 120 of its own,
// a volley (of two shots) after 128; its attacks start at once at one
// chance in four, and form 0 uses its second attack at one in two. Its
// strikes (boxes 3-12), volley shots (15) and held part (16) deal 2 of the
// players' ordinary hit kind 1. Its aimed shots (parts 9-13) are bombs
// (child type 0x26) that fall, land and go off; the volley's shot (part 5)
// stays child type 0x25.
void add_robot(Fights& fights)
{
    fights.replace("grist_robot_healths", {bytes_piece({48, 48, 48, 48, 48})});
    std::vector<DataPiece> beaten;
    for (int phase = 0; phase < 5; ++phase) beaten.push_back(pointer_to("boss_fight_robot_beaten", 4 * phase));
    fights.replace("grist_robot_beaten_healths", beaten);
    DataBytes thresholds(20, 16);
    for (size_t n = 0; n < 4; ++n) thresholds[n] = 112;
    fights.add({"boss_fight_robot_beaten", at_fixed(room), {bytes_piece(thresholds)}});
    fights.replace("stage_8_robot_quick", {bytes_piece(DataBytes(4, 0x40))});
    fights.replace("grist_robot_second_attack_chances_by_players", {bytes_piece(DataBytes(4, 0x80))});
    fights.replace("grist_robot_volleys_by_players", {bytes_piece(DataBytes(4, 2))});
    std::vector<DataPiece> times;
    for (int n = 0; n < 16; ++n) times.push_back(word_piece(180));   // shots, by (phase + rank) / 2
    for (int n = 0; n < 16; ++n) times.push_back(word_piece(120));   // held parts, by (stage x 4 + rank) / 2
    fights.replace("grist_robot_times", times);
    fights.patch("stage_8_robot_boxes", [](DataBytes& boxes) {
        for (size_t n = 3; n <= 16; ++n)
            if (n <= 12 || n >= 15) {
                boxes.at(8 * n) = 2;
                boxes.at(8 * n + 1) = 1;
                boxes.at(8 * n + 2) = 24;
                boxes.at(8 * n + 5) = 24;
            }
    });
    fights.patch("object_1d_parts", [](DataBytes& parts) {
        // The parts the fight was made with: the form 1 pieces bounce as
        // type 0x65 and part 6 is the blanking part's type 0x21.
        parts.at(8 * 1 + 3) = 0x65;
        parts.at(8 * 6 + 3) = 0x21;
        for (size_t part = 9; part <= 13; ++part) parts.at(8 * part + 3) = 0x26;
    });
}

std::vector<DataRecord> make_records()
{
    // The room the added records may take lies free in the made-up game.
    check_free_room(at_fixed(room), room_end - room, "boss fights", "fights' added records");
    Fights fights;
    add_player_state_classes(fights);
    add_wrestler(fights);
    add_balloon(fights);
    add_gangsters(fights);
    add_football_player(fights);
    add_bear(fights);
    add_stage_6_boss(fights);
    add_stage_7_boss(fights);
    add_pellow(fights);
    add_robot(fights);
    return fights.records;
}

}  // namespace

const std::vector<DataRecord>& made_up_boss_fight_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_boss_fight_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_boss_fight_records(), "boss fights'");
    return pack;
}
