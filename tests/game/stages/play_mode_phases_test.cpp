// The play mode's own phases: the points flush, the game-over steps with the
// choice between the name entry, a new game and the attract mode, the
// all-out check and the continue countdown, the player entry's steps with
// the entry screen and the player records, and bench runs from a credit to
// the opening and from the all-out back to the attract mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/stages/play_mode_phases.h"
#include "runtime/board/board.h"
#include "tests/kit/attract_data.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

void count_nothing() {}
void phase_play_frame() { run_play_frame(0); }

uint16_t enemy_points(int k) { return static_cast<uint16_t>(0x4F80 + 0x60 * k + 0x27); }
uint16_t score_word(int n) { return static_cast<uint16_t>(0x49D4 + 8 * n); }
uint16_t status_byte(int n) { return static_cast<uint16_t>(0x49D7 + 8 * n); }
uint16_t continue_byte(int n) { return static_cast<uint16_t>(stand_in_continue_bytes + n); }
uint16_t hud_record(int n) { return static_cast<uint16_t>(0x4A00 + 7 * n); }
uint16_t newly_pressed(int n) { return static_cast<uint16_t>(0x4842 + 4 * n); }
uint16_t top_score(int k) { return static_cast<uint16_t>(0x4983 + 8 * k); }

struct PlayModePhases : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_boot_data();
        // Palette request handlers by kind: 2 and 7 the set handler (which
        // keeps the argument in slot bytes +1 and +2), 4 the fade.
        place_fixed(0xBADA, {0x00, 0x00, 0x00, 0x00, 0xBA, 0xEC, 0x00, 0x00, 0xBB, 0x85, 0x00, 0x00, 0x00, 0x00,
                             0xBA, 0xEC});
        place_player_descriptors();
        // The continue music of scene 0: request 0x1234.
        place_fixed(0xE8B5, {0xF1, 0x00});
        place_fixed(0xF100, {0x12, 0x34});
        game_bench_load_tables();
        set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        game_hooks.count_active_players = count_nothing;
    }
    void TearDown() override { game_hooks = game_routines; }
    // Runs a routine that ends in a stop of the program; returns the message.
    static std::string until_stop(const std::function<void()>& routine)
    {
        testing::internal::CaptureStderr();
        int code = exit_code_of(routine);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 3) << message;
        return message;
    }
    static Bytes sound_requests(int count) { return ram_bytes(ram::sound_queue_first_slot, 2 * count); }
    // The ten best scores 0x1000, 0x0900, ... 0x0100.
    static void place_top_scores()
    {
        for (int k = 0; k < 10; ++k) set_ram_word(top_score(k), static_cast<uint16_t>(0x0100 * (10 - k)));
    }
};

TEST_F(PlayModePhases, PendingEnemyPointsBecomeScoreCommands)
{
    set_ram_bytes(enemy_points(0), {0x92});   // player 2, index 2
    set_ram_bytes(enemy_points(1), {0xD2});   // bit 6: not paid
    set_ram_bytes(enemy_points(2), {0x12});   // not pending
    set_ram_bytes(enemy_points(7), {0xB5});   // player 4, index 5
    flush_enemy_point_events();
    EXPECT_EQ(ram_bytes(ram::command_ring_first_slot, 6), (Bytes{0x04, 0x02, 0x06, 0x05, 0, 0}));
    EXPECT_EQ(ram_bytes(enemy_points(0), 1), Bytes{0});
    EXPECT_EQ(ram_bytes(enemy_points(1), 1), Bytes{0xD2});
    EXPECT_EQ(ram_bytes(enemy_points(2), 1), Bytes{0x12});
    EXPECT_EQ(ram_bytes(enemy_points(7), 1), Bytes{0});

    // In the play frame that ends the demo nothing is paid yet; the next one pays.
    SetUp();
    set_ram_bytes(enemy_points(3), {0x92});
    set_ram_bytes(ram::mode_phase, {0x42});   // no sequence entry runs
    ram_byte(ram::demo_running) = 1;
    run_play_frame(0);
    EXPECT_EQ(ram_byte(ram::demo_running), 0);
    EXPECT_EQ(ram_bytes(enemy_points(3), 1), Bytes{0x92});
    EXPECT_EQ(ram_word(ram::command_ring_write), ram::command_ring_first_slot);
    run_play_frame(0);
    EXPECT_EQ(ram_word(ram::command_ring_first_slot), 0x0402);
    EXPECT_EQ(ram_bytes(enemy_points(3), 1), Bytes{0});
}

