/*
 * Escapes text byte by byte into a bounded buffer; printable_text runs the same writer on a buffer
 * it returns by value.
 */
#include "runtime/board/printable_text.h"

char* write_printable_text(std::string_view text, char* out, size_t size)
{
    if (size == 0) return out;
    static const char digits[] = "0123456789ABCDEF";
    size_t used = 0;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool printable = byte >= 0x20 && byte <= 0x7E;
        const size_t form = printable ? 1 : 4;
        // One byte stays reserved for the closing zero: with size 5 a lone 0xFF fits, but after an
        // 'A' only 3 bytes remain and it is cut.
        if (size - 1 - used < form) break;
        if (printable) {
            out[used++] = c;
        } else {
            out[used++] = '\\';
            out[used++] = 'x';
            out[used++] = digits[byte >> 4];
            out[used++] = digits[byte & 0x0F];
        }
    }
    out[used] = 0;
    return out;
}

PrintableText printable_text(std::string_view text)
{
    PrintableText shown;
    write_printable_text(text, shown.text, sizeof shown.text);
    return shown;
}
