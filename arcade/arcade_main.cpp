#include "arcade/arcade_host.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/hash_lines.h"

// Every end of the run but --prepare and a closed ROM-set window leaves the
// program's call stack through ProgramLeave and ends here.
int main(int argc, char** argv)
{
    try {
        return arcade_main(argc, argv);
    } catch (const ProgramLeave& leave) {
        return close_hash_files(leave.exit_code);
    }
}
