// Palette effects: every colour change of the game runs through the 64
// PaletteEffectSlot records of 8 bytes at board 0x3C00-0x3DFF (tile-chip
// RAM, reached through the bus). Code anywhere asks for an effect with
// request_palette_effect, which takes the first free slot; the frame
// interrupt runs every slot once a frame with update_palette_effects.
//
// Slot byte +0 is the kind (0 free; bit 7 is ignored when the slot runs):
// 1 palette set, 2 palette program, 3 backdrop colour, 4 fade darker,
// 5 fade brighter, 6 flash, 7 clear regions.
#pragma once

#include <cstdint>

// Runs the handler that the program's table palette_request_handlers gives
// for the kind in palette_request_kind (RAM 0x487E, stored by the caller
// just before). `slot` is the slot the caller names (the restart handler's
// slot; the other handlers ignore it), `argument` the request's argument.
// Returns the board address of the slot the handler made or set up again,
// or 0 when it made none (all 64 slots in use, or a table word that is none
// of the handlers).
uint16_t request_palette_effect(uint16_t slot, uint16_t argument);
// A request of one kind: palette_request_kind := kind, then
// request_palette_effect with the argument. Returns the slot it made.
uint16_t request_palette(uint8_t kind, uint16_t argument);

// The handlers. Each takes the first free slot (none free: nothing happens)
// and returns its address, or 0.
// Kind 1 slot: +1 := record mask (high byte), +2 := set number (low byte).
uint16_t palette_set_request(uint16_t argument);
// Kind 2 slot: palette program n (the full 16-bit argument) from bank 0x2E.
uint16_t start_palette_program(uint16_t argument);
// A slot of kind 2 runs program n again from its start, in place; any other
// slot makes a new program slot, the slot's kind byte taking the place of
// the high byte of n.
uint16_t restart_palette_program(uint16_t slot, uint16_t argument);
// Kind 3 slot: the backdrop colour word.
uint16_t backdrop_request(uint16_t argument);
// Slot of the requested kind (4 darker, 5 brighter): fade flags in the high
// byte, frames in the low byte.
uint16_t start_palette_fade(uint16_t argument);
// Kind 6 slot: flash flags in the high byte, frames in the low byte; the
// flash block (palette 0x0C00-0x0DFF) turns white at once.
uint16_t start_palette_flash(uint16_t argument);
// Kind 7 slot: region mask in the high byte.
uint16_t palette_clear_request(uint16_t argument);

// Runs every slot once, in address order.
void update_palette_effects();

// One step of the slots that run over several frames, by slot address.
using ColourStepRoutine = void (*)(uint16_t colour_address);
void step_palette_fade(uint16_t slot, ColourStepRoutine step);
void step_palette_flash(uint16_t slot);
void step_palette_program(uint16_t slot);
void palette_write_forward(uint16_t slot);
void palette_write_backward(uint16_t slot);

// Copies (count_word >> 8) blocks of 16 colour words from bank 0x2D to
// palette RAM.
void copy_palette_from_rom(uint16_t destination, uint16_t source, uint16_t count_word);

// One step of a big-endian colour word on the bus (red bits 0-4, green 5-9,
// blue 10-14; bit 15 kept): each component 2 darker down to 0 (a component
// of 1 stays 1), or 1 brighter up to 30.
void darken_colour(uint16_t colour_address);
void brighten_colour(uint16_t colour_address);
