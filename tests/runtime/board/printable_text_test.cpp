// Outside text as messages quote it: printable ASCII as it stands, every
// other byte as \xHH, cut before a byte whose form does not fit.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/board/printable_text.h"

namespace {

TEST(PrintableText, EveryByteThatIsNotPrintableShowsAsItsHex)
{
    struct Case {
        std::string_view text;
        const char* shown;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"press start1"sv, "press start1"},
        {" ~"sv, " ~"},                       // 0x20 and 0x7E, the ends of printable ASCII
        {"\x1f"sv, "\\x1F"},
        {"\x7f"sv, "\\x7F"},
        {"\x80\xff"sv, "\\x80\\xFF"},
        {"a\tb\r\n"sv, "a\\x09b\\x0D\\x0A"},
        {"a\0b"sv, "a\\x00b"},                // a zero byte inside the text
        {"caf\xc3\xa9"sv, "caf\\xC3\\xA9"},  // UTF-8 is bytes like any other
        {"\x1b[2J"sv, "\\x1B[2J"},            // a terminal's escape
        {"C:\\x"sv, "C:\\x"},                 // a backslash is printable
        {""sv, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        char out[64];
        EXPECT_STREQ(write_printable_text(c.text, out, sizeof out), c.shown);
        EXPECT_STREQ(printable_text(c.text).text, c.shown);
    }
}

TEST(PrintableText, ATextThatDoesNotFitIsCutBeforeAWholeByte)
{
    struct Case {
        size_t size;
        const char* shown;
    };
    // "ab\xFFcd": 2 + 4 + 2 characters.
    const Case cases[] = {
        {1, ""}, {2, "a"}, {3, "ab"}, {6, "ab"}, {7, "ab\\xFF"}, {8, "ab\\xFFc"}, {9, "ab\\xFFcd"}, {20, "ab\\xFFcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char out[20];
        std::string(sizeof out, '#').copy(out, sizeof out);
        write_printable_text("ab\xff" "cd", out, c.size);
        EXPECT_STREQ(out, c.shown);
        // Nothing written past the size given.
        for (size_t i = c.size; i < sizeof out; ++i) EXPECT_EQ(out[i], '#') << i;
    }
    char untouched = '#';
    write_printable_text("ab", &untouched, 0);
    EXPECT_EQ(untouched, '#');
    // The text's own buffer (512 bytes) holds up to 511 characters and its
    // end; a byte shown as "\x01" takes four, and the cut comes before a
    // byte that does not fit whole: 127 of them, 508 characters.
    const std::string long_text(200, '\x01');
    EXPECT_EQ(std::string(printable_text(long_text).text).size(), 508u);
}

}  // namespace
