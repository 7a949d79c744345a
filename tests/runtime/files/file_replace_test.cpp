// The file-replacing writer: a name of its own for the temporary file, never
// one that is there already, whole files under the target's name while
// several write it at once, the temporary files of writers that are gone
// removed by the next write (a live writer's never), and links written
// through.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/files/file_guard.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/held_names.h"
#include "runtime/files/open_folder.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/taken_temporary_names.h"
#include "tests/kit/unprivileged_run.h"

namespace fs = std::filesystem;

namespace {

using assets_support::names_in;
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

// A temporary file that another writer is at work on: made and held as a
// writer holds its own, for the fixture's lifetime.
struct HeldFile {
    std::string path;
    NameHold hold = no_hold;
    HeldFile(const std::string& at, const std::string& text) : path(at)
    {
        EXPECT_EQ(make_held_file(path.c_str(), &hold), name_made);
        EXPECT_TRUE(write_held_file(hold, text.data(), text.size()));
    }
    ~HeldFile() { let_go(&hold); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

// A temporary file that a writer of `target` left behind: made and named as
// a writer makes and names its own (held, then given its marked name), with
// the text and the mode given, and let go of without its rename, as a
// writer killed in the middle of its write lets go. Its path.
std::string left_behind_temporary(const std::string& target, const std::string& text, mode_t mode = 0644)
{
    std::string folder_path, name;
    split_last_name(target, &folder_path, &name);
    OpenFolder folder;
    EXPECT_TRUE(folder.open(folder_path, nullptr));
    std::string temporary = name + ".making";
    NameHold hold = no_hold;
    EXPECT_EQ(make_held_file_in(folder, temporary, &hold, 0600), name_made);
    mark_held_file_in(hold, folder, name, replace_file_suffix, &temporary, replace_file_unique_number);
    EXPECT_TRUE(write_held_file(hold, text.data(), text.size()));
    EXPECT_EQ(fchmod(static_cast<int>(hold), mode), 0);
    let_go(&hold);
    return folder.path_of(temporary);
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

// A target with its old text, and another file beside it that nothing
// may touch.
struct TargetAndAnother : testing::Test {
    TempFolder temp;
    const std::string target = temp / "quorbles.ini";
    const std::string elsewhere = temp / "elsewhere.txt";
    void SetUp() override
    {
        write_text(target, "old");
        write_text(elsewhere, "not to be touched");
    }
};

TEST_F(TargetAndAnother, ANameThatIsTakenIsPassedOverNeverWrittenThrough)
{

    // What may stand at a temporary name: a link to another file, a link to
    // nothing, a folder, a file that a live writer holds. Each is passed
    // over and left as it was.
    const std::string link = replace_file_temporary_name(target.c_str(), 1);
    const std::string dangling = replace_file_temporary_name(target.c_str(), 2);
    const std::string folder = replace_file_temporary_name(target.c_str(), 3);
    const std::string file = replace_file_temporary_name(target.c_str(), 4);
    ASSERT_EQ(symlink(elsewhere.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink((temp / "nowhere").c_str(), dangling.c_str()), 0);
    fs::create_directory(folder);
    const HeldFile someones(file, "someone's");

    const PlannedNames planned({1, 2, 3, 4, 5});
    ASSERT_TRUE(write_file_replacing(target.c_str(), "new", 3));
    // Five names tried, then the random bits of the name it is marked with.
    EXPECT_EQ(planned_next, 6u);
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
    FileFailure failure;
    EXPECT_FALSE(write_file_replacing(target.c_str(), "new", 3, &failure));
    EXPECT_EQ(file_failure_text(failure), "Every temporary name beside it is taken");
    EXPECT_EQ(planned_next, size_t(replace_file_name_tries));
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(names_in(temp.path), (std::vector<std::string>{"quorbles.assets", fs::path(folder).filename().string()}));
}

// A character device at path for a writer to refuse. As root, a null
// device made there: a writer at fault replaces that node, never the
// system's /dev/null. Others get a link to /dev/null, whose folder they
// cannot write to.
void make_device(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
        fs::create_symlink("/dev/null", path);
    }
}

// Each failure says why: the system's words for the failing step's error,
// or the writer's own refusal.
TEST(FileReplace, FailuresLeaveNoTemporaryFileAndSayWhy)
{
    TempFolder temp;
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"no such folder", temp / "missing/x.bin", "No such file or directory"},
        {"a folder at the target", temp / "taken", "Is a directory"},
        {"a FIFO at the target", temp / "fifo", "It is not a regular file"},
        {"a device at the target", temp / "dev/null", "It is not a regular file"},
        {"an empty path", "", "No such file or directory"},
    };
    fs::create_directory(temp / "taken");
    ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0600), 0);
    make_device(temp.path / "dev/null");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFailure failure;
        EXPECT_FALSE(write_file_replacing(c.path.c_str(), "abc", 3, &failure));
        EXPECT_EQ(file_failure_text(failure), c.reason);
        EXPECT_EQ(names_in(temp.path), (std::vector<std::string>{"dev", "fifo", "taken"}));
        EXPECT_EQ(names_in(temp.path / "dev"), std::vector<std::string>{"null"});
        EXPECT_TRUE(fs::is_empty(temp / "taken"));
        EXPECT_TRUE(fs::is_fifo(temp / "fifo"));
        EXPECT_TRUE(fs::is_character_file(temp / "dev/null"));
    }
    EXPECT_FALSE(write_file_replacing(nullptr, "abc", 3));
}

