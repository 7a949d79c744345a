// A scripted bench run of the object pass with a player on a flat floor: the
// frame interrupt runs the collisions, the players, their companions, the
// status records and the sprite build, as a gameplay frame does, and the
// script plays player 1's buttons. A credit arrives, player 1 presses start,
// enters from the left, lands blinking for 120 frames, walks right, jumps,
// and attacks a dummy enemy record (a body box that is never walked) whose
// vitality falls by the attack's damage, once. Two runs give the same board
// and video hashes in every frame; the last frame, dumped as a BMP, shows
// the player and the dummy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/player_companions.h"
#include "game/objects/player_status.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "runtime/host/frame_dump.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"
#include "tests/kit/test_folder.h"

namespace {

constexpr uint16_t player = 0x4A40;
constexpr uint16_t status_record = 0x49D0;
constexpr uint16_t dummy = 0x4F80;          // the first enemy record
constexpr uint8_t dummy_kind = 0x20;
constexpr uint16_t dummy_x = 260;
constexpr uint16_t walk_to_x = 230;
constexpr uint8_t player_colour = 3;
constexpr uint8_t dummy_colour = 4;
constexpr uint8_t sprite_colour_base = 32;  // mixer register 9 bits 2-3 = 1
constexpr int frame_limit = 700;

// The close attack that the stand-in sequence gives: move 9, animation
// 0xB5, 7 damage of hit kind 1.
constexpr uint8_t close_damage = 7;
constexpr uint8_t attack_move = 9;

// Player 1's input bits.
enum : uint8_t { input_right = 0x02, input_attack = 0x10, input_jump = 0x20, input_start = 0x80 };

enum class Phase { wait_credit, press_start, entering, blinking, walking, resting, jumping, landed, attacking, after };

struct Frame {
    uint8_t move;
    uint8_t flags;
    uint8_t blink_timer;
    uint8_t set_up;       // status record +3
    uint8_t status;       // status record +7
    uint16_t x, x_speed, z;
    uint8_t dummy_vitality;
};

struct PassRunRecord {
    std::vector<uint64_t> board_hashes;
    std::vector<uint64_t> video_hashes;
    std::vector<Frame> frames;
    std::vector<uint32_t> picture;
    std::vector<uint16_t> first_sounds;
    uint8_t lives = 0;
    uint16_t credits = 0xFFFF;
    uint8_t playing = 0;
};

PassRunRecord* pass_recording = nullptr;
Phase phase = Phase::wait_credit;
int phase_frames = 0;
uint8_t held = 0;

void place_frame(uint16_t at, uint8_t flags, uint8_t duration, uint16_t pieces)
{
    place_banked(6, at, {flags, duration, static_cast<uint8_t>(pieces >> 8), static_cast<uint8_t>(pieces)});
}

// Stand-in animations in bank 6. Every kind below 0x80 (the players and their
// companions) takes table 0x6100, the dummy table 0x6300. Every animation
// of the players is one looping frame of sprite 0x100, but 0x35 (0xB5),
// the attack: three frames of 4, the middle one with the cue, then the
// switch to animation 0. The dummy stands in sprite 0x101.
void place_pass_animations()
{
    for (uint16_t kind = 0; kind < 0x80; ++kind)
        place_fixed(static_cast<uint16_t>(0xE591 + 2 * kind), {6, static_cast<uint8_t>(kind == dummy_kind ? 0x12 : 0x10)});
    place_banked(6, 0x6010, {0x61, 0x00, 0x63, 0x00});
    for (uint16_t animation = 0; animation < 0x80; ++animation) {
        uint16_t list = animation == 0x35 ? 0x6420 : 0x6400;
        place_banked(6, static_cast<uint16_t>(0x6100 + 2 * animation), {static_cast<uint8_t>(list >> 8), static_cast<uint8_t>(list)});
        place_banked(6, static_cast<uint16_t>(0x6300 + 2 * animation), {0x64, 0x80});
    }
    place_frame(0x6400, 0x00, 8, 0x6600);
    place_frame(0x6404, 0x81, 0, 0x6400);
    place_frame(0x6420, 0x00, 4, 0x6600);
    place_frame(0x6424, 0x10, 4, 0x6600);
    place_frame(0x6428, 0x00, 4, 0x6600);
    place_frame(0x642C, 0x80, 0, 0x6400);
    place_frame(0x6480, 0x00, 8, 0x6610);
    place_frame(0x6484, 0x81, 0, 0x6480);
    place_banked(6, 0x6600, {0x01, 0x00, player_colour, 0x00, 0xF8, 0xF0});
    place_banked(6, 0x6610, {0x01, 0x01, dummy_colour, 0x00, 0xF8, 0xF0});
}

void place_run_data()
{
    place_pass_animations();
    place_player_descriptors();
    // Walking right: 2 pixels a frame.
    place_banked(0x1C, 0x7F21 + 4 * 2, {0x02, 0x00, 0x00, 0x00});
    // The close attack sequence: record 0, then the end mark.
    place_banked(0x1C, 0x7DEB, {0x00, 0xFF});
    place_banked(0x1C, 0x7DF7, {attack_move, 0xB5, close_damage, 0x01});
    // Move 9's box for character 0: half width 24, 16 ahead.
    place_banked(0x1C, static_cast<uint16_t>(0x7F99 + 2 * ((attack_move - 6) * 4 + 0)), {24, 16});
}

void set_input(uint8_t now)
{
    uint16_t inputs = ram::player_inputs;
    ram_byte(static_cast<uint16_t>(inputs + 2)) = static_cast<uint8_t>(now & ~held);
    ram_byte(inputs) = now;
    held = now;
}

void next_phase(Phase next)
{
    phase = next;
    phase_frames = 0;
}

// The buttons of this frame, from what the player is doing.
void play_script()
{
    uint8_t move = field_byte(player, player_field::move);
    uint16_t x = field_word(player, object::x);
    uint8_t now = 0;
    ++phase_frames;
    switch (phase) {
    case Phase::wait_credit:
        if (phase_frames == 3) {
            set_ram_word(ram::credits, 1);
            next_phase(Phase::press_start);
        }
        break;
    case Phase::press_start:
        if (phase_frames == 2) {
            now = input_start;
            next_phase(Phase::entering);
        }
        break;
    case Phase::entering:
        if (field_byte(player, player_field::blink_timer) != 0) next_phase(Phase::blinking);
        break;
    case Phase::blinking:
        if (field_byte(player, player_field::blink_timer) == 0) next_phase(Phase::walking);
        break;
    case Phase::walking:
        if (x < walk_to_x) now = input_right;
        else next_phase(Phase::resting);
        break;
    case Phase::resting:
        if (phase_frames == 4) {
            now = input_jump;
            next_phase(Phase::jumping);
        }
        break;
    case Phase::jumping:
        if (move != 0) now = input_jump;
        else next_phase(Phase::landed);
        break;
    case Phase::landed:
        if (phase_frames == 4) {
            now = input_attack;
            next_phase(Phase::attacking);
        }
        break;
    case Phase::attacking:
        if (phase_frames > 2 && move == 0) next_phase(Phase::after);
        break;
    case Phase::after:
        break;
    }
    set_input(now);
}

void pass_reset()
{
    set_up_scene_video();
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    ram_byte(ram::lives_per_credit) = 3;
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0x00);
    place_object(14, {{object::flags, 0xC0}, {object::kind, dummy_kind}, {object::animation, 0x80},
                      {object::x, dummy_x}, {object::y, 184}, {object::vitality, 40}, {object::hit_kind, 16},
                      {object::box_width, 14}, {object::box_depth, 6}, {object::box_height, 24}, {object::box_z, 24}});
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

// The object pass of a gameplay frame, without the lists' walkers.
void pass_irq()
{
    board_write(0x1D00, 0x00);
    play_script();
    count_active_players();
    collide_players_enemies();
    select_rom_bank(0x1C);
    update_player_slots();
    select_rom_bank(0x1F);
    update_player_companions();
    run_player_records();
    build_sprite_list();
    end_scene_irq();
}

void pass_host_frame()
{
    PassRunRecord& run = *pass_recording;
    run.board_hashes.push_back(board_state_hash());
    run.video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    set_draw_this_frame(1);
    run.frames.push_back({field_byte(player, player_field::move), field_byte(player, object::flags),
                          field_byte(player, player_field::blink_timer), ram_byte(status_record + 3),
                          ram_byte(status_record + 7), field_word(player, object::x),
                          field_word(player, object::x_speed), field_word(player, object::z),
                          field_byte(dummy, object::vitality)});
    bool done = phase == Phase::after && phase_frames >= 30;
    if (done || run.frames.size() >= frame_limit) {
        run.picture.assign(board_frame_pixels(), board_frame_pixels() + board_picture_width * board_picture_height);
        for (uint16_t at = ram::sound_queue_first_slot; at < ram::sound_queue_first_slot + 8; at = static_cast<uint16_t>(at + 2))
            run.first_sounds.push_back(ram_word(at));
        run.lives = ram_byte(status_record + 1);
        run.credits = ram_word(ram::credits);
        run.playing = ram_byte(ram::playing);
        leave_program(program_leave_exit, 0);
    }
}

PassRunRecord run_pass()
{
    PassRunRecord record;
    pass_recording = &record;
    phase = Phase::wait_credit;
    phase_frames = 0;
    held = 0;
    int code = run_scene_program({pass_reset, scene_firq_acknowledge, pass_irq}, pass_host_frame, place_run_data, [] {});
    EXPECT_EQ(code, 0);
    pass_recording = nullptr;
    return record;
}

uint32_t colour_of(uint8_t colour, int pen)
{
    uint16_t word = scene_palette_colour((sprite_colour_base + colour) * 16u + static_cast<uint32_t>(pen));
    auto channel = [](uint32_t v) { return (v << 3) | (v >> 2); };
    return channel(word & 31) << 16 | channel(word >> 5 & 31) << 8 | channel(word >> 10 & 31);
}

// The index of the first frame from `from` on where `test` holds, or -1.
template <typename Test>
int first_frame(const std::vector<Frame>& frames, size_t from, Test test)
{
    for (size_t i = from; i < frames.size(); ++i)
        if (test(frames[i])) return static_cast<int>(i);
    return -1;
}

TEST(PlayerObjectPassRun, ACreditedPlayerEntersLandsBlinkingWalksJumpsAndHitsTheDummy)
{
    PassRunRecord first = run_pass();
    PassRunRecord second = run_pass();
    ASSERT_LT(first.frames.size(), static_cast<size_t>(frame_limit)) << "the script reached its end";
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);
    const std::vector<Frame>& f = first.frames;

