// A folder with a path of a chosen length, made of nested folders whose
// names stay well below the 255 characters a name may have: an install
// folder as deep as the system allows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace long_folder {

// The longest name of a folder on the way.
constexpr size_t folder_name_length = 200;

// The path of `length` characters below `base` (shorter than length - 1):
// base, then "/" and names of up to folder_name_length letters (each folder
// a letter of its own, so that the folders on the way differ), the last
// as long as it needs to be. Made on the disk; empty when it cannot be.
inline std::string make_long_folder(const std::filesystem::path& base, size_t length)
{
    std::string path = base.string();
    if (path.size() + 2 > length) return "";
    char letter = 'a';
    while (path.size() < length) {
        const size_t room = length - path.size() - 1;
        size_t name = std::min(room, folder_name_length);
        // No room for a separator alone at the end.
        if (room - name == 1) --name;
        path += '/' + std::string(name, letter);
        letter = letter == 'z' ? 'a' : char(letter + 1);
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return error ? "" : path;
}

}  // namespace long_folder
