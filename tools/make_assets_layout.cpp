// Makes the built-in assets layout's source from a complete assets folder:
//
//   make_assets_layout ASSETS_FOLDER [OUTPUT]
//
// loads the folder as the game would and writes OUTPUT (by default
// runtime/assets/assets_layout.cpp under the current folder) with the six
// regions' spans as the layout's pieces, through a temporary file that is
// renamed into place. Rebuilding with the new file gives the layout, the
// pack format and the layout hash of that folder's assets.
#include <cstdio>
#include <cstdlib>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/assets_layout.h"
#include "runtime/assets/assets_layout_source.h"
#include "runtime/board/assets_regions.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_assets_layout ASSETS_FOLDER [OUTPUT]\n"
                             "  writes the built-in assets layout (default runtime/assets/assets_layout.cpp)\n"
                             "  from the spans of a complete assets folder\n");
        return 2;
    }
    const char* folder = argv[1];
    const char* output = argc == 3 ? argv[2] : "runtime/assets/assets_layout.cpp";

    // Every region gets a buffer of its own; no fill masks are needed.
    AssetsTarget target{};
    for (int region = 0; region < region_count; ++region) {
        target.data[region] = static_cast<uint8_t*>(std::calloc(assets_region_size(region), 1));
        if (!target.data[region]) {
            std::fprintf(stderr, "make_assets_layout: no memory for the %s region\n", assets_region_name(region));
            return 1;
        }
    }
    int status = 0;
    if (const char* error = assets_load_folder(folder, &target)) {
        std::fprintf(stderr, "make_assets_layout: %s: %s\n", folder, error);
        status = 1;
    } else {
        for (int region = 0; region < region_count; ++region) {
            size_t count = 0;
            const AssetsSpan* spans = assets_region_spans(region, &count);
            uint64_t bytes = 0;
            for (size_t i = 0; i < count; ++i) bytes += spans[i].length;
            std::printf("%-8s %6zu pieces, 0x%llX bytes of 0x%X\n", assets_region_name(region), count,
                        static_cast<unsigned long long>(bytes), assets_region_size(region));
            if (count == 0)
                std::fprintf(stderr, "make_assets_layout: warning: the folder gives nothing of the %s region\n",
                             assets_region_name(region));
        }
        if (const std::string error = write_assets_layout_source(output); !error.empty()) {
            std::fprintf(stderr, "make_assets_layout: %s\n", error.c_str());
            status = 1;
        } else {
            std::printf("wrote %s\n", output);
        }
    }
    for (int region = 0; region < region_count; ++region) std::free(target.data[region]);
    return status;
}
