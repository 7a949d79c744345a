// Whether the build runs under AddressSanitizer: QUORBLES_ADDRESS_SANITIZER
// is 1 there (x_server.cpp then tells it to leave leaks alone, and the long
// made-up runs make fewer runs), else 0.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORBLES_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(QUORBLES_ADDRESS_SANITIZER) && defined(__SANITIZE_ADDRESS__)
#define QUORBLES_ADDRESS_SANITIZER 1
#endif
#if !defined(QUORBLES_ADDRESS_SANITIZER)
#define QUORBLES_ADDRESS_SANITIZER 0
#endif

constexpr bool under_sanitizers = QUORBLES_ADDRESS_SANITIZER == 1;
