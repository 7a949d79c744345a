// The cutscene steps of stages 7 and 8 on a hand-made bank 0x12: the
// stage 7 lists run in one call, the lift, the chain of six links and its
// two ways of stopping (and a chain that finds no free record), the stage 7
// closing scene's formation, the stage 8 scroll's speed floor, and the
// stage 8 line-up with four players and with fewer.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/cutscene_actors.h"
#include "game/stages/cutscene_steps.h"
#include "game/stages/stage_7_8_cutscene_steps.h"
#include "runtime/board/board.h"
#include "tests/game/stages/cutscene_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace cutscene_fixture;
using Bytes = std::vector<uint8_t>;

struct LateCutscenes : testing::Test {
    void SetUp() override
    {
        set_up_bank_12([] {
            place_placement(40, 0xFFFF, 0x50, 0x01, 0xFFFF, 0xFFFF);
            place_placement(41, 0xFFFF, 0x51, 0x02, 0xFFFF, 0xFFFF);
            // The stage 7 closing scene: the lead and four children, the
            // actor of placement 29 and the players' 30-33.
            for (uint8_t n = 0; n < 5; ++n) place_placement(static_cast<uint8_t>(24 + n), child(n), 0x60, 0x03, 100, 20);
            place_placement(29, list_1(5), 0x61, 0x04, 200, 20);
            for (uint8_t n = 0; n < 4; ++n) place_placement(static_cast<uint8_t>(30 + n), list_1(n), n, 0x05, 120, 20);
        });
    }
    void TearDown() override { game_hooks = game_routines; }
};

uint16_t chain_link_at(uint8_t n)
{
    // Links and partners take turns: the enemy list first, then object list 1.
    uint8_t record = static_cast<uint8_t>(2 * n);
    return record < 8 ? object_at_slot(enemy_slot(record)) : list_1(static_cast<uint16_t>(record - 8));
}

uint16_t chain_partner_at(uint8_t n)
{
    return static_cast<uint16_t>(chain_link_at(n) + object::size);
}

TEST_F(LateCutscenes, Stage7RunsItsMainListThenItsParallelListInOneCall)
{
    set_ram_word(ram::camera_x, 2480);
    board_write(step_byte, 1);        // entry 38: the camera has come
    board_write(sub_step_byte, 1);    // entry 42: the chain
    run_stage_7_cutscene_steps();
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x7A00, 0x8300}));
    EXPECT_EQ(board_read(step_byte), 2);
    EXPECT_EQ(board_read(sub_step_byte), 2);

    // The camera one short of 2480 and no signal: both wait.
    SetUp();
    set_ram_word(ram::camera_x, 2479);
    board_write(step_byte, 1);
    run_stage_7_cutscene_steps();
    EXPECT_EQ(board_read(step_byte), 1);
    EXPECT_EQ(board_read(sub_step_byte), 0);
    ram_byte(ram::scene_countdown) = 1;
    run_stage_7_cutscene_steps();
    EXPECT_EQ(board_read(sub_step_byte), 1) << "the signal";
}

