// The flying saxophone: the rise and the shrinking descent, the attack its
// set-up record's hit-box address chooses first, volleys and single shots
// while it flies on, the beaten fall, and its shots' two hittable frames.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/flying_saxophone.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/list_entries.h"
#include "tests/game/enemies/bank_18_fixture.h"

namespace {

using namespace enemy_fixture;
using bank_18_fixture::queued_sound_bytes;

constexpr uint8_t saxophone_bank = 0x19;
// Six bytes, written by place_setup; the third and fourth hold the hit-box address, high byte
// first.
constexpr uint16_t setup = 0x7EB7;
// The records lie right behind their address table: four two-byte addresses from 0x7EC7 end at
// 0x7ECE, and four 8-byte records end at 0x7EEE, where the table for the single shots begins.
constexpr uint16_t volley_records = 0x7ECF;   // entries 0-3, 8 bytes each
constexpr uint16_t single_records = 0x7EF3;   // entries 0-1
constexpr uint16_t slowdown = 0x0008;
constexpr uint16_t descent_y = 0x0040;

// Bench for the saxophone (type 0x7C) and its shots (type 0x73). SetUp writes made-up tables into
// the bank, with values picked so that a test can tell from a result which entry was read.
struct FlyingSaxophone : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        bank_18_fixture::start_bank_18_bench();
        // Variant 0: grows, sector 2, rate 0x10, its descent speeds.
        place_banked(saxophone_bank, 0x7E86, {0x00});
        place_banked(saxophone_bank, 0x7E8D, {0x02});
        place_banked(saxophone_bank, 0x7E94, {0x10});
        // Words in these tables are stored high byte first, so this pair reads back as 0x0008.
        place_banked(saxophone_bank, 0x7E9B, {0x00, slowdown});
        place_banked(saxophone_bank, 0x7EA9, {0x00, descent_y});
        place_setup(0x7E);
        place_banked(saxophone_bank, 0x7E00, {1, 0, 16, 16, 16, 0, 0, 0});
        place_banked(saxophone_bank, 0x7D00, {1, 0, 16, 16, 16, 0, 0, 0});
        // Volley and single spawn records: list 1, type 0x73, variant
        // 0x10 + entry (volley) or 0x20 + entry (single).
        std::vector<uint8_t> addresses;
        for (uint8_t entry = 0; entry < 4; ++entry) {
            uint16_t record = static_cast<uint16_t>(volley_records + 8 * entry);
            addresses.insert(addresses.end(), {static_cast<uint8_t>(record >> 8), static_cast<uint8_t>(record)});
            // The seventh byte becomes the shot's variant, so a test can read from a spawned
            // object which record it came from: 0x13 means volley entry 3, 0x21 single entry 1.
            place_banked(saxophone_bank, record, {0, 0, 0, 0, 0, 1, static_cast<uint8_t>(0x10 + entry), 0x73});
        }
        place_banked_bytes(saxophone_bank, 0x7EC7, addresses);
        addresses.clear();
        for (uint8_t entry = 0; entry < 2; ++entry) {
            uint16_t record = static_cast<uint16_t>(single_records + 8 * entry);
            addresses.insert(addresses.end(), {static_cast<uint8_t>(record >> 8), static_cast<uint8_t>(record)});
            place_banked(saxophone_bank, record, {0, 0, 0, 0, 0, 1, static_cast<uint8_t>(0x20 + entry), 0x73});
        }
        place_banked_bytes(saxophone_bank, 0x7EEF, addresses);
        place_banked(saxophone_bank, 0x7F0D, {1, 2, 3, 4});
        std::vector<uint8_t> bob(32, 0), velocities;
        // Both bob tables are all zero, so they add nothing to the heights and speeds the tests
        // compare.
        place_banked_bytes(saxophone_bank, 0x7F11, bob);
        place_banked_bytes(saxophone_bank, 0x7F31, bob);
        // All entries are equal, so the timer of 20 expected after an attack does not depend on
        // which one is picked.
        place_banked(saxophone_bank, 0x7F51, {20, 20, 20, 20});
        // One 4-byte record for each of the 16 heading sectors: x speed 0x0100 + s, y speed 0. The
        // low byte of the x speed thus names the sector that was used.
        for (uint8_t s = 0; s < 16; ++s)
            for (uint8_t b : {uint8_t{0x01}, s, uint8_t{0x00}, uint8_t{0x00}}) velocities.push_back(b);
        place_banked_bytes(saxophone_bank, 0x7F55, velocities);
        place_banked(saxophone_bank, 0x7FDD, {0x48, 0x81, 0x7D, 0x00, 1, 0});
        place_banked(saxophone_bank, 0x7FE3, {0x90, 0x91, 0x92});
        // Four speed words, 0x0100 to 0x0400; entry 2 is 0x0300.
        place_banked(saxophone_bank, 0x7FE9, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00});
        // The tables must be in place before this call; the player it returns can only be
        // positioned afterwards.
        player = bank_18_fixture::finish_enemy_bench(saxophone_bank);
        set_object_fields(player, {{object::x, 200}, {object::y, 200}});
    }

    // The set-up record with its hit box at box_high:00.
    static void place_setup(uint8_t box_high)
    {
        place_banked(saxophone_bank, setup, {0x45, 0x80, box_high, 0x00, 6, 5});
    }

    // Places the object in state 0 and runs that one frame, so the caller gets it already set up
    // from the tables and in state 1.
    uint16_t started()
    {
        uint16_t saxophone = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x7C}, {object::y, 180},
                                                          {object::z, 120}});
        frame(saxophone);
        return saxophone;
    }

    // Sweeping in state 2 at (200, 200), height 64, aimed at the player.
    uint16_t sweeping(uint8_t state, uint8_t timer)
    {
        // No frame is run here and state 0 is skipped, so fields which the start would fill from
        // the tables, such as the descent slowdown, must be set by the test that needs them.
        uint16_t saxophone = place_object(enemy_slot(0), {{object::flags, 0xC8}, {object::type, 0x7C},
                                                          {object::state, state}, {object::x, 200}, {object::y, 200},
                                                          {object::z, 64}, {object::target, player},
                                                          {object::timer, timer}, {object::vitality, 6}});
        set_field_word(saxophone, flier::flight_time, 900);
        return saxophone;
    }

    // The state is read anew for each call, so a state change made in one frame picks the handler
    // of the next.
    static void frame(uint16_t saxophone)
    {
        enemy_7c_entry(saxophone, field_byte(saxophone, object::state));
    }
};