    // The credit and the start press: one credit bought 3 lives.
    EXPECT_EQ(first.lives, 3);
    EXPECT_EQ(first.credits, 0);
    EXPECT_EQ(first.playing, 0x01);
    int joined = first_frame(f, 0, [](const Frame& g) { return g.status == 2; });
    ASSERT_GT(joined, 0);
    EXPECT_EQ(f[static_cast<size_t>(joined) - 1].status, 1) << "a credit makes him wait for the press";

    // The frame after the join sets him up at x -16 with 14 pixels a frame,
    // which the sprite build's move adds once: -2.
    size_t entry = static_cast<size_t>(joined) + 1;
    EXPECT_EQ(f[entry].move, 38);
    EXPECT_EQ(f[entry].flags, 0xC4);
    EXPECT_EQ(f[entry].x, 0xFFFE);
    EXPECT_EQ(f[entry].set_up, 1);
    EXPECT_EQ(first.first_sounds[0], 0x1601);

    // 0x70 less speed each frame: 0x0E00 is used up after 32 frames (217
    // pixels more, at x 215) and turns negative in the 33rd, which drops him.
    int turned = first_frame(f, entry, [](const Frame& g) { return g.move != 38; });
    ASSERT_GT(turned, 0);
    EXPECT_EQ(static_cast<size_t>(turned), entry + 33);
    EXPECT_EQ(f[turned].move, 39);
    EXPECT_EQ(f[turned].x_speed, 0xFF90);
    EXPECT_EQ(f[turned].x, 214) << "215 less 0x90/256";

