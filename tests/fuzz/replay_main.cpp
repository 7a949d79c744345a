// Runs a fuzz target over every file of a corpus folder, so that the kept
// corpus is replayed as an ordinary test in every build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::directory_iterator it(argv[1], error);
    if (error) {
        std::fprintf(stderr, "no corpus folder %s\n", argv[1]);
        return 1;
    }
    int count = 0;
    for (const auto& entry : it) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
        ++count;
    }
    std::printf("%d corpus inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
