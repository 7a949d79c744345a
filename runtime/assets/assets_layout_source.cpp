// Writes the built-in assets layout as C++ source from the loaded spans.
#include "runtime/assets/assets_layout_source.h"

#include <cstdio>
#include <string>

#include "runtime/board/assets_regions.h"
#include "runtime/files/file_replace.h"

namespace {

// The head ends by opening an unnamed namespace; assets_layout_source closes it after the last
// region's array.
const char* const source_head =
    "// The built-in assets layout: for each of the six regions, the pieces\n"
    "// that a complete set of assets gives.\n"
    "//\n"
    "// This file is made by the make_assets_layout tool from a complete assets\n"
    "// folder (the regions' spans once the folder is loaded); make it again\n"
    "// with the tool rather than editing it. The pack format and the layout\n"
    "// hash follow whichever table is compiled in.\n"
    "#include \"runtime/assets/assets_layout.h\"\n"
    "\n"
    "#include <cstdio>\n"
    "\n"
    "namespace {\n";

// This repeats, as text, the pointer and the two functions that assets_layout.cpp holds below its
// table. A change to them there has to be made here as well, or a newly written layout source
// would bring the former code back.
const char* const source_tail =
    "const AssetsLayout* assets_layout = &builtin_assets_layout;\n"
    "\n"
    "void set_assets_layout(const AssetsLayout* layout)\n"
    "{\n"
    "    assets_layout = layout ? layout : &builtin_assets_layout;\n"
    "}\n"
    "\n"
    "const char* check_assets_layout(const AssetsLayout* layout)\n"
    "{\n"
    "    static char message[160];\n"
    "    for (int region = 0; region < region_count; ++region) {\n"
    "        const AssetsLayoutRegion& entry = layout->regions[region];\n"
    "        const uint32_t size = assets_region_size(region);\n"
    "        uint64_t end = 0;\n"
    "        for (uint32_t i = 0; i < entry.count; ++i) {\n"
    "            const AssetsLayoutPiece& piece = entry.pieces[i];\n"
    "            if (piece.offset > size || size - piece.offset < piece.length) {\n"
    "                std::snprintf(message, sizeof message, \"the layout's %s piece %u is past the region's end (%X)\",\n"
    "                              assets_region_name(region), i, piece.offset);\n"
    "                return message;\n"
    "            }\n"
    "            if (i > 0 && piece.offset < end) {\n"
    "                std::snprintf(message, sizeof message, \"the layout's %s pieces are out of order or overlap at %X\",\n"
    "                              assets_region_name(region), piece.offset);\n"
    "                return message;\n"
    "            }\n"
    "            end = uint64_t(piece.offset) + piece.length;\n"
    "        }\n"
    "    }\n"
    "    return nullptr;\n"
    "}\n";

}  // namespace

std::string assets_layout_source()
{
    if (!assets_loaded) return std::string();
    std::string text = source_head;
    char line[96];
    // The first pass keeps each region's count for the second, which writes the table that refers
    // to the arrays by name.
    size_t counts[region_count] = {};
    for (int region = 0; region < region_count; ++region) {
        size_t count = 0;
        const AssetsSpan* spans = assets_region_spans(region, &count);
        counts[region] = count;
        // C++ has no arrays of zero length, so a region without spans gets no array here and a
        // {nullptr, 0} entry in the table below.
        if (count == 0) continue;
        text += "\nconstexpr AssetsLayoutPiece ";
        text += assets_region_name(region);
        text += "_layout_pieces[] = {\n";
        for (size_t i = 0; i < count; ++i) {
            // Four spans go on a line: the first of a line is indented, the others follow after a
            // space, and the line ends after the fourth or the last. Six spans give a line of four
            // and a line of two. A span at 0x2000 with length 0x2000 is written as {0x02000,
            // 0x2000}.
            std::snprintf(line, sizeof line, "%s{0x%05X, 0x%X},", i % 4 == 0 ? "    " : " ", spans[i].offset,
                          spans[i].length);
            text += line;
            if (i % 4 == 3 || i + 1 == count) text += "\n";
        }
        text += "};\n";
    }
    text += "\n}  // namespace\n\nconst AssetsLayout builtin_assets_layout = {{\n";
    // Every region gets an entry, in region order, because the table is indexed by region number.
    for (int region = 0; region < region_count; ++region) {
        if (counts[region] == 0) {
            text += "    {nullptr, 0},\n";
            continue;
        }
        std::snprintf(line, sizeof line, "    {%s_layout_pieces, %zu},\n", assets_region_name(region), counts[region]);
        text += line;
    }
    text += "}};\n\n";
    text += source_tail;
    return text;
}

std::string write_assets_layout_source(const char* path)
{
    // Tested before the text is made: without assets that text is empty, and writing it would
    // replace the existing source with an empty file.
    if (!assets_loaded) return "no assets are loaded to take the layout from";
    const std::string text = assets_layout_source();
    FileFailure failure;
    if (write_file_replacing(path, text.data(), text.size(), &failure)) return {};
    return file_cannot_be_written(path, failure);
}
