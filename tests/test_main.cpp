// The main of every test program: gtest's, with the kept references' check
// installed before the tests run, so that each made-up run a test makes is
// compared with its reference (tests/kit/kept_reference_check.h). A run made
// in a program that starts elsewhere fails, its check missing. A start-up
// run in the test's own process turns on the guard of the run's files,
// which no later write may replace: each test ends with the guard off and
// holding nothing, as a process of its own would.
#include <gtest/gtest.h>

#include "runtime/files/file_guard.h"
#include "tests/kit/kept_reference_check.h"

namespace {

class GuardTurnedOff : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { guard_files(false); }
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kept_references::install_kept_reference_check();
    testing::UnitTest::GetInstance()->listeners().Append(new GuardTurnedOff);
    return RUN_ALL_TESTS();
}
