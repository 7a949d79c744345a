/*
 * Builds made-up program data for the game's reset and runs that reset for a set number of frames.
 * The add functions collect pieces of bytes with their program offsets; boot_program_data gathers
 * them once and place_boot_data puts them into the program image. Address tables are worked out
 * while the data they point at grows, so the addresses follow from the lengths. A run goes through
 * file-level state: run_game_reset points bench_run at the caller's record, and bench_frame fills
 * it and stops the run when it has enough frames.
 */
#include "tests/kit/boot_data.h"

#include <string>

#include "game/core/game_program.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/program_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes repeat(const Bytes& part, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes word(uint16_t value)
{
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes text_bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

using namespace boot_data;

// The chip's commands as the lists clock them: the start bit, the two
// opcode bits and the address bits, each bit as a value with the clock low
// and the same value with the clock high.
const Bytes one_bit = {s1, sc1};
const Bytes zero_bit = {s, sc};

void add(std::vector<ProgramBytes>& data, uint32_t offset, const Bytes& bytes)
{
    data.push_back({offset, bytes});
}

void add_banked(std::vector<ProgramBytes>& data, uint8_t bank, uint16_t address, const Bytes& bytes)
{
    add(data, banked_rom_offset(bank, address), bytes);
}

void add_fixed(std::vector<ProgramBytes>& data, uint16_t address, const Bytes& bytes)
{
    add(data, fixed_rom_offset(address), bytes);
}

// Some lists abut: the address list's 15 bytes from 0x7CA7 end where the data list starts at
// 0x7CB6, and that list's 17 bytes reach the end list at 0x7CC7, so a longer list would run into
// its neighbour. `factory` comes without its end mark; the 0xFF is appended here.
void add_signal_lists(std::vector<ProgramBytes>& data, const Bytes& factory)
{
    add_banked(data, settings_bank, 0x7C7C, write_enable_list);
    add_banked(data, settings_bank, 0x7C9A, write_start_list);
    add_banked(data, settings_bank, 0x7CA7, address_list);
    add_banked(data, settings_bank, 0x7CB6, data_list);
    add_banked(data, settings_bank, 0x7CC7, end_list);
    add_banked(data, settings_bank, 0x7CCB, {wait_value});
    add_banked(data, settings_bank, 0x7CCC, after_write_list);
    add_banked(data, settings_bank, 0x7D08, read_start_list);
    add_banked(data, settings_bank, 0x7D23, read_out_pairs);
    Bytes factory_list = factory;
    factory_list.push_back(0xFF);
    add_banked(data, settings_bank, 0x7D36, factory_list);
}

// The word at 0x6021 leads to a table of text addresses, and each text is its cell word, its
// characters and a '#'. A plain text takes 8 bytes, so text 1 lies at 0x7A08; text 11, at 0x7A58,
// takes 15 with its second line, which moves text 12 to 0x7A67. The 19 table words end at 0x79F6,
// short of the texts at 0x7A00.
void add_texts(std::vector<ProgramBytes>& data)
{
    const uint16_t table = 0x79D0;
    add_banked(data, 0x12, 0x6021, word(table));
    Bytes table_bytes;
    Bytes texts;
    uint16_t at = 0x7A00;
    for (int n = 0; n < text_count; ++n) {
        Bytes text = join({word(text_cell(n)), text_bytes(std::string("TEXT") + text_mark(n))});
        if (n == 11) text = join({text, text_bytes("/"), word(0x2310), text_bytes("LINE")});
        text.push_back('#');
        // Taken before the text is appended, while the size of `texts` is still this text's start.
        Bytes address = word(static_cast<uint16_t>(at + texts.size()));
        table_bytes.insert(table_bytes.end(), address.begin(), address.end());
        texts.insert(texts.end(), text.begin(), text.end());
    }
    add_banked(data, 0x12, table, table_bytes);
    add_banked(data, 0x12, at, texts);
}

// Several pieces follow each other without a gap: the 80 score bytes reach 0xE3D0, the 27
// characters of the message reach 0xE3EB, and the 16 hex tiles reach 0xE445. Changing the length
// of one means checking the next.
void add_fixed_rom(std::vector<ProgramBytes>& data)
{
    Bytes scores;
    for (int i = 0; i < 80; ++i) scores.push_back(top_score_byte(i));
    add_fixed(data, 0xE380, scores);
    add_fixed(data, 0xE3D0, text_bytes("WORK RAM ERROR AT POWER ON."));
    add_fixed(data, 0xE3EB, coinages);
    add_fixed(data, 0xE41B, text_bytes("OK BAD"));
    Bytes sums;
    for (uint16_t sum : rom_sums) sums = join({sums, word(sum)});
    add_fixed(data, 0xE423, sums);
    Bytes hex;
    for (uint8_t d = 0; d < 16; ++d) hex.push_back(hex_tile(d));
    add_fixed(data, 0xE435, hex);
    add_fixed(data, 0xE445, join({word(0x0100), word(0x0150)}));
    add_fixed(data, 0xE449, join({word(0x4842), word(0x4846), word(0x484A), word(0x484E)}));
}

// Several tables are joined into one piece, so an entry's address comes only from the sizes before
// it. The four record addresses take 8 bytes from 0x7294, which puts the first 24-byte descriptor
// at 0x729C, where the first record points. The fill levels start at 0x72FE with level 1.
void add_hud(std::vector<ProgramBytes>& data)
{
    const uint8_t bank = 0x20;
    Bytes records;
    Bytes descriptors;
    for (int n = 0; n < 4; ++n) {
        records = join({records, word(static_cast<uint16_t>(0x729C + 24 * n))});
        descriptors = join({descriptors, {0, static_cast<uint8_t>(n)}, word(static_cast<uint16_t>(0x4A00 + 7 * n)),
                            word(0), word(static_cast<uint16_t>(0x49D0 + 8 * n)), word(lives_cell(n)),
                            word(count_cell(n)), word(static_cast<uint16_t>(0x49D2 + 8 * n)), word(gauge_cell(n)),
                            word(0), word(static_cast<uint16_t>(0x49D4 + 8 * n)), word(score_cell(n)),
                            word(status_byte(n))});
    }
    add_banked(data, bank, 0x7294, join({records, descriptors}));
    Bytes levels;
    for (int level = 1; level <= 8; ++level)
        levels = join({levels, {static_cast<uint8_t>(0x40 + level), static_cast<uint8_t>(0x48 + level)}});
    Bytes columns;
    for (int n = 0; n < 4; ++n)
        columns = join({columns, {panel_attribute(n), static_cast<uint8_t>(panel_offset(n))}});
    // Gauge pictures 0-10 from 0x7420 on.
    Bytes picture_table;
    Bytes pictures;
    const uint16_t pictures_at = 0x7420;
    for (int k = 0; k <= 10; ++k) {
        picture_table = join({picture_table, word(static_cast<uint16_t>(pictures_at + pictures.size()))});
        Bytes block = join({word(gauge_picture_cell(k)), {2, 1, static_cast<uint8_t>(0x20 + k)},
                            {static_cast<uint8_t>(0x50 + k), static_cast<uint8_t>(0x60 + k)}});
        // A 0 leads on to a second block and 0xFF closes the picture, so picture 0 takes 16 bytes
        // and each later one 8; picture 1 lies at 0x7430.
        if (k == 0) block = join({block, {0}, word(0x2380), {1, 2, 0x30, 0x70, 0x71}});
        pictures = join({pictures, block, {0xFF}});
    }
    add_banked(data, bank, 0x72FE, join({levels, columns, picture_table}));
    add_banked(data, bank, pictures_at, pictures);
    Bytes digit_table;
    Bytes digit_pictures;
    const uint16_t digits_at = 0x7500;
    for (int d = 0; d < 10; ++d) {
        digit_table = join({digit_table, word(static_cast<uint16_t>(digits_at + digit_pictures.size()))});
        digit_pictures = join({digit_pictures, {1, 2, 0x28, static_cast<uint8_t>(0xA0 + d), static_cast<uint8_t>(0xB0 + d)}});
    }
    add_banked(data, bank, 0x73F1, join({digit_table, {1, 2, 0x28, 0, 0}}));
    add_banked(data, bank, digits_at, digit_pictures);
    add_banked(data, bank, 0x76A3, {3, 1, 0x21, 0xC1, 0xC2, 0xC3});
    add_banked(data, bank, 0x76F4, {2, 1, 0x22, 0xD1, 0xD2});
    // From here to the rank tables all is one piece at 0x7745: the label's 9 bytes put digit 0 at
    // 0x774E, the ten 4-byte digits and the blank end at 0x777A, and the 8 bytes after them put
    // rank_by_difficulty at 0x7782. An inserted byte shifts everything behind it.
    Bytes label_and_digits = {6, 1, 0x00, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6};
    for (int d = 0; d < 10; ++d)
        label_and_digits = join({label_and_digits, {0x01, static_cast<uint8_t>(0x20 + d), static_cast<uint8_t>(0x30 + d), 0}});
    label_and_digits = join({label_and_digits, {0x00, 0x10, 0x10, 0}});
    label_and_digits = join({label_and_digits, {0x01, 0x02, 0x04, 0x08, 0x16, 0x32, 0x64, 0x28}});
    label_and_digits = join({label_and_digits, {2, 4, 6, 8}, {0, 1, 2, 3}});
    for (uint8_t scene = 0; scene < 12; ++scene) label_and_digits.push_back(static_cast<uint8_t>(2 * scene));
    label_and_digits = join({label_and_digits, repeat(word(0x0100), 12)});
    add_banked(data, bank, 0x7745, label_and_digits);
}

int sound_status = -1;

// Answers from what the command latches hold at the call; a command not handled here leaves the
// reply latches as they were.
void fake_sound_board()
{
    const uint8_t code = board.command_latches[0];
    const uint8_t parameter = board.command_latches[1];
    if (code == 0xF1 && parameter == 0x81) {
        board.reply_latches[0] = static_cast<uint8_t>(sound_status);
        board.reply_latches[1] = 0x81;
    } else if (code == 0xF2 || code == 0xF3) {
        board.reply_latches[0] = code;
        board.reply_latches[1] = parameter;
    }
}

GameBenchRun* bench_run;

// The hash is taken once the board has started the frame, and the number of hashes doubles as the
// frame counter. run_game_reset calls before_frame for frame 1, so the call here prepares the next
// one: after the first hash it passes 2. The end check comes before it, so no inputs are set for a
// frame past the last.
void bench_frame()
{
    board_start_frame(irq_masked() != 0);
    bench_run->frame_hashes.push_back(board_state_hash());
    if (bench_run->frame_hashes.size() >= bench_run->frames) leave_program(program_leave_exit, 0);
    if (bench_run->before_frame) bench_run->before_frame(bench_run->frame_hashes.size() + 1);
}

}  // namespace

