// Saved states and the state file: the header, the results of the file's
// edge cases, a damaged file or a state of other assets refused (a bit
// flipped in every section, a file cut short) leaving the running system
// exactly as it was, at start and in a run, as a value past its bound in
// every section is; saving only at the main wait point; two saves of one
// frame the same bytes; a save that fails or is killed keeping the old
// state, and a state saved at one frame and loaded at another giving the
// unbroken run's later lines.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/intro.h"
#include "edition/menus.h"
#include "edition/pause_menu.h"
#include "edition/state_file.h"
#include "runtime/assets/assets_layout.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/assets/blank_assets.h"
#include "runtime/assets/crc32.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/video.h"
#include "runtime/host/actions_file.h"
#include "runtime/host/host_frame.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "sound/fm_chip.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/crc_steering.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/saved_state_kit.h"
#include "tests/kit/scripted_host_run.h"
#if !defined(_WIN32)
#include "tests/kit/unprivileged_run.h"
#endif

using assets_support::read_file;
using assets_support::TempFolder;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The system after 30 frames of the fake program, and its state file; the
// same system saved on other assets (the blank ones with a byte of 1).
Bytes real_state;
Bytes other_assets_state;
bool system_ready = false;

// The real state with one change made to it.
Bytes changed(const std::function<void(Bytes&)>& change)
{
    Bytes bytes = real_state;
    change(bytes);
    return bytes;
}

// A state file and the result it gives.
struct StateFileCase {
    const char* name;
    Bytes file;
    int result;
};

void put_le(Bytes& bytes, size_t at, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_le32(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The file's check worked out anew: the CRC-32 of its bytes 0-35, then 40
// to the end.
uint32_t check_of(const Bytes& file)
{
    return crc32_update(crc32(file.data(), 36), file.data() + 40, file.size() - 40);
}

// A file changed on purpose, with its check made again to fit, so that the
// change reaches past the check.
Bytes sealed(Bytes file)
{
    put_le(file, 36, check_of(file), 4);
    return file;
}

// Reads the file into the running system: the result. Only a file there
// that could not be read says why (and the host says the reason it is
// given): a file read, missing, or refused for what it is or holds gives
// no reason, whatever the caller's failure held before.
int read_into_system(const std::string& path)
{
    FileFailure failure = errno_file_failure(EIO);
    const int result = read_state_file(path.c_str(), assets_layout_hash(), all_state_sections, &failure);
    EXPECT_EQ(failure.kind, file_failure_none) << file_failure_text(failure);
    return result;
}

// The blank assets, but for one byte of 1 at a region's offset (inside one
// of the layout's pieces).
const char* load_blank_assets_with_one(int region, uint32_t offset)
{
    AssetsTarget target = assets_running_target();
    if (const char* error = assets_clear_regions(&target)) return error;
    Bytes bytes;
    for (int r = 0; r < region_count; ++r) {
        const AssetsLayoutRegion& pieces = assets_layout->regions[r];
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const AssetsLayoutPiece& piece = pieces.pieces[i];
            bytes.assign(piece.length, 0);
            if (r == region && offset >= piece.offset && offset - piece.offset < piece.length)
                bytes[offset - piece.offset] = 1;
            if (!assets_put_piece(&target, r, piece.offset, bytes.data(), piece.length)) return assets_error_text();
        }
    }
    return assets_finish();
}

class StateFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        system_ready = run_system_to_frame(30);
        real_state = state_image_of_system("suite");
        system_ready = system_ready && load_blank_assets_with_one(region_samples, samples_region_size - 1) == nullptr;
        other_assets_state = state_image_of_system("other-assets");
        system_ready = system_ready && load_blank_assets() == nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(system_ready);
        ASSERT_GT(real_state.size(), state_header_size);
        ASSERT_EQ(other_assets_state.size(), real_state.size());
        // Every test starts from the real state.
        ASSERT_EQ(read_state_image(real_state.data(), real_state.size(), assets_layout_hash(), all_state_sections),
                  state_done);
    }
    TempFolder temp;
    std::string path(const std::string& name = "game.state") const { return temp / name; }
};

