// The line language of the program's section files and the places that
// its references name.
#include "runtime/assets/data_lines.h"

#include <cstdlib>
#include <cstring>

// Appends the low count bytes of value, most significant first: 0x1234 with count 2 adds 0x12,
// then 0x34. The items of a line all reach the buffer through here, so this alone sets the byte
// order of the section.
int section_bytes_append(SectionBytes* bytes, uint64_t value, size_t count)
{
    if (count > 8) count = 8;
    if (bytes->capacity - bytes->count < count) {
        // Keeps capacity * 2 + count + 64 from wrapping around. An empty buffer asked for 2 bytes
        // grows to 66, and doubling keeps the number of reallocations low.
        if (bytes->capacity > (SIZE_MAX - count - 64) / 2) return assets_error("no memory for the data");
        size_t grown = bytes->capacity * 2 + count + 64;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated; bytes still owns it then and section_bytes_free can release it.
        uint8_t* larger = static_cast<uint8_t*>(std::realloc(bytes->bytes, grown));
        if (!larger) return assets_error("no memory for the data");
        bytes->bytes = larger;
        bytes->capacity = grown;
    }
    for (size_t i = 0; i < count; ++i) bytes->bytes[bytes->count++] = uint8_t(value >> (8 * (count - 1 - i)));
    return 1;
}

void section_bytes_free(SectionBytes* bytes)
{
    // The reset after the free drops the stale pointer together with the count and capacity, which
    // must always describe the same block.
    std::free(bytes->bytes);
    *bytes = SectionBytes{};
}

static bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller must have tested c with is_hex_digit: whatever is neither a decimal digit nor a-f
// falls through to the upper-case formula.
static int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// A region offset made into the 16-bit CPU address that the game stores.
static int place_address(uint64_t offset, const char* token, size_t length, const char* context_text,
                         uint16_t* address)
{
    // Offsets below 0x78000 are seen through the 8 KiB window at 0x6000, so only their low 13 bits
    // count: 0x12345 becomes 0x6345, and which 8 KiB block it was is lost. From 0x78000 on the
    // mapping is fixed: 0x78000 becomes 0x8000 and 0x7FFFF becomes 0xFFFF, while 0x80000 would
    // give 0x10000 and is refused.
    uint64_t cpu = offset < 0x78000 ? 0x6000 + (offset & 0x1FFF) : offset - 0x70000;
    if (cpu >= 0x10000)
        return assets_error("%s: %.*s is past the CPU's addresses", context_text, int(length), token);
    *address = uint16_t(cpu);
    return 1;
}

int assets_place(const DataLineContext* context, const char* token, size_t length, const char* context_text,
                 uint16_t* address)
{
    // Exactly four hex digits are a finished CPU address and skip place_address. This comes before
    // any name lookup, so a piece whose name looks like that, say "face", is reached only with a
    // plus sign, as "face+0".
    if (length == 4 && is_hex_digit(token[0]) && is_hex_digit(token[1]) && is_hex_digit(token[2]) &&
        is_hex_digit(token[3])) {
        *address = uint16_t(hex_value(token[0]) << 12 | hex_value(token[1]) << 8 | hex_value(token[2]) << 4 |
                            hex_value(token[3]));
        return 1;
    }
    // The token is bounded by its length, not by a null, hence memchr rather than strchr.
    const char* plus = static_cast<const char*>(std::memchr(token, '+', length));
    size_t name_length = plus ? size_t(plus - token) : length;
    if (name_length >= 256) return assets_error("%s: a name too long (%.*s)", context_text, int(length), token);
    uint64_t offset = 0;
    // The digits after "code_" are a region offset, not a CPU address: "code_78010" ends up as
    // 0x8010. The prefix is tested before the layout, so such a token never reaches the piece
    // lookup.
    if (name_length >= 5 && std::memcmp(token, "code_", 5) == 0) {
        uint32_t code = 0;
        if (!assets_hex_number(token + 5, name_length - 5, &code))
            return assets_error("%s: %.*s is no place of code", context_text, int(name_length), token);
        offset = code;
    } else {
        const LayoutItem* item = folder_layout_find(context ? context->layout : nullptr, token, name_length);
        if (!item) return assets_error("%s: %.*s is the name of no piece", context_text, int(name_length), token);
        offset = item->offset;
    }
    // The addition is made on the region offset, before the mapping to an address, so a sum may
    // cross into the next 8 KiB block: 0x1FFF+1 gives 0x2000, which maps to 0x6000. A plus sign
    // with nothing after it adds nothing.
    if (plus && plus + 1 < token + length) {
        uint32_t added = 0;
        if (!assets_hex_number(plus + 1, size_t(token + length - (plus + 1)), &added))
            return assets_error("%s: %.*s has an offset that is not hex", context_text, int(length), token);
        offset += added;
    }
    return place_address(offset, token, length, context_text, address);
}