TEST_F(PlayModePhases, GameOverFadesShowsTheBannerAfterTheClearAndWaits384Frames)
{
    place_top_scores();
    set_ram_word(score_word(0), 0x0099);
    set_ram_word(score_word(1), 0x0100);   // equal to the tenth best: it enters
    for (uint16_t at = 0x3C00; at <= 0x3DFF; ++at) board_write(at, 0x5A);
    set_ram_bytes(ram::mode_phase, {3, 0});
    ram_byte(ram::step_busy) = 7;
    clear_recorded_writes();

    step_frames(1, phase_play_frame);
    std::vector<BusWrite> slots = writes_between(0x3C00, 0x3DFF);
    ASSERT_GE(slots.size(), 512u);
    for (uint16_t i = 0; i < 512; ++i) {
        ASSERT_EQ(slots[i].address, 0x3C00 + i);
        ASSERT_EQ(slots[i].byte, 0);
    }
    EXPECT_EQ(board_read(0x3C00), 1) << "the kind 2 request";
    EXPECT_EQ(board_read_word(0x3C01), 11);
    EXPECT_EQ(board_read(0x3C08), 4) << "the fade";
    EXPECT_EQ(board_read_word(0x3C0B), 0x0080);
    EXPECT_EQ(board_read(0x3C10), 0);
    EXPECT_EQ(ram_word(ram::command_ring_first_slot), 0x0001);
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
    EXPECT_EQ(ram_byte(ram::game_step), 1);
    EXPECT_EQ(ram_byte(ram::hud_active), 0);

    // No banner while the text layer's clear is pending.
    step_frames(3, phase_play_frame);
    EXPECT_EQ(writes_to(0x2394), Bytes{});
    EXPECT_EQ(ram_byte(ram::game_step), 1);
    run_main_command_0(1);   // the main loop's turn
    clear_recorded_writes();

    step_frames(1, phase_play_frame);
    EXPECT_EQ(writes_to(0x2394), Bytes{0xD1});
    EXPECT_EQ(writes_to(0x2395), Bytes{0xD2});
    EXPECT_EQ(ram_byte(ram::game_step), 2);
    EXPECT_EQ(ram_word(ram::step_timer), 384);

    step_frames(383, phase_play_frame);
    EXPECT_EQ(ram_bytes(ram::mode_phase, 2), (Bytes{3, 2}));
    EXPECT_EQ(ram_byte(ram::step_busy), 7);
    step_frames(1, phase_play_frame);
    EXPECT_EQ(ram_bytes(ram::mode_phase, 2), (Bytes{4, 0})) << "the name entry";
    EXPECT_EQ(ram_byte(ram::step_busy), 0) << "the scene state is cleared";
    EXPECT_EQ(ram_word(ram::step_timer), 0);
    EXPECT_EQ(ram_word(top_score(9)), 0x0100);
}

// One main-loop turn's command: the next one of the ring, run and marked done.
void take_main_command()
{
    uint16_t at = ram_word(ram::command_ring_read);
    uint16_t command = ram_word(at);
    if (command & 0x8000) return;
    set_ram_word(at, 0xFFFF);
    set_ram_word(ram::command_ring_read, at + 2 < ram::command_ring_end ? static_cast<uint16_t>(at + 2)
                                                                          : ram::command_ring_first_slot);
    if ((command >> 8) < 7) main_command_routines[command >> 8](static_cast<uint8_t>(command));
}