namespace boot_data {

const std::vector<uint8_t> factory_settings = {0x00, 0x02, 0x01, 0x00, 0x03, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00,
                                               0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40};
// 1 00 11 0000000, deselect
const std::vector<uint8_t> write_enable_list =
    join({{s}, one_bit, zero_bit, zero_bit, one_bit, one_bit, repeat(zero_bit, 7), {0x00, 0xFF}});
// 1 01 00: the 7 address bits follow
const std::vector<uint8_t> write_start_list = join({{s}, one_bit, zero_bit, one_bit, zero_bit, zero_bit, {0xFF}});
// 1 10 00
const std::vector<uint8_t> read_start_list = join({{s}, one_bit, one_bit, zero_bit, zero_bit, zero_bit, {0xFF}});
// a base value, then per bit a clock value and the next base value
const std::vector<uint8_t> address_list = join({{s}, repeat({0x10, s}, 6), {0x10, 0xFF}});
const std::vector<uint8_t> data_list = join({{s}, repeat({0x10, s}, 7), {0x10, 0xFF}});
const std::vector<uint8_t> end_list = {s, 0x00, 0xFF};
// 1 00 00 0000000, deselect
const std::vector<uint8_t> after_write_list = join({{s}, one_bit, repeat(zero_bit, 11), {0x00, 0xFF}});
// Unlike the lists, these pairs have no closing 0xFF: 16 bytes for eight bits.
const std::vector<uint8_t> read_out_pairs = repeat(zero_bit, 8);
const std::vector<uint8_t> coinages = {0x11, 0x12, 0x21, 0x31, 0x41, 0x13, 0x23, 0x32};

void place_signal_lists(const std::vector<uint8_t>& factory)
{
    std::vector<ProgramBytes> lists;
    add_signal_lists(lists, factory);
    for (const ProgramBytes& piece : lists)
        region_image_place(&program_image, piece.offset, piece.bytes.data(), piece.bytes.size());
}

char text_mark(int n)
{
    // n runs from 0 to 18; 10 gives 'A'.
    return "0123456789ABCDEFGHI"[n];
}

uint16_t text_cell(int n)
{
    return static_cast<uint16_t>(0x2010 + 64 * n);
}

uint8_t hex_tile(uint8_t digit)
{
    return digit < 10 ? digit : static_cast<uint8_t>(0x11 + digit - 10);
}

uint8_t top_score_byte(int i)
{
    // The largest value, for i = 79, is 238, so no entry wraps.
    return static_cast<uint8_t>(3 * i + 1);
}

}  // namespace boot_data

