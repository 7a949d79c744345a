// The log: the standard error stream. Below every other layer of the
// runtime: the files layer says its failures here, and so do the board,
// the assets, the host and the programs.
#pragma once

#include <cstdarg>

void log_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void log_vprintf(const char* format, va_list args);
