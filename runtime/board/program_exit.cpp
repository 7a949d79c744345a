/*
 * Ends a run by throwing ProgramLeave, after keeping the formatted stop message in a static buffer
 * for whoever catches it.
 */
#include "runtime/board/program_exit.h"

#include <cstdarg>
#include <cstdio>

void leave_program(int kind, int exit_code)
{
    std::fflush(stderr);
    throw ProgramLeave{kind, exit_code};
}

static char stop_text[512];

const char* last_stop_text()
{
    return stop_text;
}

void stop_run(int exit_code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf uses up the list it is given, and log_vprintf still needs args unread.
    va_list kept;
    va_copy(kept, args);
    std::vsnprintf(stop_text, sizeof stop_text, format, kept);
    va_end(kept);
    log_vprintf(format, args);
    va_end(args);
    leave_program(program_leave_exit, exit_code);
}
