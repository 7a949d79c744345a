// The built-in assets layout's source file, made from the spans of the
// assets loaded last: a complete assets folder, once loaded, gives the real
// layout (runtime/assets/assets_layout.cpp) through the make_assets_layout tool.
#pragma once

#include <string>

// The text of an assets_layout.cpp whose table holds the six regions' spans
// of the assets loaded last (assets_region_spans). Empty when no assets are
// loaded.
std::string assets_layout_source();

// Writes that text to path through a temporary file in the same folder:
// empty, or the error text ("PATH cannot be written: REASON" for a write
// that failed).
std::string write_assets_layout_source(const char* path);
