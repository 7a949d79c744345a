// The program data's line language: the bytes each kind of line appends,
// the places that references name, and every message a bad line gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/data_lines.h"

namespace {

// Checks how a single line of program data becomes bytes or a refusal message. A fixture builds a
// layout of four named items and two record structures on the heap, and joins them in a context
// that is passed with each line to assets_data_line. Two helpers drive the tables of cases: one
// expects success and returns the appended bytes, the other expects refusal and returns the
// message left in the shared assets_error_buffer. The strings and arrays come from malloc and
// realloc because the finished structures are handed to the runtime's own free functions. The last
// test appends to a SectionBytes directly, without the fixture.
char* copy_of(const char* text)
{
    const size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    std::memcpy(copy, text, length);
    return copy;
}

// Passed along with each line; every expected message in this file starts with this text followed
// by a colon and a space.
const char* const context_text = "data/things.txt [thing]";

// A small data layout and two record structures, made in memory.
struct LineFixture : ::testing::Test {
    // Zeroed members matter here: items starts null with capacity 0, so the first realloc in the
    // add helpers acts as a malloc.
    FolderLayout layout{};
    RecordStructures structures{};
    DataLineContext context{};
    // One buffer serves all the lines of a test. The helpers set only its count back to 0, so
    // storage from an earlier line is used again.
    SectionBytes bytes{};

    // Appends one item, growing the array from 0 to 8 and then 24 places. It leaves by_name and
    // by_offset alone, so SetUp has to build both after the last call.
    void add_item(const char* name, uint32_t offset)
    {
        if (layout.count == layout.capacity) {
            layout.capacity = layout.capacity * 2 + 8;
            layout.items = static_cast<LayoutItem*>(std::realloc(layout.items, layout.capacity * sizeof(LayoutItem)));
        }
        LayoutItem item{};
        item.name = copy_of(name);
        item.file = copy_of("things");
        item.offset = offset;
        item.size = 2;
        layout.items[layout.count++] = item;
    }

    // Takes the fields in the order in which a record line gives their values. The array grows as
    // in add_item.
    void add_structure(const char* name, std::vector<uint8_t> fields)
    {
        if (structures.count == structures.capacity) {
            structures.capacity = structures.capacity * 2 + 8;
            structures.items = static_cast<RecordStructure*>(
                std::realloc(structures.items, structures.capacity * sizeof(RecordStructure)));
        }
        RecordStructure record{};
        record.name = copy_of(name);
        // The extra byte keeps the request above zero for a structure without fields, where
        // malloc(0) could return null.
        record.fields = static_cast<uint8_t*>(std::malloc(fields.size() + 1));
        // An empty vector's data() may be null, which memcpy must not be given even for a length
        // of 0.
        if (!fields.empty()) std::memcpy(record.fields, fields.data(), fields.size());
        record.field_count = fields.size();
        structures.items[structures.count++] = record;
    }

    void SetUp() override
    {
        // Names given out of order: the lookups must go through the sorted index.
        add_item("far_item", 0x7F000);
        add_item("banked_item", 0x1A010);
        add_item("first", 0x0);
        add_item("last_banked", 0x77FFF);
        // Both indexes hold positions in layout.items and are sized by the final count. A new item
        // needs its place in the two order tables below as well, since the loops read layout.count
        // entries from each.
        layout.by_name = static_cast<size_t*>(std::malloc(layout.count * sizeof(size_t)));
        layout.by_offset = static_cast<size_t*>(std::malloc(layout.count * sizeof(size_t)));
        const size_t order[] = {1, 0, 2, 3};   // banked_item, far_item, first, last_banked
        for (size_t i = 0; i < layout.count; ++i) layout.by_name[i] = order[i];
        // Positions by rising offset: first (0x0), banked_item (0x1A010), last_banked (0x77FFF),
        // far_item (0x7F000).
        const size_t by_offset[] = {2, 1, 3, 0};
        for (size_t i = 0; i < layout.count; ++i) layout.by_offset[i] = by_offset[i];
        // A full enemy record takes 2 + 1 + 2 + 1 = 6 bytes. The signed fields read decimal
        // numbers, the u8 field reads hexadecimal, and the u16 field also takes the name of an
        // item.
        add_structure("enemy", {field_s16, field_s8, field_u16, field_u8});
        add_structure("empty", {});
        // The context points at the fixture's own members, so they must stay in place while lines
        // are read.
        context = DataLineContext{&layout, &structures, nullptr};
        // The error buffer is global and outlives a test; clearing it keeps an old message out of
        // the failure text in read.
        assets_error_buffer[0] = '\0';
    }

    void TearDown() override
    {
        folder_layout_free(&layout);
        record_structures_free(&structures);
        section_bytes_free(&bytes);
    }