TEST_F(LateCutscenes, TheLiftRaisesLayerBAndBlanksTheRowBehindIt)
{
    struct Case {
        uint16_t layer_b_y;
        uint16_t row_cell;   // the first cell of the blanked row
    };
    // Row (y low byte / 8 - 4) mod 32: 100 gives row 8, 8 gives row 29.
    for (Case c : {Case{100, 0x3200}, Case{8, 0x3740}}) {
        SCOPED_TRACE(c.layer_b_y);
        SetUp();
        ram_byte(ram::step_busy) = 1;
        set_ram_position(ram::layer_b_scroll_y, c.layer_b_y * 256);
        place_object(child_slot(2), {{object::flags, 0x80}, {object::z, 143}});
        place_object(child_slot(1), {{object::flags, 0x80}, {object::z, 142}});
        board_write_word(0x18E2, 3);
        lift_stage_7_cutscene(0x774A);
        EXPECT_EQ(board_read_word(0x18EB), 2);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_y), c.layer_b_y * 256 + 2);
        for (uint16_t n = 0; n < 4; ++n) EXPECT_EQ(field_word(child(n), object::z_speed), 2) << n;
        EXPECT_EQ(field_word(child(4), object::z_speed), 0) << "four children";
        EXPECT_EQ(field_byte(child(2), object::shadow), 1) << "the third child above 142";
        EXPECT_EQ(field_byte(child(1), object::shadow), 0);
        EXPECT_EQ(writes_to(c.row_cell), Bytes{16});
        EXPECT_EQ(writes_to(static_cast<uint16_t>(c.row_cell + 63)), Bytes{16});
        EXPECT_EQ(writes_to(static_cast<uint16_t>(c.row_cell - 0x2000)), Bytes{0});
        EXPECT_TRUE(writes_to(static_cast<uint16_t>(c.row_cell + 64)).empty());
        EXPECT_EQ(writes_between(0x1000, 0x17FF).size(), 64u);
        EXPECT_EQ(writes_between(0x3000, 0x37FF).size(), 64u);

        lift_stage_7_cutscene(0x774A);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_y), c.layer_b_y * 256 + 2 + 4);
        // The timer's last frame: nothing lifts; the 32 bytes, the objects
        // and step_busy are cleared.
        lift_stage_7_cutscene(0x774A);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_y), c.layer_b_y * 256 + 6);
        EXPECT_EQ(board_read_word(0x18EB), 0);
        EXPECT_EQ(field_byte(child(2), object::flags), 0);
        EXPECT_EQ(ram_byte(ram::step_busy), 0);
    }
    // The timer of 0xFFFF that the scene's end sets lifts 65535 frames; a
    // timer of 0 would wait 65536.
    board_write_word(0x18E2, 0);
    int frames = 1;
    while (!cutscene_timer_done() && frames < 70000) ++frames;
    EXPECT_EQ(frames, 65536);
}

TEST_F(LateCutscenes, TheChainIsARingOfSixLinksWithPartners)
{
    set_ram_word(ram::camera_x, 1000);
    set_ram_word(ram::camera_y, 40);
    board_write(sub_step_byte, 1);
    place_stage_7_actor_chain(0x7752);
    for (uint8_t n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        uint16_t link = chain_link_at(n);
        uint16_t partner = chain_partner_at(n);
        EXPECT_EQ(field_word(link, chain_link::next), chain_link_at(static_cast<uint8_t>((n + 1) % 6)));
        EXPECT_EQ(field_word(link, chain_link::partner), partner);
        for (uint16_t record : {link, partner}) {
            EXPECT_EQ(field_byte(record, object::flags), 0x80);
            EXPECT_EQ(field_byte(record, object::type), 244);
            EXPECT_EQ(field_word(record, object::x), 1120) << "2120 - camera x";
            EXPECT_EQ(field_word(record, object::y), 184) << "camera y + 144";
        }
        EXPECT_EQ(field_byte(link, object::kind), 0x50);
        EXPECT_EQ(field_byte(partner, object::kind), 0x51);
    }
    EXPECT_EQ(board_read_word(0x18F0), 0x4F80);
    EXPECT_EQ(board_read_word(0x18F2), 0x4F80);
    EXPECT_EQ(board_read_word(0x18EE), 0x0808);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x8300});
    EXPECT_EQ(board_read(sub_step_byte), 2);
}