// Resolves the place first and appends its two bytes, high byte first, only when that worked, so a
// bad reference adds nothing to the buffer.
int data_ref(const DataLineContext* context, SectionBytes* bytes, const char* token, size_t length,
             const char* context_text)
{
    uint16_t address = 0;
    if (!assets_place(context, token, length, context_text, &address)) return 0;
    return section_bytes_append(bytes, address, 2);
}

// A hexadecimal item of width bytes (1 or 2).
static int hex_item(SectionBytes* bytes, const char* token, size_t length, int width, const char* context_text)
{
    uint32_t value = 0;
    // A value too wide for the item is an error instead of being cut: "1FF" fails as one byte but
    // passes as two.
    uint32_t limit = width == 1 ? 0xFF : 0xFFFF;
    if (!assets_hex_number(token, length, &value) || value > limit)
        return assets_error("%s: %.*s is no value of %d byte%s", context_text, int(length), token, width,
                            width == 1 ? "" : "s");
    return section_bytes_append(bytes, value, size_t(width));
}

// A decimal item appended as its low width bytes.
static int decimal_item(SectionBytes* bytes, const char* token, size_t length, int width, const char* context_text)
{
    int64_t value = 0;
    if (!assets_decimal_number(token, length, &value))
        return assets_error("%s: %.*s is no number", context_text, int(length), token);
    // The cast gives the two's complement form, of which the append keeps the low bytes: -2 over
    // two bytes is 0xFF 0xFE. Width also decides what is dropped: 300 in one byte leaves 0x2C.
    return section_bytes_append(bytes, uint64_t(value), size_t(width));
}

// The items after the keyword, at most max of them (one more is counted so
// that "too many" shows).
struct LineItems {
    const char* token[8];
    size_t length[8];
    int count;
};

static LineItems take_items(const char* cursor, int max)
{
    LineItems items{};
    // The bound of 8 is tested before the address of the next slot is taken, which keeps the
    // arrays from overrunning. A surplus item shows as a count of max + 1, so max must stay at 7
    // or below for callers to notice it.
    while (items.count < max + 1 && items.count < 8 &&
           assets_next_token(&cursor, &items.token[items.count], &items.length[items.count]))
        ++items.count;
    return items;
}

// Items by pattern: "b" one hexadecimal byte, "w" one place; the line may
// end early, items after the pattern are ignored.
static int pattern_line(const DataLineContext* context, SectionBytes* bytes, const char* cursor,
                        const char* pattern, const char* context_text)
{
    for (const char* letter = pattern; *letter; ++letter) {
        const char* token = nullptr;
        size_t length = 0;
        // Running out of items counts as success and simply adds fewer bytes; data_section_end
        // later compares the section's total with the size in the layout.
        if (!assets_next_token(&cursor, &token, &length)) return 1;
        int ok = *letter == 'b' ? hex_item(bytes, token, length, 1, context_text)
                                : data_ref(context, bytes, token, length, context_text);
        if (!ok) return 0;
    }
    return 1;
}

// Picks every '#' followed by six hex digits out of the text and passes over whatever else stands
// there, so a line without a colour adds nothing. Each colour becomes two bytes.
static int colours_line(SectionBytes* bytes, const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p != '#') continue;
        // The terminating null is no hex digit, so the scan stops there and never reads past the
        // text.
        int digits = 0;
        while (digits < 6 && is_hex_digit(p[1 + digits])) ++digits;
        if (digits < 6) continue;
        uint32_t r = uint32_t(hex_value(p[1]) << 4 | hex_value(p[2]));
        uint32_t g = uint32_t(hex_value(p[3]) << 4 | hex_value(p[4]));
        uint32_t b = uint32_t(hex_value(p[5]) << 4 | hex_value(p[6]));
        // Each channel keeps its top five bits, red lowest, then green, then blue: "#FF8000" gives
        // 31, 16 and 0, so the word is 0x021F. A '+' right after the digits sets the top bit,
        // making it 0x821F.
        uint32_t word = (r >> 3) | (g >> 3) << 5 | (b >> 3) << 10;
        // Leaves p on the last digit, so that p[1] is the character after the colour and the
        // loop's own step moves on to it.
        p += 6;
        if (p[1] == '+') word |= 0x8000;
        if (!section_bytes_append(bytes, word, 2)) return 0;
    }
    return 1;
}

