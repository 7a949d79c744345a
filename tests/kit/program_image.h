// Stand-in ROM images for tests: region bytes placed where a test wants
// them, a fill mask of what was placed, and ROM byte hooks that give only
// the placed bytes (as the loaded pieces of real assets would).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RegionImage {
    uint32_t size;
    std::vector<uint8_t> bytes;    // size bytes, 0 where nothing was placed
    std::vector<uint8_t> filled;   // 1 where a byte was placed
};

// The program region (0x80000 bytes: bank b at b * 0x2000, the fixed ROM
// 0x8000-0xFFFF at 0x78000) and the sound region (0x28000 bytes). Both start
// empty.
extern RegionImage program_image;
extern RegionImage sound_image;

// Empties an image: no byte placed, every byte 0.
void region_image_clear(RegionImage* image);
// Places count bytes from a region offset on; false (and nothing placed)
// when they do not fit in the region.
bool region_image_place(RegionImage* image, uint32_t offset, const uint8_t* bytes, size_t count);
// Takes placed bytes away again (the hook no longer gives them).
bool region_image_remove(RegionImage* image, uint32_t offset, size_t count);
// Places image_pattern_byte(o) at every offset o of the stretch.
bool region_image_fill_pattern(RegionImage* image, uint32_t offset, size_t count);
// The placed byte at an offset, or null.
const uint8_t* region_image_byte(const RegionImage* image, uint32_t offset);

// A byte that depends on its offset: the 256 bytes of any 256-aligned block
// all differ, and the blocks differ from one another.
uint8_t image_pattern_byte(uint32_t offset);

// Program-region offsets of CPU addresses: bank 0-63 with an address in the
// window 0x6000-0x7FFF, or a fixed-ROM address 0x8000-0xFFFF.
uint32_t banked_rom_offset(uint32_t bank, uint16_t address);
uint32_t fixed_rom_offset(uint16_t address);

// Places bytes at bank:address (they must stay inside that bank's window)
// or at a fixed-ROM address (inside 0x8000-0xFFFF); false when they do not.
bool program_image_place_banked(uint32_t bank, uint16_t address, const uint8_t* bytes, size_t count);
bool program_image_place_fixed(uint16_t address, const uint8_t* bytes, size_t count);

// ROM byte hooks over the two images.
const uint8_t* program_image_byte(uint32_t offset);
const uint8_t* sound_image_byte(uint32_t offset);

// Sets board.rom_byte_hook to program_image_byte.
void program_image_install();
