/*
 * Translates keys and controllers into the levels the board reads, where a pressed input is a 0
 * bit. arcade_ports_from only fills an ArcadePorts record, write_arcade_ports copies it to the
 * board, and quit_chord_step keeps the one count that lasts between frames.
 */
#include "arcade/arcade_ports.h"

#include "runtime/board/board.h"

int32_t quit_chord_frames;

static bool key_down(const uint8_t* keys, int key_count, int32_t scancode)
{
    // A null key array or a scancode outside it reads as not pressed.
    return keys && scancode >= 0 && scancode < key_count && keys[scancode] != 0;
}

void arcade_ports_from(const uint8_t* keys, int key_count, const PadState pads[control_player_count],
                       bool service_held, ArcadePorts* out)
{
    uint8_t bits[control_player_count];
    uint8_t start_presses = 0;
    // The directions (keys, buttons or the left stick), attack and jump as
    // both programs read them; start is held, not pressed, on the arcade's
    // ports.
    player_input_bits_from(keys, key_count, pads, false, false, bits, &start_presses);
    uint8_t coins = 0xFF;
    bool chord = false;
    for (int p = 0; p < control_player_count; ++p) {
        const PadState* pad = pads && pads[p].present ? &pads[p] : nullptr;
        if (binding_is_down(control_bindings[p][control_start], keys, key_count, pad)) bits[p] |= input_start;
        out->player_ports[p] = static_cast<uint8_t>(~bits[p]);
        const bool back = pad && pad->buttons[pad_button_back];
        // Back doubles as the coin key of its own slot. Slot 1 alone clears bit 1, giving 0xFD;
        // slots 0 and 1 together give 0xFC.
        if (key_down(keys, key_count, coin_key_scancodes[p]) || back) coins &= static_cast<uint8_t>(~(1u << p));
        if (back && pad->buttons[pad_button_start]) chord = true;
    }
    out->coin_port = coins;
    out->quit_chord = chord;
    out->service_on = key_down(keys, key_count, service_key_scancode) || service_held;
}

void write_arcade_ports(const ArcadePorts& ports)
{
    for (int p = 0; p < control_player_count; ++p) board.player_ports[p] = ports.player_ports[p];
    board.coin_port = ports.coin_port;
    // Service on turns a test_port of 0x05 into 0x04, and off turns it back into 0x05.
    board.test_port = static_cast<uint8_t>(ports.service_on ? board.test_port & ~1u : board.test_port | 1u);
}

// One frame without the chord starts the count over: 117 frames held and a release count for
// nothing.
bool quit_chord_step(bool chord)
{
    if (!chord) {
        quit_chord_frames = 0;
        return false;
    }
    quit_chord_frames += 1;
    return quit_chord_frames >= quit_chord_frames_to_quit;
}