TEST_F(LateCutscenes, TheChainStopsWhenTheFirstLinkReaches2600OrAtTheSixthStop)
{
    // Each link runs 96 pixels at 2 a frame to the stop distance
    // (2120 + 96 = 2216 = 0x0808 + 160), then the next one starts; the
    // links keep running. The first link reaches 2600 in frame 241, when
    // the fifth is at its stop; nudged off the even pixels it never
    // does, and the sixth link's stop in frame 289 ends the chain.
    struct Case {
        const char* name;
        bool nudge_first;
        int stop_frame;
        uint8_t moves;
    };
    for (Case c : {Case{"first link at 2600", false, 241, 4}, Case{"sixth stop", true, 289, 6}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        board_write(sub_step_byte, 1);
        place_stage_7_actor_chain(0x7752);
        int frame = 0;
        while (board_read(sub_step_byte) == 2 && frame < 400) {
            ++frame;
            move_stage_7_actor_chain(0x7752);
            for (uint8_t n = 0; n < 6; ++n)
                for (uint16_t record : {chain_link_at(n), chain_partner_at(n)})
                    set_field_position(record, object::x,
                                       field_position(record, object::x) +
                                           static_cast<int16_t>(field_word(record, object::x_speed)));
            if (frame == 49) {
                EXPECT_EQ(field_word(chain_link_at(1), object::x_speed), 512) << "the second link starts";
                EXPECT_EQ(field_word(chain_partner_at(1), object::x_speed), 512);
                EXPECT_EQ(field_word(chain_link_at(2), object::x_speed), 0);
            }
            if (c.nudge_first && frame == 60) set_field_word(chain_link_at(0), object::x, 2120 + 2 * 60 + 1);
        }
        EXPECT_EQ(frame, c.stop_frame);
        EXPECT_EQ(board_read(0x18ED), c.moves);
        for (uint8_t n = 0; n < 6; ++n) {
            EXPECT_EQ(field_word(chain_link_at(n), object::x_speed), 0) << n;
            EXPECT_EQ(field_word(chain_partner_at(n), object::x_speed), 0) << n;
        }
    }
}

TEST_F(LateCutscenes, AChainThatFindsNoFreeRecordWritesNothingPastTheLists)
{
    // Every enemy record taken, object list 1 but for its last three; the
    // stage event record just past the list keeps every byte.
    auto fill_lists = [](uint16_t free_list_1) {
        for (uint16_t n = 0; n < 8; ++n) place_object(enemy_slot(n), {{object::flags, 0x80}, {object::x, 7}});
        for (uint16_t n = 0; n < 10 - free_list_1; ++n) place_object(list_1_slot(n), {{object::flags, 0x80}, {object::x, 7}});
        place_object(32, {{object::flags, 4}, {object::type, 3}, {object::x, 1234}});
    };
    fill_lists(3);
    Bytes stage_event = ram_bytes(0x5640, 96);
    board_write(sub_step_byte, 1);
    place_stage_7_actor_chain(0x7752);
    EXPECT_EQ(ram_bytes(0x5640, 96), stage_event);
    // One whole link (0x5520 with its partner 0x5580); the second link's
    // record 0x55E0 found no partner and is free again.
    EXPECT_EQ(board_read_word(0x18F2), 0x5520);
    EXPECT_EQ(field_word(0x5520, chain_link::next), 0x5520);
    EXPECT_EQ(field_word(0x5520, chain_link::partner), 0x5580);
    EXPECT_EQ(field_byte(0x55E0, object::flags), 0);
    EXPECT_EQ(board_read(sub_step_byte), 2);
    // The ring of one stops as a whole.
    set_field_word(0x5520, object::x, 2600);
    move_stage_7_actor_chain(0x7752);
    EXPECT_EQ(board_read(sub_step_byte), 3);

    // No free record at all: no chain, and the move step rests at once.
    SetUp();
    fill_lists(0);
    stage_event = ram_bytes(0x5640, 96);
    Bytes enemies = ram_bytes(0x4F80, 0x5640 - 0x4F80);
    board_write(sub_step_byte, 1);
    place_stage_7_actor_chain(0x7752);
    move_stage_7_actor_chain(0x7752);
    EXPECT_EQ(ram_bytes(0x5640, 96), stage_event);
    EXPECT_EQ(ram_bytes(0x4F80, 0x5640 - 0x4F80), enemies);
    EXPECT_EQ(board_read_word(0x18F0), 0);
    EXPECT_EQ(board_read(sub_step_byte), 3);
}

TEST_F(LateCutscenes, TheClosingFormationFollowsItsLead)
{
    ram_byte(ram::scene_players) = 0x05;   // players 1 and 3
    board_write(step_byte, 3);             // entry 48
    board_write_word(0x18E2, 2);
    place_object(child_slot(0), {{object::flags, 0x80}, {object::x, 230}, {object::x_speed, 0x0200},
                                 {object::z_speed, 10}, {object::zoom_x, 64}, {object::zoom_y, 64}});
    for (uint16_t n = 1; n < 5; ++n) place_object(child_slot(n), {{object::flags, 0x80}, {object::zoom_y, 9}});
    ram_byte(ram::frame_counter_low) = 4;
    fly_stage_7_closing_actors(0x775A);
    EXPECT_EQ(field_word(child(0), object::z_speed), 14);
    EXPECT_EQ(field_byte(child(0), object::zoom_x), 65);
    EXPECT_EQ(field_byte(child(0), object::zoom_y), 65);
    for (uint16_t n = 1; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(field_word(child(n), object::x_speed), 0x0200);
        EXPECT_EQ(field_word(child(n), object::z_speed), 14);
        EXPECT_EQ(field_byte(child(n), object::zoom_x), 65);
        EXPECT_EQ(field_byte(child(n), object::zoom_y), 65);
        EXPECT_EQ(field_byte(child(n), object::flags), 0x90);
    }
    EXPECT_EQ(board_read(step_byte), 3);

    // Below x 224 and on an odd frame the lead keeps its speed; the
    // timer's last frame places the flyer and the present players.
    set_field_word(child(0), object::x, 223);
    ram_byte(ram::frame_counter_low) = 5;
    fly_stage_7_closing_actors(0x775A);
    EXPECT_EQ(field_word(child(0), object::z_speed), 14);
    EXPECT_EQ(field_word(list_1(5), object::x_speed), 0xFF80);
    EXPECT_EQ(field_word(list_1(5), object::z_speed), 128);
    for (uint16_t record : {list_1(5), list_1(0), list_1(2)}) {
        EXPECT_EQ(field_byte(record, object::flags), 0x90) << record;
        EXPECT_EQ(field_byte(record, object::zoom_x), 192) << record;
        EXPECT_EQ(field_byte(record, object::zoom_y), 192) << record;
    }
    EXPECT_EQ(field_byte(list_1(1), object::flags), 0) << "player 2 is absent";
    for (uint16_t n = 0; n < 5; ++n) EXPECT_EQ(field_byte(child(n), object::facing), 32) << n;
    EXPECT_EQ(board_read(step_byte), 4);

    // Entry 49 waits while the lead is right of 304, slowing it (to 0 and
    // no further); at 304 it hands over to entry 50 in the same frame,
    // which slows the lead once more: 0 - 1.
    set_field_word(child(0), object::z_speed, 1);
    set_field_word(child(0), object::x, 305);
    slow_stage_7_closing_actors(0x775A);
    EXPECT_EQ(field_word(child(0), object::z_speed), 0);
    EXPECT_EQ(board_read(step_byte), 4);
    set_field_word(child(0), object::x, 304);
    slow_stage_7_closing_actors(0x775A);
    EXPECT_EQ(field_word(child(0), object::z_speed), 0xFFFF);
    EXPECT_EQ(board_read(step_byte), 5);
    EXPECT_EQ(board_read_word(0x18E2), 255) << "256, counted once by entry 50";
}

TEST_F(LateCutscenes, TheStage8ScrollNeverSlowsBelow9)
{
    // From 0x0400 the speed drops by 9 a frame and layer B (from 256.0)
    // reaches 32 in frame 102 (1024 x 102 - 9 x 102 x 103 / 2 = 57171
    // 256ths), at speed 1024 - 918 = 106. From 12 the speed is 9 from the
    // first frame on, and 34.0 takes ceil(257 / 9) = 29 frames.
    struct Case {
        uint16_t speed;
        int layer_b_y;
        int frames;
        uint16_t last_speed;
    };
    for (Case c : {Case{0x0400, 256, 102, 106}, Case{12, 34, 29, 9}}) {
        SCOPED_TRACE(c.speed);
        SetUp();
        board_write(step_byte, 2);
        board_write_word(0x18EB, c.speed);
        set_ram_position(ram::layer_b_scroll_y, c.layer_b_y * 256);
        int frames = 0;
        uint16_t lowest = 0xFFFF;
        while (board_read(step_byte) == 2 && frames < 1000) {
            scroll_stage_8_cutscene(0x7766);
            ++frames;
            uint16_t speed = board_read_word(0x18EB);
            if (speed < lowest) lowest = speed;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(board_read_word(0x18EB), c.last_speed);
        EXPECT_GE(lowest, 9);
        for (uint16_t n = 5; n < 8; ++n)
            EXPECT_EQ(field_word(list_1(n), object::z_speed), static_cast<uint16_t>(-c.last_speed)) << n;
        EXPECT_EQ(field_byte(list_1(4), object::kind), 0x9C);
        EXPECT_EQ(field_byte(list_1(4), object::animation), 0x83);
        EXPECT_EQ(field_word(list_1(4), object::x_speed), 768);
        EXPECT_EQ(field_word(list_1(4), object::z_speed), 512);
        EXPECT_EQ(ram_position(ram::layer_b_scroll_y), 32 * 256);
        EXPECT_EQ(board_read_word(0x18E2), 128);
    }
}

// The line-up's last frame with the mark at (1000, 200).
struct LineUp : LateCutscenes {
    void run(uint8_t players, uint8_t chosen_byte)
    {
        ram_byte(ram::scene_players) = players;
        board_write_word(0x18F4, 1000);
        board_write_word(0x18F6, 200);
        board_write_word(0x18F8, 0x0123);
        board_write_word(0x18FA, 0x0045);
        board_write(0x18FC, chosen_byte);
        board_write(step_byte, 5);
        board_write_word(0x18E2, 1);
        line_up_ending_actors(0x7780);
    }
    struct Placed {
        uint8_t kind, animation, facing;
        uint16_t x, y;
        uint8_t state;
        uint16_t stop;
    };
    static void expect_placed(uint16_t record, Placed p)
    {
        SCOPED_TRACE(record);
        EXPECT_EQ(field_byte(record, object::flags), 0x80);
        EXPECT_EQ(field_byte(record, object::type), 244);
        EXPECT_EQ(field_byte(record, object::kind), p.kind);
        EXPECT_EQ(field_byte(record, object::animation), p.animation);
        EXPECT_EQ(field_byte(record, object::facing), p.facing);
        EXPECT_EQ(field_word(record, object::x), p.x);
        EXPECT_EQ(field_word(record, object::y), p.y);
        EXPECT_EQ(field_byte(record, object::state), p.state);
        EXPECT_EQ(field_word(record, actor_field::stop_offset), p.stop);
    }
};

TEST_F(LineUp, FourPlayersStandBesideTheChosenOneAndThreeMoreComeFromTheLeft)
{
    // Frames before the last: the second child shows while bit 5 of the
    // frame counter is set; a call every 32nd frame.
    board_write_word(0x18E2, 3);
    ram_byte(ram::frame_counter_low) = 0x21;
    line_up_ending_actors(0x7780);
    EXPECT_EQ(field_byte(child(1), object::flags), 0x80);
    EXPECT_EQ(field_byte(child(1), object::animation_flags), 0x80);
    EXPECT_TRUE(queued_sounds().empty());
    ram_byte(ram::frame_counter_low) = 0x40;
    line_up_ending_actors(0x7780);
    EXPECT_EQ(field_byte(child(1), object::flags), 0);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x4500});

    clear_recorded_writes();
    run(0x0F, 0x20);   // player 3 struck the mark
    // Players 1, 2 and 4 stand at mark + 97, 65, 33; player 3 at mark + 112.
    expect_placed(list_1(0), {0, 0x9E, 64, 1097, 216, 0, 0});
    expect_placed(list_1(1), {1, 0x9E, 64, 1065, 216, 0, 0});
    expect_placed(list_1(2), {2, 0x80, 64, 1112, 186, 2, 0});
    expect_placed(list_1(3), {3, 0x9E, 64, 1033, 216, 0, 0});
    for (uint16_t k = 0; k < 4; ++k) EXPECT_EQ(field_byte(list_1(k), actor_field::line_up_player), k);
    expect_placed(0x5400, {201, 0x81, 0, 616, 216, 3, 32});
    expect_placed(0x5460, {201, 0x83, 0, 584, 216, 3, 64});
    expect_placed(0x54C0, {202, 0x81, 0, 616, 216, 4, 96});
    expect_placed(0x5520, {0x11, 0x86, 64, 1096, 184, 0, 0});
    expect_placed(0x5580, {0xD3, 0x83, 64, 1000, 200, 0, 0});
    EXPECT_EQ(board_read(0x18FC), 0);
    EXPECT_EQ(board_read_word(0x18E2), 448);
    EXPECT_EQ(board_read(step_byte), 6);
    // The saved scrolls, the new map's 44 columns of layer A, and the
    // priority ports back at 19/44.
    EXPECT_EQ(ram_word(ram::layer_a_scroll_x), 0x0123);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_x), 0x0123);
    EXPECT_EQ(ram_word(ram::layer_a_scroll_y), 0x0045);
    EXPECT_EQ(ram_word(ram::layer_b_scroll_y), 0x0045);
    EXPECT_EQ(ram_word(ram::scene_map), 0x8D01);
    EXPECT_EQ(fills, std::vector<uint16_t>{0x002C});
    EXPECT_EQ(writes_to(0x1FB9), (Bytes{19, 63, 19}));
    EXPECT_EQ(writes_to(0x1FBA), (Bytes{44, 54, 44}));
}

