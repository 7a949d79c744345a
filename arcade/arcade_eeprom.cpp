#include "arcade/arcade_eeprom.h"

#include <cstdio>
#include <cstring>

#include "runtime/board/board.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/board/program_exit.h"

char eeprom_path[arcade_path_size];
uint8_t eeprom_changed;
// A failed save was logged; the retries stay quiet until one succeeds.
static uint8_t save_failure_logged;

const char* set_eeprom_path(const char* path)
{
    eeprom_path[0] = 0;
    if (!path) return nullptr;
    if (std::strlen(path) >= arcade_path_size) return "The EEPROM image file's path is longer than 1099 characters";
    std::memcpy(eeprom_path, path, std::strlen(path) + 1);
    return nullptr;
}

void load_eeprom_file()
{
    if (!eeprom_path[0]) return;
    OutsideFileProblem problem = outside_file_ok;
    std::FILE* file = open_outside_file(eeprom_path, sizeof board.eeprom, &problem);
    if (problem == outside_file_not_regular) {
        log_printf("EEPROM: %s is not a regular file, the factory's taken\n", eeprom_path);
        return;
    }
    if (problem == outside_file_too_large) {
        log_printf("EEPROM: %s is not 128 bytes, the factory's taken\n", eeprom_path);
        return;
    }
    if (!file) {
        log_printf("EEPROM: the factory's (no %s)\n", eeprom_path);
        return;
    }
    uint8_t image[sizeof board.eeprom];
    const size_t got = std::fread(image, 1, sizeof image, file);
    const bool whole = got == sizeof image && std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    if (!whole) {
        log_printf("EEPROM: %s is not 128 bytes, the factory's taken\n", eeprom_path);
        return;
    }
    std::memcpy(board.eeprom, image, sizeof image);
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
    if (write_file_replacing(eeprom_path, board.eeprom, sizeof board.eeprom)) {
        eeprom_changed = 0;
        save_failure_logged = 0;
        return;
    }
    if (!save_failure_logged) log_printf("EEPROM: %s cannot be written\n", eeprom_path);
    save_failure_logged = 1;
}