    // Expects the line to be accepted and returns just the bytes it added. A mismatch is reported
    // without stopping, so the remaining cases still run.
    std::vector<uint8_t> read(const char* line)
    {
        bytes.count = 0;
        EXPECT_EQ(assets_data_line(&context, &bytes, line, context_text), 1) << line << ": " << assets_error_buffer;
        // After a blank line the buffer may still be null with a count of 0, which gives an empty
        // range and so an empty vector.
        return std::vector<uint8_t>(bytes.bytes, bytes.bytes + bytes.count);
    }

    // Expects a refusal and returns the message as a std::string, a copy that the next call cannot
    // overwrite. Bytes appended before the refusal are not examined.
    std::string fail(const char* line)
    {
        bytes.count = 0;
        // Without this, a line refused without a message would return the previous case's text.
        assets_error_buffer[0] = '\0';
        EXPECT_EQ(assets_data_line(&context, &bytes, line, context_text), 0) << line;
        return assets_error_buffer;
    }
};

struct GoodLine {
    const char* line;
    std::vector<uint8_t> bytes;
};

TEST_F(LineFixture, EachKindOfLineAppendsItsBigEndianBytes)
{
    // Numbers for the u kinds are hexadecimal with or without 0x, so "u16 12" gives 00 12, while
    // the s kinds are decimal: 256 is 0x100 and leaves 00 in one byte, and 65537 is 0x10001 and
    // leaves 00 01 in two. In a colour each part loses its low three bits and red lands lowest:
    // #0000F8+ has blue 31, so 31 << 10 is 0x7C00, and bit 15 makes it 0xFC00.
    const GoodLine cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"u8 00 7f 0xFF", {0x00, 0x7F, 0xFF}},
        {"step 1 2", {0x01, 0x02}},
        {"u8", {}},
        // Decimal numbers are not range-checked: only the low bits are kept.
        {"s8 -1 255 256", {0xFF, 0xFF, 0x00}},
        {"s8 +5 -128", {0x05, 0x80}},
        {"s16 -2", {0xFF, 0xFE}},
        {"s16 65537", {0x00, 0x01}},
        {"u16 12", {0x00, 0x12}},
        {"u16 0xBEEF", {0xBE, 0xEF}},
        {"sprite 1234 01 02 03 04", {0x12, 0x34, 0x01, 0x02, 0x03, 0x04}},
        {"frame 05 06 7ABC", {0x05, 0x06, 0x7A, 0xBC}},
        {"end ff 00 first", {0xFF, 0x00, 0x60, 0x00}},
        {"area 1234 05 06", {0x12, 0x34, 0x05, 0x06}},
        {"load 1234 5678 09", {0x12, 0x34, 0x56, 0x78, 0x09}},
        {"setup 1234 5678 09 0a", {0x12, 0x34, 0x56, 0x78, 0x09, 0x0A}},
        {"picture 09 1234 5678", {0x09, 0x12, 0x34, 0x56, 0x78}},
        // A pattern line may stop early, and items after the pattern are ignored.
        {"demo 01 1234", {0x01, 0x12, 0x34}},
        {"area 1234 05 06 not-even-a-number", {0x12, 0x34, 0x05, 0x06}},
        {"loop", {0xFF, 0xFF}},
        {"loop 1234 5678 09", {0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x09}},
        // Colours: 5 bits each of red, green, blue; "+" sets bit 15.
        {"colours #FFFFFF+ #000000", {0xFF, 0xFF, 0x00, 0x00}},
        {"colours #12345", {}},
        {"colours red #F80000, green #00F800 blue #0000F8+", {0x00, 0x1F, 0x03, 0xE0, 0xFC, 0x00}},
        // Six digits are taken; a seventh is other text, so no "+" follows.
        {"colours #0808081+", {0x04, 0x21}},
        {"text \"AB\\x0D\"", {0x41, 0x42, 0x0D}},
        {"text before \"a b\" after", {0x61, 0x20, 0x62}},
        {"text \"\"", {}},
        // An escaped quote does not close the text while it is sought; the
        // escape's second character is taken as it stands.
        {"text \"\\x22\\\"41\"", {0x22, 0x41}},
        {"record enemy -1 300 far_item 7f", {0xFF, 0xFF, 0x2C, 0xF0, 0x00, 0x7F}},
        // Fewer values than fields: the bytes stop there; extra values are ignored.
        {"record enemy 2", {0x00, 0x02}},
        {"record enemy 1 2 0003 04 05 06", {0x00, 0x01, 0x02, 0x00, 0x03, 0x04}},
        {"record empty 1 2 3", {}},
    };
    for (const GoodLine& c : cases) EXPECT_EQ(read(c.line), c.bytes) << c.line;
}