// The header as the file format has it, worked out by hand.
TEST_F(StateFileTest, HeaderHoldsMagicVersionMarkGameIdLayoutFrameContentAndCheck)
{
    StateSerializer hasher = state_serializer_for(state_mode_hash);
    all_state_sections(&hasher);
    const Bytes& f = real_state;
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "QBST");
    EXPECT_EQ(Bytes(f.begin() + 4, f.begin() + 12), (Bytes{2, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(get_le32(f, 12), assets_layout_hash());
    EXPECT_EQ(get_le32(f, 16), hasher.layout_hash);
    EXPECT_EQ(Bytes(f.begin() + 20, f.begin() + 28), (Bytes{30, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(get_le32(f, 28) | uint64_t(get_le32(f, 32)) << 32, assets_content_id());
    EXPECT_EQ(get_le32(f, 36), check_of(f));
    // The sections begin at 40 with the board's work RAM.
    EXPECT_EQ(std::memcmp(f.data() + 40, board.board_ram, sizeof board.board_ram), 0);
}

// The content id of the loaded assets: the same bytes loaded again give
// the same id, a byte of another value in any region another one at once,
// and so do bytes changed in pairs so that their CRC-32 stays (as the
// made-up ROM files are steered to the set's CRCs, so a CRC of the bytes
// cannot tell such packs apart).
TEST_F(StateFileTest, ContentIdIsTheLoadedAssetsAndFollowsALoad)
{
    const uint64_t blank = assets_content_id();
    struct Case {
        const char* name;
        int region;
        uint32_t offset;
    };
    const AssetsLayoutRegion& program = assets_layout->regions[region_program];
    const AssetsLayoutPiece& last_program = program.pieces[program.count - 1];
    const Case cases[] = {
        {"program", region_program, last_program.offset + last_program.length - 1},
        {"sound", region_sound, assets_layout->regions[region_sound].pieces[0].offset},
        {"tiles", region_tiles, 0x1234},
        {"sprites", region_sprites, sprites_region_size - 1},
        {"samples", region_samples, 0},
        {"eeprom", region_eeprom, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load_blank_assets_with_one(c.region, c.offset), nullptr);
        EXPECT_NE(assets_content_id(), blank);
        ASSERT_EQ(load_blank_assets(), nullptr);
        EXPECT_EQ(assets_content_id(), blank);
    }

    // Two runs of bytes of one CRC-32: the second with a byte changed and
    // four steered.
    Bytes first(4096, 0);
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<uint8_t>(i * 7);
    Bytes second = first;
    second[100] ^= 0x20;
    crc_steer(second, crc32(first.data(), first.size()));
    ASSERT_EQ(crc32(second.data(), second.size()), crc32(first.data(), first.size()));
    EXPECT_NE(assets_bytes_hash(second.data(), second.size()), assets_bytes_hash(first.data(), first.size()));
    // Every byte counts, the tail's too, and the length.
    for (size_t at : {size_t(0), size_t(31), size_t(4095)}) {
        Bytes changed = first;
        changed[at] ^= 0x80;
        EXPECT_NE(assets_bytes_hash(changed.data(), changed.size()), assets_bytes_hash(first.data(), first.size()))
            << at;
    }
    EXPECT_NE(assets_bytes_hash(first.data(), 33), assets_bytes_hash(first.data(), 34));
    Bytes zeros(40, 0);
    EXPECT_NE(assets_bytes_hash(zeros.data(), 39), assets_bytes_hash(zeros.data(), 40));
}

// Each case is a file made from the real state; a refused one leaves the
// system as it was.
TEST_F(StateFileTest, FilesGiveTheirResultsAndRefusedOnesChangeNothing)
{
    const std::vector<StateFileCase> cases = {
        {"the real state", real_state, state_done},
        {"empty", Bytes{}, state_not_a_state},
        {"39 bytes", Bytes(real_state.begin(), real_state.begin() + 39), state_not_a_state},
        {"only its 40-byte header", sealed(Bytes(real_state.begin(), real_state.begin() + 40)), state_damaged},
        {"another magic", changed([](Bytes& b) { b[3] = 'X'; }), state_not_a_state},
        {"version 1 (an older file)", changed([](Bytes& b) { put_le(b, 4, 1, 4); }), state_other_version},
        {"version 3", changed([](Bytes& b) { put_le(b, 4, 3, 4); }), state_other_version},
        {"big-endian byte-order mark", changed([](Bytes& b) { put_le(b, 8, 0x04030201, 4); }), state_other_version},
        {"another game id", sealed(changed([](Bytes& b) { b[12] ^= 1; })), state_other_version},
        {"another layout hash", sealed(changed([](Bytes& b) { b[16] ^= 1; })), state_other_version},
        {"another saved frame (ignored)", sealed(changed([](Bytes& b) { put_le(b, 20, 99999, 8); })), state_done},
        {"saved on other assets", sealed(changed([](Bytes& b) { b[35] ^= 0x80; })), state_other_assets},
        {"the check's top bit flipped", changed([](Bytes& b) { b[39] ^= 0x80; }), state_damaged},
        {"one byte more", sealed(changed([](Bytes& b) { b.push_back(0); })), state_damaged},
        {"one byte less", sealed(changed([](Bytes& b) { b.pop_back(); })), state_damaged},
        {"cut in half", sealed(Bytes(real_state.begin(), real_state.begin() + real_state.size() / 2)),
         state_damaged},
    };
    for (const StateFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_whole_file(path(), c.file));
        const Bytes before = system_sections_bytes();
        EXPECT_EQ(read_into_system(path()), c.result);
        if (c.result != state_done) {
            EXPECT_TRUE(system_sections_equal(before));
        }
    }

    // Files that are not there or are no file.
    EXPECT_EQ(read_into_system(temp / "missing.state"), state_missing);
    EXPECT_EQ(read_state_file("", assets_layout_hash(), all_state_sections), state_missing);
    EXPECT_EQ(read_state_file(nullptr, assets_layout_hash(), all_state_sections), state_missing);
    fs::create_directories(temp / "a folder");
    EXPECT_EQ(read_into_system(temp / "a folder"), state_not_a_state);
    // Past 64 MiB, without reading it.
    ASSERT_TRUE(write_whole_file(path("huge.state"), real_state));
    fs::resize_file(path("huge.state"), state_file_limit + 1);
    EXPECT_EQ(read_into_system(path("huge.state")), state_not_a_state);
    // A temporary file left by a killed save is never taken for the state.
    ASSERT_TRUE(write_whole_file(path("left.state") + ".tmp", real_state));
    EXPECT_EQ(read_into_system(path("left.state")), state_missing);
}

// A build whose sections differ in a name or a field size reads the file as
// another version, even with the same assets.
void sections_with_another_field(StateSerializer* s)
{
    all_state_sections(s);
    uint32_t more = 0;
    state_field(s, &more, sizeof more);
}

void sections_with_another_name(StateSerializer* s)
{
    state_section(s, "boards");
    all_state_sections(s);
}

TEST_F(StateFileTest, SectionsOfAnotherBuildAreAnotherVersion)
{
    for (StateSections other : {sections_with_another_field, sections_with_another_name}) {
        ASSERT_EQ(write_state_file(path().c_str(), assets_layout_hash(), other), state_done);
        const Bytes before = system_sections_bytes();
        EXPECT_EQ(read_into_system(path()), state_other_version);
        EXPECT_TRUE(system_sections_equal(before));
    }
}

// Offsets in the real state of the start of each section, from the sizes
// the owners write.
struct SectionPlaces {
    size_t board, program, video, sound, sound_end, edition, window, script;
};

SectionPlaces section_places()
{
    SectionPlaces places{};
    StateSerializer w = state_serializer_for(state_mode_write);
    places.board = state_header_size;
    board_state_section(&w);
    places.program = state_header_size + w.size;
    program_state_section(&w);
    places.video = state_header_size + w.size;
    video_state_sections(&w);
    places.sound = state_header_size + w.size;
    sound_board_state(&w);
    places.sound_end = state_header_size + w.size;
    places.edition = places.sound_end;
    write_console_state_sections(&w);
    places.window = state_header_size + w.size;
    places.script = places.window + 8 + sizeof host_picture.pixels;
    state_serializer_free(&w);
    return places;
}

// Damaged files made from the real state: a bit flipped in the first and
// the last byte of each header field that the check covers and of every
// section, and in the low byte of a section's last 4 (so a change that the
// owner takes, as a colour of the picture's last pixel, is met too), the file cut short at each section's start and by one
// byte; and the state saved on other assets.
struct DamagedState {
    std::string name;
    Bytes file;
    int result;
};

std::vector<DamagedState> damaged_states()
{
    const SectionPlaces at = section_places();
    struct Range {
        const char* name;
        size_t begin, end;
    };
    const Range ranges[] = {
        {"game id", 12, 16},
        {"layout hash", 16, 20},
        {"saved frame", 20, 28},
        {"content id", 28, 36},
        {"check", 36, 40},
        {"board", at.board, at.program},
        {"program", at.program, at.video},
        {"video, video's wide", at.video, at.sound},
        {"sound board, sound cpu", at.sound, at.edition},
        {"console, joins, characters, wide, modes", at.edition, at.window},
        {"window", at.window, at.script},
        {"script", at.script, real_state.size()},
    };
    std::vector<DamagedState> states;
    int bit = 0;
    for (const Range& range : ranges) {
        std::vector<size_t> offsets = {range.begin, range.end - 1};
        if (range.end - range.begin > 4) offsets.push_back(range.end - 4);
        for (size_t offset : offsets) {
            Bytes file = real_state;
            file[offset] ^= static_cast<uint8_t>(1u << (bit++ % 8));
            states.push_back({std::string("a bit flipped in the ") + range.name + " at " + std::to_string(offset),
                              file, state_damaged});
        }
        if (range.begin >= state_header_size)
            states.push_back({std::string("cut at the ") + range.name + "'s start",
                              Bytes(real_state.begin(), real_state.begin() + static_cast<long>(range.begin)),
                              state_damaged});
    }
    states.push_back({"one byte less", Bytes(real_state.begin(), real_state.end() - 1), state_damaged});
    states.push_back({"saved on other assets", other_assets_state, state_other_assets});
    return states;
}

TEST_F(StateFileTest, DamagedStatesAndStatesOfOtherAssetsAreRefusedAndChangeNothing)
{
    for (const DamagedState& c : damaged_states()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.file, real_state);
        ASSERT_TRUE(write_whole_file(path(), c.file));
        const Bytes before = system_sections_bytes();
        EXPECT_EQ(read_into_system(path()), c.result);
        EXPECT_TRUE(system_sections_equal(before));
    }
}

// The start's check of a state it is to load: the loader's own checks of
// the header, on the file read as the loader reads it, with the loader's
// results, and nothing of the running system changed, the good state's
// neither. What lies past the header (the sections' sizes and values) is
// left to the load itself.
TEST_F(StateFileTest, TheStartsCheckRefusesWhatTheLoaderRefusesInTheHeader)
{
    const std::vector<StateFileCase> cases = {
        {"the real state", real_state, state_done},
        {"empty", Bytes{}, state_not_a_state},
        {"another magic", changed([](Bytes& b) { b[0] = 'X'; }), state_not_a_state},
        {"version 3", changed([](Bytes& b) { put_le(b, 4, 3, 4); }), state_other_version},
        {"big-endian byte-order mark", changed([](Bytes& b) { put_le(b, 8, 0x04030201, 4); }), state_other_version},
        {"the check's low bit flipped", changed([](Bytes& b) { b[36] ^= 1; }), state_damaged},
        {"a bit flipped in the last section", changed([](Bytes& b) { b.back() ^= 4; }), state_damaged},
        {"another game id", sealed(changed([](Bytes& b) { b[15] ^= 0x10; })), state_other_version},
        {"another layout hash", sealed(changed([](Bytes& b) { b[19] ^= 0x10; })), state_other_version},
        {"saved on other assets", other_assets_state, state_other_assets},
        // Past the header: the load's walk refuses these, not the check.
        {"only its 40-byte header", sealed(Bytes(real_state.begin(), real_state.begin() + 40)), state_done},
        {"one byte more", sealed(changed([](Bytes& b) { b.push_back(0); })), state_done},
    };
    for (const StateFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_whole_file(path(), c.file));
        const Bytes before = system_sections_bytes();
        FileFailure failure = errno_file_failure(EIO);
        EXPECT_EQ(check_state_file(path().c_str(), assets_layout_hash(), all_state_sections, &failure), c.result);
        EXPECT_EQ(failure.kind, file_failure_none);
        EXPECT_TRUE(system_sections_equal(before));
    }
    EXPECT_EQ(check_state_file(path("missing.state").c_str(), assets_layout_hash(), all_state_sections),
              state_missing);
    fs::create_directories(temp / "a folder");
    EXPECT_EQ(check_state_file(path("a folder").c_str(), assets_layout_hash(), all_state_sections),
              state_not_a_state);
}

// A value that the section's owner never makes, one for each kind of field
// a hand-changed file could use to steer a later read: each is refused
// whole, its check made to fit (as a hand-changed file could).
TEST_F(StateFileTest, ValuesPastTheirBoundsAreRefusedAndChangeNothing)
{
    const SectionPlaces at = section_places();
    const uint64_t frame_start = board.board_frame * board_frame_cycles;
    const size_t layer_0 = at.video + 0x6000 + 7;   // tile RAM copy, 3 registers, 4 bank nibbles
    const size_t fm_count = at.sound + 6192 + 16;    // after the block, the stream's taken and produced
    uint64_t real_fm_count = 0;
    std::memcpy(&real_fm_count, &real_state[fm_count], 8);
    struct Case {
        const char* name;
        size_t offset;
        int size;
        uint64_t value;
    };
    const std::vector<Case> cases = {
        {"ROM bank 0x40", at.board + offsetof(BoardState, rom_bank), 1, 0x40},
        {"video bank 4", at.board + offsetof(BoardState, video_bank), 1, 4},
        {"tile bank register 0x10", at.board + offsetof(BoardState, tile_regs), 1, 0x10},
        {"mixer register 0x40", at.board + offsetof(BoardState, mixer_regs) + 3, 1, 0x40},
        {"FIRQ pending 2", at.board + offsetof(BoardState, firq_pending), 1, 2},
        {"EEPROM chip in state 6", at.board + offsetof(BoardState, eeprom_protocol), 1, 6},
        {"EEPROM address 0x200", at.board + offsetof(BoardState, eeprom_protocol) + 16, 4, 0x200},
        {"a frame interrupt on its way", at.board + offsetof(BoardState, firq_time), 8, 5},
        {"frame count 2^41", at.board + offsetof(BoardState, board_frame), 8, 1ull << 41},
        {"main time behind its frame", at.board + offsetof(BoardState, main_cycle_time), 8, 0},
        {"main time 2^33 cycles ahead", at.board + offsetof(BoardState, main_cycle_time), 8, frame_start + (1ull << 33)},
        {"condition codes 0x100", at.program, 4, 0x100},
        {"bank nibble 0x10", at.video + 0x6003, 1, 0x10},
        {"layer x scroll count 7", layer_0 + 4, 4, 7},
        {"layer y scroll count 1000", layer_0 + 8, 4, 1000},
        {"layer x offset", layer_0, 4, 0x7FFFFFF0},
        {"x scroll value past 16 bits", layer_0 + 12, 4, 0x10000},
        {"dirty mark 2", layer_0 + 12 + 1024 + 256 + 2, 1, 2},
        {"decoded cell past 25 bits", layer_0 + 12 + 1024 + 256 + 2 + 2048, 4, 0x2000000},
        {"layer colour base 0x80", layer_0 + 3 * 11536, 4, 0x80},
        {"layer priority 0x40", layer_0 + 3 * 11536 + 16, 4, 0x40},
        {"applied side width 500", at.video + 63323, 4, 500},
        {"sound bank 8", at.sound + 0x800, 1, 8},
        {"FM sample count past the file", fm_count, 8, 1ull << 40},
        {"FM sample count not the pairs produced", fm_count, 8, real_fm_count + 2},
        {"sound clock 100 seconds ahead", at.sound_end - 36, 8,
         main_time_to_sound_cycle(board.main_cycle_time) + 100ull * 3579545},
        {"edition page 15", at.edition + offsetof(EditionBlock, edition_page), 4, 15},
        {"edition mode 6", at.edition + offsetof(EditionBlock, edition_mode), 4, 6},
        {"choice of character 4", at.edition + offsetof(EditionBlock, choice) + 8, 4, 4},
        {"join pick 5", at.edition + offsetof(EditionBlock, join_pick), 4, 5},
        {"code stage 10", at.edition + offsetof(EditionBlock, code_stage), 4, 10},
        {"starting controller 4", at.edition + offsetof(EditionBlock, starting_player), 4, 4},
        {"controller's slot 4", at.edition + sizeof(EditionBlock) + 4, 4, 4},
        {"intro phase 5", at.edition + sizeof(EditionBlock) + 32 + sizeof(MenuState) + offsetof(IntroScenes, intro_phase), 4, 5},
        {"intro fade 257", at.edition + sizeof(EditionBlock) + 32 + sizeof(MenuState) + offsetof(IntroScenes, intro_fade), 4, 257},
        {"backdrop state 3", at.edition + sizeof(EditionBlock) + 32 + sizeof(MenuState) + offsetof(IntroScenes, backdrop_state), 4, 3},
        {"backdrop music timer -2", at.edition + sizeof(EditionBlock) + 32 + sizeof(MenuState) + offsetof(IntroScenes, backdrop_music_timer),
         4, 0xFFFFFFFE},
        {"boss row 10", at.window - 18, 4, 10},
        {"window's left width 300", at.window, 4, 300},
        {"window's right width past the row", at.window + 4, 4, 200},
        {"window's left width -33", at.window, 4, 0xFFFFFFDF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = real_state;
        ASSERT_LE(c.offset + c.size, file.size());
        put_le(file, c.offset, c.value, c.size);
        ASSERT_NE(file, real_state);
        ASSERT_TRUE(write_whole_file(path(), sealed(file)));
        const Bytes before = system_sections_bytes();
        EXPECT_EQ(read_into_system(path()), state_damaged);
        EXPECT_TRUE(system_sections_equal(before));
    }
    // The real state still loads.
    ASSERT_TRUE(write_whole_file(path(), real_state));
    EXPECT_EQ(read_into_system(path()), state_done);
}

TEST_F(StateFileTest, ResultTexts)
{
    const char* texts[] = {"done",
                           "the game is where no state can be taken or put back",
                           "there is no saved state",
                           "the file is no saved state",
                           "the saved state is of another version of the game",
                           "the saved state is damaged",
                           "the saved state could not be written",
                           "the saved state was taken with other game data (another pack or ROM set)",
                           "the state file cannot be read",
                           "the run has no state file (a scripted run has none unless --state names one)"};
    for (int result = 0; result <= 9; ++result) EXPECT_STREQ(state_result_text(result), texts[result]);
    EXPECT_STREQ(state_result_text(10), "?");
    EXPECT_STREQ(state_result_text(-1), "?");
}

// Stand-ins for what another process has at other addresses: the board's
// hook functions, the FM chip's host side and the samples ROM.
void other_board_hook() {}
uint64_t other_cycle_time()
{
    return board.main_cycle_time;
}
void other_bus_write(uint16_t, uint8_t) {}
const uint8_t* other_rom_byte(uint32_t offset)
{
    return program_piece_byte(offset);
}
void other_set_timer(void*, int, int32_t) {}
void other_set_busy_end(void*, int32_t) {}
bool other_busy_test(void*)
{
    return false;
}
void other_irq_changed(void*, bool) {}

// Two saves of one frame are the same bytes, wherever the host keeps its
// functions, the FM chip's operators and the samples ROM: here they are
// moved between the saves, as another process has them elsewhere.
TEST_F(StateFileTest, TwoSavesOfOneFrameAreTheSameBytes)
{
    const Bytes first = state_image_of_system("first");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(state_image_of_system("again"), first);

    const auto board_before = std::make_unique<BoardState>(board);
    const auto sound_before = std::make_unique<SoundBoardBlock>(sound_board_block);
    board.sound_catch_up_hook = other_board_hook;
    board.sound_irq_hook = other_board_hook;
    for (BoardHook& hook : board.unused_hooks) hook = other_board_hook;
    board.cycle_time_hook = other_cycle_time;
    board.bus_write_hook = other_bus_write;
    board.rom_byte_hook = other_rom_byte;
    FmChip& fm = sound_board_block.fm;
    static int other_user;
    fm.host = FmHostSide{&other_user, other_set_timer, other_set_busy_end, other_busy_test, other_irq_changed};
    for (int channel = 0; channel < 8; ++channel)
        for (int k = 0; k < 4; ++k) fm.channels[channel].ops[k] = &fm.operators[(channel * 4 + k + 5) % 32];
    static const uint8_t other_samples[16] = {};
    sound_board_block.pcm.rom = other_samples;
    const Bytes moved = state_image_of_system("moved");
    board = *board_before;
    sound_board_block = *sound_before;
    EXPECT_EQ(moved, first);
}

// Away from the main wait point nothing is saved or loaded and no file is
// touched.
TEST_F(StateFileTest, AwayFromTheWaitPointNothingIsTouched)
{
    ASSERT_EQ(current_wait_point(), 0u);
    EXPECT_FALSE(can_take_game_state());
    EXPECT_EQ(save_game_state(path().c_str(), serialize_host_sections), state_not_at_wait_point);
    EXPECT_FALSE(fs::exists(path()));
    EXPECT_TRUE(fs::is_empty(temp.path));
    Bytes other = real_state;
    put_le(other, state_header_size + offsetof(BoardState, board_frame), 5, 8);
    ASSERT_TRUE(write_whole_file(path(), other));
    const Bytes before = system_sections_bytes();
    EXPECT_EQ(load_game_state(path().c_str(), serialize_host_sections), state_not_at_wait_point);
    EXPECT_TRUE(system_sections_equal(before));
    EXPECT_EQ(read_file(path()), other);
}

TEST_F(StateFileTest, SaveThatCannotBeWrittenKeepsTheOldState)
{
    EXPECT_EQ(write_state_file("", assets_layout_hash(), all_state_sections), state_not_written);
    EXPECT_EQ(write_state_file(nullptr, assets_layout_hash(), all_state_sections), state_not_written);
    EXPECT_EQ(write_state_file((temp / "no/such/folder/game.state").c_str(), assets_layout_hash(), all_state_sections),
              state_not_written);
#if !defined(_WIN32)
    // A folder that cannot be written, holding an old state: the save runs
    // in a child process without the rights to write there (root's rights
    // pass over folder permissions).
    Bytes old = real_state;
    put_le(old, state_header_size + offsetof(BoardState, board_frame), 7, 8);
    const std::string folder = temp / "locked";
    fs::create_directories(folder);
    const std::string state = folder + "/game.state";
    ASSERT_TRUE(write_whole_file(state, old));
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(temp.path, fs::perms::all);
    const UnprivilegedRun run = run_unprivileged(temp / "save.log", [&] {
        return write_state_file(state.c_str(), assets_layout_hash(), all_state_sections);
    });
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_NE(run.exit_code, -1) << "the save's child did not exit";
    EXPECT_EQ(run.exit_code, state_not_written);
    EXPECT_EQ(read_file(state), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
#endif
}

#if !defined(_WIN32)
// A save killed while it writes leaves a state that loads: the old one or
// the new one, never a part of one.
TEST_F(StateFileTest, SaveKilledWhileWritingLeavesALoadableState)
{
    ASSERT_EQ(write_state_file(path().c_str(), assets_layout_hash(), all_state_sections), state_done);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves again and again, each state another than the last.
            for (uint8_t n = 0;; ++n) {
                *ram_byte_pointer(0x4800) = n;
                write_state_file(path().c_str(), assets_layout_hash(), all_state_sections);
            }
        }
        usleep(static_cast<useconds_t>(3000 + round * 2500));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(read_into_system(path()), state_done);
    }
}
#endif

// A run through the host frame with the core's services on the fake
// program and a script: hash lines of every kind, a save at save_frame and a
// load at load_frame, through the host frame's --state-load road (fatal on
// failure) or, when direct_load is given, by calling load_game_state after
// that frame's host frame. With a pause frame, the pause menu opens there
// with the pause actions (each a name) of that frame. Every load through
// the host's services is noted, and before each one the next of
// `files_to_load` (when given) becomes the state file.
struct HostRun {
    ScriptedHostRun lines;
    uint64_t frame_after_load = 0;
    int load_result = -1;
    std::vector<int> service_loads;
};

struct PauseInRun {
    uint64_t frame = 0;
    std::vector<std::string> actions;
    const std::vector<DamagedState>* files_to_load = nullptr;
};

HostRun* run_under_way;
const PauseInRun* pause_under_way;

int noted_load(const char* path, StateSections host_sections, FileFailure* failure)
{
    const std::vector<DamagedState>* files = pause_under_way ? pause_under_way->files_to_load : nullptr;
    const size_t count = run_under_way->service_loads.size();
    if (files && count < files->size()) {
        EXPECT_TRUE(write_whole_file(path, (*files)[count].file));
    }
    const int result = load_game_state(path, host_sections, failure);
    run_under_way->service_loads.push_back(result);
    return result;
}

HostRun run_through_host_frames(const std::string& state_path, uint64_t save_frame, uint64_t load_frame,
                                const std::string& direct_load = "", const PauseInRun& pause = {})
{
    HostRun run;
    run_under_way = &run;
    pause_under_way = &pause;
    std::string actions_text;
    for (const std::string& name : pause.actions) actions_text += std::to_string(pause.frame) + " " + name + "\n";
    FakeProgram program;
    program.frames = 100000;
    bool paused = false;
    program.on_host_frame = [&] {
        const uint64_t frame = board.board_frame;
        const bool load_now = load_frame != 0 && frame == load_frame;
        if (load_now && direct_load.empty()) host_options.state_load_requested = 1;
        // Once: a load that took the game back must not pause it again.
        if (pause.frame != 0 && frame == pause.frame && !paused) pause_requested = 1;
        paused = paused || pause_requested;
        run_host_frame();
        if (load_now && !direct_load.empty())
            run.load_result = load_game_state(direct_load.c_str(), serialize_host_sections);
        if (load_now) run.frame_after_load = board.board_frame;
    };
    run.lines = run_scripted_host_frames("5 press start1 3\n+5 hold jump2\n800 poke 4800 07\n990 press right1 20\n"
                                         "1010 hold left3\n1040 release left3\n1100 end\n",
                                         program, [&] {
                                             std::snprintf(host_options.state_path, sizeof host_options.state_path,
                                                           "%s", state_path.c_str());
                                             host_options.state_save_frame = save_frame;
                                             host_services.load_game_state = noted_load;
                                             host_services.can_pause = [] { return true; };
                                             EXPECT_EQ(read_actions_text("test.actions", actions_text.c_str(),
                                                                         actions_text.size(), &actions),
                                                       nullptr);
                                         });
    read_actions_text("test.actions", "", 0, &actions);
    run_under_way = nullptr;
    pause_under_way = nullptr;
    EXPECT_EQ(run.lines.script_error, "");
    return run;
}

// The lines of a hash file whose frame is above `after`.
std::vector<std::string> lines_after(const std::string& text, uint64_t after)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (std::stoull(line.substr(0, line.find(' '))) > after) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_F(StateFileTest, SavedAtOneFrameAndLoadedAtAnotherTheRunGoesOnAsTheUnbrokenOne)
{
    const std::string state = path();
    const HostRun unbroken = run_through_host_frames(state, 1000, 0);
    ASSERT_EQ(unbroken.lines.exit_code, 0);
    ASSERT_TRUE(fs::exists(state));
    // Loaded at frame 50, the game goes on from frame 1000.
    const HostRun loaded = run_through_host_frames(state, 0, 50);
    ASSERT_EQ(loaded.lines.exit_code, 0);
    EXPECT_EQ(loaded.frame_after_load, 1000u);
    const auto later = lines_after(unbroken.lines.hashes, 1000);
    ASSERT_EQ(later.size(), 101u);   // 1001 to 1101: the end line's frame and the one after
    EXPECT_EQ(lines_after(loaded.lines.hashes, 1000), later);
    EXPECT_EQ(lines_after(loaded.lines.video_hashes, 1000), lines_after(unbroken.lines.video_hashes, 1000));
    EXPECT_EQ(lines_after(loaded.lines.sound_hashes, 1000), lines_after(unbroken.lines.sound_hashes, 1000));
    // Frames 1 to 50 came before the load.
    EXPECT_EQ(lines_after(loaded.lines.hashes, 0).size(), 50u + 101u);
}

// A load refused in the middle of a run (at the wait point) leaves the run
// going on exactly as the unbroken one.
TEST_F(StateFileTest, RefusedLoadInARunLeavesTheRunAsItWas)
{
    const SectionPlaces at = section_places();
    Bytes bad = real_state;
    put_le(bad, at.video + 0x6000 + 7 + 4, 7, 4);   // layer 0's x scroll count
    const std::string bad_path = path("bad.state");
    ASSERT_TRUE(write_whole_file(bad_path, sealed(bad)));
    const HostRun unbroken = run_through_host_frames(path("unused.state"), 0, 0);
    const HostRun refused = run_through_host_frames(path("unused.state"), 0, 20, bad_path);
    EXPECT_EQ(refused.load_result, state_damaged);
    ASSERT_EQ(unbroken.lines.exit_code, 0);
    ASSERT_EQ(refused.lines.exit_code, 0);
    EXPECT_EQ(refused.lines.hashes, unbroken.lines.hashes);
    EXPECT_EQ(refused.lines.video_hashes, unbroken.lines.video_hashes);
    EXPECT_EQ(refused.lines.sound_hashes, unbroken.lines.sound_hashes);
}

// At start (--state-load), every damaged file and the state of other
// assets end the run at once with exit 1, their result noted in the log.
TEST_F(StateFileTest, DamagedStatesAreRefusedAtStart)
{
    // The real state loads on that road.
    ASSERT_TRUE(write_whole_file(path(), real_state));
    const HostRun loaded = run_through_host_frames(path(), 0, 5);
    EXPECT_EQ(loaded.lines.exit_code, 0);
    EXPECT_EQ(loaded.service_loads, std::vector<int>{state_done});
    EXPECT_EQ(loaded.frame_after_load, 30u);
    for (const DamagedState& c : damaged_states()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_whole_file(path(), c.file));
        const HostRun refused = run_through_host_frames(path(), 0, 5);
        EXPECT_EQ(refused.lines.exit_code, 1);
        EXPECT_EQ(refused.service_loads, std::vector<int>{c.result});
        EXPECT_TRUE(lines_after(refused.lines.hashes, 5).empty());
    }
}

// From the pause menu, every damaged file and the state of other assets
// (each in its turn the state file) are refused with their panel message,
// and the game goes on exactly as the run that never tried.
TEST_F(StateFileTest, DamagedStatesAreRefusedInThePauseMenuAndTheGameGoesOn)
{
    const std::vector<DamagedState> files = damaged_states();
    PauseInRun pause;
    pause.frame = 600;
    pause.files_to_load = &files;
    pause.actions = {"down", "down"};
    for (size_t i = 0; i < files.size(); ++i) pause.actions.push_back("accept");
    pause.actions.push_back("back");
    const HostRun unpaused = run_through_host_frames(path(), 0, 0);
    const HostRun paused = run_through_host_frames(path(), 0, 0, "", pause);
    ASSERT_EQ(unpaused.lines.exit_code, 0);
    ASSERT_EQ(paused.lines.exit_code, 0);
    ASSERT_EQ(paused.service_loads.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(paused.service_loads[i], files[i].result);
        EXPECT_STREQ(state_message_text(paused.service_loads[i], true),
                     files[i].result == state_other_assets ? "THE STATE IS OF OTHER GAME DATA"
                                                           : "THE STATE CANNOT BE READ");
    }
    EXPECT_FALSE(paused.lines.hashes.empty());
    EXPECT_EQ(paused.lines.hashes, unpaused.lines.hashes);
    EXPECT_EQ(paused.lines.video_hashes, unpaused.lines.video_hashes);
    EXPECT_EQ(paused.lines.sound_hashes, unpaused.lines.sound_hashes);
}

}  // namespace
