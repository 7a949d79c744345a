// Test helper: stand-in files for the arcade ROM set, which is never on the
// machine. Each has its row's size, made-up content shaped like its kind
// (program bytes with the data the game's reset reads, tile and sprite
// pixels, sample waves) and its last four
// bytes steered so that its CRC-32 is the row's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The stand-in file of ROM set row 0-13; the same bytes on every call.
const std::vector<uint8_t>& stand_in_rom_file(int row);

// All fourteen stand-in files one after the other (about 7 MB).
std::vector<uint8_t> stand_in_rom_data();

// Made-up file names for the fourteen rows ("part_00.bin" ... with the
// given prefix); the set's real names are not known here.
std::string stand_in_rom_name(int row, const char* prefix = "part_");

// Writes bytes to path; false when it cannot.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes);