TEST_F(LineUp, WithFewerPlayersTheAbsentOnesComeFromTheRightAndNoExtras)
{
    run(0x0A, 0x00);   // players 2 and 4; nobody's number: player 2 chosen
    expect_placed(list_1(0), {0, 0x80, 0, 1384, 184, 1, 0});
    expect_placed(list_1(1), {1, 0x80, 64, 1112, 186, 2, 0});
    expect_placed(list_1(2), {2, 0x80, 0, 1352, 184, 1, 32});
    expect_placed(list_1(3), {3, 0x9E, 64, 1097, 216, 0, 0});
    for (uint16_t record : {0x5400, 0x5460, 0x54C0}) EXPECT_EQ(field_byte(record, object::flags), 0) << record;
    expect_placed(0x5520, {0x11, 0x86, 64, 1096, 184, 0, 0});
    expect_placed(0x5580, {0xD3, 0x83, 64, 1000, 200, 0, 0});
}

TEST_F(LineUp, TheChosenPlayerIsTheStrikersNumberOrTheLowestPresentOne)
{
    struct Case {
        uint8_t players;
        uint8_t chosen_byte;
        uint16_t chosen;
    };
    const Case cases[] = {
        {0x0F, 0x30, 3}, {0x0F, 0x10, 1}, {0x06, 0x20, 2},
        {0x0F, 0x00, 0},   // player 1's number is 0: the lowest present player, player 1
        {0x0C, 0x00, 2}, {0x0A, 0x05, 1},   // the low nibble plays no part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.players) << " " << int(c.chosen_byte));
        SetUp();
        run(c.players, c.chosen_byte);
        for (uint16_t k = 0; k < 4; ++k)
            EXPECT_EQ(field_byte(list_1(k), object::state) == 2, k == c.chosen) << k;
        EXPECT_EQ(field_word(list_1(c.chosen), object::x), 1112);
    }
}

}  // namespace