// Every message that names a failed file has one shape: the path, the step,
// then the reason (none when there is no failure to say); a file kept for
// having no write bit says so in place of a step and a reason.
TEST(FileFailureWords, AMessageNamesThePathTheStepAndTheReason)
{
    FileFailure unread = errno_file_failure(EACCES);
    unread.unread = true;
    FileFailure read_only;
    read_only.kind = file_failure_read_only;
    struct Case {
        std::string message;
        const char* expected;
    } cases[] = {
        {file_cannot_be_written("dir/quorbles.scores", errno_file_failure(EACCES)),
         "dir/quorbles.scores cannot be written: Permission denied"},
        {file_cannot_be_read("a b/keep.txt", errno_file_failure(ENOENT)),
         "a b/keep.txt cannot be read: No such file or directory"},
        {file_cannot_be_written("x", errno_file_failure(ENOSPC)), "x cannot be written: No space left on device"},
        {file_cannot_be_written("x", unread),
         "x cannot be written: It could not be read and is kept as it was: Permission denied"},
        {file_cannot_be_read("x", FileFailure{}), "x cannot be read"},
        // A file read whole that is of no use, with the reader's own reason.
        {file_cannot_be_read("dir/font.bmp", "the picture is cut short"),
         "dir/font.bmp cannot be read: the picture is cut short"},
        {file_cannot_be_written("dir/quorbles.ini", read_only), "dir/quorbles.ini is read-only and kept as it is"},
        {file_failure_text(read_only), "It is read-only and kept as it is"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message, c.expected);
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

// --- Temporary files that writers left behind ----------------------------

// Looked up in the kernel's list of locks (/proc/locks), so that the look
// takes no lock of its own: a look that took the file's lock for a moment
// would make a writer that is taking the name at that moment leave it for a
// remover's and go on to another name, which no remover then takes away.
bool held_by_someone(const std::string& path)
{
    struct stat named;
    if (lstat(path.c_str(), &named) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 2359 fd:01:5678 0 EOF"; a waiter's line
        // has "->" after its number, and holds nothing.
        std::istringstream words(line);
        std::string number, kind, advisory, access, pid, place;
        if (!(words >> number >> kind) || kind != "FLOCK") continue;
        if (!(words >> advisory >> access >> pid >> place)) continue;
        unsigned device_major = 0, device_minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(place.c_str(), "%x:%x:%llu", &device_major, &device_minor, &inode) != 3) continue;
        if (inode == named.st_ino && device_major == major(named.st_dev) && device_minor == minor(named.st_dev))
            return true;
    }
    return false;
}

std::vector<std::string> temporaries_in(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : names_in(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
    return found;
}

// Only a temporary that a writer of the target left behind is removed: a
// regular file at a name marked for it, that nobody holds. Anything else at
// or near those names stays: a file given such a name by hand (the form
// alone shows nothing), a left-behind temporary's name given to another
// file, a leftover of another target, a link, a folder.
TEST_F(TargetAndAnother, TheNextWriteRemovesOnlyTheTemporariesLeftBehind)
{
    const std::string hex = "0123456789abcdef";
    enum Kind { file, link, folder };
    const struct Entry {
        std::string name;
        Kind kind;
    } entries[] = {
        {"quorbles.ini." + hex + ".tmp", file},
        {"quorbles.ini.fedcba9876543210.tmp", file},
        {"quorbles.ini.0123456789ABCDEF.tmp", file},
        {"quorbles.ini.0123456789abcde.tmp", file},
        {"quorbles.ini.0123456789abcdef0.tmp", file},
        {"quorbles.ini.012345678-abcdef.tmp", file},
        {"quorbles.ini.tmp", file},
        {"quorbles.ini." + hex + ".tmp.bak", file},
        {"quorbles.ini." + hex + ".tmq", file},
        {"quorbles.in." + hex + ".tmp", file},
        {"xquorbles.ini." + hex + ".tmp", file},
        {"quorbles.ini." + hex + "." + hex + ".tmp", file},
        {"quorbles.ini.1111111111111111.tmp", link},
        {"quorbles.ini.2222222222222222.tmp", folder},
    };
    for (const Entry& e : entries) {
        const std::string path = temp / e.name;
        if (e.kind == file) write_text(path, "kept");
        if (e.kind == link) {
            ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
        }
        if (e.kind == folder) fs::create_directory(path);
    }
    const HeldFile live(temp / "quorbles.ini.3333333333333333.tmp", "a live writer's");
    const std::string left = left_behind_temporary(target, "left");
    const std::string read_only_left = left_behind_temporary(target, "left", 0444);
    // A leftover's name given to a file of the player's: the same name, not
    // the same file.
    const std::string renamed = left_behind_temporary(target, "left");
    ASSERT_EQ(rename(renamed.c_str(), (temp / "moved away").c_str()), 0);
    write_text(renamed, "the player's");
    // Another target's leftover, renamed to one of this target's names.
    const std::string others = left_behind_temporary(temp / "other.ini", "another's");
    const std::string others_here = temp / ("quorbles.ini" + others.substr(others.size() - 21));
    ASSERT_EQ(rename(others.c_str(), others_here.c_str()), 0);

    ASSERT_TRUE(write_file_replacing(target.c_str(), "new", 3));
    EXPECT_EQ(read_text(target), "new");
    for (const Entry& e : entries) EXPECT_TRUE(fs::exists(fs::symlink_status(temp / e.name))) << e.name;
    EXPECT_FALSE(fs::exists(left)) << "the leftover stays";
    EXPECT_FALSE(fs::exists(read_only_left)) << "the read-only leftover stays";
    EXPECT_EQ(read_text(renamed), "the player's");
    EXPECT_EQ(read_text(others_here), "another's");
    EXPECT_EQ(read_text(live.path), "a live writer's");
    EXPECT_EQ(read_text(elsewhere), "not to be touched");
    EXPECT_TRUE(fs::is_symlink(temp / "quorbles.ini.1111111111111111.tmp"));
    for (const Entry& e : entries) {
        if (e.kind == file) {
            EXPECT_EQ(read_text(temp / e.name), "kept") << e.name;
        }
    }
}

// The next run of the game (a process of its own, forked) writes text to
// the target; whether the write succeeded.
testing::AssertionResult next_run_writes(const std::string& target, const std::string& text)
{
    const pid_t next_run = fork();
    if (next_run < 0) return testing::AssertionFailure() << "no next run could be started";
    if (next_run == 0) _exit(write_file_replacing(target.c_str(), text.data(), text.size()) ? 0 : 1);
    int status = 0;
    if (waitpid(next_run, &status, 0) != next_run) return testing::AssertionFailure() << "the next run was lost";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return testing::AssertionFailure() << "the next run's write failed";
    return testing::AssertionSuccess();
}

// A writer in another process, caught in the middle of its write: while it
// lives (stopped there) its temporary file survives another write of the
// file; once it is killed, the next run's first write of the file (a
// process of its own) removes it.
TEST(FileReplace, AKilledWritersTemporaryGoesWithTheNextWrite)
{
    TempFolder temp;
    const std::string target = temp / "game.state";
    const std::string state(8 << 20, 'S');
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        alarm(60);
        for (;;) write_file_replacing(target.c_str(), state.data(), state.size());
    }
    // Ends the writer when the test stops early. Only ever a child's own
    // process number: kill(-1) or kill(0) would reach far more.
    struct Reaper {
        pid_t pid;
        ~Reaper()
        {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } reaper{writer};

    // Stop it while it holds a temporary file.
    std::string caught;
    for (int look = 0; look < 200000 && caught.empty(); ++look) {
        if (temporaries_in(temp.path).empty()) continue;
        int status = 0;
        ASSERT_EQ(kill(writer, SIGSTOP), 0);
        ASSERT_EQ(waitpid(writer, &status, WUNTRACED), writer);
        ASSERT_TRUE(WIFSTOPPED(status));
        for (const std::string& name : temporaries_in(temp.path))
            if (held_by_someone(temp / name)) caught = temp / name;
        if (caught.empty()) {
            ASSERT_EQ(kill(writer, SIGCONT), 0);
        }
    }
    ASSERT_FALSE(caught.empty()) << "the writer was never caught in the middle of a write";

    ASSERT_TRUE(write_file_replacing(target.c_str(), "new", 3));
    EXPECT_EQ(read_text(target), "new");
    EXPECT_TRUE(fs::is_regular_file(caught)) << "a live writer's temporary file was removed";

    ASSERT_EQ(kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    reaper.pid = 0;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(fs::is_regular_file(caught));

    EXPECT_TRUE(next_run_writes(target, "newer"));
    EXPECT_EQ(read_text(target), "newer");
    EXPECT_EQ(names_in(temp.path), std::vector<std::string>{"game.state"});
}

// The folder is listed for a target's temporaries at its first write in a
// process, and again after a write of it failed for a new cause or one that
// succeeded after a failure; not at every write (a folder of many files
// would make each one slow), nor at every retry of a write that keeps
// failing the same way. A process of its own (the next run) looks anew.
TEST_F(TargetAndAnother, TemporariesAreLookedForOnceATargetAndAgainAfterAFailedWrite)
{
    const std::string first = left_behind_temporary(target, "left");
    ASSERT_TRUE(write_file_replacing(target.c_str(), "one", 3));
    EXPECT_FALSE(fs::exists(first)) << "the first write did not look";

    std::string second = left_behind_temporary(target, "left");
    ASSERT_TRUE(write_file_replacing(target.c_str(), "two", 3));
    EXPECT_TRUE(fs::exists(second)) << "a later write listed the folder again";

    {
        const TakenTemporaryNames taken(target);
        EXPECT_FALSE(write_file_replacing(target.c_str(), "three", 5));
    }
    EXPECT_TRUE(fs::exists(second));
    ASSERT_TRUE(write_file_replacing(target.c_str(), "four", 4));
    EXPECT_FALSE(fs::exists(second)) << "the write after a failed one did not look";

    // A write that keeps failing for one cause: the first failure's next
    // write looks, the later retries do not; the first write that succeeds
    // after them makes the next one look.
    {
        const TakenTemporaryNames taken(target);
        EXPECT_FALSE(write_file_replacing(target.c_str(), "five", 4));
        second = left_behind_temporary(target, "left");
        EXPECT_FALSE(write_file_replacing(target.c_str(), "five", 4));
        EXPECT_FALSE(fs::exists(second)) << "the write after a new failure did not look";
        second = left_behind_temporary(target, "left");
        for (int retry = 0; retry < 3; ++retry) EXPECT_FALSE(write_file_replacing(target.c_str(), "five", 4));
        EXPECT_TRUE(fs::exists(second)) << "a retry that failed as the one before listed the folder again";
    }
    ASSERT_TRUE(write_file_replacing(target.c_str(), "six", 3));
    EXPECT_TRUE(fs::exists(second));
    ASSERT_TRUE(write_file_replacing(target.c_str(), "seven", 5));
    EXPECT_FALSE(fs::exists(second)) << "the write after a success that followed failures did not look";

    const std::string third = left_behind_temporary(target, "left");
    EXPECT_TRUE(next_run_writes(target, "eight"));
    EXPECT_FALSE(fs::exists(third)) << "another process did not look";
    EXPECT_EQ(read_text(target), "eight");
    EXPECT_EQ(names_in(temp.path), (std::vector<std::string>{"elsewhere.txt", "quorbles.ini"}));
}

// --- Read-only files ------------------------------------------------------

// Temporaries left behind of any mode the user may open are taken for a
// gone writer's and removed by the next write, as an ordinary user meets
// them (root opens anything): the temporaries of a read-only file are
// read-only too. A live writer's read-only temporary stays.
TEST(FileReplace, ReadOnlyTemporariesLeftBehindAreRemoved)
{
    TempFolder temp;
    const fs::path folder = make_unprivileged_folder(temp.path, "player");
    ASSERT_FALSE(folder.empty());
    const std::string target = (folder / "quorbles.scores").string();
    const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
        write_text(target, "old");
        int code = 0;
        const mode_t modes[] = {0444, 0400, 0200};
        std::vector<std::string> left;
        for (const mode_t mode : modes) left.push_back(left_behind_temporary(target, "left", mode));
        const std::string live_name = replace_file_temporary_name(target.c_str(), 0x200);
        NameHold live = no_hold;
        if (make_held_file(live_name.c_str(), &live, 0444) != name_made) return 91;
        if (!write_file_replacing(target.c_str(), "new", 3)) return 92;
        for (size_t i = 0; i < std::size(modes); ++i)
            if (fs::exists(left[i])) code |= 1 << i;
        if (!fs::exists(live_name)) code |= 8;
        let_go(&live);
        return code;
    });
    EXPECT_EQ(run.exit_code, 0) << "bits 1, 2, 4: the 0444, 0400, 0200 temporaries stayed; 8: the live one went; "
                                << run.log;
}

// Writers of a read-only file (mode 0444, the user's own) killed one after
// another in the middle of their writes, as an ordinary user: each next
// writer removes the one before it left, so that at most one is there at
// any time, and one whole run after them removes the last.
TEST(FileReplace, AReadOnlyFilesKilledWritersLeaveAtMostOneTemporary)
{
    TempFolder temp;
    const fs::path folder = make_unprivileged_folder(temp.path, "player");
    ASSERT_FALSE(folder.empty());
    const std::string target = (folder / "game.state").string();
    const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
        write_text(target, "old");
        if (chmod(target.c_str(), 0444) != 0) return 90;
        const std::string state(8 << 20, 'S');
        int writable_left = 0;
        std::set<std::string> left_by_the_killed;
        for (int killed = 0; killed < 6; ++killed) {
            const pid_t writer = fork();
            if (writer < 0) return 91;
            if (writer == 0) {
                alarm(60);
                for (;;) write_file_replacing(target.c_str(), state.data(), state.size());
            }
            // Killed once it holds a temporary. The ones the killed writers
            // left are not looked at: the look's own lock would keep the
            // next writer from removing them.
            std::string caught;
            for (int look = 0; look < 200000 && caught.empty(); ++look)
                for (const std::string& name : temporaries_in(folder))
                    if (!left_by_the_killed.count(name) && held_by_someone(folder / name)) caught = folder / name;
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
            if (caught.empty()) return 10 + killed;
            const std::vector<std::string> left = temporaries_in(folder);
            left_by_the_killed.insert(left.begin(), left.end());
            if (left.size() > 1) return 30 + killed;
            // A temporary is writable by its owner until the step before
            // its rename (a file system whose locks need the writing can
            // lock it then): one killed in the middle of its write is.
            struct stat status;
            if (left.size() == 1 && stat((folder / left[0]).c_str(), &status) == 0 && (status.st_mode & 0200))
                ++writable_left;
        }
        if (writable_left == 0) return 43;
        const pid_t whole_run = fork();
        if (whole_run < 0) return 92;
        if (whole_run == 0) _exit(write_file_replacing(target.c_str(), "whole", 5) ? 0 : 1);
        int status = 0;
        if (waitpid(whole_run, &status, 0) != whole_run || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 40;
        if (!temporaries_in(folder).empty()) return 41;
        struct stat written;
        if (read_text(target) != "whole" || stat(target.c_str(), &written) != 0 || (written.st_mode & 07777) != 0444)
            return 42;
        return 0;
    });
    EXPECT_EQ(run.exit_code, 0) << "1x: writer x never caught, 3x: more than one temporary after it, 41: "
                                   "temporaries after the whole run, 42: the file not as written, 43: no temporary "
                                   "left writable by its owner; "
                                << run.log;
}