static int text_line(SectionBytes* bytes, const char* text, const char* context_text)
{
    const char* open = std::strchr(text, '"');
    if (!open) return assets_error("%s: a text that is not between quotes", context_text);
    const char* close = open + 1;
    // The first pass only looks for the closing quote. Testing close[1] keeps a backslash at the
    // very end of the line from carrying the scan over the terminating null.
    while (*close && *close != '"') {
        if (*close == '\\' && close[1]) ++close;   // the escaped character is passed over
        ++close;
    }
    if (*close != '"') return assets_error("%s: a text that is not between quotes", context_text);
    // The second pass turns the text between the quotes into bytes, unescaped characters as they
    // are: "A\x22" gives 0x41 0x22. What stands before the opening or after the closing quote is
    // ignored.
    for (const char* p = open + 1; p < close;) {
        if (*p != '\\') {
            if (!section_bytes_append(bytes, uint8_t(*p), 1)) return 0;
            ++p;
            continue;
        }
        // A backslash, one further character ("x") and two hexadecimal
        // digits, all inside the quotes.
        if (close - p < 4 || !is_hex_digit(p[2]) || !is_hex_digit(p[3]))
            return assets_error("%s: an escape of the text that is not \\xNN", context_text);
        if (!section_bytes_append(bytes, uint32_t(hex_value(p[2]) << 4 | hex_value(p[3])), 1)) return 0;
        p += 4;
    }
    return 1;
}

static int record_line(const DataLineContext* context, SectionBytes* bytes, const char* cursor,
                       const char* context_text)
{
    // Starts as an empty string so that a record line without a name still hands valid pointers to
    // the lookup and the error message.
    const char* name = "";
    size_t name_length = 0;
    assets_next_token(&cursor, &name, &name_length);
    const RecordStructure* record =
        record_structure_find(context ? context->structures : nullptr, name, name_length);
    if (!record)
        return assets_error("%s: record %.*s is none of data/structures.txt's", context_text, int(name_length), name);
    // The structure's fields decide how each item is read. As in pattern_line, a line may stop
    // early, and items beyond the last field are not looked at.
    for (size_t field = 0; field < record->field_count; ++field) {
        const char* token = nullptr;
        size_t length = 0;
        if (!assets_next_token(&cursor, &token, &length)) return 1;
        int ok = 0;
        switch (record->fields[field]) {
        case field_s16: ok = decimal_item(bytes, token, length, 2, context_text); break;
        case field_s8: ok = decimal_item(bytes, token, length, 1, context_text); break;
        // A u16 field is read as a place, so it takes a piece name as well as four hex digits.
        case field_u16: ok = data_ref(context, bytes, token, length, context_text); break;
        default: ok = hex_item(bytes, token, length, 1, context_text); break;
        }
        if (!ok) return 0;
    }
    return 1;
}

static bool keyword_is(const char* token, size_t length, const char* word)
{
    // Comparing the lengths first keeps memcmp inside both strings and stops a prefix such as "s1"
    // from matching "s16".
    return std::strlen(word) == length && std::memcmp(token, word, length) == 0;
}

