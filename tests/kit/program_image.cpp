/*
 * Keeps two ROM images, each with a mask of the bytes placed in it. CPU addresses are turned into
 * region offsets, and changes through the functions here are checked against the region's size
 * before a byte is touched. The hooks read the mask, so a byte not placed is answered with null
 * rather than 0.
 */
#include "tests/kit/program_image.h"

#include "runtime/board/board.h"

RegionImage program_image = {0x80000, std::vector<uint8_t>(0x80000), std::vector<uint8_t>(0x80000)};
RegionImage sound_image = {0x28000, std::vector<uint8_t>(0x28000), std::vector<uint8_t>(0x28000)};

static bool fits(const RegionImage* image, uint32_t offset, size_t count)
{
    // Subtracting from the size, once the offset is known to be within it, avoids a sum that could
    // overflow. A count of 0 at the very end fits.
    return offset <= image->size && count <= image->size - offset;
}

void region_image_clear(RegionImage* image)
{
    image->bytes.assign(image->size, 0);
    image->filled.assign(image->size, 0);
}

bool region_image_place(RegionImage* image, uint32_t offset, const uint8_t* bytes, size_t count)
{
    if (!fits(image, offset, count)) return false;
    for (size_t i = 0; i < count; ++i) {
        image->bytes[offset + i] = bytes[i];
        image->filled[offset + i] = 1;
    }
    return true;
}

bool region_image_remove(RegionImage* image, uint32_t offset, size_t count)
{
    if (!fits(image, offset, count)) return false;
    for (size_t i = 0; i < count; ++i) {
        image->bytes[offset + i] = 0;
        image->filled[offset + i] = 0;
    }
    return true;
}

uint8_t image_pattern_byte(uint32_t offset)
{
    // Offset 0x0123 gives 0x23 ^ 7 = 0x24.
    return uint8_t(offset ^ ((offset >> 8) * 7) ^ ((offset >> 16) * 29));
}

bool region_image_fill_pattern(RegionImage* image, uint32_t offset, size_t count)
{
    if (!fits(image, offset, count)) return false;
    for (size_t i = 0; i < count; ++i) {
        image->bytes[offset + i] = image_pattern_byte(uint32_t(offset + i));
        image->filled[offset + i] = 1;
    }
    return true;
}

const uint8_t* region_image_byte(const RegionImage* image, uint32_t offset)
{
    // The mask decides, not the value: a placed 0 is returned as a byte.
    if (offset >= image->size || !image->filled[offset]) return nullptr;
    return &image->bytes[offset];
}

uint32_t banked_rom_offset(uint32_t bank, uint16_t address)
{
    // Bank 5 at 0x6010 is 0xA000 + 0x10 = 0xA010.
    return bank * 0x2000 + (uint32_t(address) - 0x6000);
}

uint32_t fixed_rom_offset(uint16_t address)
{
    // 0xFFFF gives 0x7FFFF, the image's last byte.
    return uint32_t(address) + 0x70000;
}

bool program_image_place_banked(uint32_t bank, uint16_t address, const uint8_t* bytes, size_t count)
{
    // At 0x7FF0 at most 16 bytes are taken; more would land in the next bank's offsets, which the
    // region's own check would let through.
    if (bank >= 64 || address < 0x6000 || address > 0x7FFF || count > 0x8000u - address) return false;
    return region_image_place(&program_image, banked_rom_offset(bank, address), bytes, count);
}

bool program_image_place_fixed(uint16_t address, const uint8_t* bytes, size_t count)
{
    if (address < 0x8000 || count > 0x10000u - address) return false;
    return region_image_place(&program_image, fixed_rom_offset(address), bytes, count);
}

const uint8_t* program_image_byte(uint32_t offset)
{
    return region_image_byte(&program_image, offset);
}

const uint8_t* sound_image_byte(uint32_t offset)
{
    return region_image_byte(&sound_image, offset);
}

void program_image_install()
{
    board.rom_byte_hook = program_image_byte;
}
