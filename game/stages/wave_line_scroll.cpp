/*
 * Computes a horizontal scroll value for 256 screen lines from a sine, and steps the wave through
 * growing, steady and shrinking stages. The state sits in board bytes, so a call picks up where
 * the last one stopped. Control enters through run_wave_stage or wave_effect_step, which use the
 * stage byte as an index into the same table, the second one three places further on. The stages
 * that change the amplitude draw first, so a new amplitude shows one call later.
 */
#include "game/stages/wave_line_scroll.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint16_t line_count = 256;
constexpr uint8_t line_scroll_on = 3;
constexpr uint8_t line_scroll_off = 0;

void write_line_pair(uint16_t line, uint16_t value)
{
    uint16_t at = static_cast<uint16_t>(board_address::line_scroll_words + 2 * line);
    board_write(at, static_cast<uint8_t>(value));
    board_write(static_cast<uint16_t>(at + 1), static_cast<uint8_t>((value >> 8) & 1));
}

void add_to_stage(uint16_t address, int8_t step)
{
    board_write(address, static_cast<uint8_t>(board_read(address) + step));
}

// The 256 lines for the amplitude at the current phase.
void draw_lines(uint8_t amplitude)
{
    board_write(wave::drawn_amplitude, amplitude);
    board_write(wave::line_counter, 0);
    for (uint16_t line = 0; line < line_count; ++line) {
        uint8_t counter = board_read(wave::line_counter);
        // The counter runs 0, 255, 254 and so on, so the angle is 2 * (phase - line) modulo 256:
        // two full waves over the 256 lines.
        uint8_t angle = static_cast<uint8_t>(2 * (counter + board_read(wave::phase)));
        int16_t value = wave_sine(static_cast<uint16_t>(angle << 8 | board_read(wave::drawn_amplitude)));
        // The mask wraps the sum to nine bits: 406 + 150 = 556 becomes 44.
        write_line_pair(line, static_cast<uint16_t>((wave::resting_value + value) & 0x1FF));
        board_write(wave::line_counter, static_cast<uint8_t>(counter - 1));
    }
}

void draw_with_amplitude()
{
    wave_line_scroll_draw(board_read(wave::amplitude));
}

using WaveRoutine = void (*)();
constexpr WaveRoutine wave_stages[] = {wave_effect_reset, wave_grow, wave_draw, wave_start, wave_hold, wave_shrink};
constexpr uint8_t last_position = 6;   // the wave has ended: nothing

void run_wave_position(uint8_t position)
{
    if (position < last_position) wave_stages[position]();
}

}  // namespace

int16_t wave_sine(uint16_t angle_amplitude)
{
    uint8_t angle = static_cast<uint8_t>(angle_amplitude >> 8);
    uint8_t amplitude = static_cast<uint8_t>(angle_amplitude);
    uint8_t i = angle & 0x3F;
    // Bit 6 picks the direction through the quarter table: angle 0x00 takes entry 63, while 0x3F
    // and 0x40 both take entry 0.
    uint8_t t = (angle & 0x40) ? table_byte(wave_cosines, i) : table_byte(wave_cosines, 0x3F - i);
    int16_t value = static_cast<int16_t>((t * amplitude) >> 8);
    return (angle & 0x80) ? static_cast<int16_t>(-value) : value;
}

void wave_line_scroll_draw(uint8_t amplitude)
{
    draw_lines(amplitude);
    add_to_stage(wave::phase, -2);
}

void build_wave_line_scroll()
{
    draw_lines(64);
}

void wave_effect_reset()
{
    for (uint16_t line = 0; line < line_count; ++line) write_line_pair(line, wave::resting_value);
    for (uint16_t at = 0x18EF; at <= 0x18F2; ++at) board_write(at, 0);
    board_write(wave::amplitude, 0);
    board_write(wave::phase, 0);
    board_write(board_address::line_scroll_control, line_scroll_on);
    add_to_stage(wave::stage, 1);
}

void wave_grow()
{
    draw_with_amplitude();
    uint8_t amplitude = static_cast<uint8_t>(board_read(wave::amplitude) + 8);
    board_write(wave::amplitude, amplitude);
    // From 0 in steps of 8, the 24th call reaches 192 and moves on.
    if (amplitude >= 192) add_to_stage(wave::stage, 1);
}

void wave_draw()
{
    // This routine leaves the stage number alone, so the wave keeps its size until other code
    // changes the stage.
    draw_with_amplitude();
}

void wave_start()
{
    board_write(wave::phase, 0);
    board_write(wave::amplitude, 192);
    board_write(board_address::line_scroll_control, line_scroll_on);
    board_write(wave::hold_counter, 64);
    add_to_stage(wave::stage, 1);
}

void wave_hold()
{
    draw_with_amplitude();
    uint8_t count = board_read(wave::hold_counter);
    board_write(wave::hold_counter, static_cast<uint8_t>(count - 1));
    if (count == 1) add_to_stage(wave::stage, 1);
}

void wave_shrink()
{
    draw_with_amplitude();
    uint8_t amplitude = static_cast<uint8_t>(board_read(wave::amplitude) - 2);
    board_write(wave::amplitude, amplitude);
    // From 192 in steps of 2 this takes 96 calls. The test is for exactly 0, so the amplitude has
    // to be even.
    if (amplitude == 0) {
        board_write(board_address::line_scroll_control, line_scroll_off);
        add_to_stage(wave::stage, 1);
    }
}

void run_wave_stage()
{
    run_wave_position(board_read(wave::stage) & 0x7F);
}

void wave_effect_step()
{
    uint8_t stage = board_read(wave::stage);
    // Stages 0, 1 and 2 run start, hold and shrink; stage 3 becomes position 6, which does
    // nothing.
    if (stage <= 3) run_wave_position(static_cast<uint8_t>(stage + 3));
}
