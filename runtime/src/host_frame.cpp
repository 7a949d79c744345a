/*
 * Defines host_picture, the single global HostFrame object, with static storage.
 */
#include "runtime/src/host_frame.h"

HostFrame host_picture;
