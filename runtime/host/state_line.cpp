/*
 * Composes one line of text from the emulated RAM, the fixed ROM, the EEPROM, the palette RAM and
 * the edition's fields. format_state_line fetches the fields and their two texts, then passes them
 * to format_state_line_with, which reads the board itself at the time of the call. The pieces
 * gather in a growing string, and the caller's size limit applies once, at the final copy.
 */
#include "runtime/host/state_line.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "edition/edition_fields.h"
#include "runtime/board/board.h"

// Indexed by page number, so the order matters. With fewer names than edition_page_count the last
// entries would be null pointers.
static const char* const page_names[edition_page_count] = {
    "presentation", "menu", "vexton mode", "options", "video", "controls", "starting", "choice",
    "game", "lan", "lan name", "lan rooms", "lan room", "travix", "attract",
};

const char* edition_page_name(int page)
{
    return page >= 0 && page < edition_page_count ? page_names[page] : "?";
}

static unsigned ram(uint16_t address)
{
    return *ram_byte_pointer(address);
}

static unsigned ram_word(uint16_t address)
{
    // The high byte sits at the lower address: bytes 0x12, 0x34 read as 0x1234. The cast keeps the
    // second address within 16 bits.
    return ram(address) << 8 | ram(static_cast<uint16_t>(address + 1));
}

static bool in_work_ram(uint32_t address)
{
    return address >= 0x4000 && address < 0x6000;
}

// A byte of the fixed ROM (0x8000-0xFFFF) as the bus reads it; none when
// the assets do not give it.
static bool fixed_rom_byte(uint16_t address, unsigned* value)
{
    const uint8_t* byte = board_rom_byte(static_cast<uint32_t>(board_rom_offset(address)));
    // On false the value is left unset, so callers must test the result before they use it.
    if (!byte) return false;
    *value = *byte;
    return true;
}

// Player n's lives: the byte at the RAM address that the word at offset 4
// of the player's descriptor record names. A descriptor that the assets do
// not give, or that names no work-RAM address, reads as 0.
static unsigned player_lives(int n)
{
    static const uint16_t descriptors[4] = {0xE821, 0xE83C, 0xE857, 0xE872};
    unsigned high, low;
    // For player 0 these are the bytes at 0xE825 and 0xE826, high byte first.
    if (!fixed_rom_byte(static_cast<uint16_t>(descriptors[n] + 4), &high) ||
        !fixed_rom_byte(static_cast<uint16_t>(descriptors[n] + 5), &low))
        return 0;
    uint32_t address = high << 8 | low;
    // The address comes from ROM data, so it is checked before the RAM is read: 0x5FFF passes,
    // 0x6000 gives 0.
    return in_work_ram(address) ? ram(static_cast<uint16_t>(address)) : 0;
}

