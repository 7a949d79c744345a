// The check of the long made-up runs against their kept references
// (tests/kit/kept_references.h), made by the support code that makes a run
// of either program (run_program, run_arcade) or of the game in the test's
// process (run_made_up_edition), so that no test needs a line of its own:
// each run a test makes is counted, and the run whose place a reference of
// that test names is compared with it. A difference fails the test naming
// the run, the kinds of line that differ and the step's frames that hold
// the first difference. A test that ends without checking the run of one
// of its references fails too.
//
// The tests' main (tests/test_main.cpp) installs the check in every test
// program with install_kept_reference_check; a run made where it is not
// installed fails.
//
// With QUORBLES_RENEW_REFERENCES=1 in the environment a run's lines are
// kept to renew its reference instead: when the test ends having passed
// every other check, the file is rewritten and what moved is printed
// ("Renewed NAME: ..."); a test that failed leaves its file as it was ("Not
// renewed NAME: ..."). Only `bash tools/dev.sh renew-references` sets it;
// ctest's tests run with it unset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "tests/kit/kept_references.h"

namespace kept_references {

namespace fs = std::filesystem;

inline fs::path references_folder()
{
    return fs::path(QUORBLES_SOURCE_DIR) / "tests" / "references";
}

inline bool renewing()
{
    const char* value = std::getenv("QUORBLES_RENEW_REFERENCES");
    return value && std::string(value) == "1";
}

// A reference's file as read: the reference, or the problem that kept it
// from being read whole (with what was read before it).
struct ReferenceFile {
    fs::path path;
    KeptReference reference;
    std::string problem;
};

// A file's text, read up to `max` bytes; false with why (the text left as
// it was) when it cannot be read.
inline bool read_text_file(const fs::path& path, uint64_t max, std::string* text, FileFailure* failure)
{
    size_t length = 0;
    char* bytes = read_outside_file(path.string().c_str(), max, &length, nullptr, failure);
    if (!bytes) return false;
    text->assign(bytes, length);
    std::free(bytes);
    return true;
}

inline ReferenceFile read_reference_file(const fs::path& path)
{
    ReferenceFile file{path, {}, ""};
    std::string text;
    FileFailure failure;
    if (!read_text_file(path, kept_reference_file_max, &text, &failure)) {
        file.problem = file_failure_text(failure) + ".";
        return file;
    }
    read_kept_reference(text, &file.reference, &file.problem);
    return file;
}

// The references in the folder (files ending .txt), in the order of their
// names; read once by each test program.
inline std::vector<ReferenceFile> read_reference_files()
{
    std::vector<fs::path> paths;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(references_folder(), error))
        if (entry.path().extension() == ".txt") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<ReferenceFile> files;
    for (const fs::path& path : paths) files.push_back(read_reference_file(path));
    return files;
}

inline const std::vector<ReferenceFile>& reference_files()
{
    static const std::vector<ReferenceFile> files = read_reference_files();
    return files;
}

inline std::string test_name(const testing::TestInfo& info)
{
    return std::string(info.test_suite_name()) + "." + info.name();
}

// A reference's renewal, written when its test ends having passed.
struct Renewal {
    const ReferenceFile* file;
    std::string text;    // the renewed reference's text
    std::string moves;   // what moved, in words
};

// The runs the current test has made so far, the references it has checked
// them with and the renewals it made (KeptReferenceCheck starts them afresh
// for each test).
struct TestRuns {
    int made = 0;
    std::set<std::string> checked;
    std::vector<Renewal> renewals;
};

// Whether the check is installed (install_kept_reference_check).
inline bool& check_installed()
{
    static bool installed = false;
    return installed;
}

// A run made where the check is not installed fails the test.
inline bool check_is_installed()
{
    if (check_installed()) return true;
    ADD_FAILURE() << kept_reference_check_missing;
    return false;
}

inline TestRuns& test_runs()
{
    static TestRuns runs;
    return runs;
}

// The place of the run being made in the current test (from 1), and the
// test's name; 0 outside a test.
inline int next_place(std::string* test)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    *test = test_name(*info);
    return ++test_runs().made;
}

inline bool kept_for(const std::string& test, int place)
{
    for (const ReferenceFile& file : reference_files())
        if (file.reference.test == test && file.reference.place == place) return true;
    return false;
}

inline const char* const renewal_advice =
    "If the change is deliberate, renew the references with `bash tools/dev.sh renew-references` and say in its commit "
    "which change moved them; a renewal is never the way to make a test pass (docs/kept_references.md).";

// The renewal of a reference from its run, kept until the test ends.
inline void renew(const ReferenceFile& file, const RunHashLines& run)
{
    KeptReference renewed = file.reference;
    renewed.lines = keep_lines(run, file.reference.filled ? file.reference.lines.step : kept_reference_step);
    renewed.filled = true;
    const std::string moves = file.problem.empty() ? kept_reference_moves(file.reference, run)
                                                   : "written anew (the file could not be read: " + file.problem + ")";
    test_runs().renewals.push_back({&file, kept_reference_text(renewed), moves});
}

