#include "tests/kit/made_up_test_mode.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/core/ram_map.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/test_mode_data.h"

namespace made_up_test_mode {

namespace {

using test_mode_data::bank;
constexpr uint8_t end_byte = 0xC0;
constexpr uint8_t next_line = 0xC1;      // + 1-4: the line start that many rows down
constexpr uint8_t vertical = 0xC6;
constexpr uint8_t first_word = 0xC7;     // + k: word k
constexpr uint8_t hex_byte = 0xC5;       // then a word: the byte at that address in hexadecimal
constexpr uint8_t report = 32;           // an item that reports its choice to its screen

// The words, 0-56; word 0 ends the text that prints it. Words 31-34 are the
// difficulties, which the settings page prints by number.
const char* const words[57] = {
    "", "TEST", "MENU", "ROM", "SOUND", "COIN", "CREDIT", "BACK", "SETTINGS", "SLOTS", "SCREEN", "LIVES",
    "DIFFICULTY", "DEMO", "FLIP", "COUNTER", "FACTORY", "EXIT", "INPUT", "SELF", "TILE", "SPRITE", "NEXT",
    "PLAY", "PATTERN", "COLOUR", "CROSSHATCH", "COINAGE", "FIRST", "SAME", "PRICE", "EASY", "NORMAL", "HARD",
    "HARDEST", "EXTRA", "MODE", "PARADE", "NUMBER", "LEFT", "RIGHT", "UP", "DOWN", "ATTACK", "JUMP", "START",
    "AGAIN", "ON", "OFF", "SEPARATE", "COMMON", "PLAYER", "EACH", "SLOT", "WRITTEN", "DEFAULT", "GRID",
};
constexpr int first_difficulty_word = 31;

// The characters of a text: a space is the blank tile, "{k}" word k and
// "[AAAA]" the byte at address AAAA in hexadecimal.
DataBytes chars(const std::string& text)
{
    DataBytes out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            const size_t close = text.find(c == '{' ? '}' : ']', i);
            const unsigned long value = std::strtoul(text.substr(i + 1, close - i - 1).c_str(), nullptr, c == '{' ? 10 : 16);
            if (c == '{') {
                out.push_back(static_cast<uint8_t>(first_word + value));
            } else {
                out.insert(out.end(), {hex_byte, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
            }
            i = close;
        } else {
            out.push_back(c == ' ' ? '@' : static_cast<uint8_t>(c));
        }
    }
    return out;
}

// A line of a text at a screen row and column.
DataBytes line(int row, int column, const std::string& text)
{
    DataBytes out = {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
    const DataBytes rest = chars(text);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Lines on the rows below the one before: `rows` (1-4) rows down from its
// start, the same column.
DataBytes below(int rows, const std::string& text)
{
    DataBytes out = {static_cast<uint8_t>(next_line + rows - 1)};
    const DataBytes rest = chars(text);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

struct Item {
    int row;
    std::string label;
    uint8_t target;
};

// A screen text: its lines, then its menu's item labels (from `column`,
// their markers two cells to the left), the end byte (or `ending`) and the
// menu descriptor with the cursor byte.
DataBytes screen_text(const std::vector<DataBytes>& lines, const std::vector<Item>& items, uint16_t cursor_byte,
                      int column = 4, const DataBytes& ending = {end_byte})
{
    DataBytes out;
    for (const DataBytes& l : lines) out.insert(out.end(), l.begin(), l.end());
    for (const Item& item : items) {
        const DataBytes l = line(item.row, column, item.label);
        out.insert(out.end(), l.begin(), l.end());
    }
    out.insert(out.end(), ending.begin(), ending.end());
    std::vector<test_mode_data::MenuItem> menu_items;
    for (const Item& item : items) menu_items.push_back({cell(item.row, column - 2), item.target});
    const DataBytes menu = test_mode_data::menu(cursor_byte, menu_items);
    out.insert(out.end(), menu.begin(), menu.end());
    return out;
}

// Each text's menu keeps its cursor in a byte of its own.
constexpr uint16_t cursor_byte(int text)
{
    return static_cast<uint16_t>(0x5960 + text);
}

// A settings editor: its title, "BACK" at row 4 and its values' labels
// below it.
DataBytes editor_text(int text, const std::string& title, const std::vector<std::string>& values)
{
    std::vector<Item> items = {{4, "{7}", 22}};
    for (size_t v = 0; v < values.size(); ++v) items.push_back({5 + int(v), values[v], report});
    return screen_text({line(0, 12, title)}, items, cursor_byte(text));
}

// The coinage of entry g of the made-up coinages, as "2 COINS 1 CREDIT".
std::string coinage_label(int g)
{
    const int coins = boot_data::coinages[size_t(g)] >> 4, credits = boot_data::coinages[size_t(g)] & 0x0F;
    return std::to_string(coins) + " {5}" + (coins == 1 ? "" : "S") + " " + std::to_string(credits) + " {6}" +
           (credits == 1 ? "" : "S");
}

// A coinage page: "BACK" and the coinages from row 4, at `column`.
DataBytes coinage_text(int text, const std::string& title, int column)
{
    std::vector<Item> items = {{4, "{7}", 22}};
    for (size_t g = 0; g < boot_data::coinages.size(); ++g) items.push_back({5 + int(g), coinage_label(int(g)), report});
    return screen_text({line(2, column, title)}, items, cursor_byte(text), column);
}

// The input test's labels: the players' columns, the input rows (each one
// down from the one before) and the coin row; with common coin slots also
// the start row.
std::vector<DataBytes> input_test_lines(bool common_slots)
{
    std::vector<DataBytes> lines = {line(0, 12, common_slots ? "{18} {1} {50}" : "{18} {1}")};
    for (int n = 0; n < 4; ++n) lines.push_back(line(input_test_top_row, input_test_column(n), "P" + std::to_string(n + 1)));
    DataBytes rows = line(input_test_top_row + 1, 2, "{39}");
    for (const char* word : {"{40}", "{41}", "{42}", "{43}", "{44}"}) {
        const DataBytes next = below(1, word);
        rows.insert(rows.end(), next.begin(), next.end());
    }
    DataBytes coin = below(2, "{5}");
    rows.insert(rows.end(), coin.begin(), coin.end());
    if (common_slots) {
        const DataBytes start = below(1, "{45}");
        rows.insert(rows.end(), start.begin(), start.end());
    }
    lines.push_back(rows);
    return lines;
}

// The texts by number. Texts 9, 11 and 22 belong to screens that show none
// (the way out, the second lives screen, the way back): an empty text with
// an empty menu.
std::vector<DataBytes> screen_texts()
{
    std::vector<DataBytes> texts(24);
    const DataBytes empty = {end_byte, 0, static_cast<uint8_t>(cursor_byte(9) >> 8), static_cast<uint8_t>(cursor_byte(9))};
    texts[9] = texts[11] = texts[22] = empty;
    const std::vector<std::string> main_labels = {
        "{19} {1}", "{26}", "{25} {24}", "{18} {1}", "{4} {1}", "{4} {37}", "{5} {9}", "{8}", "{27}", "{11}",
        "{12}", "{13} {4}", "{10} {14}", "{5} {15}", "{16} {8}", "{17}"};
    const uint8_t main_targets[main_menu_items] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 17, 9};
    std::vector<Item> main_items;
    for (int i = 0; i < main_menu_items; ++i) main_items.push_back({main_menu_first_row + i, main_labels[size_t(i)], main_targets[i]});
    texts[0] = screen_text({line(0, 12, "{1} {2}"), line(19, 2, "{5} {9}")}, main_items, cursor_byte(0));
    std::vector<DataBytes> self_test = {line(0, 12, "{19} {1}"), line(graphics_result_first_row, 2, "{20} {3} A"),
                                        below(1, "{20} {3} B")};
    for (const char* chip : {"A", "B", "C", "D"}) self_test.push_back(below(1, std::string("{21} {3} ") + chip));
    self_test.push_back(line(sound_result_rows[0], 2, "{4} {3} A"));
    self_test.push_back(below(2, "{4} {3} B"));
    texts[1] = screen_text(self_test, {{23, "{7}", 22}, {24, "{46}", 1}}, cursor_byte(1));
    // "GRID" down the left edge.
    DataBytes grid = line(2, 0, "");
    grid.push_back(vertical);
    const DataBytes grid_word = chars("{56}");
    grid.insert(grid.end(), grid_word.begin(), grid_word.end());
    texts[2] = screen_text({line(0, 12, "{26}"), grid}, {{26, "{7}", 0}}, cursor_byte(2));
    // Word 0 ends this one.
    texts[3] = screen_text({line(0, 12, "{25} {24}")}, {{26, "{7}", 0}}, cursor_byte(3), 4, {first_word});
    texts[4] = screen_text(input_test_lines(false), {{22, "{7}", 0}}, cursor_byte(4));
    texts[23] = screen_text(input_test_lines(true), {{22, "{7}", 0}}, cursor_byte(23));
    const std::vector<Item> sound_items = {{8, "{22}", report}, {9, "{23}", report}, {10, "{7}", 0}};
    texts[5] = screen_text({line(0, 12, "{4} {1}"), line(4, 4, "{38} [5915]")}, sound_items, cursor_byte(5));
    texts[6] = screen_text({line(0, 12, "{4} {37}"), line(4, 4, "{38} [5916]")}, sound_items, cursor_byte(6));
    texts[7] = editor_text(7, "{5} {9}", {"{49}", "{50}"});
    texts[8] = screen_text({line(0, 12, "{8}"), line(first_credit_row, 2, "{28} {6}"), below(1, "{6}S"),
                            below(3, "{11}"), below(3, "{12}"), below(3, "{13} {4}"), below(3, "{10}"),
                            below(3, "{15}")},
                           {{23, "{7}", 0}}, cursor_byte(8));
    texts[10] = coinage_text(10, "{27}", 4);
    std::vector<std::string> lives;
    for (int v = 0; v < lives_values; ++v) lives.push_back("{11} " + std::to_string(v + 1));
    texts[12] = editor_text(12, "{11}", lives);
    std::vector<std::string> difficulties;
    for (int v = 0; v < difficulty_values; ++v) difficulties.push_back("{" + std::to_string(first_difficulty_word + v) + "}");
    texts[13] = editor_text(13, "{12}", difficulties);
    texts[14] = editor_text(14, "{13} {4}", {"{48}", "{47}"});
    texts[15] = editor_text(15, "{10} {14}", {"{32}", "FLIPPED"});
    texts[16] = editor_text(16, "{5} {15}", {"{36} A", "{36} B"});
    texts[17] = screen_text({line(4, 4, "{8} {54}")}, {{6, "{7}", 0}}, cursor_byte(17));
    // The first credit's choice lies below row 9, which the choice clears.
    texts[18] = screen_text({line(18, 4, "{28} {6} {30}")}, {{19, "{7}", 22}, {20, "{29} {30}", report}, {21, "{35} {5}S", report}},
                            cursor_byte(18));
    texts[19] = coinage_text(19, "{27} {52} {53}", 4);
    // The extra coins on the left, the coinage after them on the right
    // (screen 21's lines run 18 cells from column 20).
    texts[20] = screen_text({line(2, 4, "{28} {6}")},
                            {{4, "{7}", 22}, {5, "2 {5}S", report}, {6, "3 {5}S", report}, {7, "4 {5}S", report}},
                            cursor_byte(20));
    texts[21] = coinage_text(21, "{6}S {35}", 21);
    return texts;
}

// Free room of bank 0x2F for the texts (up to the hex digit tiles) and the
// words (up to the word table).
constexpr uint16_t texts_at = 0x6900;
constexpr uint16_t words_at = 0x7600;

// A list of byte strings one after the other, and the table of their
// addresses.
void add_strings(std::vector<DataRecord>& records, const std::string& name, const char* table, uint16_t at, uint16_t end,
                 const std::vector<DataBytes>& strings)
{
    DataRecord addresses{name, at_table(table), {}};
    DataRecord lines{name + "_lines", at_banked(bank, at), {}};
    int32_t offset = 0;
    for (const DataBytes& s : strings) {
        addresses.pieces.push_back(pointer_to(name + "_lines", offset));
        lines.pieces.push_back(bytes_piece(s));
        offset += int32_t(s.size());
    }
    if (at + offset > end) {
        std::fprintf(stderr, "the made-up %s do not fit their room\n", name.c_str());
        std::abort();
    }
    records.push_back(addresses);
    records.push_back(lines);
}

// A text at a fixed address of bank 0x2F, which the screens print there.
DataRecord fixed_text(const std::string& name, uint16_t address, const std::string& text)
{
    DataBytes bytes = chars(text);
    bytes.push_back(end_byte);
    return {name, at_banked(bank, address), {bytes_piece(bytes)}};
}

// The test palette's blocks: the text layer's colours 32-34, layer A's
// colour 64 (the crosshatch) and layer B's 80-83 (the colour pattern's
// bands).
void add_test_palette(std::vector<DataRecord>& records)
{
    DataRecord palette{"test_palette", at_banked(bank, 0x7B6C), {}};
    const auto block = [&palette](uint16_t address, uint16_t (*colour)(int, int), int which) {
        palette.pieces.push_back(word_piece(address));
        for (int pen = 0; pen < 16; ++pen) palette.pieces.push_back(word_piece(pen == 0 ? 0 : colour(which, pen)));
    };
    for (int b = 0; b < 3; ++b) block(static_cast<uint16_t>(0x0400 + 0x20 * b), text_colour, b);
    block(0x0800, [](int, int pen) { return static_cast<uint16_t>((2 * pen + 1) | (2 * pen + 1) << 5 | 8 << 10); }, 0);
    for (int b = 0; b < 4; ++b)
        block(static_cast<uint16_t>(0x0A00 + 0x20 * b),
              [](int k, int pen) { return static_cast<uint16_t>(8 * k | (2 * pen + 1) << 5 | (31 - 2 * pen) << 10); }, b);
    records.push_back(palette);
}

// Sound test A's requests by number (0-48): the 48 songs 0x80-0xAF, then
// the second set's effect 0.
uint16_t sound_test_a_request(int number)
{
    return number < 48 ? static_cast<uint16_t>((0x80 + number) << 8) : 0x3F00;
}

}  // namespace

std::string difficulty_name(int value)
{
    return words[first_difficulty_word + value];
}

void add_records(std::vector<DataRecord>& records)
{
    records.push_back({"test_menu_cursor_steps", at_table("test_menu_cursor_steps"), {bytes_piece({0x00, 0x03, 0xFD, 0x00})}});
    DataRecord digits{"test_mode_hex_digit_tiles", at_table("test_mode_hex_digit_tiles"), {}};
    for (uint8_t d = 0; d < 16; ++d) digits.pieces.push_back(bytes_piece({boot_data::hex_tile(d)}));
    records.push_back(digits);
    add_strings(records, "test_mode_texts", "test_mode_texts", texts_at, test_mode_data::hex_digits, screen_texts());
    std::vector<DataBytes> word_bytes;
    for (const char* word : words) {
        DataBytes bytes = chars(word);
        bytes.push_back(end_byte);
        word_bytes.push_back(bytes);
    }
    add_strings(records, "test_mode_words", "test_mode_words", words_at, test_mode_data::word_table, word_bytes);

    // The texts the screens print from fixed places.
    records.push_back(fixed_text("test_lives_word", 0x7984, " LIVE"));
    records.push_back(fixed_text("test_coin_word", 0x7A9B, "COIN"));
    records.push_back(fixed_text("test_credit_word", 0x7AA0, " CREDIT"));
    records.push_back(fixed_text("test_screen_normal", 0x7ABA, "NORMAL"));
    records.push_back(fixed_text("test_counter_mode_a", 0x7ADE, "MODE A"));
    records.push_back(fixed_text("test_counter_mode_b", 0x7AE7, "MODE B"));
    DataBytes factory = line(0, 12, "{16} {8}");
    factory.push_back(end_byte);
    records.push_back({"test_factory_title", at_banked(bank, 0x7AEE), {bytes_piece(factory)}});
    records.push_back(fixed_text("test_screen_flipped", 0x7B3D, "FLIPPED"));
    records.push_back(fixed_text("test_common_slots", 0x7B52, "COMMON"));
    records.push_back(fixed_text("test_separate_slots", 0x7B5A, "SEPARATE"));
    records.push_back(fixed_text("test_demo_sound_on", 0x7B65, "ON"));
    records.push_back(fixed_text("test_demo_sound_off", 0x7B68, "OFF"));
    add_test_palette(records);

    // The sound tests' requests: test B's 171 (the effects 0x01-0x38,
    // 0x3C-0x3E and 0x40-0x7F, then test A's songs) end where test A's
    // 49 lie from their 124th on.
    DataRecord requests{"sound_test_requests", at_banked(bank, 0x6799), {}};
    for (int code = 0x01; code <= 0x7F; ++code)
        if (code <= 0x38 || (code >= 0x3C && code <= 0x3E) || code >= 0x40) requests.pieces.push_back(word_piece(static_cast<uint16_t>(code << 8)));
    for (int number = 0; number <= 48; ++number) requests.pieces.push_back(word_piece(sound_test_a_request(number)));
    records.push_back(requests);
    records.push_back({"sound_test_a_requests", at_banked(bank, 0x688F), {word_piece(sound_test_a_request(0))}});

    // The coin setting digits by coinage + 1 (the characters of the counts
    // of coins and credits); the entries no coinage reaches say 1.
    DataRecord coins{"coin_setting_coin_digits", at_table("coin_setting_coin_digits"), {}};
    DataRecord credits{"coin_setting_credit_digits", at_table("coin_setting_credit_digits"), {}};
    for (size_t i = 0; i < 18; ++i) {
        const bool coinage = i >= 1 && i <= boot_data::coinages.size();
        const uint8_t k = coinage ? boot_data::coinages[i - 1] : 0x11;
        coins.pieces.push_back(bytes_piece({static_cast<uint8_t>('0' + (k >> 4))}));
        credits.pieces.push_back(bytes_piece({static_cast<uint8_t>('0' + (k & 0x0F))}));
    }
    records.push_back(coins);
    records.push_back(credits);

    // The self test: the sums, the results' places, and each sprite ROM
    // chip's first read-back address byte (chip c reads the words of file
    // 7 + c).
    DataRecord sums{"graphics_rom_sums", at_table("graphics_rom_sums"), {}};
    DataRecord places{"graphics_rom_result_places", at_table("graphics_rom_result_places"), {}};
    for (int i = 0; i < 6; ++i) {
        sums.pieces.push_back(word_piece(graphics_rom_sums[i]));
        places.pieces.push_back(word_piece(cell(graphics_result_first_row + i, result_column)));
    }
    records.push_back(sums);
    records.push_back(places);
    records.push_back({"sprite_rom_read_banks", at_table("sprite_rom_read_banks"), {bytes_piece({0, 1, 2, 3})}});
}

}  // namespace made_up_test_mode

const std::vector<FileSum>& made_up_rom_sums()
{
    static const std::vector<FileSum> sums = [] {
        std::vector<FileSum> list;
        for (int i = 0; i < 6; ++i) list.push_back({5 + i, made_up_test_mode::graphics_rom_sums[i]});
        for (int i = 0; i < 2; ++i) list.push_back({11 + i, made_up_test_mode::sample_rom_sums[i]});
        return list;
    }();
    return sums;
}

const std::vector<DataRecord>& made_up_test_mode_records()
{
    static const std::vector<DataRecord> records = [] {
        std::vector<DataRecord> list = made_up_game_records();
        const int bad = made_up_test_mode::bad_result;
        record_of_set(list, "graphics_rom_sums", "test mode").pieces[size_t(bad)] =
            word_piece(static_cast<uint16_t>(made_up_test_mode::graphics_rom_sums[bad] + 1));
        return list;
    }();
    return records;
}

const DataBytes& made_up_test_mode_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_test_mode_records(), "test mode's");
    return pack;
}
