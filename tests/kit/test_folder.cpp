/*
 * Makes a uniquely named folder through mkdtemp, which overwrites the X's in place and so needs
 * the writable, zero-terminated copy of the pattern made here.
 */
#include "tests/kit/test_folder.h"

#include <stdlib.h>

#include <vector>

std::filesystem::path make_test_folder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    const std::string pattern = (base / (prefix + "XXXXXX")).string();
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back(0);
    if (!mkdtemp(text.data())) return {};
    return std::filesystem::path(text.data());
}