// From the game over with no ranking score and nobody in play: the frames'
// board-state hashes, up to the frame that returns to the attract mode.
std::vector<uint64_t> game_over_to_attract_run()
{
    std::vector<uint64_t> hashes;
    for (uint16_t at = ram::command_ring_first_slot; at < ram::command_ring_end; ++at) ram_byte(at) = 0xFF;
    set_ram_word(ram::command_ring_read, ram::command_ring_first_slot);
    for (int k = 0; k < 10; ++k) set_ram_word(top_score(k), 0x0500);
    for (int n = 0; n < 4; ++n) set_ram_word(score_word(n), static_cast<uint16_t>(0x0100 * n));
    set_ram_bytes(ram::player_slot_states, {1, 0, 0, 0});
    set_ram_bytes(status_byte(0), {4});   // out after the countdown
    set_ram_bytes(ram::game_mode, {2, 4, 3, 0});
    while (ram_byte(ram::game_mode) == 2 && hashes.size() < 1000) {
        step_frames(1, phase_play_frame);
        take_main_command();
        hashes.push_back(board_state_hash());
    }
    return hashes;
}

// The player entry as its first step leaves it: the clear of all layers in
// the command ring, the entry time set, step 1 next. (The first step's
// request of the scene palettes belongs to the story scenes and is not run
// here.) Shared credits, or with `separate` player 1's own slot holds them.
// The entry screen's layer fills (the map of its scene is not in the
// stand-in data) do nothing.
void set_up_entry_after_first_step(bool separate, uint16_t credits)
{
    game_hooks.tilemap_fill_layer = [](uint16_t) -> uint16_t { return 0; };
    place_attract_data();
    place_player_descriptors();
    game_bench_load_tables();
    for (uint16_t at = ram::command_ring_first_slot; at < ram::command_ring_end; ++at) ram_byte(at) = 0xFF;
    set_ram_word(ram::command_ring_read, ram::command_ring_first_slot);
    set_ram_word(ram::command_ring_write, ram::command_ring_first_slot);
    for (int k = 0; k < 10; ++k) set_ram_word(top_score(k), 0x0500);   // a score of 0 does not rank
    ram_byte(ram::lives_per_credit) = 3;
    ram_byte(ram::separate_coin_slots) = separate ? 1 : 0;
    if (separate)
        set_ram_word(ram::coin_slots, credits);
    else
        set_ram_word(ram::credits, credits);
    queue_main_command(0x0000);
    set_ram_bytes(ram::mode_phase, {1, 0, 1, 0, 0});
    set_ram_word(ram::entry_step_timer, 1920);
}

// Play frames until game_step moves on; returns that frame (1 upwards), 0
// when it did not within `limit`. `before` runs ahead of each frame,
// `after` follows it.
int frames_to_next_program(int limit, const std::function<void(int)>& before,
                           const std::function<void(int)>& after = [](int) {})
{
    for (int frame = 1; frame <= limit; ++frame) {
        before(frame);
        step_frames(1, phase_play_frame);
        after(frame);
        if (ram_byte(ram::game_step) != 0) return frame;
    }
    return 0;
}

TEST_F(PlayModePhases, AChoiceOnTheEntryScreenEndsTheEntryAtOnceOr64FramesLater)
{
    // The main loop clears the layers after frame 2; player 1 presses start
    // in frame 50, the entry screen's 48th frame (its first 32 frames no
    // press counts).
    constexpr int press_frame = 50;
    for (bool separate : {true, false}) {
        SCOPED_TRACE(separate ? "separate slots" : "shared credits");
        SetUp();
        set_up_entry_after_first_step(separate, 1);
        int frame_of_step_1 = frames_to_next_program(
            200,
            [](int frame) {
                if (frame == 3) take_main_command();
                set_ram_bytes(newly_pressed(0), {static_cast<uint8_t>(frame == press_frame ? 0x80 : 0)});
            },
            [&](int frame) {
                if (frame == press_frame) {
                    EXPECT_EQ(ram_byte(ram::step_phase), separate ? 0 : 2);
                    // 1920 - 48 frames = 0x0750; shared credits
                    // put 64 in the high byte.
                    EXPECT_EQ(ram_word(ram::entry_step_timer), separate ? 0 : 0x4050);
                    EXPECT_EQ(ram_bytes(status_byte(0), 1), Bytes{2}) << "player 1 joined";
                    EXPECT_EQ(ram_byte(ram::playing), 1);
                }
            });
        EXPECT_EQ(frame_of_step_1, separate ? press_frame : press_frame + 64);
        EXPECT_EQ(ram_bytes(ram::mode_phase, 5), (Bytes{1, 1, 0, 0, 0}));
        EXPECT_EQ(ram_word(ram::entry_step_timer), 0);
        EXPECT_EQ(ram_bytes(status_byte(0), 1), Bytes{2});
        EXPECT_EQ(ram_bytes(status_byte(1), 1), Bytes{0});
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x49D1)), 3) << "one credit's lives";
        EXPECT_EQ(ram_word(separate ? ram::coin_slots : ram::credits), 0);
    }
}

