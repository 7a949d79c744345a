// The high-score file: the game's table of the ten best scores (RAM
// 0x4980-0x49CF) kept between runs. At the first frame at the game's main
// wait point the file's table goes into RAM; from then on every change the
// game makes to the table is written to the file. After a saved state is
// loaded, new scores are merged into the kept table instead of replacing
// it; during a LAN game the file is neither read nor written.
//
// The file is 92 bytes, little-endian: "QBHS", version 1, the 80 bytes of
// the table exactly as the game keeps them (byte k of entry i is RAM
// 0x4980 + 8 i + k), and FNV-1a 32 over bytes 4 to 87.
//
// Nothing here needs SDL: the host frame of the core calls it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/files/longest_path.h"
#include "runtime/files/pending_write.h"

constexpr size_t high_scores_entry_size = 8;
constexpr size_t high_scores_entry_count = 10;
constexpr size_t high_scores_table_size = high_scores_entry_size * high_scores_entry_count;
constexpr size_t high_scores_file_size = 92;
constexpr uint32_t high_scores_file_version = 1;
constexpr size_t high_scores_path_size = path_size_max;   // the longest path the system gives

struct HighScores {
    char path[high_scores_path_size];       // empty: the file is off
    uint8_t file_valid;                     // the file was read and passed every check
    uint8_t synced;                         // the table was put into RAM or taken from it once
    uint8_t kept[high_scores_table_size];   // what the file holds (or will hold)
    uint8_t last_seen[high_scores_table_size];   // the RAM table as last compared
    uint8_t merge_pending;                  // a state was loaded: changes are merged
    uint8_t suspended;                      // a LAN game runs
    uint8_t resume_pending;                 // the kept table goes back into RAM
    uint8_t load_merge_noted;               // the load under way asked for a merge
    uint32_t reset_entries_seen;            // program_reset_entries at the last sync
    PendingWrite write;                     // the kept table is not in the file yet
};
extern HighScores high_scores;

// True when the bytes are a whole high-score file: exactly 92 of them, the
// magic, version 1, the checksum, four BCD digits in every score, every
// byte 5 below 4, and no score above the one before it.
bool high_scores_image_valid(const uint8_t* bytes, size_t size);
// The reader's check and take: the kept table := the file's table and file
// valid := 1 when the bytes pass; false, nothing changed, when not.
bool take_high_scores_image(const uint8_t* bytes, size_t size);
// The 92 bytes of the file that holds the table.
void build_high_scores_image(const uint8_t table[high_scores_table_size], uint8_t image[high_scores_file_size]);

// Reads and checks the file at path (empty or null: the file is off) and
// logs which table the game gets. Never fails the program. A file that is
// there but cannot be read is said with the reason, and kept as it is: the
// game's own table is played with and never written over it.
void read_high_scores_file(const char* path);
// Writes the kept table through a temporary file; false (nothing changed)
// when any step fails, logged with the reason once for each cause.
bool write_high_scores_file();
// Once per host frame, after the WIDE step. A change of the table that
// could not be written stays pending and is tried again every
// pending_write_retry_frames frames (and at the table's next change),
// while no LAN game runs.
void sync_high_scores();
// The run's end: a change of the table still pending is written, unless a
// LAN game runs.
void write_high_scores_at_end();
// On when a LAN game starts; off when it ends, which brings the kept table
// back into RAM at the first main wait point outside play.
void suspend_high_scores(bool on);
// Called by the edition's sections while a state is read: the merge starts
// once the whole load has succeeded (finish_high_scores_load).
void merge_high_scores_after_load();
// The state reader's end of a read pass: whole or undone.
void finish_high_scores_load(bool whole);

void put_high_scores_in_ram(const uint8_t table[high_scores_table_size]);
void take_high_scores_from_ram(uint8_t table[high_scores_table_size]);