// --- Links at the path ---------------------------------------------------

// Every entry under a folder with what it is: "file: " and its text,
// "link: " and where it leads, "folder" or "other".
std::map<fs::path, std::string> entries_under(const fs::path& folder)
{
    std::map<fs::path, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string& kind = entries[entry.path()];
        if (entry.is_symlink())
            kind = "link: " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            kind = "file: " + read_text(entry.path().string());
        else
            kind = entry.is_directory() ? "folder" : "other";
    }
    return entries;
}

// What is made under a test's folder before a write: a file holding "old"
// ('f'), a folder ('d'), a FIFO ('p'), a character device ('c', made by
// make_device) or a link ('l') leading to `to`, where "@" at its start
// stands for the test's folder.
struct Made {
    char kind;
    std::string at;
    std::string to = "";
};

// l1 -> l2 -> ... -> l<links> -> end: a chain of that many links.
std::vector<Made> chain_of(int links)
{
    std::vector<Made> made = {{'f', "end"}};
    for (int i = 1; i <= links; ++i)
        made.push_back({'l', "l" + std::to_string(i), i == links ? "end" : "l" + std::to_string(i + 1)});
    return made;
}

TEST(FileReplace, ALinkIsWrittenThroughAndStaysALink)
{
    const struct LinkCase {
        const char* name;
        std::vector<Made> made;
        const char* path;     // written through
        const char* written;  // the file that must then hold the new bytes; null: refused
        const char* reason = "";  // why it was refused
    } cases[] = {
        {"a relative link beside its file", {{'f', "real.ini"}, {'l', "quorbles.ini", "real.ini"}}, "quorbles.ini",
         "real.ini"},
        {"an absolute link into another folder",
         {{'f', "synced/quorbles.ini"}, {'l', "own/quorbles.ini", "@/synced/quorbles.ini"}}, "own/quorbles.ini",
         "synced/quorbles.ini"},
        {"a chain of links through folders",
         {{'f', "c/scores"}, {'l', "b/step", "../c/scores"}, {'l', "a/scores", "../b/step"}}, "a/scores", "c/scores"},
        {"a link to a file not yet made", {{'d', "synced"}, {'l', "own/game.state", "@/synced/game.state"}},
         "own/game.state", "synced/game.state"},
        {"a chain of as many links as are followed", chain_of(replace_file_links_max), "l1", "end"},
        {"a chain of one link more", chain_of(replace_file_links_max + 1), "l1", nullptr,
         "Too many levels of symbolic links"},
        {"a loop", {{'l', "a", "b"}, {'l', "b", "a"}}, "a", nullptr, "Too many levels of symbolic links"},
        {"a link into a missing folder", {{'l', "quorbles.ini", "missing/quorbles.ini"}}, "quorbles.ini", nullptr,
         "No such file or directory"},
        {"a link to a folder", {{'d', "folder"}, {'l', "quorbles.ini", "folder"}}, "quorbles.ini", nullptr,
         "Is a directory"},
        {"a link to a FIFO", {{'p', "fifo"}, {'l', "quorbles.ini", "fifo"}}, "quorbles.ini", nullptr,
         "It is not a regular file"},
        {"a link to a device", {{'c', "dev/null"}, {'l', "quorbles.ini", "dev/null"}}, "quorbles.ini", nullptr,
         "It is not a regular file"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        for (const Made& m : c.made) {
            const fs::path at = temp.path / m.at;
            fs::create_directories(at.parent_path());
            if (m.kind == 'f') write_text(at.string(), "old");
            if (m.kind == 'd') fs::create_directories(at);
            if (m.kind == 'p') {
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
            }
            if (m.kind == 'c') make_device(at);
            if (m.kind == 'l') fs::create_symlink(m.to[0] == '@' ? temp.path.string() + m.to.substr(1) : m.to, at);
        }
        std::map<fs::path, std::string> expected = entries_under(temp.path);
        FileFailure failure;
        EXPECT_EQ(write_file_replacing((temp / c.path).c_str(), "new", 3, &failure), c.written != nullptr);
        EXPECT_EQ(file_failure_text(failure), c.reason);
        // The one file written (made when it was not there), every link and
        // every other entry as it was, and nothing more.
        if (c.written) expected[temp.path / c.written] = "file: new";
        EXPECT_EQ(entries_under(temp.path), expected);
    }
}

// The temporary file is made in the folder of the file the link names, so
// that the rename stays within one folder (and one file system, where a
// link leads to another disk).
TEST(FileReplace, TheTemporaryOfALinkedFileIsInThatFilesFolder)
{
    TempFolder temp;
    fs::create_directories(temp.path / "own");
    fs::create_directories(temp.path / "synced");
    const std::string file = temp / "synced/quorbles.ini";
    const std::string link = temp / "own/quorbles.ini";
    write_text(file, "old");
    fs::create_symlink(file, link);
    // The first name is taken in the file's folder only: a writer that made
    // its temporary file beside the link would take it.
    const std::string taken = replace_file_temporary_name(file.c_str(), 1);
    fs::create_directory(taken);
    const PlannedNames planned({1, 2});
    ASSERT_TRUE(write_file_replacing(link.c_str(), "new", 3));
    // Two names tried, then the random bits of the name it is marked with.
    EXPECT_EQ(planned_next, 3u);
    EXPECT_EQ(read_text(file), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(taken));
}

// In a folder everyone may write to and only owners delete from (as /tmp),
// a link is followed only when it belongs to this user or to the folder's
// owner: the rule the system keeps for its own opening of links there.
TEST(FileReplace, AStrangersLinkInASharedFolderIsNotFollowed)
{
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    constexpr uid_t stranger = 65534;
    const struct Case {
        const char* name;
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t link_owner;
        bool followed;
    } cases[] = {
        {"a stranger's link in a shared folder", 01777, 0, stranger, false},
        {"this user's link in a shared folder", 01777, 0, 0, true},
        {"the folder owner's link in a shared folder", 01777, stranger, stranger, true},
        {"a stranger's link in a folder without the sticky bit", 0777, 0, stranger, true},
        {"a stranger's link in a sticky folder only its owner writes to", 01755, 0, stranger, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const fs::path shared = temp.path / "shared";
        fs::create_directories(shared);
        ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folder_owner, 0), 0);
        const std::string file = temp / "victim.txt";
        write_text(file, "old");
        const fs::path link = shared / "quorbles.ini";
        fs::create_symlink(file, link);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, 0), 0);
        FileFailure failure;
        EXPECT_EQ(write_file_replacing(link.c_str(), "new", 3, &failure), c.followed);
        EXPECT_EQ(file_failure_text(failure),
                  c.followed ? "" : "It is another user's link in a folder shared by everyone");
        EXPECT_EQ(read_text(file), c.followed ? "new" : "old");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(names_in(shared), std::vector<std::string>{"quorbles.ini"});
    }
}

