// A small made-up game: data the project writes itself, in the formats the
// game's routines read, with free values, so that the real programs run
// from power-on on it. The arcade ROM set is the player's and never on
// these machines; tests, benchmarks and developers' runs use this set.
//
// The data is a list of records (data_layout.h); this file holds the list
// and writes it out as a ROM set, an assets pack, or both.
#pragma once

#include <string>
#include <vector>

#include "tests/kit/data_layout.h"

// Every record of the made-up game.
const std::vector<DataRecord>& made_up_game_records();

// The laid-out image of the records, with the ROM files' steering bytes,
// the EEPROM sum and the sums made_up_rom_sums asks of the graphics and
// sample ROM files in it (made once).
const DataImage& made_up_game_image();

// ROM set file 0-13 of the made-up game: the row's size and CRC-32.
const DataBytes& made_up_rom_file(int row);

// The assets pack of the made-up game (made once).
const DataBytes& made_up_assets_pack();

// The made-up EEPROM's values for tests: the settings bytes 104-125.
const DataBytes& made_up_eeprom_settings();

// The assets pack of another list of records (the made-up game's, changed
// for one test), laid out with the ROM files' steering bytes and sums as
// the made-up game's own. Empty with *error set when it cannot be
// made.
DataBytes assets_pack_of_records(const std::vector<DataRecord>& records, const char** error);

// The same for a set of its own that a test kit makes once (the boss
// fights', the floors'): a set that cannot be made stops the program with
// "The made-up <what> pack cannot be made: ..." on the standard error.
DataBytes assets_pack_of_set(const std::vector<DataRecord>& records, const char* what);

// For the sets of their own that change the made-up game's records: the
// record of `records` named `name`, and a check that `bytes` bytes from
// `place` lie in room the made-up game leaves free. Either failing stops
// the program with "made-up <set>: ..." on the standard error, naming the
// record or `what` the room was for.
DataRecord& record_of_set(std::vector<DataRecord>& records, const std::string& name, const char* set);
void check_free_room(DataPlace place, uint32_t bytes, const char* set, const char* what);

// For the sets of their own that change a value of the made-up game's
// record `name` in place, so that the record keeps its place and the rest
// of its bytes as the made-up game gives them: the byte `offset` bytes
// into the record (its pieces one after another, a pointer two bytes)
// set to `value`, or the big-endian word there. No such record, or an
// offset past the record's end or into a pointer, stops the program with
// "made-up <set>: ..." naming the record.
void set_record_byte(std::vector<DataRecord>& records, const std::string& name, uint32_t offset, uint8_t value,
                     const char* set);
void set_record_word(std::vector<DataRecord>& records, const std::string& name, uint32_t offset, uint16_t value,
                     const char* set);

// Writes the fourteen files into folder (which must exist) under made-up
// names ("part_00.bin" ...); none (nullptr) or a message.
const char* write_made_up_rom_set(const std::string& folder);

// Writes the pack to path; none or a message.
const char* write_made_up_assets_pack(const std::string& path);
