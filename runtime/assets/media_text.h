// Small helpers shared by the picture, sample and music readers of the
// assets folder: whole-file reads, lines, tokens and numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; false when it cannot be opened or read whole (or is
// larger than max_bytes).
bool media_read_file(const std::string& path, std::vector<uint8_t>* bytes,
                     size_t max_bytes = size_t(1) << 30);

// The text's lines: split at "\n", one trailing "\r" removed.
std::vector<std::string> media_lines(const std::string& text);
// The line's tokens, separated by blanks and the characters 0x09-0x0D.
std::vector<std::string> media_tokens(const std::string& line);

// Unsigned base-16 number using up the whole token ("0x" prefix accepted),
// at most 0xFFFFFFFF.
bool media_hex(const std::string& token, uint32_t* value);
// Signed base-10 number using up the whole token, within 64 bits.
bool media_decimal(const std::string& token, int64_t* value);