TEST_F(LineFixture, PlacesBecomeTheCpuAddressesTheGameStores)
{
    // Below 0x78000 the address is 0x6000 plus the offset modulo 0x2000: banked_item+10 is
    // 0x1A020, whose remainder 0x20 gives 0x6020. From 0x78000 on it is the offset less 0x70000,
    // so far_item+10, at 0x7F010, gives 0xF010. The number after "+" is hexadecimal and is added
    // before the window is chosen, which is why last_banked+1 crosses to 0x8000.
    const GoodLine cases[] = {
        // Four hexadecimal digits are the address itself.
        {"ref 0012", {0x00, 0x12}},
        {"ref fFfF", {0xFF, 0xFF}},
        // Items: banked offsets go into the 0x6000 window, the fixed ROM
        // from 0x78000 on becomes 0x8000 and up.
        {"ref banked_item+10", {0x60, 0x20}},
        {"ref banked_item", {0x60, 0x10}},
        {"ref banked_item+", {0x60, 0x10}},
        {"ref far_item+10", {0xF0, 0x10}},
        {"ref last_banked", {0x7F, 0xFF}},
        {"ref last_banked+1", {0x80, 0x00}},
        {"ref first+0x1FFF", {0x7F, 0xFF}},
        {"ref first+2000", {0x60, 0x00}},
        {"ref code_78000", {0x80, 0x00}},
        {"ref code_7FFFF", {0xFF, 0xFF}},
        {"ref code_0x2001", {0x60, 0x01}},
        {"ref code_2000+3", {0x60, 0x03}},
    };
    for (const GoodLine& c : cases) EXPECT_EQ(read(c.line), c.bytes) << c.line;
}

struct BadLine {
    const char* line;
    const char* message;
};

