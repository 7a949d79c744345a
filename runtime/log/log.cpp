/*
 * Writes printf-style messages to standard error; log_printf hands its arguments to log_vprintf.
 */
#include "runtime/log/log.h"

#include <cstdio>

void log_vprintf(const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
}

void log_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log_vprintf(format, args);
    va_end(args);
}
