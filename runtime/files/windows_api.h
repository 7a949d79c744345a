// <windows.h> as the program's Windows code takes it: without the parts of
// it that nothing here uses (winsock.h among them, so that winsock2.h may
// follow), and without its min and max macros. Nothing on other systems.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
