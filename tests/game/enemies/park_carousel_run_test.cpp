// A scripted bench run of the park's carousel on the whole board: the frame
// interrupt runs the real walkers (object list 1, the children, the
// enemies), their type entries and the sprite build, with stand-in records,
// stand-in animations and a true quarter-wave cosine table:
// the spawner holds the camera and puts out three ring children, each puts
// out two orbiters; the stand-in police car's stop signal starts the show;
// the orbiters leave the ring one at a time (order 2 of a ring first, no
// more than two out with the one-player limit of 1), land, aim and the
// first one charges at the stand-in player. Two runs give the same board and video hashes in
// every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/enemies/park_enemies.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/game/enemies/banked_enemy_bench.h"
#include "tests/game/enemies/park_records.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"

namespace {

using namespace park_records;

constexpr int carousel_run_frames = 900;
constexpr int signal_frame = 120;
constexpr uint16_t spawner_x = 100;   // 164 after its set-up
constexpr uint16_t spawner_y = 150;

// The records, the walkers' banks and the animations of every kind drawn
// (the setups' kinds 0x61-0x63, the orbiter's 0x88 and the player's 0):
// animations 0-4 all the stand-in walk.
void place_carousel_run_data()
{
    enemy_fixture::place_enemy_tables();
    place_standard_object_lists();
    std::vector<uint8_t> cosines;
    for (int i = 0; i < 64; ++i) cosines.push_back(static_cast<uint8_t>(std::lround(255 * std::cos(i * 3.14159265358979 / 128))));
    place(cosines);
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x0F), {park_bank});   // object_list_1_banks
    place_fixed(static_cast<uint16_t>(0xF54C + 0x1E), {park_bank});   // child_object_banks
    place_fixed(static_cast<uint16_t>(0xF54C + 0x0B), {park_bank});
    place_fixed(static_cast<uint16_t>(0xF387 + 0x1A), {park_bank});   // enemy_banks
    for (uint8_t kind : {0x00, 0x61, 0x62, 0x63}) place_walking_animation(kind, 3);
    place_fixed(0xE5BB + 2 * (0x88 - 0x80), {5, 0x10});   // kinds from 0x80 have their own table
    place_banked(5, 0x6100, {0x62, 0x00, 0x62, 0x00, 0x62, 0x00, 0x62, 0x00, 0x62, 0x00});
}

struct CarouselRunRecord {
    std::vector<uint64_t> board_hashes, video_hashes;
    // By frame interrupt, after its walkers:
    std::vector<uint8_t> spawner_states;
    std::vector<uint8_t> camera_locks;
    std::vector<uint8_t> children_alive;     // live ring children
    std::vector<uint8_t> enemies_alive;      // live orbiters
    std::vector<int> left_ring;              // live orbiters that have left the ring
    std::vector<std::vector<uint8_t>> states;   // each enemy slot's state
    std::vector<std::vector<uint8_t>> steps;
    std::vector<std::vector<uint16_t>> x_speeds;
    std::vector<uint8_t> orders;             // each enemy slot's leaving order, at the end
    std::vector<uint8_t> spawner_out;        // spawner's orbiters_out
};

CarouselRunRecord* recording = nullptr;
constexpr uint16_t spawner = object_slots::object_list_1;

void run_reset()
{
    set_up_scene_video();
    game_hooks = game_routines;
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0x00);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::animation, 0x80},
                                                    {object::x, banked_enemy_bench::player_x},
                                                    {object::y, banked_enemy_bench::player_y}, {object::vitality, 20}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x0F}, {object::x, spawner_x}, {object::y, spawner_y}});
    board_write(board_address::police_car_stopped, 0);
    ram_byte(ram::camera_locks) = 0;
    set_ram_word(ram::random_word, 0x5A3C);
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

void record_objects(CarouselRunRecord& record)
{
    record.spawner_states.push_back(field_byte(spawner, object::state));
    record.camera_locks.push_back(ram_byte(ram::camera_locks));
    record.spawner_out.push_back(field_byte(spawner, park_orbit::orbiters_out));
    uint8_t children = 0, enemies = 0;
    for (uint16_t n = 0; n < object_slots::child_count; ++n) {
        uint16_t child = object_at_slot(child_slot(n));
        if (field_byte(child, object::type) == 0x1E && field_byte(child, object::flags) != 0) ++children;
    }
    std::vector<uint8_t> states, steps;
    std::vector<uint16_t> x_speeds;
    int left = 0;
    for (uint16_t n = 0; n < object_slots::enemy_count; ++n) {
        uint16_t enemy = object_at_slot(enemy_slot(n));
        if (field_byte(enemy, object::flags) != 0) ++enemies;
        states.push_back(field_byte(enemy, object::state));
        steps.push_back(field_byte(enemy, object::step));
        x_speeds.push_back(field_word(enemy, object::x_speed));
        if (field_byte(enemy, object::flags) != 0 && field_byte(enemy, object::state) >= 5) ++left;
    }
    record.children_alive.push_back(children);
    record.enemies_alive.push_back(enemies);
    record.left_ring.push_back(left);
    record.states.push_back(states);
    record.steps.push_back(steps);
    record.x_speeds.push_back(x_speeds);
}

