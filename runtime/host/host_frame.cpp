#include "runtime/host/host_frame.h"

HostFrame host_picture;
