// Until the edition's flow is built, the flow that WIDE reads is a record
// that tests (and nothing else) set: page presentation, not started, no
// --arcade-start, so that WIDE shows no sides.
#pragma once

#include "edition/wide.h"

void set_wide_flow_stand_in(WideFlow flow);