TEST_F(PlayModePhases, WithNoChoiceTheEntryEndsAfter1920FramesPlusThoseOfPendingClears)
{
    // Two shared credits, nobody presses. The first clear takes 3 frames,
    // a second one 5 frames from frame 1000 on.
    set_up_entry_after_first_step(false, 2);
    int frame_of_step_1 = frames_to_next_program(3000, [](int frame) {
        if (frame == 4) take_main_command();
        if (frame == 1000) ram_byte(ram::layer_clears_pending) = 1;
        if (frame == 1005) ram_byte(ram::layer_clears_pending) = 0;
    });
    EXPECT_EQ(frame_of_step_1, 3 + 5 + 1920);
    EXPECT_EQ(ram_bytes(ram::mode_phase, 5), (Bytes{1, 1, 0, 0, 0}));
    for (int n = 0; n < 4; ++n) EXPECT_EQ(ram_bytes(newly_pressed(n), 1), Bytes{0xA0}) << n;
    // The made-up presses join the players the credits pay for, in slot
    // order; the others go back to idle.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(ram_bytes(status_byte(n), 1), Bytes{static_cast<uint8_t>(n < 2 ? 2 : 0)}) << n;
    EXPECT_EQ(ram_byte(ram::playing), 0x03);
    EXPECT_EQ(ram_word(ram::credits), 0);
}

// From a credit in the attract mode: the game's start, its clearing steps,
// the player entry with player 1 pressing start in frame 60, up to the
// frame that moves on to game_step 1. The player entry's first step runs by
// hand as far as its step bytes, its layer clear and its entry time: its
// request of the scene palettes belongs to the story scenes.
struct CreditRun {
    std::vector<uint64_t> hashes;
    int entry_first_step_frame = 0;
};

CreditRun credit_to_first_game_step_run()
{
    CreditRun run;
    set_up_entry_after_first_step(false, 1);
    set_ram_bytes(ram::game_mode, {1, 0, 0, 0, 0, 0});
    take_main_command();   // the entry's clear queued by the set-up above
    for (int frame = 1; frame <= 400; ++frame) {
        set_ram_bytes(newly_pressed(0), {static_cast<uint8_t>(frame == 60 ? 0x80 : 0)});
        bool entry_first_step = ram_byte(ram::game_mode) == 2 && ram_bytes(ram::mode_phase, 3) == Bytes{1, 0, 0};
        if (entry_first_step) {
            run.entry_first_step_frame = frame;
            queue_main_command(0x0000);
            ram_byte(ram::step_phase) = 1;
            set_ram_word(ram::entry_step_timer, 1920);
        } else if (ram_byte(ram::game_mode) == 1) {
            step_frames(1, [] { run_attract_frame(0); });
        } else {
            step_frames(1, phase_play_frame);
        }
        take_main_command();
        run.hashes.push_back(board_state_hash());
        if (ram_byte(ram::game_step) == 1 && ram_byte(ram::mode_phase) == 1) break;
    }
    return run;
}