TEST_F(FlyingSaxophone, RisesThirtyThreeFramesShrinkingThenSinks)
{
    uint16_t saxophone = started();
    EXPECT_EQ(field_byte(saxophone, object::state), 1);
    EXPECT_EQ(field_word(saxophone, object::x), 224);
    EXPECT_EQ(field_word(saxophone, flier::flight_time), 1200);
    EXPECT_EQ(field_byte(saxophone, object::flags), 0x98);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x03, 0x01}));
    // The z speed loses 0x10 a frame and reaches 0 after 32 frames, which puts its start at
    // 0x0200. Zero still counts as rising: the step changes only in frame 33, when the speed turns
    // negative (0xFFF0).
    for (int f = 1; f <= 32; ++f) frame(saxophone);
    EXPECT_EQ(field_byte(saxophone, object::step), 0);
    EXPECT_EQ(field_word(saxophone, object::z_speed), 0);
    frame(saxophone);
    EXPECT_EQ(field_byte(saxophone, object::step), 1);
    EXPECT_EQ(field_word(saxophone, object::z_speed), 0xFFF0);
    // 33 frames at rate 0x10 take off 0x0210, leaving 0x00F0. The zoom loses 0x01 in both bytes
    // each frame, 0x2121 in all, leaving 0x5F5F. The start frame itself takes nothing off.
    EXPECT_EQ(field_word(saxophone, object::x_speed), 0x0300 - 33 * 0x10);
    EXPECT_EQ(field_word(saxophone, object::zoom_x), 0x8080 - 33 * 0x0101);
    EXPECT_EQ(field_word(saxophone, object::y_speed), descent_y);
    EXPECT_EQ(field_byte(saxophone, object::facing), 0x10);
}