// A temporary left behind that the run holds (here read by it, as a
// script or a set named so would be) stays, marked or not: its removal is
// judged by the guard as a write that would replace it. One the guard does
// not hold goes as ever.
TEST_F(TargetAndAnother, ALeftoverTheGuardHoldsStays)
{
    const std::string held = left_behind_temporary(target, "read by the run");
    const std::string free = left_behind_temporary(target, "left");
    guard_files(true);
    note_file_to_be_read(held);
    const bool written = write_file_replacing(target.c_str(), "new", 3);
    guard_files(false);
    ASSERT_TRUE(written);
    EXPECT_EQ(read_text(held), "read by the run");
    EXPECT_FALSE(fs::exists(free));
}

// A name of a chain of links that is no link any more by the time it is
// read (another file, a folder put there, or the name removed, right after
// it was seen to be a link): the chain goes on from what stands there now,
// and a refusal gives its own reason, never the system's word for the race.
TEST(FileReplace, ALinkSwappedWhileItIsReadIsLookedAtAgain)
{
    static std::string swap;
    const struct Case {
        const char* name;
        void (*change)(const std::string& link);
        const char* reason;
        const char* link_file;  // what the link's name then holds; null: a folder
    } cases[] = {
        {"a file put at the link's name",
         [](const std::string& link) {
             fs::remove(link);
             write_text(link, "put there");
         },
         "", "new"},
        {"a folder put at the link's name",
         [](const std::string& link) {
             fs::remove(link);
             fs::create_directory(link);
         },
         "Is a directory", nullptr},
        {"the link removed", [](const std::string& link) { fs::remove(link); }, "", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string link = temp / "quorbles.ini";
        write_text(temp / "real.ini", "old");
        fs::create_symlink("real.ini", link);
        swap = link;
        static void (*change)(const std::string&);
        change = c.change;
        replace_file_link_seen = [](const std::string& seen) {
            if (seen != swap) return;
            change(seen);
            swap.clear();
        };
        FileFailure failure;
        const bool written = write_file_replacing(link.c_str(), "new", 3, &failure);
        replace_file_link_seen = nullptr;
        EXPECT_EQ(written, c.link_file != nullptr);
        EXPECT_EQ(file_failure_text(failure), c.reason);
        EXPECT_EQ(read_text(temp / "real.ini"), "old");
        if (c.link_file) {
            EXPECT_EQ(read_text(link), c.link_file);
        } else {
            EXPECT_TRUE(fs::is_empty(link));
        }
    }
}

// A file written by its name in a folder held open: the file lands there;
// a link at the name is refused, nothing written through it; once the
// folder's path leads to another folder (it was moved away), the write is
// refused and neither folder gets a file.
TEST(FileReplace, AWriteInAFolderHeldOpenGoesThroughThatFolder)
{
    TempFolder temp;
    fs::create_directories(temp.path / "held");
    OpenFolder folder;
    ASSERT_TRUE(folder.open(temp / "held", nullptr));
    FileFailure failure;
    EXPECT_TRUE(write_file_replacing_in(folder, "a.bin", "abc", 3, &failure)) << file_failure_text(failure);
    EXPECT_EQ(read_text(temp / "held/a.bin"), "abc");

    write_text(temp / "elsewhere.txt", "not to be touched");
    fs::create_symlink(temp / "elsewhere.txt", temp / "held/b.bin");
    EXPECT_FALSE(write_file_replacing_in(folder, "b.bin", "abc", 3, &failure));
    EXPECT_EQ(file_failure_text(failure), "It is not a regular file");
    EXPECT_EQ(read_text(temp / "elsewhere.txt"), "not to be touched");
    EXPECT_TRUE(fs::is_symlink(temp / "held/b.bin"));

    fs::rename(temp.path / "held", temp.path / "moved");
    fs::create_directories(temp.path / "held");
    EXPECT_FALSE(write_file_replacing_in(folder, "c.bin", "abc", 3, &failure));
    EXPECT_EQ(file_failure_text(failure), "Its folder was moved or replaced while it was written");
    EXPECT_TRUE(fs::is_empty(temp / "held"));
    EXPECT_EQ(names_in(temp / "moved"), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_TRUE(folder.is_open());
}

// Files of a run named like temporaries of the files it writes are the
// run's own, never leftovers: a script and a hash file beside the state
// file saved at a frame (W/st.0123456789abcdef.tmp beside W/st), a --game
// zip beside the pack it builds. Each is kept as it was, while a writer's
// temporary left behind beside the same file goes.
TEST(FileReplace, ARunsFilesNamedAsTemporariesAreKeptAndLeftoversGo)
{
    if (!assets_support::have_7z()) GTEST_SKIP() << "Debian's 7z is not installed";
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp);
    const std::string work = temp / "W";
    fs::create_directories(work);
    ASSERT_EQ(assets_support::place_made_up_pack(work + "/pack.assets"), nullptr);
    const std::string script = work + "/st.0123456789abcdef.tmp";
    const std::string hashes = work + "/st.fedcba9876543210.tmp";
    write_text(script, "30 end\n");
    const std::string state_left = left_behind_temporary(work + "/st", "left");
    const assets_support::ProgramRun played = assets_support::run_program(
        temp, program,
        "--assets " + work + "/pack.assets --script " + script + " --hashes " + hashes +
            " --state " + work + "/st --state-save 10 --fast");
    EXPECT_EQ(played.code, 0) << played.log;
    EXPECT_EQ(read_text(script), "30 end\n");
    // Its lines went on after the state was saved at frame 10, into the
    // file at its name.
    const std::string lines = read_text(hashes);
    EXPECT_GT(std::count(lines.begin(), lines.end(), '\n'), 11);
    EXPECT_TRUE(fs::is_regular_file(work + "/st"));
    EXPECT_FALSE(fs::exists(state_left));

    const std::string pack = program + "/quorbles.assets";
    const std::string zip = pack + ".0123456789abcdef.tmp";
    assets_support::write_set_files(temp / "set");
    assets_support::pack_folder(temp / "set", temp / "set.zip", "-tzip");
    fs::rename(temp / "set.zip", zip);
    const std::string zip_bytes = read_text(zip);
    const std::string pack_left = left_behind_temporary(pack, "left");
    const assets_support::ProgramRun built = assets_support::run_program(temp, program, "--prepare --game " + zip);
    EXPECT_EQ(built.code, 0) << built.log;
    EXPECT_TRUE(fs::is_regular_file(pack));
    EXPECT_TRUE(read_text(zip) == zip_bytes) << "the zip was changed or removed";
    EXPECT_FALSE(fs::exists(pack_left));
}

}  // namespace
