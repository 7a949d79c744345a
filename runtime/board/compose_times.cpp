/*
 * Gathers one time per frame in memory and writes the whole list out as text in a single pass. A
 * static initializer reads the environment, stores the path and sets the flag. The path, list and
 * written flag are shared globals without a lock.
 */
#include "runtime/board/compose_times.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_replace.h"

#if !defined(_WIN32)
#include <time.h>
#endif

namespace {

struct ComposeTime {
    uint64_t board_frame;
    uint64_t nanoseconds;
};

std::string compose_times_path;
std::vector<ComposeTime> compose_times;
bool compose_times_written = false;

}  // namespace

const char* compose_times_file()
{
    return compose_times_path.c_str();
}

void write_compose_times_file()
{
    if (compose_times_path.empty() || compose_times_written) return;
    // Set before the write is tried, so a failed write is reported once and a later call does not
    // retry it.
    compose_times_written = true;
    std::string text;
    text.reserve(compose_times.size() * 16);
    char line[64];
    for (const ComposeTime& time : compose_times) {
        // Frame 120 at 1234567 ns gives "120 1234.6".
        std::snprintf(line, sizeof line, "%llu %.1f\n", static_cast<unsigned long long>(time.board_frame),
                      double(time.nanoseconds) / 1000.0);
        text += line;
    }
    FileFailure failure;
    if (!write_file_replacing(compose_times_path.c_str(), text.data(), text.size(), &failure))
        std::fprintf(stderr, "Compose times: %s\n", file_cannot_be_written(compose_times_path, failure).c_str());
}

namespace {

bool start_compose_times()
{
    const char* path = std::getenv(compose_times_variable);
    if (!path || !path[0]) return false;
    compose_times_path = path;
    // Room for 65536 frames, about 18 minutes at the board's rate, before the vector must
    // reallocate.
    compose_times.reserve(1 << 16);
    return true;
}

}  // namespace

// Keep this below the path and the list: globals in one file are initialized in order of
// definition, and this call fills both.
const bool compose_times_on = start_compose_times();

uint64_t compose_clock_nanoseconds()
{
#if defined(_WIN32)
    return uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
#else
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
#endif
}

void note_compose_time(uint64_t board_frame, uint64_t nanoseconds)
{
    compose_times.push_back({board_frame, nanoseconds});
}