TEST_F(PlayModePhases, FromACreditThroughTheEntryScreenToTheOpeningAlikeTwice)
{
    // Frame 1 the attract frame starts the game, 2 clears, 3 the palette
    // fade, 4 the entry's first step; the entry screen from frame 5 takes
    // the press of frame 60 and runs 64 frames more.
    CreditRun first = credit_to_first_game_step_run();
    EXPECT_EQ(first.entry_first_step_frame, 4);
    EXPECT_EQ(first.hashes.size(), 60u + 64u);
    EXPECT_EQ(ram_bytes(ram::game_mode, 5), (Bytes{2, 0, 1, 1, 0}));
    EXPECT_EQ(ram_bytes(status_byte(0), 1), Bytes{2});
    EXPECT_EQ(ram_byte(ram::playing), 1);
    EXPECT_EQ(ram_word(ram::credits), 0);
    EXPECT_EQ(ram_byte(ram::entry_start_presses), 1);
    SetUp();
    EXPECT_EQ(credit_to_first_game_step_run().hashes, first.hashes);
}

TEST_F(PlayModePhases, TheGameOverRunsBackToTheAttractModeAlikeTwice)
{
    // The fade, the banner once the main loop cleared the text layer, 384
    // frames of banner.
    std::vector<uint64_t> first = game_over_to_attract_run();
    EXPECT_EQ(first.size(), 1u + 1u + 384u);
    EXPECT_EQ(ram_bytes(ram::game_mode, 4), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(ram_bytes(status_byte(0), 1), Bytes{0}) << "the players' statuses start again";
    SetUp();
    EXPECT_EQ(game_over_to_attract_run(), first);
}

// From the gameplay frame in which player 1, the only player, lost his last
// life (his status routine left him waiting to continue with the count at
// 20): the frames' board-state hashes up to the return to the attract
// mode, and the frame that started the game over.
struct AllOutRun {
    std::vector<uint64_t> hashes;
    int game_over_frame = 0;
};

AllOutRun all_out_to_attract_run()
{
    AllOutRun run;
    for (uint16_t at = ram::command_ring_first_slot; at < ram::command_ring_end; ++at) ram_byte(at) = 0xFF;
    set_ram_word(ram::command_ring_read, ram::command_ring_first_slot);
    for (int k = 0; k < 10; ++k) set_ram_word(top_score(k), 0x0500);
    set_ram_word(score_word(0), 0x0230);
    set_ram_bytes(status_byte(0), {3});
    set_ram_bytes(hud_record(0), {0x20, 0});
    set_ram_bytes(ram::player_slot_states, {1, 0, 0, 0});
    ram_byte(ram::continue_digit) = 0x20;
    ram_byte(ram::continue_tick_digit) = 0x20;
    set_ram_bytes(ram::game_mode, {2, 0, 1, 6, 4});   // stage 3's gameplay
    check_game_over();   // the last action of that gameplay frame
    EXPECT_EQ(ram_byte(ram::mode_phase), 2);
    while (ram_byte(ram::game_mode) == 2 && run.hashes.size() < 3000) {
        step_frames(1, phase_play_frame);
        take_main_command();
        run.hashes.push_back(board_state_hash());
        if (!run.game_over_frame && ram_byte(ram::mode_phase) == 3) run.game_over_frame = static_cast<int>(run.hashes.size());
    }
    return run;
}

TEST_F(PlayModePhases, FromTheAllOutTheCountdownAndTheBannerLeadBackToTheAttractModeAlikeTwice)
{
    // 21 counts of 60 frames, then the fade, the banner after the main
    // loop's clear and 384 frames of banner.
    AllOutRun first = all_out_to_attract_run();
    EXPECT_EQ(first.game_over_frame, 21 * 60);
    EXPECT_EQ(first.hashes.size(), 21u * 60u + 1u + 1u + 384u);
    EXPECT_EQ(ram_bytes(ram::game_mode, 4), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(ram_bytes(hud_record(0), 2), (Bytes{0, 0}));
    EXPECT_EQ(ram_word(score_word(0)), 0x0230) << "no score ranked";
    SetUp();
    EXPECT_EQ(all_out_to_attract_run().hashes, first.hashes);
}

TEST_F(PlayModePhases, AfterTheGameOverTheRankingANewGameOrTheAttractMode)
{
    struct Case {
        const char* name;
        uint16_t scores[4];
        Bytes slot_states;
        Bytes mode;   // game_mode, then mode_phase and game_step
    };
    const Case cases[] = {
        {"player 4's score enters", {0x0050, 0x0099, 0x0000, 0x1000}, {2, 0, 0, 0}, {2, 0, 4, 0}},
        {"no score enters, player 3 still in play", {0x0099, 0x0099, 0x0099, 0x0099}, {0, 1, 2, 0}, {2, 0, 1, 1}},
        {"no score enters, nobody in play", {0x0099, 0x0099, 0x0099, 0x0099}, {1, 1, 0, 0}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        place_top_scores();
        for (int n = 0; n < 4; ++n) set_ram_word(score_word(n), c.scores[n]);
        set_ram_bytes(ram::player_slot_states, {c.slot_states[0], c.slot_states[1], c.slot_states[2], c.slot_states[3]});
        set_ram_bytes(ram::game_mode, {2, 0, 3, 2});
        clear_recorded_writes();
        enter_ranking_or_restart();
        ASSERT_FALSE(recorded_writes.empty());
        EXPECT_EQ(recorded_writes[0].address, 0x1C80) << "the line scroll goes off first";
        EXPECT_EQ(recorded_writes[0].byte, 0);
        EXPECT_EQ(ram_bytes(ram::game_mode, 4), c.mode);
    }
}

TEST_F(PlayModePhases, WithNoPlayerInPlayTheGamePausesForTheContinuePhase)
{
    set_ram_bytes(ram::player_slot_states, {1, 0, 1, 0});
    set_ram_bytes(0x4D40, {0x80});   // the idle object's flags
    ram_byte(ram::idle_object_active) = 1;
    set_ram_word(ram::idle_object, 0x4D40);
    set_ram_word(ram::idle_frames, 0x0123);
    set_ram_bytes(ram::mode_phase, {1, 6, 4});
    players_all_out();
    EXPECT_EQ(sound_requests(2), (Bytes{0x00, 0x00, 0xA1, 0x00}));
    EXPECT_EQ(ram_byte(0x4D40), 0);
    EXPECT_EQ(ram_byte(ram::idle_object_active), 0);
    EXPECT_EQ(ram_word(ram::idle_frames), 0);
    EXPECT_EQ(ram_byte(ram::sprites_frozen), 1);
    EXPECT_EQ(ram_bytes(ram::mode_phase, 3), (Bytes{2, 6, 4}));

    // One player in play: nothing at all.
    SetUp();
    set_ram_bytes(ram::player_slot_states, {0, 0, 0, 2});
    set_ram_bytes(ram::mode_phase, {1});
    std::vector<uint8_t> before = take_ram();
    players_all_out();
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());

    // The mode routines run the rule through the players' status table:
    // check_game_over in mode phase 1 is the all-out check itself.
    check_game_over();
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    set_ram_bytes(ram::player_slot_states, {0, 0, 0, 0});
    check_game_over();
    EXPECT_EQ(ram_byte(ram::mode_phase), 2);

    // The continue phase freezes the sprites and runs the player records
    // first: an idle player's slot byte goes back to 0 even in mode phase 3,
    // which runs nothing more.
    SetUp();
    set_ram_bytes(ram::player_slot_states, {2, 0, 0, 0});
    set_ram_bytes(ram::mode_phase, {3});
    run_continue_phase();
    EXPECT_EQ(ram_byte(ram::sprites_frozen), 1);
    EXPECT_EQ(ram_bytes(ram::player_slot_states, 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(ram_byte(ram::mode_phase), 3);
}

TEST_F(PlayModePhases, AContinueReturnsToTheStepWhereThePlayStopped)
{
    set_ram_bytes(ram::mode_phase, {2, 6, 4, 1});
    set_ram_bytes(ram::player_slot_states, {0, 2, 0, 0});
    ram_byte(ram::sprites_frozen) = 1;
    ram_byte(ram::continue_digit) = 0x12;
    clear_recorded_writes();
    player_continue_countdown();
    EXPECT_EQ(ram_bytes(ram::mode_phase, 4), (Bytes{1, 6, 4, 1}));
    EXPECT_EQ(ram_byte(ram::sprites_frozen), 0);
    EXPECT_EQ(sound_requests(1), (Bytes{0x12, 0x34})) << "the scene music again";
    EXPECT_EQ(writes_to(0x2213), (Bytes{0x10, 0x10})) << "the continue picture erased, then the text layer";
    EXPECT_EQ(writes_to(0x2395), (Bytes{0xD2, 0x10})) << "the banner the erase draws goes with the text layer";
    EXPECT_EQ(ram_byte(ram::continue_digit), 0x12);
}

TEST_F(PlayModePhases, TheContinueDigitCountsDownEverySixtiethFrame)
{
    ram_byte(ram::mode_phase) = 2;
    ram_byte(ram::continue_digit) = 0x20;
    ram_byte(ram::continue_tick_digit) = 0x20;
    for (int frame = 1; frame <= 59; ++frame) player_continue_countdown();
    EXPECT_EQ(ram_byte(ram::continue_digit), 0x20);
    EXPECT_EQ(ram_byte(ram::continue_frames), 59);
    EXPECT_EQ(ram_word(ram::sound_queue_write), ram::sound_queue_first_slot);
    player_continue_countdown();
    EXPECT_EQ(ram_byte(ram::continue_digit), 0x19);
    EXPECT_EQ(ram_byte(ram::continue_frames), 0);
    EXPECT_EQ(ram_byte(ram::continue_tick_digit), 0x19);
    EXPECT_EQ(sound_requests(1), (Bytes{0x05, 0x01}));
    EXPECT_EQ(writes_to(0x2418).back(), 0xA2) << "the digits are drawn before the count";
    EXPECT_EQ(ram_byte(ram::mode_phase), 2);
}

TEST_F(PlayModePhases, AnAttackPressTakesOneCountOffAndThePanelsFollowDownwards)
{
    ram_byte(ram::mode_phase) = 2;
    ram_byte(ram::continue_digit) = 0x10;
    ram_byte(ram::continue_tick_digit) = 0x10;
    ram_byte(ram::continue_frames) = 30;
    ram_byte(ram::continue_player) = 0;
    set_ram_bytes(status_byte(0), {3});
    set_ram_bytes(status_byte(2), {3});
    set_ram_bytes(status_byte(3), {2});
    set_ram_bytes(hud_record(0), {0x15, 33});
    set_ram_bytes(hud_record(2), {0x05, 12});
    set_ram_bytes(hud_record(3), {0x40, 7});
    set_ram_bytes(newly_pressed(3), {0x10});
    player_continue_countdown();
    EXPECT_EQ(ram_byte(ram::continue_digit), 0x09);
    EXPECT_EQ(ram_byte(ram::continue_frames), 0);
    EXPECT_EQ(ram_bytes(hud_record(0), 2), (Bytes{0x09, 0}));
    EXPECT_EQ(ram_bytes(hud_record(2), 2), (Bytes{0x05, 12})) << "already lower";
    EXPECT_EQ(ram_bytes(hud_record(3), 2), (Bytes{0x40, 7})) << "not waiting to continue";
    EXPECT_EQ(sound_requests(1), (Bytes{0x05, 0x01}));
}

TEST_F(PlayModePhases, TheCountdownRunsOutIntoTheGameOver)
{
    struct Case {
        const char* name;
        uint8_t frames;
        uint8_t attack;
    };
    for (Case c : {Case{"the sixtieth frame at 00", 59, 0}, Case{"an attack press at 00", 10, 0x10}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        set_ram_bytes(ram::mode_phase, {2, 9, 3});
        ram_byte(ram::continue_digit) = 0x00;
        ram_byte(ram::continue_tick_digit) = 0x00;
        ram_byte(ram::continue_frames) = c.frames;
        ram_byte(ram::continue_player) = 2;
        set_ram_bytes(newly_pressed(0), {c.attack});
        for (int n : {0, 2}) {
            set_ram_bytes(status_byte(n), {3});
            set_ram_bytes(hud_record(n), {0x03, 40});
            set_ram_bytes(continue_byte(n), {40});
        }
        set_ram_bytes(hud_record(1), {0x55, 5});
        set_ram_bytes(continue_byte(1), {40});
        player_continue_countdown();
        for (int n : {0, 2}) {
            EXPECT_EQ(ram_bytes(status_byte(n), 1), Bytes{4});
            EXPECT_EQ(ram_bytes(hud_record(n), 2), (Bytes{0, 0}));
            EXPECT_EQ(ram_bytes(continue_byte(n), 1), Bytes{0});
        }
        EXPECT_EQ(ram_bytes(status_byte(1), 1), Bytes{0});
        EXPECT_EQ(ram_bytes(hud_record(1), 2), (Bytes{0x55, 5}));
        EXPECT_EQ(ram_bytes(continue_byte(1), 1), Bytes{40});
        EXPECT_EQ(sound_requests(3), (Bytes{0x00, 0x00, 0x7F, 0x00, 0x92, 0x00}));
        EXPECT_EQ(ram_word(ram::sound_queue_write), ram::sound_queue_first_slot + 6) << "no tick";
        EXPECT_EQ(ram_byte(ram::continue_digit), 0);
        EXPECT_EQ(ram_byte(ram::continue_player), 0);
        EXPECT_EQ(ram_bytes(ram::mode_phase, 3), (Bytes{3, 0, 3}));
    }
}

TEST_F(PlayModePhases, ThePlayerEntryStepsAsFarAsTheyRunAlone)
{
    // Step 0: sprites and layers cleared, the entry screen's palettes asked
    // for; the scene palettes from bank 0x13 are the story scenes' routine.
    set_ram_bytes(ram::mode_phase, {1, 0, 0});
    start_player_entry();
    EXPECT_EQ(ram_word(ram::command_ring_first_slot), 0x0000);
    EXPECT_EQ(ram_byte(ram::layer_clears_pending), 1);
    EXPECT_EQ(board_read(0x3C00), 1) << "the kind 7 request";
    EXPECT_EQ(board_read_word(0x3C01), 0x0200);
    // Then the scene palettes 7-10 (kind 2, the set handler here).
    for (uint16_t n = 0; n < 4; ++n) EXPECT_EQ(board_read_word(static_cast<uint16_t>(0x3C09 + 8 * n)), 7 + n);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x13);

    // Step 1 does nothing while a layer clear is pending. (The entry
    // screen it runs reads the stand-in panels of the attract data.)
    SetUp();
    place_attract_data();
    game_bench_load_tables();
    game_hooks.tilemap_fill_layer = [](uint16_t) -> uint16_t { return 0; };
    set_ram_bytes(ram::mode_phase, {1, 0, 1});
    set_ram_word(ram::entry_step_timer, 1920);
    ram_byte(ram::layer_clears_pending) = 1;
    std::vector<uint8_t> before = take_ram();
    EXPECT_EQ(player_entry_frame(), 0);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());

    // Otherwise it counts a frame and runs the entry screen from bank 0x2F.
    ram_byte(ram::layer_clears_pending) = 0;
    ram_byte(ram::step_busy) = 1;
    EXPECT_EQ(player_entry_frame(), 0);
    EXPECT_EQ(ram_word(ram::entry_step_timer), 1919);
    EXPECT_EQ(ram_byte(ram::step_busy), 0);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x2F);

    // The last frame of the entry time: every player presses start and jump.
    set_ram_word(ram::entry_step_timer, 1);
    EXPECT_EQ(player_entry_frame(), 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(ram_bytes(newly_pressed(n), 1), Bytes{0xA0}) << n;
    EXPECT_EQ(ram_word(ram::entry_step_timer), 0);
    EXPECT_EQ(ram_byte(ram::game_step), 1) << "the next program";

    // Step 2 runs the entry screen and counts its own frames down.
    ram_byte(ram::title_timer) = 2;
    EXPECT_EQ(player_entry_countdown(), 0);
    EXPECT_EQ(ram_byte(ram::title_timer), 1);
    EXPECT_EQ(ram_byte(ram::game_step), 1) << "not yet the next program";

    // The next program: the step bytes and the entry timer cleared before
    // the player records run.
    set_ram_bytes(ram::game_step, {0, 2, 5, 6});
    set_ram_word(ram::entry_step_timer, 0x2A40);
    next_game_step();
    EXPECT_EQ(ram_bytes(ram::game_step, 4), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(ram_word(ram::entry_step_timer), 0);
}

}  // namespace
