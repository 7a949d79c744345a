// Stand-in program data for the game's reset and power-on: the EEPROM
// signal lists and factory settings, the game texts 0-18, the coinages, the
// OK and BAD texts, the ROM sums, the hex digits, the top scores, the HUD's
// records and pictures and the rank tables. The bench places them in its
// program image; the stand-in ROM set lays them into its program rows.
// Also a fake sound board that answers the power-on handshake, and a
// runner that enters the game's reset for a number of frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One stretch of program bytes at a program-region offset.
struct ProgramBytes {
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

// Everything the boot data places, in ascending order of offset.
const std::vector<ProgramBytes>& boot_program_data();

// Places the boot data in the bench's program image (before
// game_bench_load_tables).
void place_boot_data();

// The values the boot data holds, for the tests' expectations.
namespace boot_data {
constexpr uint8_t settings_bank = 0x2F;
// Port 0x1FC2 values of the signal lists: select bit 3, clock bit 4, data bit 7.
constexpr uint8_t s = 0x08;
constexpr uint8_t sc = 0x18;
constexpr uint8_t s1 = 0x88;
constexpr uint8_t sc1 = 0x98;
// The 22 factory settings (EEPROM 104-125), sum 0xB0: coinage 2, difficulty
// 3, lives 3, demo sound on, not flipped, separate coin slots, counter mode 1.
extern const std::vector<uint8_t> factory_settings;
// The signal lists of bank 0x2F and where they lie.
extern const std::vector<uint8_t> write_enable_list;    // 0x7C7C
extern const std::vector<uint8_t> write_start_list;     // 0x7C9A
extern const std::vector<uint8_t> address_list;         // 0x7CA7
extern const std::vector<uint8_t> data_list;            // 0x7CB6
extern const std::vector<uint8_t> end_list;             // 0x7CC7
constexpr uint8_t wait_value = 0x00;                    // 0x7CCB
extern const std::vector<uint8_t> after_write_list;     // 0x7CCC
extern const std::vector<uint8_t> read_start_list;      // 0x7D08
extern const std::vector<uint8_t> read_out_pairs;       // 0x7D23
// Places the signal lists with a factory list of the caller's.
void place_signal_lists(const std::vector<uint8_t>& factory);

// Game text n (bank 0x12) is "TEXT" and its mark (the digits 0-9, then
// A-I) at cell 0x2010 + 64 n; text 11 has a second line "LINE" at cell
// 0x2310.
constexpr int text_count = 19;
char text_mark(int n);
uint16_t text_cell(int n);
// coinages (0xE3EB): entry i.
extern const std::vector<uint8_t> coinages;
// The expected ROM sums (0xE423-0xE42A) of the four chips.
constexpr uint16_t rom_sums[4] = {0x1C13, 0x1C15, 0x1C16, 0x1C17};
// Hex digit tiles (0xE435): 0-9 the digit's value, A-F 0x11-0x16.
uint8_t hex_tile(uint8_t digit);
// The 80 bytes at 0xE380 that the reset copies to top_scores: 3 i + 1.
uint8_t top_score_byte(int i);

// The HUD (bank 0x20): player n's descriptor names his HUD record 0x4A00 +
// 7 n, lives word 0x49D0 + 8 n, vitality byte 0x49D2 + 8 n, score word
// 0x49D4 + 8 n and status byte 0x49F8 + n; his panel is n.
constexpr uint16_t lives_cell(int n) { return static_cast<uint16_t>(0x2050 + 8 * n); }
constexpr uint16_t count_cell(int n) { return static_cast<uint16_t>(0x2052 + 8 * n); }
constexpr uint16_t gauge_cell(int n) { return static_cast<uint16_t>(0x20D0 + 8 * n); }
constexpr uint16_t score_cell(int n) { return static_cast<uint16_t>(0x2012 + 8 * n); }
constexpr uint16_t status_byte(int n) { return static_cast<uint16_t>(0x49F8 + n); }
// Panel n's attribute bits and column offset.
constexpr uint8_t panel_attribute(int n) { return static_cast<uint8_t>(4 * n); }
constexpr int8_t panel_offset(int n) { return static_cast<int8_t>(32 * n); }
// Gauge picture k: one block at cell 0x2300 + 2 k of 2 x 1 cells, attribute
// 0x20 + k, tiles 0x50 + k and 0x60 + k; picture 0 has a second block at
// 0x2380 of 1 x 2 cells, attribute 0x30, tiles 0x70 and 0x71.
constexpr uint16_t gauge_picture_cell(int k) { return static_cast<uint16_t>(0x2300 + 2 * k); }
// Fill level tiles (0x72FC + 2 level): 0x40 + level over 0x48 + level.
// HUD digit d (0x774E): attribute 0x01, 0x20 + d over 0x30 + d; the blank
// (10): attribute 0, 0x10 over 0x10.
// Continue digit picture d: 1 x 2 cells, attribute 0x28, 0xA0 + d over 0xB0 + d.
// The continue picture (0x76A3): 3 x 1 cells, attribute 0x21, 0xC1-0xC3.
// The banner (0x76F4): 2 x 1 cells, attribute 0x22, 0xD1, 0xD2.
// The credit label (0x7745): 6 x 1 cells, attribute 0, tiles 0xE1-0xE6.
// rank_by_difficulty (0x7782): 2, 4, 6, 8; rank_by_players: 0, 1, 2, 3;
// rank_by_scene: twice the scene number; rank_step_times: 0x0100 for every
// scene.
}  // namespace boot_data

// The fake sound board: the handshake (0xF1, 0x81) is answered with
// (status, 0x81); commands 0xF2 and 0xF3 are echoed. A status below 0
// gives no answer at all.
void answer_sound_board(int status);

// Enters the game's reset on the bench's board and runs it for `frames`
// board frames; `before_frame` (when set) runs before each frame's
// interrupts with the frame's number (1 for the first), to set inputs.
// Each frame's board-state hash is recorded. Returns the run's exit code:
// 0 when the frames ran out, else the stop's.
struct GameBenchRun {
    uint64_t frames = 1;
    std::function<void(uint64_t frame)> before_frame;
    std::vector<uint64_t> frame_hashes;
};
int run_game_reset(GameBenchRun& run);

// A run of the reset from power-on on the bench as the caller set it up
// (data placed, tables loaded, the EEPROM filled), with the sound board
// answering the handshake with status 0: its exit code and the frames'
// hashes (`log` is left to the caller, who may catch the standard error).
struct PowerOnRun {
    int code = 0;
    std::vector<uint64_t> hashes;
    std::string log;
};
PowerOnRun run_power_on(uint64_t frames, const std::function<void(uint64_t frame)>& before_frame);