TEST_F(FlyingSaxophone, TheDescentShrinksWhileTheZoomStaysAbove0x403F)
{
    struct Case {
        uint16_t zoom, z;
        uint16_t new_zoom;
        uint8_t flags, step;
    };
    // A frame takes 0x0202 off the zoom only if the result stays above 0x403F: 0x4242 gives 0x4040
    // and is stored, while 0x4141 would give 0x3F3F and is left alone. Flag bit 0x10 is set in the
    // shrinking frames and clear in the others. The last two cases bracket the height that ends
    // the descent: 65 goes on, 64 moves to step 2.
    for (Case c : {Case{0x4242, 100, 0x4040, 0x98, 1}, Case{0x4141, 100, 0x4141, 0x88, 1},
                   Case{0x4041, 100, 0x4041, 0x88, 1}, Case{0x6060, 65, 0x5E5E, 0x98, 1},
                   Case{0x6060, 64, 0x5E5E, 0x98, 2}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.zoom << " z " << std::dec << c.z);
        uint16_t saxophone = sweeping(1, 0);
        set_object_fields(saxophone, {{object::step, 1}, {object::z, c.z}, {object::x_speed, 0x0100},
                                      {object::z_speed, 0xFF00}});
        set_field_word(saxophone, object::zoom_x, c.zoom);
        // Normally filled in by the start frame, which sweeping() leaves out.
        set_field_word(saxophone, flying_saxophone::descent_slowdown, slowdown);
        frame(saxophone);
        EXPECT_EQ(field_word(saxophone, object::zoom_x), c.new_zoom);
        EXPECT_EQ(field_byte(saxophone, object::flags), c.flags);
        EXPECT_EQ(field_byte(saxophone, object::step), c.step);
        if (c.step == 2) {
            // Ending the descent stops the sideways motion outright instead of slowing it once
            // more, and loads the timer for step 2.
            EXPECT_EQ(field_word(saxophone, object::x_speed), 0);
            EXPECT_EQ(field_byte(saxophone, object::timer), 32);
        } else {
            // While it sinks, each frame takes the slowdown off the x speed (0x0100 to 0x00F8) and
            // 0x20 off the z speed (0xFF00 to 0xFEE0), so it falls faster and faster.
            EXPECT_EQ(field_word(saxophone, object::x_speed), 0x0100 - slowdown);
            EXPECT_EQ(field_word(saxophone, object::z_speed), 0xFEE0);
        }
    }
}

TEST_F(FlyingSaxophone, TheClimbFliesAlongItsHeadingAndHoldsFromHeight64)
{
    // Climb (step 3): speeds from the velocity record of the heading's
    // sector (x 0x0100 + sector, y 0); the z speed is cut once the height,
    // signed, is 64 or more, and at the timer's end whatever the height.
    struct Case {
        uint16_t z;
        uint8_t timer;
        uint16_t z_speed;
        uint8_t step;
    };
    // 0xFFC0 is -64: an unsigned compare would take it for a great height and cut the z speed.
    // With timer 1 the count ends in this frame, so even height 10 loses its climb speed and goes
    // on to step 4.
    for (Case c : {Case{63, 5, 0x0100, 3}, Case{64, 5, 0, 3}, Case{200, 5, 0, 3}, Case{0xFFC0, 5, 0x0100, 3},
                   Case{10, 1, 0, 4}, Case{64, 1, 0, 4}}) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " timer " << int{c.timer});
        uint16_t saxophone = sweeping(1, c.timer);
        set_object_fields(saxophone, {{object::step, 3}, {object::z, c.z}, {object::z_speed, 0x0100}});
        // The sector is the heading's high byte: 0x0500 selects record 5, hence the x speed of
        // 0x0105 below.
        set_field_word(saxophone, flier::flight_heading, 0x0500);
        frame(saxophone);
        EXPECT_EQ(field_word(saxophone, object::z_speed), c.z_speed);
        EXPECT_EQ(field_byte(saxophone, object::step), c.step);
        EXPECT_EQ(field_word(saxophone, object::x_speed), 0x0105);
        EXPECT_EQ(field_word(saxophone, object::y_speed), 0);
    }
}

TEST_F(FlyingSaxophone, ItsFirstAttackFollowsTheSetUpsHitBoxAddress)
{
    // 0x7E - 1 = 0x7D: low bits 1, a volley; 0x7D - 1 = 0x7C: single shots.
    for (auto [box_high, state] : {std::pair<uint8_t, uint8_t>{0x7E, 3}, {0x7D, 4}}) {
        SCOPED_TRACE(int{box_high});
        place_setup(box_high);
        // The set-up record has just been rewritten, after SetUp finished the bench, so the tables
        // are loaded again and the bank selected before the object starts.
        game_bench_load_tables();
        select_rom_bank(saxophone_bank);
        uint16_t saxophone = started();
        // The start frame had to run first, because it takes the attack counter from the hit-box
        // address. Timer 1 then runs out in the next frame, which makes state 2 choose an attack.
        set_object_fields(saxophone, {{object::state, 2}, {object::timer, 1}, {object::target, player}});
        frame(saxophone);
        EXPECT_EQ(field_byte(saxophone, object::state), state);
        // The counter is stepped down before it is used, so the first choice comes from the
        // address's high byte minus one, not from the byte itself.
        EXPECT_EQ(field_byte(saxophone, flying_saxophone::attack_counter), box_high - 1);
        EXPECT_EQ(field_byte(saxophone, flying_saxophone::shot_count), 4);
    }
}

