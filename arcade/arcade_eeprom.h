// The EEPROM image file: the board's 128-byte EEPROM kept from one run to
// the next as exactly 128 raw bytes, cell 0 first. No SDL here.
#pragma once

#include <cstdint>

#include "arcade/arcade_options.h"
#include "runtime/files/pending_write.h"

// The file's path; empty: no file is read or written.
extern char eeprom_path[arcade_path_size];
// A change of the image not yet in the file: noted by eeprom_written_hook,
// ended by a save that succeeded.
extern PendingWrite eeprom_pending;

// Takes the path (null or empty: none). A path that does not fit the
// buffer is refused as a whole: the message, and the path stays empty.
const char* set_eeprom_path(const char* path);

// Reads the file into the board's EEPROM; a missing file, or one of any
// other length than 128 bytes, leaves the factory image. So does one that
// cannot be read (said on the log with the reason), which is then kept as
// it is: no save writes over it in this run.
void load_eeprom_file();
// The board's eeprom_write_hook: a WRITE or an ERAL was carried out.
void eeprom_written_hook();
// At each frame's end, and with run_ends at the run's end: writes the
// EEPROM to the file (through a temporary file beside it) when it changed.
// A failed save is logged with the reason, once for each cause, and kept
// pending: it is tried again pending_write_retry_frames calls later, and at
// the run's end.
void save_eeprom_file(bool run_ends = false);
// The arcade program's run's end writes (run_end_writes): save_eeprom_file
// at the run's end.
void save_eeprom_file_at_run_end();
