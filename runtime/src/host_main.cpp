#include "runtime/src/host_stand_in.h"

int main(int, char**)
{
    return run_host_stand_in("The Quorbles Vexton Edition");
}
