#include "arcade/arcade_eeprom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/files/own_file.h"

char eeprom_path[arcade_path_size];
PendingWrite eeprom_pending;

namespace {

// What this run learned of the file, and its name on the log.
OwnFile eeprom_file;
const OwnFileWords eeprom_words = {"EEPROM: ", ", the factory's taken"};

// A bound well above the image's 128 bytes: a file of another size is read
// and said to be not 128 bytes.
constexpr uint64_t eeprom_file_max = uint64_t(64) << 10;

}  // namespace

const char* set_eeprom_path(const char* path)
{
    eeprom_path[0] = 0;
    forget_own_file(&eeprom_file);
    if (!path) return nullptr;
    static const std::string too_long =
        "The EEPROM image file's path is longer than " + std::to_string(arcade_path_size - 1) + " characters";
    if (std::strlen(path) >= arcade_path_size) return too_long.c_str();
    std::memcpy(eeprom_path, path, std::strlen(path) + 1);
    return nullptr;
}

void load_eeprom_file()
{
    if (!eeprom_path[0]) return;
    OwnFileRead read = own_file_read;
    size_t length = 0;
    // One that is there but not read is said, and kept as it is: the
    // factory's image is played with.
    char* image = read_own_file(&eeprom_file, eeprom_path, eeprom_file_max, &eeprom_words, &length, &read);
    if (read == own_file_missing) log_printf("EEPROM: the factory's (no %s)\n", eeprom_path);
    if (!image) return;
    if (length != sizeof board.eeprom) {
        std::free(image);
        log_printf("EEPROM: %s is not 128 bytes, the factory's taken\n", eeprom_path);
        return;
    }
    std::memcpy(board.eeprom, image, sizeof board.eeprom);
    std::free(image);
    log_printf("EEPROM: %s\n", eeprom_path);
}

void eeprom_written_hook()
{
    note_pending_change(&eeprom_pending);
}

void save_eeprom_file(bool run_ends)
{
    if (!eeprom_path[0]) return;
    static_assert(sizeof board.eeprom == 128);
    // A failure keeps the change pending, tried again later and at the
    // run's end: said once for each cause.
    write_when_due(&eeprom_pending, run_ends, [] {
        return write_own_file(&eeprom_file, eeprom_path, board.eeprom, sizeof board.eeprom, &eeprom_words);
    });
}

void save_eeprom_file_at_run_end()
{
    save_eeprom_file(true);
}
