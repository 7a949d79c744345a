// The whole fights of the bosses of stages 1 to 4 on the made-up game's
// boss-fight set (boss_fight_runs.h): the wrestler, the balloon, the
// gangsters and the football player. Each run shows its boss's phases in
// order, with the attacks and reactions each must show, and its end (the
// boss gone, `boss_beaten` set, the step phase moved on by one and the
// boss's step argument left); a boss with a hurt gauge shows in every
// frame the pieces that the vitality it has lost gives; quorbles-arcade
// and quorbles play its script to the same lines, and a state saved in the
// middle of the fight reloads to them.
#include <gtest/gtest.h>

#include <string>

#include "tests/arcade/boss_fight_runs.h"

using namespace boss_fights;

namespace {

// The wrestler (enemy type 0x1F): its state and program step (+0x28); the
// lift (+0x33) it comes down on.
Seen wrestler(uint16_t record)
{
    const uint8_t state = byte_of(record, object::state), step = byte_of(record, 0x28);
    Seen seen;
    seen.phase = state == 0 ? "the wrestler comes in" : state == 0xFD ? "the wrestler beaten" : "the wrestler's fight";
    switch (state) {
    case 0:
        if (ram_word(static_cast<uint16_t>(record + 0x33)) >= object_slots::child_objects && live_of_type(object_slots::child_objects, 6, 0x00))
            seen.actions.push_back("comes down on its lift");
        break;
    case 1: seen.actions.push_back("walks"); break;
    case 2: seen.actions.push_back("strikes"); break;
    case 3: seen.actions.push_back("guards"); break;
    case 4: seen.actions.push_back("jumps on the player"); break;
    case 6: seen.actions.push_back("waits for a player"); break;
    case 0xFF: seen.actions.push_back("flinches"); break;
    case 0xFE: seen.actions.push_back(step == 0 ? "is knocked down" : "gets up"); break;
    default: break;
    }
    note_gauge(seen, record);
    return seen;
}

// The balloon (enemy type 0x05): its state and program step (+0x28; a
// fly-off that the balloon comes back from reaches its second step, the
// swoop, while one at its beaten vitality ends in its first); its
// projectiles (object list 1 type 0x31, or children of type 0x10).
Seen balloon(uint16_t record)
{
    const uint8_t state = byte_of(record, object::state);
    Seen seen;
    seen.phase = state == 0 ? "the balloon comes in" : state == 0xFD ? "the balloon beaten" : "the balloon's fight";
    static const char* const actions[6] = {"", "chases", "attacks close by", "comes forward to throw", "swoops", "waits for a player"};
    if (state < 6 && actions[state][0]) seen.actions.push_back(actions[state]);
    if (state == 0xFF) seen.actions.push_back("wobbles");
    if (state == 0xFE) seen.actions.push_back(byte_of(record, 0x28) == 1 ? "flies off and swoops back" : "flies off");
    if (live_of_type(object_slots::object_list_1, 10, 0x31) || live_of_type(object_slots::child_objects, 6, 0x10))
        seen.actions.push_back("its projectiles fly");
    note_gauge(seen, record);
    return seen;
}

// The gangsters (enemy type 0x3E, the leader of variant 0, the partner of
// variant 1): each one's state +0x2E; the pair's phase from both: coming
// in while either is, beaten once each that is left is.
Seen gangster(uint16_t record)
{
    bool coming = false, all_beaten = true;
    for (uint16_t k = 0; k < object_slots::enemy_count; ++k) {
        const uint16_t other = static_cast<uint16_t>(enemies + object::size * k);
        if (!ram_byte(other) || byte_of(other, object::type) != 0x3E) continue;
        const uint8_t state = byte_of(other, 0x2E);
        coming = coming || state <= 3;
        all_beaten = all_beaten && state >= 19 && state <= 20;
    }
    Seen seen;
    seen.phase = coming ? "the gangsters come in" : all_beaten ? "the gangsters beaten" : "the gangsters' fight";
    const uint8_t state = byte_of(record, 0x2E);
    static const char* const actions[22] = {"", "", "", "", "approaches", "jumps at the player", "winds up", "strikes",
                                            "follows up", "walks to its partner", "waits for its partner", "lifts its partner",
                                            "is thrown up", "fights as a pair", "strikes as a pair", "", "pauses", "staggers",
                                            "is knocked back", "", "", "ends a long approach"};
    if (state < 22 && actions[state][0])
        seen.actions.push_back(std::string(byte_of(record, 0x30) == 0 ? "the leader " : "the partner ") + actions[state]);
    return seen;
}

// The football player (enemy type 0x19): his state +0x2E; his tackle's
// area (child type 5) and his teammates (child type 6).
Seen football_player(uint16_t record)
{
    const uint8_t state = byte_of(record, 0x2E);
    Seen seen;
    seen.phase = state <= 1 || state == 5            ? "the football player comes in"
                 : state == 17 || state == 18        ? "the football player beaten"
                                                     : "the football player's fight";
    static const char* const actions[21] = {"", "", "stands", "runs", "circles", "", "rises", "strikes", "pauses",
                                            "winds up a tackle", "tackles", "winds up a charge", "calls his teammates",
                                            "takes his low-health pose", "takes his low-health pose", "staggers",
                                            "is knocked back", "", "", "stands", "winds up a strike"};
    if (state <= 20 && actions[state][0]) seen.actions.push_back(actions[state]);
    if (live_of_type(object_slots::child_objects, 6, 5)) seen.actions.push_back("his tackle hits");
    if (live_of_type(object_slots::child_objects, 6, 6)) seen.actions.push_back("his teammates sweep");
    note_gauge(seen, record);
    return seen;
}

using Stage1To4BossFights = BossFightTest;

TEST_F(Stage1To4BossFights, TheWrestler)
{
    expect_whole_fight({.game_step = 2, .boss_types = {0x1F}, .seen = wrestler, .check = gauge_check(14, 192),
                        .step_argument = 0xFD},
                       {{"the wrestler comes in", {"comes down on its lift"}},
                        {"the wrestler's fight",
                         {"walks", "strikes", "guards", "jumps on the player", "flinches", "is knocked down", "gets up",
                          "waits for a player", "its gauge at 4", "its gauge at 3", "its gauge at 2", "its gauge at 1"}},
                        {"the wrestler beaten", {}}});
}

TEST_F(Stage1To4BossFights, TheBalloon)
{
    expect_whole_fight({.game_step = 4, .boss_types = {0x05}, .seen = balloon, .check = gauge_check(16, 160),
                        .step_argument = 0},
                       {{"the balloon comes in", {}},
                        {"the balloon's fight",
                         {"chases", "attacks close by", "comes forward to throw", "its projectiles fly", "swoops", "wobbles",
                          "flies off", "flies off and swoops back", "its gauge at 4", "its gauge at 3", "its gauge at 2",
                          "its gauge at 1"}},
                        {"the balloon beaten", {}}});
}

// The player jumps now and then, so that the partner jumps at him.
TEST_F(Stage1To4BossFights, TheGangstersAloneAndAsAPair)
{
    Style jumping;
    jumping.jump_every = 90;
    expect_whole_fight({.game_step = 7, .boss_types = {0x3E}, .seen = gangster, .styles = {jumping},
                        .step_argument = 0},
                       {{"the gangsters come in", {}},
                        {"the gangsters' fight",
                         {"the leader approaches", "the leader winds up", "the leader strikes", "the leader follows up",
                          "the leader walks to its partner", "the leader lifts its partner", "the leader fights as a pair",
                          "the leader strikes as a pair", "the leader pauses", "the leader staggers", "the leader is knocked back",
                          "the partner approaches", "the partner jumps at the player", "the partner strikes", "the partner pauses",
                          "the partner waits for its partner", "the partner is thrown up", "the partner fights as a pair",
                          "the partner staggers", "the partner is knocked back", "the partner ends a long approach"}},
                        {"the gangsters beaten", {}}});
}

// The player keeps to the football player's right and a little below him,
// where his runs head when his vitality first falls below 96, which is
// when he takes his low-health pose (once, and only when running right).
TEST_F(Stage1To4BossFights, TheFootballPlayer)
{
    Style right_and_below;
    right_and_below.side = 1;
    right_and_below.below = 4;
    expect_whole_fight({.game_step = 8, .boss_types = {0x19}, .seen = football_player, .styles = {right_and_below},
                        .check = gauge_check(14, 160), .step_argument = 0},
                       {{"the football player comes in", {}},
                        {"the football player's fight",
                         {"rises", "stands", "runs", "circles", "winds up a strike", "strikes", "pauses", "winds up a tackle",
                          "tackles", "his tackle hits", "winds up a charge", "calls his teammates", "his teammates sweep",
                          "takes his low-health pose", "staggers", "is knocked back", "its gauge at 4", "its gauge at 3",
                          "its gauge at 2", "its gauge at 1"}},
                        {"the football player beaten", {}}});
}

}  // namespace
