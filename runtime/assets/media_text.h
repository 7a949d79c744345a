// Small helpers shared by the picture, sample and music readers of the
// assets folder: whole-file reads, lines, tokens and numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/file_read.h"

// The file's bytes; false when it cannot be opened or read whole, is no
// regular file or is over assets_media_file_max (the problem in *problem,
// why in *failure).
bool media_read_file(const std::string& path, std::vector<uint8_t>* bytes, OutsideFileProblem* problem = nullptr,
                     FileFailure* failure = nullptr);
// The message for a file that is there but cannot be read or is refused
// (no permission, a loop of links, no regular file, too large, no memory
// for it): "NAME cannot be read: " and why; empty for a missing one, which
// its reader names as missing.
std::string media_refusal(const std::string& name, OutsideFileProblem problem, const FileFailure& failure);

// The line number of a list's first NUL byte, 0 when it has none: a list
// with one is refused, for the NUL would cut a word short.
size_t media_nul_line(const std::vector<uint8_t>& text);

// The text's lines: split at "\n", one trailing "\r" removed.
std::vector<std::string> media_lines(const std::string& text);
// The line's tokens, separated by blanks and the characters 0x09-0x0D.
std::vector<std::string> media_tokens(const std::string& line);

// Unsigned base-16 number using up the whole token ("0x" prefix accepted),
// at most 0xFFFFFFFF.
bool media_hex(const std::string& token, uint32_t* value);
// Signed base-10 number using up the whole token, within 64 bits.
bool media_decimal(const std::string& token, int64_t* value);
