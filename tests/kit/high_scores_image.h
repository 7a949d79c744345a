// A high-score file's bytes worked out by the tests themselves: "QBHS", the
// version, the 80 table bytes and FNV-1a 32 over bytes 4 to 87, every field
// little-endian.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> high_scores_file_image(const std::vector<uint8_t>& table, uint32_t version = 1)
{
    std::vector<uint8_t> image = {'Q', 'B', 'H', 'S'};
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(version >> (8 * i)));
    image.insert(image.end(), table.begin(), table.end());
    uint32_t hash = 0x811c9dc5u;
    for (size_t i = 4; i < 88 && i < image.size(); ++i) hash = (hash ^ image[i]) * 16777619u;
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(hash >> (8 * i)));
    return image;
}