TEST_F(FlyingSaxophone, FiresThreeShotsSevenFramesApartWhileFlyingOn)
{
    struct Case {
        uint8_t state;
        uint8_t animation;
        std::vector<uint8_t> variants;
        std::vector<uint8_t> sounds;
    };
    // The shot count goes down before it picks the record, so 4 gives entries 3, 2, 1 for the
    // volley. Single shots have two records and use the count's low bit: 3, 2, 1 give entries 1,
    // 0, 1. Only the volley queues a sound, and only once for its three shots.
    for (const Case& c : {Case{3, 0x95, {0x13, 0x12, 0x11}, {0x0F, 0x00}}, Case{4, 0x90, {0x21, 0x20, 0x21}, {}}}) {
        SCOPED_TRACE(int{c.state});
        // Clears out the shots of the previous case, so that the new ones land in slots 0 to 2,
        // where their variants are read below.
        for (uint16_t slot = 0; slot < 10; ++slot) place_object(list_1_slot(slot), {});
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t saxophone = sweeping(c.state, 1);
        field_byte(saxophone, flying_saxophone::shot_count) = 4;
        std::vector<int> shot_frames;
        // The limit of 40 only keeps a saxophone that never leaves its attack from hanging the
        // test; the last expected change is in frame 21.
        for (int f = 0; f < 40 && field_byte(saxophone, object::state) == c.state; ++f) {
            uint8_t count = field_byte(saxophone, flying_saxophone::shot_count);
            frame(saxophone);
            if (field_byte(saxophone, flying_saxophone::shot_count) != count) {
                shot_frames.push_back(f);
                // The fourth change of the count brings the return to state 2, where the animation
                // is already back at 0x80, so the attack animation is checked only for the three
                // shots.
                if (field_byte(saxophone, object::state) == c.state) {
                    EXPECT_EQ(field_byte(saxophone, object::animation), c.animation);
                }
            }
        }
        EXPECT_EQ(shot_frames, (std::vector<int>{0, 7, 14, 21}));
        std::vector<uint8_t> variants;
        for (uint16_t slot = 0; slot < 3; ++slot) variants.push_back(field_byte(object_at_slot(list_1_slot(slot)), object::variant));
        EXPECT_EQ(variants, c.variants);
        EXPECT_EQ(queued_sound_bytes(), c.sounds);
        EXPECT_EQ(field_byte(saxophone, object::state), 2);
        EXPECT_EQ(field_byte(saxophone, object::animation), 0x80);
        EXPECT_EQ(field_byte(saxophone, object::timer), 20);
        EXPECT_EQ(field_word(saxophone, flier::flight_time), 900) << "no flight time runs while it shoots";
        // The saxophone may have turned towards its target meanwhile, so the expected speed is
        // worked out from the heading it has now: 0x0100 plus the sector.
        EXPECT_EQ(field_word(saxophone, object::x_speed), 0x0100 + (field_word(saxophone, flier::flight_heading) >> 8))
            << "flies on";
    }
}