// Built on the first call and kept, so the reference stays valid for later callers.
const std::vector<ProgramBytes>& boot_program_data()
{
    static const std::vector<ProgramBytes> data = [] {
        std::vector<ProgramBytes> all;
        add_texts(all);
        add_hud(all);
        add_signal_lists(all, factory_settings);
        add_fixed_rom(all);
        return all;
    }();
    return data;
}

void place_boot_data()
{
    for (const ProgramBytes& piece : boot_program_data())
        region_image_place(&program_image, piece.offset, piece.bytes.data(), piece.bytes.size());
}

void answer_sound_board(int status)
{
    sound_status = status;
    board.sound_catch_up_hook = status < 0 ? nullptr : fake_sound_board;
}

// The record must come with frame_hashes empty, because its size counts the frames. The callback
// and the pointer are taken down together at the end, since bench_frame uses bench_run without a
// null check.
int run_game_reset(GameBenchRun& run)
{
    bench_run = &run;
    program_entries = game_program;
    frame_callback = bench_frame;
    host_frame_hook = nullptr;
    cpu_cc = 0x50;
    interrupt_count = 0;
    if (run.before_frame) run.before_frame(1);
    int code = exit_code_of([] { enter_program_reset_until_done(); });
    frame_callback = nullptr;
    bench_run = nullptr;
    return code;
}

PowerOnRun run_power_on(uint64_t frames, const std::function<void(uint64_t frame)>& before_frame)
{
    answer_sound_board(0x00);
    GameBenchRun run;
    run.frames = frames;
    run.before_frame = before_frame;
    PowerOnRun result;
    result.code = run_game_reset(run);
    result.hashes = run.frame_hashes;
    // Takes the sound hook down so that later runs start without it.
    answer_sound_board(-1);
    return result;
}
