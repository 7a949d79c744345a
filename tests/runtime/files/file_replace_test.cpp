// The file-replacing writer: a name of its own for the temporary file, never
// one that is there already, and whole files under the target's name while
// several write it at once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/files/file_replace.h"
#include "tests/kit/assets_set_support.h"

namespace fs = std::filesystem;

namespace {

using assets_support::TempFolder;

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The unique parts the writer is given, in turn.
std::vector<uint64_t> planned_numbers;
size_t planned_next;
uint64_t planned_number()
{
    const uint64_t number = planned_numbers[planned_next % planned_numbers.size()];
    ++planned_next;
    return number;
}

struct PlannedNames {
    uint64_t (*kept)() = replace_file_unique_number;
    explicit PlannedNames(std::vector<uint64_t> numbers)
    {
        planned_numbers = std::move(numbers);
        planned_next = 0;
        replace_file_unique_number = planned_number;
    }
    ~PlannedNames() { replace_file_unique_number = kept; }
};

TEST(FileReplace, ANameThatIsTakenIsPassedOverNeverWrittenThrough)
{
    TempFolder temp;
    const std::string target = temp / "quorbles.ini";
    const std::string elsewhere = temp / "elsewhere.txt";
    write_text(target, "old");
    write_text(elsewhere, "not to be touched");

    // What may stand at a temporary name: a link to another file, a link to
    // nothing, a folder, a file. Each is passed over and left as it was.
    const std::string link = replace_file_temporary_name(target.c_str(), 1);
    const std::string dangling = replace_file_temporary_name(target.c_str(), 2);
    const std::string folder = replace_file_temporary_name(target.c_str(), 3);
    const std::string file = replace_file_temporary_name(target.c_str(), 4);
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((temp / "nowhere").c_str(), dangling.c_str()), 0);
    fs::create_directory(folder);
    write_text(file, "someone's");

    const PlannedNames planned({1, 2, 3, 4, 5});
    ASSERT_TRUE(write_file_replacing(target.c_str(), "new", 3));
    EXPECT_EQ(planned_next, 5u);
    EXPECT_EQ(read_text(target), "new");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read_text(elsewhere), "not to be touched");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(temp / "nowhere"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(read_text(file), "someone's");
    EXPECT_FALSE(fs::exists(replace_file_temporary_name(target.c_str(), 5)));
}

TEST(FileReplace, EveryNameTakenFailsAndLeavesTheTargetWhole)
{
    TempFolder temp;
    const std::string target = temp / "quorbles.assets";
    write_text(target, "old");
    const std::string folder = replace_file_temporary_name(target.c_str(), 9);
    fs::create_directory(folder);
    const PlannedNames planned({9});
    EXPECT_FALSE(write_file_replacing(target.c_str(), "new", 3));
    EXPECT_EQ(planned_next, size_t(replace_file_name_tries));
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(names_in(temp.path), (std::vector<std::string>{"quorbles.assets", fs::path(folder).filename().string()}));
}

TEST(FileReplace, FailuresLeaveNoTemporaryFile)
{
    TempFolder temp;
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"no such folder", temp / "missing/x.bin"},
        {"a folder at the target", temp / "taken"},
        {"a FIFO at the target", temp / "fifo"},
        {"a device at the target", "/dev/null"},
        {"an empty path", ""},
    };
    fs::create_directory(temp / "taken");
    ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(write_file_replacing(c.path.c_str(), "abc", 3));
        EXPECT_EQ(names_in(temp.path), (std::vector<std::string>{"fifo", "taken"}));
        EXPECT_TRUE(fs::is_empty(temp / "taken"));
        EXPECT_TRUE(fs::is_fifo(temp / "fifo"));
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(write_file_replacing(nullptr, "abc", 3));
}

TEST(FileReplace, WritesWholeFilesOfAnyLength)
{
    TempFolder temp;
    const std::string target = temp / "out.bin";
    for (size_t length : {size_t(0), size_t(1), size_t(70000)}) {
        SCOPED_TRACE(length);
        const std::string bytes(length, char('a' + length % 26));
        ASSERT_TRUE(write_file_replacing(target.c_str(), bytes.data(), bytes.size()));
        EXPECT_EQ(read_text(target), bytes);
        EXPECT_EQ(names_in(temp.path), std::vector<std::string>{"out.bin"});
    }
}

// Two processes write one file at once, many times over: each write
// succeeds, and the file under the name is always one of the two whole.
TEST(FileReplace, TwoWritersAtOnceEachLeaveAWholeFile)
{
    TempFolder temp;
    const std::string target = temp / "quorbles.assets";
    const std::string first(200000, 'A');
    const std::string second(150000, 'B');
    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0) {
                const std::string& bytes = w == 0 ? first : second;
                bool all = true;
                for (int i = 0; i < 5; ++i) all = write_file_replacing(target.c_str(), bytes.data(), bytes.size()) && all;
                _exit(all ? 0 : 1);
            }
        }
        // Meanwhile the name never holds anything but a whole file.
        for (int look = 0; look < 20; ++look) {
            const std::string seen = read_text(target);
            EXPECT_TRUE(seen.empty() && round == 0 ? true : seen == first || seen == second)
                << "round " << round << ": " << seen.size() << " bytes";
        }
        for (pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const std::string last = read_text(target);
        EXPECT_TRUE(last == first || last == second) << "round " << round;
        EXPECT_EQ(names_in(temp.path), std::vector<std::string>{"quorbles.assets"});
    }
}

}  // namespace