// Turns one line into bytes by its keyword; a blank line is accepted and adds nothing. On failure
// the result is 0, and bytes of items read earlier in the line stay in the buffer. context_pointer
// must point to a DataLineContext, since the cast cannot check it.
int assets_data_line(void* context_pointer, SectionBytes* bytes, const char* line, const char* context_text)
{
    const DataLineContext* context = static_cast<const DataLineContext*>(context_pointer);
    const char* cursor = line;
    const char* keyword = nullptr;
    size_t keyword_length = 0;
    if (!assets_next_token(&cursor, &keyword, &keyword_length)) return 1;
    const char* token = nullptr;
    size_t length = 0;

    if (keyword_is(keyword, keyword_length, "u8") || keyword_is(keyword, keyword_length, "step")) {
        while (assets_next_token(&cursor, &token, &length))
            if (!hex_item(bytes, token, length, 1, context_text)) return 0;
        return 1;
    }
    if (keyword_is(keyword, keyword_length, "s8")) {
        while (assets_next_token(&cursor, &token, &length))
            if (!decimal_item(bytes, token, length, 1, context_text)) return 0;
        return 1;
    }
    if (keyword_is(keyword, keyword_length, "s16") || keyword_is(keyword, keyword_length, "u16") ||
        keyword_is(keyword, keyword_length, "ref")) {
        LineItems items = take_items(cursor, 1);
        if (items.count != 1)
            return assets_error("%s: a %.*s line holds one item", context_text, int(keyword_length), keyword);
        // Only s16, u16 and ref get here, so the first letter is enough to tell them apart.
        if (keyword[0] == 's') return decimal_item(bytes, items.token[0], items.length[0], 2, context_text);
        if (keyword[0] == 'u') return hex_item(bytes, items.token[0], items.length[0], 2, context_text);
        return data_ref(context, bytes, items.token[0], items.length[0], context_text);
    }
    if (keyword_is(keyword, keyword_length, "sprite")) {
        LineItems items = take_items(cursor, 5);
        // The count is checked before anything is appended; a full line then gives six bytes, one
        // two-byte item and four single ones.
        if (items.count != 5) return assets_error("%s: a sprite is 5 items", context_text);
        if (!hex_item(bytes, items.token[0], items.length[0], 2, context_text)) return 0;
        for (int i = 1; i < 5; ++i)
            if (!hex_item(bytes, items.token[i], items.length[i], 1, context_text)) return 0;
        return 1;
    }
    if (keyword_is(keyword, keyword_length, "frame") || keyword_is(keyword, keyword_length, "end")) {
        LineItems items = take_items(cursor, 3);
        if (items.count != 3)
            return assets_error("%s: a %.*s is 3 items", context_text, int(keyword_length), keyword);
        return hex_item(bytes, items.token[0], items.length[0], 1, context_text) &&
               hex_item(bytes, items.token[1], items.length[1], 1, context_text) &&
               data_ref(context, bytes, items.token[2], items.length[2], context_text);
    }
    if (keyword_is(keyword, keyword_length, "record")) return record_line(context, bytes, cursor, context_text);
    // The pattern fixes how many bytes a full line gives: "wbb" makes 4 and "bwbwwww" makes 12.
    static const struct {
        const char* keyword;
        const char* pattern;
    } patterns[] = {
        {"area", "wbb"}, {"load", "wwb"}, {"setup", "wwbb"}, {"picture", "bww"}, {"demo", "bwbwwww"},
    };
    for (const auto& entry : patterns)
        if (keyword_is(keyword, keyword_length, entry.keyword))
            return pattern_line(context, bytes, cursor, entry.pattern, context_text);
    // The 0xFFFF word goes in ahead of the items, so a full loop line is 7 bytes.
    if (keyword_is(keyword, keyword_length, "loop"))
        return section_bytes_append(bytes, 0xFFFF, 2) && pattern_line(context, bytes, cursor, "wwb", context_text);
    if (keyword_is(keyword, keyword_length, "colours")) return colours_line(bytes, cursor);
    if (keyword_is(keyword, keyword_length, "text")) return text_line(bytes, cursor, context_text);
    return assets_error("%s: a line no format reads (%.*s)", context_text, int(keyword_length), keyword);
}

// Closes a section: its collected bytes are stored in the program region at the item's offset. A
// section without an item is accepted and its bytes go nowhere.
int data_section_end(void* context_pointer, const char* path, LayoutItem* item, const SectionBytes* bytes)
{
    const DataLineContext* context = static_cast<const DataLineContext*>(context_pointer);
    if (!item) return 1;
    // The sizes must match exactly before the store, which is told item->size as the length and
    // would otherwise read beyond a shorter buffer.
    if (bytes->count != item->size)
        return assets_error("%s: %s gives %zu bytes, layout.txt says %u", path, item->name, bytes->count, item->size);
    // Set before the store, so the item counts as used even when storing it fails.
    item->used = true;
    return assets_store_piece(context->target, region_program, item->offset, bytes->bytes, item->size);
}
