/*
 * Keeps the game's score table in step with a copy in memory and that copy in step with a file.
 * read_high_scores_file comes first and fills the kept table if the file passes its checks;
 * sync_high_scores then runs each frame, moves the table into or out of RAM and notes changes to
 * be written. last_seen is how a change is found: it must match RAM after every copy made here, or
 * that copy would be taken for a new score. An empty path turns the whole exchange off.
 */
#include "edition/high_scores.h"

#include <cstdlib>
#include <cstring>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/fnv.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/files/file_read.h"
#include "runtime/files/own_file.h"

HighScores high_scores;

namespace {

// What this run learned of the file, and its name on the log.
OwnFile high_scores_file;
const OwnFileWords high_scores_words = {"High scores: ", "; the game's own taken"};

// A bound well above the table's 92 bytes: a file of another size is read
// and said to be no table of the game's.
constexpr uint64_t high_scores_file_max = uint64_t(64) << 10;

// The table follows the four magic bytes and the four of the version; 8 + 80 gives the checksum's
// place, 88.
constexpr size_t table_offset = 8;
constexpr size_t checksum_offset = 88;
constexpr uint8_t game_mode_in_play = 2;

// Bytes are placed one by one, lowest first, so the file does not depend on the machine's byte
// order: 1 is stored as 01 00 00 00.
void put_u32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// The magic is left out of the sum because it is compared by itself.
uint32_t image_checksum(const uint8_t* image)
{
    return fnv32_add(fnv32_basis, image + 4, checksum_offset - 4);
}

// Both halves must be decimal digits: 0x59 passes, 0x5A does not.
bool is_bcd(uint8_t byte)
{
    return (byte >> 4) <= 9 && (byte & 0x0F) <= 9;
}

const uint8_t* entry(const uint8_t* table, size_t i)
{
    return table + high_scores_entry_size * i;
}

// Bytes 3 and 4 hold four BCD digits, high pair first. Such values compare in the same order as
// the decimal numbers: 12 34 gives 0x1234, above 0x0999.
uint16_t score_of(const uint8_t* e)
{
    return static_cast<uint16_t>(e[3] << 8 | e[4]);
}

bool same_entry(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, high_scores_entry_size) == 0;
}

size_t count_of(const uint8_t* table, const uint8_t* e)
{
    size_t count = 0;
    for (size_t i = 0; i < high_scores_entry_count; ++i)
        if (same_entry(entry(table, i), e)) ++count;
    return count;
}

// The entries of the RAM table that last seen did not have go into the kept
// table at their rank, ahead of an equal score; the tenth kept entry drops.
void merge_into_kept(const uint8_t* ram_table)
{
    HighScores& h = high_scores;
    for (size_t i = 0; i < high_scores_entry_count; ++i) {
        const uint8_t* e = entry(ram_table, i);
        // Equal entries are handled together at their first place, since the count below covers
        // all of them; otherwise two new copies would be added twice over.
        bool earlier = false;
        for (size_t j = 0; j < i && !earlier; ++j) earlier = same_entry(entry(ram_table, j), e);
        if (earlier) continue;
        // Two copies in RAM and one in last_seen make one new entry. A count that fell gives a
        // negative number, and the loop below does nothing.
        long added = static_cast<long>(count_of(ram_table, e)) - static_cast<long>(count_of(h.last_seen, e));
        uint8_t copy[high_scores_entry_size];
        std::memcpy(copy, e, sizeof copy);
        for (; added > 0; --added) {
            size_t place = 0;
            while (place < high_scores_entry_count && score_of(entry(h.kept, place)) > score_of(copy)) ++place;
            // Lower than all ten kept scores: the entry is dropped, and the loop still counts it
            // off.
            if (place == high_scores_entry_count) continue;
            uint8_t* at = h.kept + high_scores_entry_size * place;
            // At place 3 this moves 80 - 32 = 48 bytes, entries 3 to 8 down to 4 to 9, over the
            // old last entry.
            std::memmove(at + high_scores_entry_size, at, high_scores_table_size - high_scores_entry_size * (place + 1));
            std::memcpy(at, copy, high_scores_entry_size);
        }
    }
}

}  // namespace