void run_irq()
{
    board_write(0x1D00, 0x00);
    set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
    if (recording->states.size() == signal_frame) board_write(board_address::police_car_stopped, 1);
    advance_random_word();
    walk_object_list_1();
    walk_child_objects();
    walk_enemy_objects();
    record_objects(*recording);
    build_sprite_list();
    end_scene_irq();
}

void run_host_frame()
{
    recording->board_hashes.push_back(board_state_hash());
    recording->video_hashes.push_back(video_frame_hash(board_frame_pixels()));
    set_draw_this_frame(1);
    if (recording->states.size() >= carousel_run_frames) {
        for (uint16_t n = 0; n < object_slots::enemy_count; ++n)
            recording->orders.push_back(field_byte(object_at_slot(enemy_slot(n)), park_orbit::order));
        leave_program(program_leave_exit, 0);
    }
}

CarouselRunRecord run_carousel()
{
    CarouselRunRecord record;
    recording = &record;
    EXPECT_EQ(run_scene_program({run_reset, scene_firq_acknowledge, run_irq}, run_host_frame, place_carousel_run_data, [] {}), 0);
    recording = nullptr;
    return record;
}

// The first frame at which enemy slot n is in `state`, or the run's length.
size_t first_in_state(const CarouselRunRecord& r, size_t n, uint8_t state)
{
    for (size_t f = 0; f < r.states.size(); ++f)
        if (r.states[f][n] == state) return f;
    return r.states.size();
}

TEST(ParkCarouselRun, TheOrbitersLeaveOneByOneAfterTheSignalAndTheFirstChargesThePlayer)
{
    CarouselRunRecord first = run_carousel();
    CarouselRunRecord second = run_carousel();
    ASSERT_GE(first.states.size(), static_cast<size_t>(carousel_run_frames));
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);

    // Frame 0 sets the spawner up; from frame 1 it holds the camera (its x
    // 164 is below 224): the release's count and the entry's, two a frame,
    // wrapping from 0.
    EXPECT_EQ(first.camera_locks[0], 0xFF) << "the entry's count on the set-up frame";
    EXPECT_EQ(first.spawner_states[0], 1);
    // With no enemy running the spawner releases at once: three ring
    // children, each with two orbiters, and it waits for the signal.
    EXPECT_EQ(first.spawner_states[1], 2);
    EXPECT_EQ(first.children_alive[1], 3);
    for (int f = 3; f < signal_frame; ++f) {
        ASSERT_EQ(first.enemies_alive[f], 6) << f;
        ASSERT_EQ(first.spawner_states[f], 2) << f;
        for (size_t n = 0; n < 6; ++n) ASSERT_LT(first.states[f][n], 5) << "nobody leaves before the signal: " << f;
    }
    // The signal: 64 frames' wait, then state 4 (orbiters are not counted
    // as running enemies) and at once 5.
    EXPECT_EQ(first.spawner_states[signal_frame], 3);
    EXPECT_EQ(first.spawner_states[signal_frame + 63], 3);
    EXPECT_EQ(first.spawner_states[signal_frame + 64], 4);
    EXPECT_EQ(first.spawner_states[signal_frame + 65], 5);

    // Orbiters leave (state 5) only after the ring children's 64 extra orbit
    // steps. The spawner counts each one out; with the limit 1 exceeded
    // (two out) nobody else leaves.
    size_t first_leave = first.states.size();
    for (size_t n = 0; n < 6; ++n) first_leave = std::min(first_leave, first_in_state(first, n, 5));
    ASSERT_LT(first_leave, first.states.size());
    EXPECT_GT(first_leave, static_cast<size_t>(signal_frame + 64));
    for (size_t f = 0; f < first.left_ring.size(); ++f) {
        ASSERT_LE(first.left_ring[f], 2) << f;
        ASSERT_EQ(first.spawner_out[f], first.left_ring[f]) << f;
    }

    // The first to leave is an order-2 orbiter; it rises 32 frames and
    // falls as many, lands (state 6), aims for 64 frames and charges: state
    // 8, step 3, at x speed 0x300 either way.
    size_t leaver = 0;
    for (size_t n = 0; n < 6; ++n)
        if (first.states[first_leave][n] == 5) leaver = n;
    EXPECT_EQ(first.orders[leaver], 2);
    size_t landed = first_in_state(first, leaver, 6);
    ASSERT_LT(landed, first.states.size());
    EXPECT_GE(landed, first_leave + 60);
    EXPECT_LE(landed, first_leave + 70);
    size_t charging = first.states.size();
    for (size_t f = landed; f < first.states.size(); ++f)
        if (first.states[f][leaver] == 8 && first.steps[f][leaver] == 3) {
            charging = f;
            break;
        }
    ASSERT_LT(charging, first.states.size()) << "the first orbiter charges within the run";
    uint16_t speed = first.x_speeds[charging][leaver];
    EXPECT_TRUE(speed == 0x0300 || speed == 0xFD00) << std::hex << speed;
    // The orbiters are drawn: the picture changes as they circle.
    EXPECT_NE(first.video_hashes[signal_frame], first.video_hashes[signal_frame + 16]);
}

}  // namespace
