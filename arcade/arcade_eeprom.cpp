#include "arcade/arcade_eeprom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/files/own_file.h"

char eeprom_path[arcade_path_size];
uint8_t eeprom_changed;
OwnFile eeprom_file;

const char* set_eeprom_path(const char* path)
{
    eeprom_path[0] = 0;
    forget_own_file(&eeprom_file);
    if (!path) return nullptr;
    if (std::strlen(path) >= arcade_path_size) return "The EEPROM image file's path is longer than 1099 characters";
    std::memcpy(eeprom_path, path, std::strlen(path) + 1);
    return nullptr;
}

void load_eeprom_file()
{
    if (!eeprom_path[0]) return;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    size_t length = 0;
    char* image = read_own_file(&eeprom_file, eeprom_path, sizeof board.eeprom, &length, &problem, &failure);
    switch (problem) {
    case outside_file_ok: break;
    case outside_file_missing: log_printf("EEPROM: the factory's (no %s)\n", eeprom_path); return;
    case outside_file_not_regular:
        log_printf("EEPROM: %s is not a regular file, the factory's taken\n", eeprom_path);
        return;
    case outside_file_unreadable:
        // There but not read: the factory's image is played with, and the
        // file is kept as it is.
        log_printf("EEPROM: %s cannot be read: %s, the factory's taken\n", eeprom_path,
                   file_failure_text(failure).c_str());
        return;
    case outside_file_too_large:
    case outside_file_no_memory:
        log_printf("EEPROM: %s is not 128 bytes, the factory's taken\n", eeprom_path);
        return;
    }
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
    eeprom_changed = 1;
}

void save_eeprom_file()
{
    if (!eeprom_changed || !eeprom_path[0]) return;
    static_assert(sizeof board.eeprom == 128);
    FileFailure failure;
    if (write_own_file(&eeprom_file, eeprom_path, board.eeprom, sizeof board.eeprom, &failure)) {
        eeprom_changed = 0;
        return;
    }
    // Kept pending, and tried again at the next frame's end: said once for
    // each cause.
    if (own_file_failure_is_news(&eeprom_file, failure))
        log_printf("EEPROM: %s cannot be written: %s\n", eeprom_path, file_failure_text(failure).c_str());
}
