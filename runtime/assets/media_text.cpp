/*
 * Loads whole files and breaks text into lines, words and numbers for the asset readers. A reader
 * gets its bytes from media_read_file and turns a failure into a message with media_refusal; for a
 * text list it then looks for a NUL with media_nul_line and cuts the text with media_lines and
 * media_tokens. The number parsers take one token and leave the caller's value untouched when they
 * return false. Nothing is kept between calls.
 */
#include "runtime/assets/media_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/assets/assets_folder.h"

bool media_read_file(const std::string& path, std::vector<uint8_t>* bytes, OutsideFileProblem* problem,
                     FileFailure* failure)
{
    bytes->clear();
    OutsideFileProblem found = outside_file_ok;
    FileFailure why;
    size_t length = 0;
    char* read = read_outside_file(path.c_str(), assets_media_file_max, &length, &found, &why);
    if (read) {
        // The buffer from read_outside_file is released below with std::free, so an exception from
        // assign must not leave the function here; it becomes a no-memory result instead.
        try {
            bytes->assign(read, read + length);
        } catch (...) {
            found = outside_file_no_memory;
            why = errno_file_failure(ENOMEM);
        }
        std::free(read);
    }
    if (problem) *problem = found;
    if (failure) *failure = why;
    return found == outside_file_ok;
}

size_t media_nul_line(const std::vector<uint8_t>& text)
{
    // An empty vector may have a null data pointer, which memchr must not be given even with a
    // size of 0.
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    if (!nul) return 0;
    const char* start = reinterpret_cast<const char*>(text.data());
    return assets_line_of(start, static_cast<const char*>(nul));
}

std::string media_refusal(const std::string& name, OutsideFileProblem problem, const FileFailure& failure)
{
    if (problem == outside_file_ok || problem == outside_file_missing) return "";
    return file_cannot_be_read(name, failure);
}

std::vector<std::string> media_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank lines are kept, so index + 1 is the line's number; a final newline adds no line:
    // "a\n\nb\n" gives "a", "" and "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

static bool is_separator(unsigned char c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

std::vector<std::string> media_tokens(const std::string& line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_separator(static_cast<unsigned char>(line[i]))) i++;
        size_t start = i;
        while (i < line.size() && !is_separator(static_cast<unsigned char>(line[i]))) i++;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool media_hex(const std::string& token, uint32_t* value) {
    size_t i = 0;
    // A bare "0x" leaves no digits after the prefix and is refused by the next test.
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) i = 2;
    if (i >= token.size()) return false;
    uint64_t v = 0;
    for (; i < token.size(); i++) {
        int d = hex_digit(token[i]);
        if (d < 0) return false;
        v = v * 16 + uint64_t(d);
        // Tested after each digit, so v stays below 2^36 and cannot wrap, however long the token
        // is.
        if (v > 0xFFFFFFFFu) return false;
    }
    *value = uint32_t(v);
    return true;
}

bool media_decimal(const std::string& token, int64_t* value) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) {
        negative = token[i] == '-';
        i++;
    }
    if (i >= token.size()) return false;
    uint64_t v = 0;
    for (; i < token.size(); i++) {
        if (token[i] < '0' || token[i] > '9') return false;
        v = v * 10 + uint64_t(token[i] - '0');
        if (v > (uint64_t(1) << 62)) return false;
    }
    *value = negative ? -int64_t(v) : int64_t(v);
    return true;
}