bool high_scores_image_valid(const uint8_t* bytes, size_t size)
{
    // The size is tested first, because the reads after it use fixed offsets into the 92 bytes.
    if (size != high_scores_file_size || std::memcmp(bytes, "QBHS", 4) != 0) return false;
    if (get_u32(bytes + 4) != high_scores_file_version) return false;
    if (get_u32(bytes + checksum_offset) != image_checksum(bytes)) return false;
    const uint8_t* table = bytes + table_offset;
    for (size_t i = 0; i < high_scores_entry_count; ++i) {
        const uint8_t* e = entry(table, i);
        if (!is_bcd(e[3]) || !is_bcd(e[4]) || e[5] >= 4) return false;
        if (i > 0 && score_of(e) > score_of(entry(table, i - 1))) return false;
    }
    return true;
}

bool take_high_scores_image(const uint8_t* bytes, size_t size)
{
    if (!high_scores_image_valid(bytes, size)) return false;
    std::memcpy(high_scores.kept, bytes + table_offset, high_scores_table_size);
    high_scores.file_valid = 1;
    return true;
}

void build_high_scores_image(const uint8_t table[high_scores_table_size], uint8_t image[high_scores_file_size])
{
    std::memcpy(image, "QBHS", 4);
    put_u32(image + 4, high_scores_file_version);
    std::memcpy(image + table_offset, table, high_scores_table_size);
    // Comes last, as the sum covers the version and the table written above.
    put_u32(image + checksum_offset, image_checksum(image));
}

void put_high_scores_in_ram(const uint8_t table[high_scores_table_size])
{
    for (size_t i = 0; i < high_scores_table_size; ++i)
        ram_byte(static_cast<uint16_t>(ram::top_scores + i)) = table[i];
}

void take_high_scores_from_ram(uint8_t table[high_scores_table_size])
{
    for (size_t i = 0; i < high_scores_table_size; ++i)
        table[i] = ram_byte(static_cast<uint16_t>(ram::top_scores + i));
}

void read_high_scores_file(const char* path)
{
    HighScores& h = high_scores;
    // Cleared first, so that each early return below leaves the file off.
    h.path[0] = 0;
    h.merge_pending = 0;
    h.synced = 0;
    h.file_valid = 0;
    h.write = PendingWrite{};
    if (!path || !path[0]) return;
    if (std::strlen(path) >= sizeof h.path) {
        log_printf("High scores: %s: the path is too long; the game's own taken\n", path);
        return;
    }
    std::memcpy(h.path, path, std::strlen(path) + 1);
    // Resets that happened before now are not to be taken for a new one by sync_high_scores.
    h.reset_entries_seen = program_reset_entries;

    size_t length = 0;
    OwnFileRead read = own_file_read;
    // One that is there but not read is said, and kept as it is: the
    // game's own table is played with.
    char* bytes = read_own_file(&high_scores_file, path, high_scores_file_max, &high_scores_words, &length, &read);
    if (read == own_file_missing) log_printf("High scores: the game's own (no %s)\n", path);
    if (!bytes) return;
    // When the check fails, file_valid stays 0 and the first sync fills the kept table from RAM.
    if (take_high_scores_image(reinterpret_cast<const uint8_t*>(bytes), length)) {
        log_printf("High scores: %s\n", path);
    } else {
        log_printf("High scores: %s is no table of the game's, the game's own taken\n", path);
    }
    std::free(bytes);
}

bool write_high_scores_file()
{
    HighScores& h = high_scores;
    if (!h.path[0]) return false;
    uint8_t image[high_scores_file_size];
    build_high_scores_image(h.kept, image);
    if (!write_own_file(&high_scores_file, h.path, image, sizeof image, &high_scores_words)) return false;
    log_printf("High scores: kept in %s\n", h.path);
    return true;
}