// State 0xFE has two ways out. An animation that ends in the air frees the object at once; one
// that touches the ground first adds the landing sound and is freed only when the animation ends.
TEST_F(FlyingSaxophone, BeatenItVanishesInTheAirOrAfterLanding)
{
    for (bool ends_in_the_air : {true, false}) {
        SCOPED_TRACE(ends_in_the_air);
        // Rewinds the queue, so each pass sees only its own sounds.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t saxophone = sweeping(0xFE, 0);
        set_object_fields(saxophone, {{object::step, 0}, {object::z_speed, 0x0200}, {object::x_speed, 0x0100}});
        frame(saxophone);
        EXPECT_EQ(field_word(saxophone, object::z_speed), 0x0200) << "keeps its z speed";
        EXPECT_EQ(field_word(saxophone, object::x_speed), 0);
        EXPECT_EQ(field_byte(saxophone, object::animation), 0x88);
        if (ends_in_the_air) {
            field_byte(saxophone, object::animation_flags) = 0x01;
            frame(saxophone);
            EXPECT_EQ(field_byte(saxophone, object::flags), 0);
            EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x53, 0x00}));
        } else {
            // Height 0 with a downward speed makes the next frame the landing, without playing out
            // the whole fall.
            set_object_fields(saxophone, {{object::z, 0}, {object::z_speed, 0xFF00}});
            frame(saxophone);
            EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x53, 0x00, 0x77, 0x00}));
            EXPECT_NE(field_byte(saxophone, object::flags), 0) << "until its animation ends";
            field_byte(saxophone, object::animation_flags) = 0x01;
            frame(saxophone);
            EXPECT_EQ(field_byte(saxophone, object::flags), 0);
        }
        // Bit 0x80 of the points must be set whichever way it vanished.
        EXPECT_EQ(field_byte(saxophone, object::points) & 0x80, 0x80);
    }
}

TEST_F(FlyingSaxophone, AShotIsHittableForExactlyTwoFramesFromItsLanding)
{
    // The random value picks one of the four speeds; entry 2 is 0x0300, and a shot facing left
    // (0x40) gets it negated, 0xFD00.
    ram_byte(ram::random_word) = 0x06;   // speed entry 2
    uint16_t shot = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x73}, {object::variant, 1},
                                                  {object::facing, 0x40}, {object::x, 200}, {object::y, 200},
                                                  {object::z, 30}});
    list_1_73_entry(shot, 0);
    EXPECT_EQ(field_byte(shot, object::flags), 0x80);
    EXPECT_EQ(field_byte(shot, object::animation), 0x91);
    EXPECT_EQ(field_word(shot, object::x_speed), 0xFD00) << "entry 2, negated: it faces left";
    EXPECT_EQ(field_word(shot, object::z_speed), 0x0400);
    EXPECT_EQ(field_byte(shot, object::facing), 0x50);
    // Forces the landing in the next frame. Flag bit 0x40 is what makes the shot hittable: it is
    // set in the landing frame, kept for one more, and dropped in the third, when the state 2
    // timer runs out.
    set_object_fields(shot, {{object::z, 0}, {object::z_speed, 0xFF00}});
    std::vector<uint8_t> flags;
    for (int f = 0; f < 4; ++f) {
        list_1_73_entry(shot, field_byte(shot, object::state));
        flags.push_back(field_byte(shot, object::flags));
    }
    EXPECT_EQ(flags, (std::vector<uint8_t>{0xC0, 0xC0, 0x80, 0x80}));
    EXPECT_EQ(field_word(shot, object::kind), 0x0480);
    // Once the hittable frames are over, the shot stays visible until its animation ends, and only
    // then is its slot freed.
    field_byte(shot, object::animation_flags) = 0x01;
    list_1_73_entry(shot, field_byte(shot, object::state));
    EXPECT_EQ(field_byte(shot, object::flags), 0);
}

TEST_F(FlyingSaxophone, ALandedShotWhoseAnimationHasEndedIsFreedWithItsLastHittableFrame)
{
    // State 2 counts the timer down; at its end the shot stops being
    // hittable (0x80) and goes on to state 3, or is freed at once when its
    // animation has already ended.
    struct Case {
        uint8_t timer, animation_flags;
        uint8_t flags, state;
    };
    // With timer 2 the ended animation does not yet free the shot: the hittable frames come first.
    // With timer 1 only bit 0x01 counts as ended, so 0x02 leaves the shot alive. The state moves
    // on to 3 even when the shot is freed in the same frame.
    for (Case c : {Case{2, 0x01, 0xC0, 2}, Case{1, 0x00, 0x80, 3}, Case{1, 0x01, 0x00, 3}, Case{1, 0x02, 0x80, 3}}) {
        SCOPED_TRACE(testing::Message() << "timer " << int{c.timer} << " animation flags " << int{c.animation_flags});
        uint16_t shot = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::type, 0x73}, {object::state, 2},
                                                      {object::timer, c.timer}, {object::x, 200}, {object::y, 200}});
        field_byte(shot, object::animation_flags) = c.animation_flags;
        list_1_73_entry(shot, 2);
        EXPECT_EQ(field_byte(shot, object::flags), c.flags);
        EXPECT_EQ(field_byte(shot, object::state), c.state);
    }
}

}  // namespace