// The renewals of a test that ended: written when it passed, else left as
// they were ("failed" or "was skipped": why not).
inline void finish_renewals(const char* not_passed)
{
    for (const Renewal& renewal : test_runs().renewals) {
        const std::string name = renewal.file->path.filename().string();
        if (not_passed) {
            std::printf("Not renewed %s: its test %s (its run: %s)\n", name.c_str(), not_passed, renewal.moves.c_str());
            continue;
        }
        std::string now;
        FileFailure failure;
        if (read_text_file(renewal.file->path, kept_reference_file_max, &now, &failure) && now == renewal.text) {
            std::printf("Unchanged %s.\n", name.c_str());
        } else if (write_file_replacing(renewal.file->path.string().c_str(), renewal.text.data(), renewal.text.size())) {
            std::printf("Renewed %s: %s\n", name.c_str(), renewal.moves.c_str());
        } else {
            ADD_FAILURE() << renewal.file->path.string() << " cannot be written.";
        }
    }
    std::fflush(stdout);
}

// The check of the current test's run with its lines (or its renewal).
inline void check_run_at(const std::string& test, int place, const RunHashLines& run)
{
    for (const ReferenceFile& file : reference_files()) {
        if (file.reference.test != test || file.reference.place != place) continue;
        const std::string name = file.path.filename().string();
        test_runs().checked.insert(name);
        if (renewing()) {
            renew(file, run);
        } else if (!file.problem.empty()) {
            ADD_FAILURE() << "The kept reference " << name << " cannot be read: " << file.problem;
        } else if (!file.reference.filled) {
            ADD_FAILURE() << "The kept reference " << name
                          << " holds no lines yet: fill it with `bash tools/dev.sh renew-references`.";
        } else {
            const std::string difference = kept_reference_difference(file.reference, run);
            if (!difference.empty())
                ADD_FAILURE() << "The run " << file.reference.run << " (run " << place << " of this test, kept in tests/references/"
                              << name << "): " << difference << "\n" << renewal_advice;
        }
    }
}

inline void check_run(const RunHashLines& run)
{
    if (!check_is_installed()) return;
    std::string test;
    const int place = next_place(&test);
    if (place) check_run_at(test, place, run);
}

// The words of a shell command's arguments, as the tests quote them (single
// quotes, double quotes, backslashes).
inline std::vector<std::string> shell_words(const std::string& arguments)
{
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (size_t at = 0; at < arguments.size(); ++at) {
        const char c = arguments[at];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '\'') {
            const size_t end = arguments.find('\'', at + 1);
            word += arguments.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            at = end == std::string::npos ? arguments.size() : end;
            in_word = true;
        } else if (c == '"') {
            for (++at; at < arguments.size() && arguments[at] != '"'; ++at) {
                if (arguments[at] == '\\' && at + 1 < arguments.size()) ++at;
                word += arguments[at];
            }
            in_word = true;
        } else if (c == '\\' && at + 1 < arguments.size()) {
            word += arguments[++at];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// The check of a program's run from `folder` with its arguments: its
// script and hash files are the ones the arguments name.
inline void check_program_run(const fs::path& folder, const std::string& arguments)
{
    if (!check_is_installed()) return;
    std::string test;
    const int place = next_place(&test);
    if (!place || !kept_for(test, place)) return;
    const std::vector<std::string> words = shell_words(arguments);
    const auto file_after = [&](const char* option) {
        std::string text;
        for (size_t k = 0; k + 1 < words.size(); ++k)
            if (words[k] == option) {
                const fs::path path = fs::path(words[k + 1]).is_absolute() ? fs::path(words[k + 1]) : folder / words[k + 1];
                FileFailure failure;
                read_text_file(path, uint64_t(1) << 30, &text, &failure);
            }
        return text;
    };
    check_run_at(test, place,
                 {file_after("--script"), file_after("--hashes"), file_after("--video-hashes"), file_after("--sound-hashes")});
}

// Each test's runs counted afresh; a test that ends without checking a run
// of its own with each of its references fails (unless it failed or was
// skipped already); then its renewals, if any, are written or left.
class KeptReferenceCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { test_runs() = TestRuns{}; }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        const TestRuns& runs = test_runs();
        if (!info.result()->Failed() && !info.result()->Skipped()) {
            const std::string test = test_name(info);
            for (const ReferenceFile& file : reference_files()) {
                const std::string name = file.path.filename().string();
                if (file.reference.test == test && !runs.checked.count(name))
                    ADD_FAILURE() << "This test checked none of its runs (it made " << runs.made
                                  << ") with its kept reference " << name << ", which keeps its run "
                                  << file.reference.place << ".";
            }
        }
        finish_renewals(info.result()->Failed() ? "failed" : info.result()->Skipped() ? "was skipped" : nullptr);
        test_runs() = TestRuns{};
    }
};

// Installed by the tests' main before the tests run.
inline void install_kept_reference_check()
{
    if (check_installed()) return;
    testing::UnitTest::GetInstance()->listeners().Append(new KeptReferenceCheck);
    made_up_run_made = check_run;
    check_installed() = true;
}

}  // namespace kept_references
