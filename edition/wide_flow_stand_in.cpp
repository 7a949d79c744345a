/*
 * Keeps one flow record, replaced by the setter and returned by copy.
 */
#include "edition/wide_flow_stand_in.h"

static WideFlow flow_stand_in{0, false, false};

WideFlow wide_flow()
{
    return flow_stand_in;
}

void set_wide_flow_stand_in(WideFlow flow)
{
    flow_stand_in = flow;
}
