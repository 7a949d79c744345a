// The whole fights of the bosses of stages 5 to 8 on the made-up game's
// boss-fight set (boss_fight_runs.h): the bear, the stage 6 boss, the stage
// 7 boss with its helpers, and stage 8's Pellow and final robot. Each run
// shows its bosses' phases in order, with the attacks, transformations and
// reactions each must show, and its end (the last boss gone, `boss_beaten`
// set and the step phase moved on by one), and each boss's own end
// (Pellow's as well as the robot's) with its step argument; the gauges show
// the pieces that the vitality lost gives, and the stage 6 boss, Pellow and
// the robot refill and end their phases at the vitality their data gives;
// quorbles-arcade and quorbles play its script to the same lines, and a
// state saved in the middle of the fight reloads to them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/arcade/boss_fight_runs.h"

using namespace boss_fights;

namespace {

// The bear (enemy type 0x20): its state +0x2E; the scenery it breaks
// through (object list 1 type 0x0E) and the rocks its stamps drop (type
// 0x35).
Seen bear(uint16_t record)
{
    const uint8_t state = byte_of(record, 0x2E);
    Seen seen;
    seen.in_fight = ram_byte(record) & 0x80;
    seen.phase = state <= 4                                       ? "the bear comes in"
                 : state == 0x0D || state == 0x0E || state == 0x13 ? "the bear beaten"
                                                                  : "the bear's fight";
    static const char* const actions[0x13] = {"", "", "", "breaks through", "", "roars", "stands", "chases", "strikes",
                                              "winds up a charge", "charges", "flinches", "is knocked down", "", "",
                                              "gets up slowly", "ends a charge", "sets itself to swipe", "gets up"};
    if (state < 0x13 && actions[state][0]) seen.actions.push_back(actions[state]);
    if (live_of_type(object_slots::object_list_1, 10, 0x0E)) seen.actions.push_back("the scenery flies");
    if (live_of_type(object_slots::object_list_1, 10, 0x35)) seen.actions.push_back("rocks fall");
    note_gauge(seen, record);
    return seen;
}

// The stage 6 boss (enemy type 0xF8 as placed): its state, phase (+0x31)
// and resume state (+0x45, which a hurt flash runs on and which a blow's
// states 0xFE and 0xFF keep); its chain (object list 1 type 0x7F), what it
// throws (child type 0x20) and what its death lets go (object list 1 type
// 0x6A).
Seen stage_6_boss(uint16_t record)
{
    const uint8_t state = byte_of(record, object::state) & 0x7F;
    const uint8_t running = state == 2 || state == 18 || state >= 0x7E ? byte_of(record, 0x45) & 0x7F : state;
    Seen seen;
    seen.in_fight = ram_byte(record) & 0x80;
    switch (running) {
    case 0: case 1: seen.phase = "the stage 6 boss comes in"; break;
    case 6: seen.phase = "its second shape comes"; break;
    case 10: seen.phase = "its third shape comes"; break;
    case 14: case 15: seen.phase = "its fourth shape comes"; break;
    case 19: seen.phase = "the stage 6 boss dies"; break;
    default: seen.phase = "the stage 6 boss's phase " + std::to_string(byte_of(record, 0x31)); break;
    }
    // The reactions 5, 9 and 13 only flash the boss on most blows (their
    // steps 0xFE and 0xFF) while what it did goes on.
    static const char* const actions[20] = {"", "", "flashes", "chases", "charges", "bounces back", "", "poses", "leaps",
                                            "reacts", "", "patrols", "throws", "is knocked back", "", "wobbles", "approaches",
                                            "pauses", "flashes", ""};
    if ((state == 5 || state == 9 || state == 13) && byte_of(record, object::step) >= 0xFE) seen.actions.push_back("flashes");
    else if (state < 20 && actions[state][0]) seen.actions.push_back(actions[state]);
    // A pose's wait (state 7, sub-step 1) in its last frame (timer 1).
    if (state == 7 && byte_of(record, 0x52) == 1 && byte_of(record, 0x3B) == 1) seen.actions.push_back("ends a pose's wait");
    // A chase whose legs ran out without lining up (state 3, sub-steps 4
    // and 5).
    if (state == 3 && byte_of(record, 0x52) == 4) seen.actions.push_back("ends its chase");
    if (state == 3 && byte_of(record, 0x52) == 5) seen.actions.push_back("rests");
    // A reaction that knocked it out of a pose (state 9, steps 1 and 2).
    if (state == 9 && (byte_of(record, object::step) == 1 || byte_of(record, object::step) == 2))
        seen.actions.push_back("comes back to its poses");
    if (live_of_type(object_slots::object_list_1, 10, 0x7F)) seen.actions.push_back("its chain hangs");
    if (live_of_type(object_slots::child_objects, 6, 0x20)) seen.actions.push_back("its thrown object flies");
    if (live_of_type(object_slots::object_list_1, 10, 0x6A)) seen.actions.push_back("it lets objects go");
    return seen;
}

// Each of the stage 6 boss's four phases starts with 255 vitality, and a
// blow that leaves it at the boss-fight set's threshold of 215 or less ends
// the phase (in the state that the phase's end names: 6, 10, 14, then 19,
// the death), while one above it starts the phase's reaction (5, 9, 13,
// and 18 in phase 4): the state after a held state (0xFE or 0xFF) is
// chosen by the vitality. A pose's wait that runs out starts the leap
// (state 8, unless a blow holds the boss in that frame). A chase whose legs
// ran out (state 3, sub-step 4) stops the boss for a rest of 64 frames
// (sub-step 5), whose last frame starts the chase afresh (sub-step 0), or
// the charge (state 4, sub-step 0) if the player stands within 3 of its
// row, unless a blow holds the boss in that frame.
void check_stage_6_boss(const RecordFrames& r, Faults& faults)
{
    if (r.byte(object::flags) == 0 || r.byte_before(object::flags) == 0) return;
    const uint8_t phase = r.byte(0x31), phase_before = r.byte_before(0x31), vitality = r.byte(object::vitality);
    if (phase != phase_before && phase != 0)
        faults.expect(phase_before == 0 && vitality == 255,
                      "phase " + std::to_string(phase) + " starts at vitality " + std::to_string(vitality));
    const uint8_t state = r.byte(object::state) & 0x7F, state_before = r.byte_before(object::state) & 0x7F;
    if (state_before == 7 && r.byte_before(0x52) == 1 && r.byte_before(0x3B) == 1)
        faults.expect(state == 8 || state >= 0x7E, "a pose's wait runs out in state " + std::to_string(state));
    const uint8_t sub_step = r.byte(0x52), sub_step_before = r.byte_before(0x52);
    if (state_before == 3 && sub_step_before == 4 && state == 3 && sub_step == 5)
        faults.expect(r.byte(0x3B) == 64 && r.word(object::x_speed) == 0 && r.word(object::y_speed) == 0,
                      "a chase ends with timer " + std::to_string(r.byte(0x3B)) + " and speeds " +
                          std::to_string(r.word(object::x_speed)) + ", " + std::to_string(r.word(object::y_speed)));
    if (state_before == 3 && sub_step_before == 5 && r.byte_before(0x3B) == 1)
        faults.expect(((state == 3 || state == 4) && sub_step == 0) || state >= 0x7E,
                      "a rest runs out in state " + std::to_string(state) + ", sub-step " + std::to_string(sub_step));
    if (state_before < 0x7E || state >= 0x7E || phase < 1 || phase > 4) return;
    static const uint8_t ends[4] = {6, 10, 14, 19}, reactions[4] = {5, 9, 13, 18};
    const uint8_t expected = vitality <= 215 ? ends[phase - 1] : reactions[phase - 1];
    faults.expect(state == expected, "phase " + std::to_string(phase) + " at vitality " + std::to_string(vitality) +
                                         " goes on in state " + std::to_string(state));
}

// The stage 7 boss (enemy type 0x37): its state and program step (+0x28);
// its helpers (object list 1 type 0x37) sliding (states 1-6) and in their
// attack pose (state 7).
Seen stage_7_boss(uint16_t record)
{
    const uint8_t state = byte_of(record, object::state), step = byte_of(record, 0x28);
    Seen seen;
    seen.phase = state == 0 ? "the stage 7 boss comes in" : state == 0xFD ? "the stage 7 boss beaten" : "the stage 7 boss's fight";
    static const char* const actions[6] = {"", "walks", "strikes", "dashes", "jumps away", "waits for a player"};
    if (state < 6 && actions[state][0]) seen.actions.push_back(actions[state]);
    if (state == 0xFF) seen.actions.push_back("flinches");
    if (state == 0xFE) seen.actions.push_back(step == 0 ? "is knocked down" : "gets up");
    note_gauge(seen, record);
    for (int k = 0; k < 10; ++k) {
        const uint16_t helper = static_cast<uint16_t>(object_slots::object_list_1 + object::size * k);
        if (!ram_byte(helper) || byte_of(helper, object::type) != 0x37) continue;
        const uint8_t helper_state = byte_of(helper, object::state);
        if (helper_state == 7) seen.actions.push_back("a helper sends an attacker");
        if (helper_state >= 1 && helper_state <= 6) seen.actions.push_back("a helper slides");
    }
    return seen;
}

// Pellow (enemy type 0xF6): his state +0x2E, his refills left +0x2D; his
// bombs (children of type 0x1D, or object list 1 type 0x71).
Seen pellow(uint16_t record)
{
    const uint8_t state = byte_of(record, 0x2E), refills = byte_of(record, 0x2D);
    Seen seen;
    seen.in_fight = ram_byte(record) & 0x80;
    if (state <= 8) seen.phase = "Pellow comes in";
    else if (state >= 23 && state <= 28) seen.phase = "Pellow beaten";
    else seen.phase = "Pellow's bar " + std::to_string(3 - refills);
    static const char* const actions[31] = {"", "", "", "", "", "", "", "", "", "walks", "", "throws", "throws running", "runs",
                                            "ends a run", "backs away", "jumps", "grabs", "grabs", "stops", "dashes", "flinches",
                                            "is knocked back", "", "", "", "", "", "", "winds up a grab", "flinches"};
    if (state <= 30 && actions[state][0]) seen.actions.push_back(actions[state]);
    if (live_of_type(object_slots::child_objects, 6, 0x1D) || live_of_type(object_slots::object_list_1, 10, 0x71))
        seen.actions.push_back("his bombs fly");
    return seen;
}

// Pellow's bars: with refills left (+0x2D, 2 at his start) a vitality that
// falls to 72 or less is refilled to 128 in the same frame, one refill at
// a time; only on his last bar does a blow that leaves him at the
// boss-fight set's limit of 64 or less beat him (state 23).
void check_pellow(const RecordFrames& r, Faults& faults)
{
    if (r.byte(object::flags) == 0 || r.byte_before(object::flags) == 0 || r.byte_before(0x2E) == 0) return;
    const int refills = r.byte(0x2D), refills_before = r.byte_before(0x2D), vitality = r.byte(object::vitality);
    if (refills != refills_before)
        faults.expect(refills == refills_before - 1 && vitality == 128,
                      "refills from " + std::to_string(refills_before) + " to " + std::to_string(refills) + " at vitality " +
                          std::to_string(vitality));
    if (refills > 0) faults.expect(vitality > 72, "keeps vitality " + std::to_string(vitality) + " with refills left");
    if (r.byte(0x2E) == 23 && r.byte_before(0x2E) != 23)
        faults.expect(refills == 0 && vitality <= 64,
                      "is beaten at vitality " + std::to_string(vitality) + " with " + std::to_string(refills) + " refills left");
}

// The final robot (enemy type 0xEC): its state, form +0x30, damage stage
// +0x34 and shot number +0x3D; and what it has made: its held part (enemy
// type 0x6A), its parts thrown off (object list 1 type 0x65) and the part
// it leaves at its end (object list 1 type 0x62).
Seen robot(uint16_t record)
{
    const uint8_t state = byte_of(record, object::state);
    Seen seen;
    seen.in_fight = ram_byte(record) & 0x80;
    if (state == 0) seen.phase = "the robot comes in";
    else if (state == 0xFA) seen.phase = "the robot's end";
    else seen.phase = "the robot's phase " + std::to_string(byte_of(record, 0x30) + byte_of(record, 0x34));
    const char* action = nullptr;
    switch (state) {
    case 6: case 8: case 0x0A: action = "strikes"; break;
    case 7: action = "strikes the other way"; break;
    case 9: action = "fires a volley"; break;
    case 0x0B: action = live_of_type(enemies, 8, 0x6A) ? "holds its part" : "takes its part"; break;
    case 0x0C: action = byte_of(record, 0x3D) == 2 ? "shoots a third time" : "shoots"; break;
    case 0xFF: action = "flinches"; break;
    case 0xFE: case 0xFD: action = "breaks apart"; break;
    case 0xFC: case 0xFB: action = "loses parts"; break;
    default: break;
    }
    if (action) seen.actions.push_back(action);
    if (live_of_type(object_slots::object_list_1, 10, 0x65)) seen.actions.push_back("its parts fly");
    if (live_of_type(object_slots::object_list_1, 10, 0x62)) seen.actions.push_back("leaves its last part");
    return seen;
}

// The robot's phases (form +0x30 + damage stage +0x34): a blow that leaves
// the vitality above the phase's beaten byte (the boss-fight set's 112 in
// phase 0, 16 later) makes it flinch (state 0xFF); one at or below it ends
// the phase (state 0xFE - phase); and a phase's end gives way to the next
// phase with the vitality and its mark (+0x2F) refilled to the set's 48.
void check_robot(const RecordFrames& r, Faults& faults)
{
    if (r.byte(object::flags) == 0 || r.byte_before(object::flags) == 0) return;
    const int phase_before = r.byte_before(0x30) + r.byte_before(0x34), phase = r.byte(0x30) + r.byte(0x34);
    const int vitality = r.byte(object::vitality), beaten = phase_before == 0 ? 112 : 16;
    const uint8_t state = r.byte(object::state), state_before = r.byte_before(object::state);
    if (state == state_before) return;
    const auto ends_a_phase = [](uint8_t s) { return s >= 0xFA && s <= 0xFE; };
    const std::string at = " at vitality " + std::to_string(vitality) + " in phase " + std::to_string(phase_before);
    if (state == 0xFF) faults.expect(vitality > beaten, "flinches" + at);
    if (ends_a_phase(state))
        faults.expect(state == 0xFE - phase_before && vitality <= beaten,
                      "ends its phase in state " + std::to_string(state) + at);
    if (ends_a_phase(state_before) && !ends_a_phase(state))
        faults.expect(phase == 0xFE - state_before + 1 && vitality == 48 && r.byte(0x2F) == 48,
                      "goes on in phase " + std::to_string(phase) + " with vitality " + std::to_string(vitality) + " and mark " +
                          std::to_string(r.byte(0x2F)));
}

// Pellow or the robot, by type.
Seen stage_8_boss(uint16_t record)
{
    return byte_of(record, object::type) == 0xF6 ? pellow(record) : robot(record);
}

void check_stage_8_bosses(const RecordFrames& r, Faults& faults)
{
    if (r.byte(object::type) == 0xF6) check_pellow(r, faults);
    else check_robot(r, faults);
}

// Pellow's end leaves the low byte of his own random word (+0x38); the
// robot's fight is ended by the target it leaves (list-1 type 0x62), whose
// state byte, 2, is left.
const StepArgument stage_8_argument = {2, 0xF6, 0x39};

using Stage5To8BossFights = BossFightTest;

TEST_F(Stage5To8BossFights, TheBear)
{
    expect_whole_fight({.game_step = 9, .boss_types = {0x20}, .seen = bear, .check = gauge_check(14, 224),
                        .step_argument = 0},
                       {{"the bear comes in", {"breaks through", "the scenery flies"}},
                        {"the bear's fight",
                         {"roars", "stands", "chases", "sets itself to swipe", "strikes", "winds up a charge", "charges",
                          "ends a charge", "flinches", "is knocked down", "gets up", "gets up slowly", "rocks fall",
                          "its gauge at 4", "its gauge at 3", "its gauge at 2", "its gauge at 1"}},
                        {"the bear beaten", {}}});
}

// In phase one the player keeps off the boss's row (and strikes nothing)
// until its chase's eight legs have run out without lining it up with him
// and it has rested once; then he fights it as every boss.
Style stage_6_style()
{
    Style style;
    style.off_row = [rest = std::make_shared<int>(0)](uint16_t boss) {
        const bool resting = (byte_of(boss, object::state) & 0x7F) == 3 && byte_of(boss, 0x52) == 5;
        if (resting) *rest = 1;
        else if (*rest == 1) *rest = 2;
        return byte_of(boss, 0x31) == 1 && *rest < 2;
    };
    return style;
}

TEST_F(Stage5To8BossFights, TheStage6BossThroughItsFourShapes)
{
    expect_whole_fight(
        {.game_step = 11, .boss_types = {0xF8}, .seen = stage_6_boss, .styles = {stage_6_style()}, .check = check_stage_6_boss,
         .step_argument = 0x0E},
        {{"the stage 6 boss comes in", {}},
         {"the stage 6 boss's phase 1", {"chases", "ends its chase", "rests", "charges", "flashes", "bounces back"}},
         {"its second shape comes", {}},
         {"the stage 6 boss's phase 2", {"poses", "ends a pose's wait", "leaps", "flashes", "reacts", "comes back to its poses"}},
         {"its third shape comes", {}},
         {"the stage 6 boss's phase 3", {"patrols", "throws", "its thrown object flies", "flashes", "is knocked back"}},
         {"its fourth shape comes", {"wobbles", "its chain hangs"}},
         {"the stage 6 boss's phase 4", {"approaches", "pauses", "flashes", "its chain hangs"}},
         {"the stage 6 boss dies", {"it lets objects go"}}});
}

TEST_F(Stage5To8BossFights, TheStage7BossAndItsHelpers)
{
    expect_whole_fight({.game_step = 13, .boss_types = {0x37}, .seen = stage_7_boss, .check = gauge_check(14, 224),
                        .step_argument = 0},
                       {{"the stage 7 boss comes in", {"a helper slides"}},
                        {"the stage 7 boss's fight",
                         {"walks", "strikes", "dashes", "jumps away", "flinches", "is knocked down", "gets up",
                          "waits for a player", "a helper sends an attacker", "its gauge at 4", "its gauge at 3", "its gauge at 2", "its gauge at 1"}},
                        {"the stage 7 boss beaten", {}}});
}

// Stage 8's arena has walls poked in once Pellow is in: he runs from wall
// to wall on his second bar and backs away from the players on his last.
// The player stays apart from Pellow for longer turns, so that his runs
// come to their end, and from the robot for longer still, so that it
// fires its volleys and holds out its part.
TEST_F(Stage5To8BossFights, PellowsThreeBarsAndTheRobotsFivePhases)
{
    Style pellow_style, robot_style;
    pellow_style.apart = 140;
    robot_style.close = 120;
    robot_style.apart = 160;
    expect_whole_fight(
        {.game_step = 15, .boss_types = {0xF6, 0xEC}, .seen = stage_8_boss, .styles = {pellow_style, robot_style},
         .arena = {96, 352, 140, 256, 200}, .check = check_stage_8_bosses, .step_argument = stage_8_argument},
        {{"Pellow comes in", {}},
         {"Pellow's bar 1", {"walks", "throws", "his bombs fly", "stops", "winds up a grab", "grabs", "flinches"}},
         {"Pellow's bar 2", {"runs", "ends a run", "grabs", "flinches"}},
         {"Pellow's bar 3", {"backs away", "dashes", "jumps", "grabs", "flinches"}},
         {"Pellow beaten", {}},
         {"the robot comes in", {}},
         {"the robot's phase 0", {"strikes", "strikes the other way", "shoots", "flinches", "breaks apart", "its parts fly"}},
         {"the robot's phase 1", {"strikes", "fires a volley", "shoots", "flinches", "breaks apart", "its parts fly"}},
         {"the robot's phase 2", {"strikes", "holds its part", "shoots", "flinches", "loses parts"}},
         {"the robot's phase 3", {"strikes", "holds its part", "shoots", "flinches", "loses parts", "its parts fly"}},
         {"the robot's phase 4", {"strikes", "shoots a third time", "flinches", "its parts fly"}},
         {"the robot's end", {"leaves its last part"}}});
}

}  // namespace
