// Writing a file of the player's (the settings' size) into a folder that
// holds 50,000 other files: the first write of a file in a process lists
// the folder for the temporary files that killed writers left behind; the
// later writes of it (a VOLUME step each) do not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/files/file_replace.h"
#include "tests/kit/test_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int other_files = 50000;

// The crowded folder, made once for the program and removed at its end.
struct CrowdedFolder {
    fs::path path;
    CrowdedFolder()
    {
        path = make_test_folder("quorbles-crowded-");
        if (path.empty()) return;
        for (int i = 0; i < other_files; ++i) {
            if (std::FILE* file = std::fopen((path / ("other_" + std::to_string(i))).c_str(), "wb")) std::fclose(file);
        }
    }
    ~CrowdedFolder()
    {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

CrowdedFolder& crowded_folder()
{
    static CrowdedFolder folder;
    return folder;
}

const std::string settings_text(900, 'x');

// Each write a file not yet written by this process.
void BM_FirstWriteInACrowdedFolder(benchmark::State& state)
{
    const fs::path& folder = crowded_folder().path;
    if (folder.empty()) {
        state.SkipWithError("the crowded folder could not be made");
        return;
    }
    int written = 0;
    for (auto _ : state) {
        const std::string target = (folder / ("first_" + std::to_string(written++) + ".ini")).string();
        if (!write_file_replacing(target.c_str(), settings_text.data(), settings_text.size())) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
}
BENCHMARK(BM_FirstWriteInACrowdedFolder)->Unit(benchmark::kMillisecond);

// One file written again and again.
void BM_LaterWriteInACrowdedFolder(benchmark::State& state)
{
    const fs::path& folder = crowded_folder().path;
    if (folder.empty()) {
        state.SkipWithError("the crowded folder could not be made");
        return;
    }
    const std::string target = (folder / "quorbles.ini").string();
    if (!write_file_replacing(target.c_str(), settings_text.data(), settings_text.size())) {
        state.SkipWithError("the file was not written");
        return;
    }
    for (auto _ : state) {
        if (!write_file_replacing(target.c_str(), settings_text.data(), settings_text.size())) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
}
BENCHMARK(BM_LaterWriteInACrowdedFolder)->Unit(benchmark::kMillisecond);

}  // namespace
