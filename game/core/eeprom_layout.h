// Where the game keeps its operator settings in the board's 128-byte serial
// EEPROM. One definition for everything that reads or writes those bytes:
// the game's own bit-level access, the edition's option mirror and the
// arcade program's EEPROM image file.
//
// Bytes 0-103 are not used by the game (the service-held reset fills them
// with their own addresses); bytes 104-125 are the settings, copied to the
// game's settings record in work RAM (RAM 0x59F0 + byte - 104); bytes
// 126-127 hold the 16-bit sum of bytes 0-125, high byte first.
#pragma once

#include <cstdint>

namespace eeprom_layout {

constexpr uint32_t size = 128;

// The settings bytes: 104 up to and including 125.
constexpr uint32_t settings_first = 104;
constexpr uint32_t settings_last = 125;
constexpr uint32_t settings_count = settings_last - settings_first + 1;   // 22

// Settings the game derives its variables from (the others belong to the
// test mode's settings pages).
constexpr uint32_t coinage = 105;                   // index into the coinages table
constexpr uint32_t difficulty = 108;
constexpr uint32_t lives_less_one = 109;            // lives per credit - 1
constexpr uint32_t demo_sound = 110;                // 0 or 1
constexpr uint32_t screen_flip = 111;               // 0 or 1
constexpr uint32_t coin_slots = 112;                // 0 separate, nonzero common
constexpr uint32_t coin_counter_mode = 113;
constexpr uint32_t first_credit_extra_coins = 114;

// The stored sum: the big-endian 16-bit sum of the bytes before it.
constexpr uint32_t sum_high = 126;
constexpr uint32_t sum_low = 127;
constexpr uint32_t summed_count = 126;              // bytes 0-125

}  // namespace eeprom_layout

// The 16-bit sum of bytes 0-125 of an EEPROM image (carries dropped).
constexpr uint16_t eeprom_image_sum(const uint8_t (&image)[eeprom_layout::size])
{
    uint16_t sum = 0;
    for (uint32_t i = 0; i < eeprom_layout::summed_count; ++i) sum = static_cast<uint16_t>(sum + image[i]);
    return sum;
}

// The sum stored in bytes 126 (high) and 127 (low) of an image.
constexpr uint16_t eeprom_image_stored_sum(const uint8_t (&image)[eeprom_layout::size])
{
    return static_cast<uint16_t>(image[eeprom_layout::sum_high] << 8 | image[eeprom_layout::sum_low]);
}

// Renews bytes 126-127 of an image with the sum of bytes 0-125.
constexpr void eeprom_image_store_sum(uint8_t (&image)[eeprom_layout::size])
{
    uint16_t sum = eeprom_image_sum(image);
    image[eeprom_layout::sum_high] = static_cast<uint8_t>(sum >> 8);
    image[eeprom_layout::sum_low] = static_cast<uint8_t>(sum);
}
