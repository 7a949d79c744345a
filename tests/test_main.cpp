// The main of every test program: gtest's, with the kept references' check
// installed before the tests run, so that each made-up run a test makes is
// compared with its reference (tests/kit/kept_reference_check.h). A run made
// in a program that starts elsewhere fails, its check missing.
#include <gtest/gtest.h>

#include "tests/kit/kept_reference_check.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kept_references::install_kept_reference_check();
    return RUN_ALL_TESTS();
}
