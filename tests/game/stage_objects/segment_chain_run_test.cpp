// A scripted run of the stage 6 boss's chain through the real list walkers
// and the object mover, with a stand-in boss (an enemy record whose type
// has no entry, its states written by the script as the boss would) and a
// made-up path: the head builds the chain, it swings beside the boss, the
// boss arms it (every link but the one whose variant has bit 7 shows and
// can be hit with the tail), then breaks it from the tail until the break
// reaches the boss. Animations are stood in for. Two runs give the same
// board-state hash in every frame.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "game/stage_objects/segment_chain.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint8_t chain_run_bank = 0x1A;
constexpr int chain_run_frames = 400;
constexpr int turn_frame = 40;      // the boss turns to face right
constexpr int arm_frame = 100;      // the boss writes the tail's state 2
constexpr int break_frame = 200;    // and 0xFE
constexpr size_t unshown_link = 5;  // its variant has bit 7 set
constexpr uint8_t path_delay = 10;
constexpr uint8_t armed_frames = 30;
constexpr uint8_t path_sound_at = 12;

void place_chain_run_data()
{
    place_setup(chain_run_bank, 0x7988, 0x50, 0x01);
    place_setup(chain_run_bank, 0x79D6, 0x51, 0x02);
    std::vector<uint8_t> variants;
    for (size_t n = 0; n < 23; ++n) variants.push_back(static_cast<uint8_t>(n == unshown_link ? 0x81 : n % 3));
    place_banked_bytes(chain_run_bank, 0x798E, variants);
    place_banked(chain_run_bank, 0x79A6, {0x04, 0x10, 0x05, 0x11, 0x06, 0x12});   // chain_links 0-2
    std::vector<uint8_t> sines;
    for (int i = 0; i < 64; ++i) sines.push_back(static_cast<uint8_t>(4 * i));
    place_banked_bytes(chain_run_bank, 0x7FA3, sines);
    // The first path swings to and fro and repeats itself.
    place_banked(chain_run_bank, 0x79F3, {8, 40, 16, 40, 24, 40, 16, 40, 8, 40, 0, 40, 0xFF, 0xFF, 0x79, 0xF3, 0x79, 0xF3, 2});
    place_banked(chain_run_bank, 0x79DC, {0, 0, 0, 0, 0, 0, 0, 0});                           // every choice is path 0
    place_banked(chain_run_bank, 0x79E4, {0x79, 0xF3, path_delay, armed_frames});               // path 0
    place_banked(chain_run_bank, 0x79F0, {path_sound_at});
    // Each walker takes bank 0x1A for the type bytes 0xFF and 0xFE (the
    // entries before its bank table), and list 1 for the head's 0x7F.
    for (uint16_t table : {0xF387, 0xF4B0, 0xF54C}) {
        place_fixed(static_cast<uint16_t>(table - 1), {chain_run_bank});
        place_fixed(static_cast<uint16_t>(table - 2), {chain_run_bank});
    }
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x7F), {chain_run_bank});
}

struct ChainRun {
    std::vector<uint64_t> hashes;
    std::vector<int16_t> swing_offsets;
    std::vector<uint8_t> tail_flags;
    std::vector<uint8_t> boss_states;
    std::vector<size_t> live_chain_records;
    std::vector<uint16_t> sounds;
    std::vector<uint16_t> chain;            // after the build
    std::vector<uint8_t> unshown_flags;     // of the link whose variant has bit 7, while armed
    std::vector<uint8_t> shown_flags;       // of another link, while armed
};