void suspend_high_scores(bool on)
{
    HighScores& h = high_scores;
    if (on) {
        // Only an off that follows an on asks for the table to be put back, so repeated calls with
        // off change nothing.
        h.suspended = 1;
    } else if (h.suspended) {
        h.suspended = 0;
        h.resume_pending = 1;
    }
}

void merge_high_scores_after_load()
{
    high_scores.load_merge_noted = 1;
}

void finish_high_scores_load(bool whole)
{
    HighScores& h = high_scores;
    const bool noted = h.load_merge_noted != 0;
    // Cleared whether or not the load succeeded, so that a failed load leaves no merge for the
    // next one.
    h.load_merge_noted = 0;
    if (!whole || !noted || !h.path[0] || !h.synced) return;
    // The loaded table becomes the base for comparison. Its old scores are then not new, and only
    // those made after the load are merged into the kept table.
    take_high_scores_from_ram(h.last_seen);
    h.merge_pending = 1;
}

namespace {

// The sync proper, at the main wait point: the table into RAM or from it,
// and a change of it noted for the file.
void sync_table()
{
    HighScores& h = high_scores;
    // At other wait points the table is left alone in both directions.
    if (current_wait_point() != wait_main_loop) return;
    const bool in_play = ram_byte(ram::game_mode) == game_mode_in_play;

    if (h.resume_pending) {
        // The request stays pending during play, and no change is taken from RAM until it has been
        // met.
        if (in_play) return;
        if (h.synced) {
            put_high_scores_in_ram(h.kept);
            std::memcpy(h.last_seen, h.kept, high_scores_table_size);
        }
        h.resume_pending = 0;
        return;
    }
    // The first sync goes one way or the other: a valid file fills RAM, otherwise the game's own
    // table becomes the kept one. Neither counts as a change to write.
    if (!h.synced) {
        if (h.file_valid)
            put_high_scores_in_ram(h.kept);
        else
            take_high_scores_from_ram(h.kept);
        h.synced = 1;
        std::memcpy(h.last_seen, h.kept, high_scores_table_size);
        return;
    }

    uint8_t now[high_scores_table_size];
    take_high_scores_from_ram(now);
    if (std::memcmp(now, h.last_seen, high_scores_table_size) != 0) {
        // After a load RAM holds an older table, so copying it whole would lose kept scores; only
        // its new entries are taken.
        if (h.merge_pending)
            merge_into_kept(now);
        else
            std::memcpy(h.kept, now, high_scores_table_size);
        std::memcpy(h.last_seen, now, high_scores_table_size);
        note_pending_change(&h.write);
    }
    // The merged table goes back into RAM once play is over. From then on RAM and the kept table
    // agree, and changes are copied whole again.
    if (h.merge_pending && !in_play) {
        put_high_scores_in_ram(h.kept);
        h.merge_pending = 0;
        std::memcpy(h.last_seen, h.kept, high_scores_table_size);
    }
}

// The kept table written when a change of it is due (run_ends: at once).
void write_kept_table_when_due(bool run_ends)
{
    write_when_due(&high_scores.write, run_ends, write_high_scores_file);
}

}  // namespace

void sync_high_scores()
{
    HighScores& h = high_scores;
    // The program ran its reset again (the test mode's way out): it cleared
    // work RAM and copied the game's own table back, which is no new score.
    if (program_reset_entries != h.reset_entries_seen) {
        // Stands before the test for suspension, so a reset during a LAN game is noted as well.
        h.reset_entries_seen = program_reset_entries;
        if (h.path[0]) h.resume_pending = 1;
    }
    if (!h.path[0] || h.suspended) return;
    // The sync goes first, so a change found in this frame is already noted when the write is
    // considered.
    sync_table();
    write_kept_table_when_due(false);
}

// No last sync is made here: what is written is the change that sync_high_scores has already
// noted.
void write_high_scores_at_end()
{
    const HighScores& h = high_scores;
    if (!h.path[0] || h.suspended) return;
    write_kept_table_when_due(true);
}
