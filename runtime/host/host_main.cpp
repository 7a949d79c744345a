// The entry of quorbles: everything happens in its start-up.
#include "runtime/host/host_startup.h"

int main(int argc, char** argv)
{
    return run_quorbles(argc, argv);
}