ChainRun run_chain()
{
    reset();
    place_chain_run_data();
    game_bench_load_tables();
    board_write(board_address::enemy_player_count, 1);
    uint16_t boss = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::type, 0x04}, {object::x, 260},
                                                 {object::y, 150}, {object::facing, 0x40}});
    uint16_t head = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x7F}, {object::x, 260},
                                                  {object::y, 148}, {object::z, 48}, {chain_field::boss, boss}});
    ChainRun run;
    int frame = 0;
    take_queued_sounds();
    step_frames(chain_run_frames, [&] {
        if (frame == turn_frame) field_byte(boss, object::facing) = 0x00;
        if (frame == 20) field_byte(boss, chain_field::boss_swing_mark) = 1;
        uint16_t tail = field_word(head, chain_field::tail);
        if (frame == arm_frame) field_byte(tail, object::state) = 2;
        if (frame == break_frame) field_byte(tail, object::state) = 0xFE;
        walk_enemy_objects();
        walk_object_list_1();
        walk_child_objects();
        step_stand_in_animations();
        move_objects_and_sprites();
        if (frame == 0) {
            run.chain.push_back(head);
            while (run.chain.size() < 30 && field_byte(run.chain.back(), object::type) != 0xFE)
                run.chain.push_back(field_word(run.chain.back(), chain_field::next_link));
        }
        run.hashes.push_back(board_state_hash());
        run.swing_offsets.push_back(static_cast<int16_t>(board_read_word(board_address::chain_swing_offset)));
        run.tail_flags.push_back(field_byte(tail, object::flags));
        run.boss_states.push_back(field_byte(boss, object::state));
        size_t live = 0;
        for (uint16_t n = 0; n < 24; ++n)
            if (field_byte(static_cast<uint16_t>(object_slots::child_objects + object::size * n), object::flags) > 1) ++live;
        run.live_chain_records.push_back(live - 1);   // the boss is among them
        if (run.chain.size() > unshown_link + 1) {
            run.unshown_flags.push_back(field_byte(run.chain[unshown_link], object::flags));
            run.shown_flags.push_back(field_byte(run.chain[unshown_link + 1], object::flags));
        }
        for (uint16_t sound : take_queued_sounds()) run.sounds.push_back(sound);
        ++frame;
    });
    return run;
}

size_t count_of(const std::vector<uint16_t>& values, uint16_t value)
{
    size_t n = 0;
    for (uint16_t v : values) n += v == value;
    return n;
}

TEST(SegmentChainRun, TheChainIsBuiltSwingsIsArmedAndBreaksFromTheTailToTheBoss)
{
    ChainRun first = run_chain();
    ChainRun second = run_chain();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(chain_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // The head, 21 links and the tail.
    ASSERT_EQ(first.chain.size(), 23u);
    EXPECT_EQ(first.live_chain_records[0], 23u);

    // Beside the boss: 15 while it faces left, down to -16 once it faces
    // right.
    EXPECT_EQ(first.swing_offsets[14], 14);
    EXPECT_EQ(first.swing_offsets[15], 15);
    EXPECT_EQ(first.swing_offsets[turn_frame - 1], 15);
    EXPECT_EQ(first.swing_offsets[turn_frame + 30], -16);

    // Armed `path_delay` frames after the boss's command, for
    // `armed_frames` frames; the link whose variant has bit 7 is never
    // hittable, the others are exactly while the tail is.
    size_t armed = arm_frame + path_delay;
    EXPECT_EQ(first.tail_flags[armed - 1], 0x80);
    EXPECT_EQ(first.tail_flags[armed], 0xC0);
    EXPECT_EQ(first.tail_flags[armed + armed_frames - 1], 0xC0);
    EXPECT_EQ(first.tail_flags[armed + armed_frames], 0x80);
    for (size_t f = armed + 2; f < armed + armed_frames; ++f) {
        EXPECT_EQ(first.shown_flags[f], 0xC0) << "frame " << f;
        EXPECT_EQ(first.unshown_flags[f] & 0x40, 0) << "frame " << f;
    }
    EXPECT_EQ(count_of(first.sounds, 0x6700), 1u);
    EXPECT_EQ(count_of(first.sounds, 0x6A00), 1u);

    // The break reaches the boss after all 23 have passed it on, and
    // every chain record is free again.
    size_t broken = first_frame_where(first.boss_states, 0xFE);
    ASSERT_LT(broken, first.boss_states.size());
    EXPECT_GE(broken, static_cast<size_t>(break_frame + 23 * 4));
    EXPECT_EQ(count_of(first.sounds, 0x6C00), 23u);
    EXPECT_EQ(first.live_chain_records.back(), 0u);
    EXPECT_GT(first.live_chain_records[broken - 1], 0u);
}

}  // namespace