    // He lands on the floor without touching a screen limit and blinks for
    // 120 frames: the 120th frame after the landing makes him hittable.
    int landed = first_frame(f, static_cast<size_t>(turned), [](const Frame& g) { return g.move != 39; });
    ASSERT_GT(landed, 0);
    EXPECT_EQ(f[landed].move, 0);
    EXPECT_EQ(f[landed].z, 0);
    EXPECT_EQ(f[landed].x_speed, 0);
    EXPECT_EQ(f[landed].blink_timer, 120);
    EXPECT_EQ(f[landed].flags, 0xC4);
    for (size_t i = static_cast<size_t>(landed) + 1; i < static_cast<size_t>(landed) + 120; ++i) {
        ASSERT_NE(f[i].blink_timer, 0) << i;
        EXPECT_EQ(f[i].flags & 0x04, 0x04) << i;
    }
    bool blinked = false;
    for (size_t i = static_cast<size_t>(landed) + 1; i < static_cast<size_t>(landed) + 120; ++i)
        blinked = blinked || !(f[i].flags & 0x80);
    EXPECT_TRUE(blinked) << "hidden in some of the frames";
    size_t hittable = static_cast<size_t>(landed) + 120;
    EXPECT_EQ(f[hittable].blink_timer, 0);
    EXPECT_EQ(f[hittable].flags, 0xC0);
    EXPECT_EQ(f[hittable].set_up, 2);
    EXPECT_EQ(f[hittable - 1].set_up, 1);

