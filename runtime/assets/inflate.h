// A raw DEFLATE decoder (RFC 1951) into a buffer of known size: zip members
// of method 8 and the image data of PNG pictures.
#pragma once

#include <cstddef>
#include <cstdint>

// True only when a block marked final has ended and exactly output_size
// bytes were produced; false on every other outcome (truncated input, bad
// block type, bad stored length, over-subscribed or unusable code, invalid
// symbol, distance before the start, output overflow, output not filled).
// Never writes past output_size bytes; after false the output is undefined.
// Input bytes after the final block are ignored.
bool inflate(const uint8_t* input, size_t input_length, uint8_t* output, size_t output_size);
