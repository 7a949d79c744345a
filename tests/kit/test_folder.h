// Test helper: a new, empty folder of the test's own under the system's
// temporary folder. Its name is made unique by the system, so the same test
// run at the same time by another build or another checkout never shares it.
#pragma once

#include <filesystem>
#include <string>

// Creates "<temporary folder>/<prefix>XXXXXX"; an empty path when it cannot.
std::filesystem::path make_test_folder(const std::string& prefix);
