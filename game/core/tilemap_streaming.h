// The two scrolling tile layers (A and B, 64 x 32 cells) drawn from the
// scene's ROM maps as the camera moves: a column or row of cells is drawn
// whenever a layer's scroll crosses an 8-pixel boundary, and the floor map
// is filled in step with the main layer. Also the bulk fills of a scene's
// start, the scene's tile banks and the listed tile pictures.
//
// A layer's LayerDescriptor (the `layers` records that `layer_maps` names)
// gives the RAM words the strips read: the layer's x and y position and
// its column, row and map y offsets, by address.
#pragma once

#include <cstdint>

// Where a strip is drawn, as its set-up leaves it for the drawing.
struct TileStrip {
    uint16_t layer;            // 0 layer A, 1 layer B
    uint16_t cell;             // tile-code address of the first cell
    uint16_t floor_cell;       // floor-map address of the first cell
    uint16_t block_words;      // address of the first block word (in map_bank)
    uint8_t block_part;        // column within the block (columns), row within the block x 4 (rows)
    uint16_t counter;          // y (columns) or x (rows): the wrap test
    uint16_t page_step;        // rows: block-word step across a page boundary, less 2
};

// Once a frame: marks the strips whose scroll crossed a cell boundary and
// draws one column and one row strip (all of them with tile_stream_burst).
void tilemap_stream_layers();

// Draws n columns (low byte) of layer (high byte, bits 0-6) from its column
// offset on; the offset is 0 afterwards and the kept bank selected again.
// game_hooks.tilemap_fill_layer stands for it. Returns 0.
uint16_t tilemap_fill_layer(uint16_t argument);

// The same with the floor-map columns (game_hooks.tilemap_fill_both_layers
// stands for it). Returns 0.
uint16_t tilemap_fill_both_layers(uint16_t argument);

// The scene map's tile banks to the tile chip's bank registers.
void set_scene_tile_banks();

// Picture bits 8-14 of tile_pictures, or with bit 15 picture 0 erased
// (tile 1).
void draw_listed_tile_picture(uint16_t word);

// The strips: set-up by the layer's descriptor and its RAM words, then the
// drawing of 8 blocks down (columns) or 12 across (rows), and the floor map
// of the main layer (8 blocks down, 11 across).
TileStrip set_up_column_strip(uint16_t layer);
void draw_column_strip(const TileStrip& strip);
TileStrip set_up_row_strip(uint16_t layer);
void draw_row_strip(const TileStrip& strip);
void draw_floor_column(const TileStrip& strip);
void draw_floor_row(const TileStrip& strip);

// The MapBlock of block number n (bits 0-9 of the block word) of the
// layer's block scene; its bank is selected.
uint16_t block_record_address(uint16_t layer, uint16_t block_word);
