// Writing a file of the player's (the settings' size) into a folder that
// holds 50,000 other files: the first write of a file in a process lists
// the folder for the temporary files that killed writers left behind; the
// later writes of it (a VOLUME step each) do not.
//
// And writes that keep failing: the high-score table changed at every
// frame, written by an ordinary user into a folder he may not write (the
// table's file his own), among 20,000 other files and in a folder that
// holds only the table: a retry that fails as the one before it should
// cost about the same in both.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "edition/high_scores.h"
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

// The ordinary user the failing writes are made as, when the benchmark
// runs as root (root may write anywhere): nobody, taken as the effective
// user for the writes alone and given back after them.
constexpr uid_t ordinary_user = 65534;
constexpr gid_t ordinary_group = 65534;

struct OrdinaryUser {
    const bool switched = geteuid() == 0;
    bool taken = false;
    OrdinaryUser()
    {
        taken = !switched || (setegid(ordinary_group) == 0 && seteuid(ordinary_user) == 0);
    }
    ~OrdinaryUser()
    {
        if (!switched) return;
        if (seteuid(0) != 0 || setegid(0) != 0) std::perror("the benchmark could not take back its rights");
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;
};

// A folder the ordinary user may read and not write, holding `others`
// other files and the user's own scores file (so that the write is refused
// only for want of room for its temporary).
struct UnwritableFolder {
    fs::path base;
    fs::path folder;
    std::string scores;
    explicit UnwritableFolder(int others)
    {
        base = make_test_folder("quorbles-unwritable-");
        if (base.empty()) return;
        folder = base / "scores";
        fs::create_directories(folder);
        for (int i = 0; i < others; ++i) {
            if (std::FILE* file = std::fopen((folder / ("other_" + std::to_string(i))).c_str(), "wb")) std::fclose(file);
        }
        scores = (folder / "quorbles.scores").string();
        uint8_t table[high_scores_table_size] = {};
        uint8_t image[high_scores_file_size];
        build_high_scores_image(table, image);
        if (std::FILE* file = std::fopen(scores.c_str(), "wb")) {
            std::fwrite(image, 1, sizeof image, file);
            std::fclose(file);
        }
        const bool root = geteuid() == 0;
        if (chmod(base.c_str(), 0755) != 0 || chmod(folder.c_str(), 0555) != 0 ||
            (root && chown(scores.c_str(), ordinary_user, ordinary_group) != 0))
            folder.clear();
    }
    ~UnwritableFolder()
    {
        std::error_code ignored;
        if (base.empty()) return;
        fs::permissions(base / "scores", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(base, ignored);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
};

// One failing write of the table a frame, each with a new score, in a
// folder of range(0) other files.
void BM_FailingScoresWrites(benchmark::State& state)
{
    const UnwritableFolder unwritable(static_cast<int>(state.range(0)));
    if (unwritable.folder.empty()) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    const OrdinaryUser user;
    if (!user.taken) {
        state.SkipWithError("the ordinary user could not be taken");
        return;
    }
    // The reading at start-up (its one log line), then a write a frame.
    read_high_scores_file(unwritable.scores.c_str());
    uint8_t score = 0;
    for (auto _ : state) {
        high_scores.kept[4] = ++score;
        if (write_high_scores_file()) {
            state.SkipWithError("the table was written");
            break;
        }
    }
    read_high_scores_file(nullptr);
}
BENCHMARK(BM_FailingScoresWrites)->Arg(0)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