TEST_F(LineFixture, EveryBadLineIsRefusedWithItsFileAndSection)
{
    // 256 characters is the shortest name refused for its length; the test after this one covers
    // 255. These strings are named locals because the table keeps only their c_str() pointers,
    // which would dangle if taken from temporaries.
    const std::string long_name(256, 'n');
    const std::string long_ref = "ref " + long_name + "+1";
    const std::string long_message = std::string("data/things.txt [thing]: a name too long (") + long_name + "+1)";
    // The message shows how an item was read: 10000 in a sprite is a number too big for 2 bytes,
    // while 12345 in an area is a place, and not being exactly four digits it is sought as a name.
    // Offset 0x80000 is the first refused, as it would become 0x10000, beyond 16 bits.
    // far_item+FFFFFFFF guards the addition: wrapped to 32 bits, the sum would be 0x7EFFF and look
    // valid.
    const BadLine cases[] = {
        {"u8 100", "data/things.txt [thing]: 100 is no value of 1 byte"},
        {"step 1 x", "data/things.txt [thing]: x is no value of 1 byte"},
        {"u8 -1", "data/things.txt [thing]: -1 is no value of 1 byte"},
        {"u8 0x", "data/things.txt [thing]: 0x is no value of 1 byte"},
        {"u16 10000", "data/things.txt [thing]: 10000 is no value of 2 bytes"},
        {"sprite 10000 1 2 3 4", "data/things.txt [thing]: 10000 is no value of 2 bytes"},
        {"sprite 1 2 3 4 100", "data/things.txt [thing]: 100 is no value of 1 byte"},
        {"s8 1 x", "data/things.txt [thing]: x is no number"},
        {"s16 0x10", "data/things.txt [thing]: 0x10 is no number"},
        {"s16 99999999999999999999", "data/things.txt [thing]: 99999999999999999999 is no number"},
        {"s16", "data/things.txt [thing]: a s16 line holds one item"},
        {"s16 1 2", "data/things.txt [thing]: a s16 line holds one item"},
        {"u16", "data/things.txt [thing]: a u16 line holds one item"},
        {"ref first first", "data/things.txt [thing]: a ref line holds one item"},
        {"sprite 1 2 3 4", "data/things.txt [thing]: a sprite is 5 items"},
        {"sprite 1 2 3 4 5 6", "data/things.txt [thing]: a sprite is 5 items"},
        {"frame 1 2", "data/things.txt [thing]: a frame is 3 items"},
        {"end 1 2 first 4", "data/things.txt [thing]: a end is 3 items"},
        {"frame 1 2 nowhere", "data/things.txt [thing]: nowhere is the name of no piece"},
        {"record nobody 1", "data/things.txt [thing]: record nobody is none of data/structures.txt's"},
        {"record", "data/things.txt [thing]: record  is none of data/structures.txt's"},
        {"record enemy x", "data/things.txt [thing]: x is no number"},
        {"record enemy 1 2 12", "data/things.txt [thing]: 12 is the name of no piece"},
        {"record enemy 1 2 0003 100", "data/things.txt [thing]: 100 is no value of 1 byte"},
        {"area 12345", "data/things.txt [thing]: 12345 is the name of no piece"},
        {"picture 1 0000 elsewhere+1", "data/things.txt [thing]: elsewhere is the name of no piece"},
        {"text abc", "data/things.txt [thing]: a text that is not between quotes"},
        {"text \"abc", "data/things.txt [thing]: a text that is not between quotes"},
        {"text \"abc\\\"", "data/things.txt [thing]: a text that is not between quotes"},
        {"text \"\\x4\"", "data/things.txt [thing]: an escape of the text that is not \\xNN"},
        {"text \"\\xG1\"", "data/things.txt [thing]: an escape of the text that is not \\xNN"},
        {"text \"A\\\"B\"", "data/things.txt [thing]: an escape of the text that is not \\xNN"},
        {"bogus 1 2", "data/things.txt [thing]: a line no format reads (bogus)"},
        {"U8 1", "data/things.txt [thing]: a line no format reads (U8)"},
        // Places.
        {"ref 12", "data/things.txt [thing]: 12 is the name of no piece"},
        {"ref 00012", "data/things.txt [thing]: 00012 is the name of no piece"},
        {long_ref.c_str(), long_message.c_str()},
        {"ref code_", "data/things.txt [thing]: code_ is no place of code"},
        {"ref code_zz+1", "data/things.txt [thing]: code_zz is no place of code"},
        {"ref nothing", "data/things.txt [thing]: nothing is the name of no piece"},
        {"ref Far_item", "data/things.txt [thing]: Far_item is the name of no piece"},
        {"ref far_item+zz", "data/things.txt [thing]: far_item+zz has an offset that is not hex"},
        {"ref far_item+1+1", "data/things.txt [thing]: far_item+1+1 has an offset that is not hex"},
        {"ref code_80000", "data/things.txt [thing]: code_80000 is past the CPU's addresses"},
        {"ref far_item+FFFFFFFF", "data/things.txt [thing]: far_item+FFFFFFFF is past the CPU's addresses"},
        {"ref far_item+FFFF", "data/things.txt [thing]: far_item+FFFF is past the CPU's addresses"},
        // The bytes of a token that are not printable show as \xHH.
        {"u8 \x7f", "data/things.txt [thing]: \\x7F is no value of 1 byte"},
        {"s8 1 \xff", "data/things.txt [thing]: \\xFF is no number"},
        {"ref caf\xc3\xa9", "data/things.txt [thing]: caf\\xC3\\xA9 is the name of no piece"},
        {"bogus\x01 1", "data/things.txt [thing]: a line no format reads (bogus\\x01)"},
    };
    // The whole message is compared, so any change to its wording, even the double space left by a
    // record line with no name, has to be made here too.
    for (const BadLine& c : cases) EXPECT_EQ(fail(c.line), c.message) << c.line;
}

// The refusal must come from the lookup, not from the length check: a name of 255 characters still
// fits, and no item bears it.
TEST_F(LineFixture, ANameJustShortOfTheLimitIsLookedUp)
{
    const std::string line = "ref " + std::string(255, 'n');
    EXPECT_EQ(fail(line.c_str()), "data/things.txt [thing]: " + std::string(255, 'n') + " is the name of no piece");
}

TEST(SectionBytes, ValuesGoHighByteFirstAndTheBufferGrows)
{
    SectionBytes bytes{};
    // The full 8-byte width shows that no high byte is lost; the 2-byte value after it must follow
    // without a gap.
    ASSERT_EQ(section_bytes_append(&bytes, 0x1122334455667788ull, 8), 1);
    ASSERT_EQ(section_bytes_append(&bytes, 0xABCD, 2), 1);
    // Each value is written one byte wide, so those above 255 keep only their low byte: the last,
    // 999 or 0x3E7, is stored as 0xE7 at index 8 + 2 + 999 = 1009.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(section_bytes_append(&bytes, uint64_t(i), 1), 1);
    ASSERT_EQ(bytes.count, 1010u);
    const uint8_t head[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0xAB, 0xCD};
    // Checked after the thousand appends, so that it also proves the earliest bytes survive the
    // buffer's growth.
    EXPECT_EQ(std::memcmp(bytes.bytes, head, sizeof head), 0);
    EXPECT_EQ(bytes.bytes[1009], uint8_t(999));
    EXPECT_GE(bytes.capacity, bytes.count);
    section_bytes_free(&bytes);
}

}  // namespace
