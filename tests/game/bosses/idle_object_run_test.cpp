// A scripted bench run of the idle object: the frame interrupt runs the rank
// update (which counts the frames without progress), the child walker and
// the sprite list. After 256 idle frames the rank update sends the idle
// object; it hangs for 1152 frames, chases the one player (four tries to
// find him from slot 1 on), catches him, tries once more and leaves; its
// leaving animation's end frees it. Two runs give the same board hashes.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses/idle_object.h"
#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"

namespace {

constexpr uint64_t most_idle_frames = 2000;

struct IdleRunRecord {
    std::vector<uint64_t> board_hashes;
    std::vector<uint8_t> states;   // the idle object's state after each frame, 0xFF while there is none
    std::vector<uint16_t> sounds;
    uint16_t idle_record = 0;
    uint8_t caught = 0;            // the catch's damage, seen in state 6
    uint64_t freed_frame = 0;
};

IdleRunRecord* recording = nullptr;

// Every animation of kind 0xAE and kind 4's animation 0 (and the player's,
// kind 0) in bank 6: a frame of 8, a marked frame of 8, then the end mark
// back to the first frame. The pieces: one solid tile.
void place_run_data()
{
    enemy_fixture::place_enemy_tables();
    place_standard_object_lists();
    place_fixed(0xE5BB + 2 * (0xAE - 0x80), {6, 0x10});
    place_fixed(0xE591 + 2 * 4, {6, 0x12});
    place_fixed(0xE591, {6, 0x12});
    place_banked(6, 0x6010, {0x61, 0x00, 0x61, 0x20});
    place_banked(6, 0x6100, {0x62, 0x00, 0x62, 0x00, 0x62, 0x00, 0x62, 0x00, 0x62, 0x00});
    place_banked(6, 0x6120, {0x62, 0x00});
    place_banked(6, 0x6200, {0x00, 8, 0x64, 0x00, 0x10, 8, 0x64, 0x00, 0x81, 0, 0x62, 0x00});
    place_banked(6, 0x6400, {0x01, 0x00, 0x02, 0x00, 0xF8, 0xF0});
}

void run_reset()
{
    set_up_scene_video();
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    set_ram_word(ram::sound_queue_read, ram::sound_queue_first_slot);
    ram_byte(ram::players) = 1;
    ram_byte(ram::camera_segment_kind) = 1;
    place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 180}, {object::y, 100}, {object::z, 128}});
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}

void run_irq()
{
    board_write(0x1D00, 0x00);
    update_rank();
    walk_child_objects();
    build_sprite_list();
    end_scene_irq();
}

void run_host_frame()
{
    IdleRunRecord& record = *recording;
    record.board_hashes.push_back(board_state_hash());
    if (ram_byte(ram::idle_object_active)) record.idle_record = ram_word(ram::idle_object);
    uint16_t idle_record = record.idle_record;
    bool live = idle_record != 0 && field_byte(idle_record, object::flags) != 0;
    record.states.push_back(live ? field_byte(idle_record, idle::state) : 0xFF);
    if (live && field_byte(idle_record, idle::state) == 6) record.caught = field_byte(idle_record, object::damage);
    if (idle_record != 0 && !live && record.freed_frame == 0) record.freed_frame = record.board_hashes.size();
    uint16_t read = ram_word(ram::sound_queue_read);
    while (read != ram_word(ram::sound_queue_write)) {
        record.sounds.push_back(ram_word(read));
        read = static_cast<uint16_t>(read + 2 > ram::sound_queue_last_byte ? ram::sound_queue_first_slot : read + 2);
    }
    set_ram_word(ram::sound_queue_read, read);
    set_draw_this_frame(0);
    if ((record.freed_frame != 0 && record.board_hashes.size() >= record.freed_frame + 4) ||
        record.board_hashes.size() >= most_idle_frames)
        leave_program(program_leave_exit, 0);
}

IdleRunRecord run_idle_object()
{
    IdleRunRecord record;
    recording = &record;
    EXPECT_EQ(run_scene_program({run_reset, scene_firq_acknowledge, run_irq}, run_host_frame, place_run_data, [] {}), 0);
    recording = nullptr;
    return record;
}

// The states in the order they came, each once.
std::vector<uint8_t> state_order(const std::vector<uint8_t>& states)
{
    std::vector<uint8_t> order;
    for (uint8_t state : states)
        if (order.empty() || order.back() != state) order.push_back(state);
    return order;
}

TEST(IdleObjectRun, ComesHangsChasesCatchesAndLeaves)
{
    IdleRunRecord first = run_idle_object();
    IdleRunRecord second = run_idle_object();
    EXPECT_EQ(first.board_hashes, second.board_hashes);

    ASSERT_NE(first.freed_frame, 0u);
    EXPECT_EQ(first.idle_record, object_slots::child_objects);
    EXPECT_EQ(ram_byte(ram::idle_object_active), 0);
    EXPECT_EQ(state_order(first.states), (std::vector<uint8_t>{0xFF, 0, 1, 2, 3, 5, 6, 4, 7, 0xFF}));
    EXPECT_EQ(first.caught, 20);

    // It hangs 1152 frames: 512 in state 0, 320 in each of 1 and 2, each
    // change seen after the frame that made it; the chase starts on the
    // frame after.
    size_t appeared = 0;
    while (first.states[appeared] == 0xFF) ++appeared;
    size_t count[3] = {0, 0, 0};
    for (uint8_t state : first.states)
        if (state <= 2) ++count[state];
    EXPECT_EQ(count[0], 511u);
    EXPECT_EQ(count[1], 320u);
    EXPECT_EQ(count[2], 320u);
    EXPECT_EQ(first.states[appeared + 1151], 3);
    EXPECT_EQ(first.states[appeared + 1152], 5);
    // The marked frame of its hanging animation plays its sound.
    EXPECT_FALSE(first.sounds.empty());
    for (uint16_t sound : first.sounds) EXPECT_EQ(sound, 0x1F00);
}

}  // namespace
