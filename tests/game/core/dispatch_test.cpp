// State bytes as the object tables index them: bit 7 ignored, bits 0-6 a
// signed index, and the two held states among the backward entries.
#include <gtest/gtest.h>

#include "game/core/dispatch.h"

namespace {

TEST(StateBytes, TheHeldStatesSelectTheFirstBackwardEntriesAsOtherStatesDo)
{
    struct Case {
        uint8_t state;
        int32_t index;
        bool held;
    };
    const Case cases[] = {
        {0xFF, -1, true},  {0xFE, -2, true},   {0x7F, -1, false}, {0x7E, -2, false}, {0xFD, -3, false},
        {0x00, 0, false},  {0x80, 0, false},   {0x3F, 63, false}, {0x40, -64, false}, {0xC0, -64, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signed_state_index(c.state), c.index) << std::hex << int(c.state);
        EXPECT_EQ(is_held_state(c.state), c.held) << std::hex << int(c.state);
    }
}

}  // namespace
