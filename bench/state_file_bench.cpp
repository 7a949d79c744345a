// Saving and loading a whole state file (the fake program after 60 frames,
// blank assets), and the file's size; the assets' content id that the file
// records, worked out anew (the first save or load after the assets are
// loaded pays it once).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "edition/state_file.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "tests/kit/saved_state_kit.h"

namespace {

std::string bench_state_path()
{
    return (std::filesystem::temp_directory_path() / "quorbles-state-bench.state").string();
}

bool system_ready()
{
    static const bool ready = run_system_to_frame(60);
    return ready;
}

void BM_SaveStateFile(benchmark::State& state)
{
    if (!system_ready()) {
        state.SkipWithError("the fake program did not start");
        return;
    }
    const std::string path = bench_state_path();
    for (auto _ : state) {
        if (write_state_file(path.c_str(), assets_layout_hash(), all_state_sections) != state_done) {
            state.SkipWithError("the state was not written");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveStateFile)->Unit(benchmark::kMillisecond);

void BM_LoadStateFile(benchmark::State& state)
{
    if (!system_ready()) {
        state.SkipWithError("the fake program did not start");
        return;
    }
    const std::string path = bench_state_path();
    if (write_state_file(path.c_str(), assets_layout_hash(), all_state_sections) != state_done) {
        state.SkipWithError("the state was not written");
        return;
    }
    for (auto _ : state) {
        if (read_state_file(path.c_str(), assets_layout_hash(), all_state_sections) != state_done) {
            state.SkipWithError("the state was not read");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadStateFile)->Unit(benchmark::kMillisecond);

void BM_AssetsContentId(benchmark::State& state)
{
    if (!system_ready()) {
        state.SkipWithError("the fake program did not start");
        return;
    }
    for (auto _ : state) {
        // As after a new load: the kept id is forgotten.
        ++assets_load_count;
        benchmark::DoNotOptimize(assets_content_id());
    }
}
BENCHMARK(BM_AssetsContentId)->Unit(benchmark::kMillisecond);

}  // namespace