// Declared apart from its definition because GCC does not take the attribute after the parameter
// list of a definition. With it the compiler checks the arguments against the format.
static void append(std::string* line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

static void append(std::string* line, const char* format, ...)
{
    char part[512];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(part, sizeof part, format, args);
    va_end(args);
    if (length < 0) return;
    // vsnprintf returns the length that the whole text needs, even when it was cut. A piece of 600
    // characters therefore adds the 511 that fit, not 600.
    line->append(part, static_cast<size_t>(length) < sizeof part ? static_cast<size_t>(length) : sizeof part - 1);
}

// "; travix stage ..." when the edition's code stage is chosen, cut to 159
// characters; empty otherwise.
static std::string code_stage_text(const EditionFields& edition, const char* name)
{
    if (!edition.code_game) return std::string();
    char text[160];
    std::snprintf(text, sizeof text, "; travix stage %s%s%s%s%s", name ? name : "",
                  edition.stage_jump_pending ? " (pending)" : "",
                  edition.code_infinite_lives ? ", infinite lives" : "",
                  edition.code_infinite_health ? ", infinite health" : "",
                  edition.code_repeat_characters ? ", repeats" : "");
    return text;
}

char* format_state_line(char* buffer, size_t size)
{
    EditionFields edition;
    edition_fields(&edition);
    char mode[256] = "";
    if (edition.mode != 0) describe_mode(mode, sizeof mode);
    // Ends the text whatever describe_mode wrote, since it is later appended as a C string.
    mode[sizeof mode - 1] = 0;
    // The name is looked up only when code_stage_text will print it.
    const char* stage = edition.code_game ? travix_stage_name(edition.code_stage) : "";
    return format_state_line_with(buffer, size, edition, mode, stage);
}

char* format_state_line_with(char* buffer, size_t size, const EditionFields& edition, const char* mode_text,
                             const char* stage_name)
{
    // A size of 0 must stop here: size - 1 below would wrap to the largest size_t.
    if (!buffer || size == 0) return buffer;
    std::string line;
    line.reserve(1024);

    append(&line, "page %s, game_mode %u, mode_phase %u, game_step %u, slots %d %d %d %d",
           edition_page_name(edition.page), ram(0x4800), ram(0x4802), ram(0x4803), edition.controller_slot[0],
           edition.controller_slot[1], edition.controller_slot[2], edition.controller_slot[3]);
    line += ", choice";
    // A star marks a locked choice.
    for (int n = 0; n < 4; ++n) append(&line, " %d%s", edition.choice[n], edition.locked[n] ? "*" : "");
    // The picks print one lower than they are held, so a held 0 shows as -1.
    append(&line, ", change %d %d %d %d", edition.join_pick[0] - 1, edition.join_pick[1] - 1,
           edition.join_pick[2] - 1, edition.join_pick[3] - 1);
    append(&line, ", playing %02X, lives %u %u %u %u, credits %u", ram(0x4850), player_lives(0), player_lives(1),
           player_lives(2), player_lives(3), ram_word(0x4837));
    append(&line, "; eeprom 6C-6F %02X %02X %02X %02X sum %02X%02X", board.eeprom[0x6C], board.eeprom[0x6D],
           board.eeprom[0x6E], board.eeprom[0x6F], board.eeprom[0x7E], board.eeprom[0x7F]);
    append(&line, "; difficulty_setting %u, lives_per_credit %u", ram(0x4814), ram(0x485A));

    if (edition.mode != 0) {
        // Appended directly, so a percent sign in the mode text stays plain text and the
        // 511-character limit of append does not apply.
        line += "; ";
        line += mode_text ? mode_text : "";
    }

    // These credits are the continues_used fields; the earlier credits value is the RAM word at
    // 0x4837.
    append(&line, "; characters %d %d %d %d, credits %d %d %d %d, continues %d", edition.slot_character[0],
           edition.slot_character[1], edition.slot_character[2], edition.slot_character[3],
           edition.continues_used[0], edition.continues_used[1], edition.continues_used[2],
           edition.continues_used[3], edition.continues_allowed);
    line += code_stage_text(edition, stage_name);
    append(&line, "; step_phase %u", ram(0x4804));

    // Start addresses of four records 0xC0 bytes apart. The loops below add a field's offset, so
    // the first vitality byte is at 0x4A40 + 0x1B = 0x4A5B.
    static const uint16_t players[4] = {0x4A40, 0x4B00, 0x4BC0, 0x4C80};
    append(&line, "; vitality");
    for (uint16_t p : players) append(&line, " %02X", ram(static_cast<uint16_t>(p + 0x1B)));
    append(&line, "; x");
    for (uint16_t p : players) append(&line, " %04X", ram_word(static_cast<uint16_t>(p + 0x0C)));
    append(&line, ", flags");
    for (uint16_t p : players) append(&line, " %02X", ram(p));
    append(&line, ", kinds");
    for (uint16_t p : players) append(&line, " %02X", ram(static_cast<uint16_t>(p + 0x04)));
    append(&line, ", teamed");
    for (uint16_t p : players) append(&line, " %02X", ram(static_cast<uint16_t>(p + 0x39)));
    append(&line, ", camera %04X", ram_word(0x48AC));

    // Colour 11 of palettes 32 to 35, its two bytes as the palette RAM holds them.
    line += "; boxes";
    // A palette takes 32 bytes at two a colour, so colour 11 is at offset 22: bytes 1046 and 1047
    // for palette 32.
    for (int palette = 32; palette < 36; ++palette)
        append(&line, " %02X%02X", board.palette_ram[palette * 32 + 22], board.palette_ram[palette * 32 + 23]);

    // The first five entries of the top-score table: initials and the byte at +5.
    line += "; table";
    for (int entry = 0; entry < 5; ++entry) {
        // Entries are 8 bytes apart, so the fifth starts at 0x49A0.
        uint16_t base = static_cast<uint16_t>(0x4980 + entry * 8);
        char initials[4];
        for (int i = 0; i < 3; ++i) {
            unsigned c = ram(static_cast<uint16_t>(base + i));
            // Bytes outside printable ASCII become question marks; a 0 would end the initials
            // early and a line feed would split the line.
            initials[i] = c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
        }
        initials[3] = 0;
        append(&line, " %s%u", initials, ram(static_cast<uint16_t>(base + 5)));
    }

    // Leaves room for the terminator: with size 10, a longer line gives 9 characters and the 0.
    size_t length = line.size() < size - 1 ? line.size() : size - 1;
    std::memcpy(buffer, line.data(), length);
    buffer[length] = 0;
    return buffer;
}
