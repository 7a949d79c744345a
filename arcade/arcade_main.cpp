#include "arcade/arcade_host.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/host_frame_work.h"

// Every end of the run but --prepare and a closed ROM-set window leaves the
// program's call stack through ProgramLeave and ends here.
int main(int argc, char** argv)
{
    try {
        return arcade_main(argc, argv);
    } catch (const ProgramLeave& leave) {
        return end_run(leave.exit_code);
    }
}