    // He walks right 2 pixels a frame to x 230 or 231.
    int walking = first_frame(f, hittable, [](const Frame& g) { return g.x_speed == 0x0200; });
    ASSERT_GT(walking, 0);
    int stopped = first_frame(f, static_cast<size_t>(walking), [](const Frame& g) { return g.x_speed != 0x0200; });
    ASSERT_GT(stopped, walking);
    for (int i = walking + 1; i < stopped; ++i) EXPECT_EQ(f[i].x, f[i - 1].x + 2) << i;
    uint16_t stand_x = f[stopped].x;
    EXPECT_TRUE(stand_x == walk_to_x || stand_x == walk_to_x + 1) << stand_x;

    // The jump: 0x0780 up, 0x40 less each frame; the rise adds 0x740 +
    // 0x700 + ... + 0x40 = 27840/256: 108 pixels at the top. He comes down
    // where he stood.
    int jumped = first_frame(f, static_cast<size_t>(stopped), [](const Frame& g) { return g.move == 2; });
    ASSERT_GT(jumped, 0);
    int down = first_frame(f, static_cast<size_t>(jumped), [](const Frame& g) { return g.move == 0; });
    ASSERT_GT(down, jumped);
    uint16_t top = 0;
    for (int i = jumped; i < down; ++i) top = std::max(top, f[i].z);
    EXPECT_EQ(top, 108);
    EXPECT_EQ(f[down].z, 0);
    EXPECT_EQ(f[down].x, stand_x);

    // The attack: the probe touches the dummy, so the close attack of the
    // sequence follows; its live frame takes 7 from the dummy, once.
    int probed = first_frame(f, static_cast<size_t>(down), [](const Frame& g) { return g.move == 41; });
    ASSERT_GT(probed, 0);
    EXPECT_EQ(f[probed + 1].move, attack_move);
    for (int i = 0; i < probed; ++i) ASSERT_EQ(f[i].dummy_vitality, 40) << i;
    EXPECT_EQ(f.back().dummy_vitality, 40 - close_damage);
    EXPECT_EQ(f.back().move, 0) << "standing again after the attack";

    // The last frame shows the player's sprite and the dummy's, each whole.
    size_t player_pixels = 0, dummy_pixels = 0;
    for (uint32_t pixel : first.picture) {
        if (pixel == colour_of(player_colour, 5)) ++player_pixels;
        if (pixel == colour_of(dummy_colour, 6)) ++dummy_pixels;
    }
    EXPECT_EQ(player_pixels, 256u);
    EXPECT_EQ(dummy_pixels, 256u);

    static HostFrame frame;
    std::memset(&frame, 0, sizeof frame);
    for (int y = 0; y < board_picture_height; ++y)
        for (int x = 0; x < board_picture_width; ++x)
            frame.pixels[host_frame_index(frame, x, y)] = first.picture[static_cast<size_t>(y * board_picture_width + x)];
    std::filesystem::path folder = make_test_folder("player_object_pass_run");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(write_frame_bmp(frame, (folder / "last_frame.bmp").string().c_str()), "");
    EXPECT_GT(std::filesystem::file_size(folder / "last_frame.bmp"), 0u);
    // Kept for a look when something above failed.
    if (HasFailure()) std::printf("the last frame: %s\n", (folder / "last_frame.bmp").string().c_str());
    else std::filesystem::remove_all(folder);
}

}  // namespace
