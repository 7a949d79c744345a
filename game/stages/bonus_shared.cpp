/*
 * Keeps the state the bonus stages share in work RAM and in the marker and sign objects. The time
 * step counts the race down and, at its end, sets the base position from which
 * update_bonus_markers places the markers. The markers' states then decide who is ranked as a
 * player on the results screen, and the vitality award reads the rank and level_zero left there,
 * so it must come after the ranking. The sign runs on its own count and has to be shown before it
 * can count down.
 */
#include "game/stages/bonus_shared.h"

#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"

namespace {

constexpr uint16_t first_marker = 0x4F80;
constexpr uint16_t slot_step = 0xC0;
constexpr uint16_t sign = 0x5580;

// Marker fields.
constexpr uint16_t display_countdown = 0x02;
constexpr uint16_t marker_state = 0x2F;
constexpr uint16_t rank = 0x45;
constexpr uint16_t level_zero = 0x48;

constexpr uint8_t state_joined = 1;
constexpr uint8_t state_no_player = 2;
constexpr uint8_t state_played = 3;
constexpr uint8_t sign_kind = 14;
constexpr uint16_t sign_count_start = 160;

uint16_t marker_of(int n) { return static_cast<uint16_t>(first_marker + slot_step * n); }

// One less in BCD: 0x99 added and decimal-adjusted, as the game does it.
uint8_t bcd_decrement(uint8_t value)
{
    // 0x30 gives 0xC9, which adjusts to 0x29; 0x00 gives 0x99, so a borrow is the caller's
    // business.
    uint32_t sum = value + 0x99u;
    int half_carry = ((value & 0x0F) + 0x09) > 0x0F ? 1 : 0;
    int carry = sum > 0xFF ? 1 : 0;
    return decimal_adjust(static_cast<uint8_t>(sum), half_carry, carry);
}

void place_marker(uint16_t marker, int n, uint8_t kind, uint8_t pose)
{
    field_byte(marker, object::flags) = 0x80;
    field_byte(marker, object::kind) = kind;
    field_byte(marker, object::animation) = pose;
    set_field_word(marker, object::x, static_cast<uint16_t>(72 * n + ram_word(ram::bonus_marker_x)));
    set_field_word(marker, object::y, ram_word(ram::bonus_marker_y));
    set_field_word(marker, object::z, 0);
}

void show_sign_frame(uint8_t pose)
{
    field_byte(sign, object::kind) = sign_kind;
    field_byte(sign, object::animation) = pose;
    set_field_word(sign, object::x, 232);
    set_field_word(sign, object::y, 284);
}

}  // namespace

uint8_t bonus_time_step()
{
    uint8_t& seconds = ram_byte(ram::bonus_time);
    uint8_t& hundredths = ram_byte(static_cast<uint16_t>(ram::bonus_time + 1));
    if (hundredths != 0) {
        uint8_t once = bcd_decrement(hundredths);
        uint8_t twice = bcd_decrement(once);
        // Each frame takes two hundredths, and reaching 0 on either one borrows a second at once.
        // From 0x98 down to 0x02 there are 49 values, so a second lasts 49 frames.
        if (once != 0 && twice != 0) {
            hundredths = twice;
            return 0;
        }
    }
    // Cleared first so that the time reads 00.00 when no second is left to borrow.
    hundredths = 0;
    if (seconds != 0) {
        seconds = bcd_decrement(seconds);
        hundredths = 0x98;
        return 0;
    }
    set_ram_word(ram::bonus_marker_x, 224);
    set_ram_word(ram::bonus_marker_y, 184);
    return 1;
}

void bonus_award_vitality()
{
    for (int n = 0; n < 4; ++n) {
        uint16_t marker = marker_of(n);
        // Tied winners all pass, since equal levels share rank 1. Characters without a player are
        // ranked too, so the state has to be checked as well.
        if (field_byte(marker, marker_state) != state_played || field_byte(marker, rank) != 1 ||
            field_byte(marker, level_zero) != 0)
            continue;
        uint8_t& vitality = ram_byte(static_cast<uint16_t>(ram::player_status_records + 8 * n + 2));
        // The cap follows the addition: 15 becomes 35, while 30 becomes 50 and is cut to 40.
        uint8_t raised = static_cast<uint8_t>(vitality + 20);
        vitality = raised > 40 ? 40 : raised;
    }
}

void update_bonus_markers()
{
    uint8_t playing = ram_byte(ram::playing);
    for (int n = 0; n < 4; ++n) {
        uint16_t marker = marker_of(n);
        bool played = (playing >> n) & 1;
        switch (field_byte(marker, marker_state)) {
        case 0:
            if (played) {
                place_marker(marker, n, static_cast<uint8_t>(10 + n), ram_byte(ram::bonus_ranks));
                field_byte(marker, display_countdown) = 255;
                field_byte(marker, marker_state) = state_played;
            } else {
                place_marker(marker, n, sign_kind, 0xAE);
                field_byte(marker, marker_state) = state_no_player;
            }
            break;
        case state_no_player:
            // A player who joins before the results begin only gets another sign. The joined state
            // is not the played state, so this character is still ranked as not played and gets no
            // award.
            if (board_read(board_address::results_phase) == 0 && played) {
                place_marker(marker, n, sign_kind, 0xC2);
                field_byte(marker, marker_state) = state_joined;
            }
            break;
        case state_played:
            // The results screen gives the marker kind 0x0E, the sign kind, and from then on the
            // old countdown must not hide it.
            if (field_byte(marker, object::kind) != sign_kind && count_down(field_byte(marker, display_countdown)))
                field_byte(marker, object::flags) = 0;
            break;
        default:
            break;
        }
    }
}

void show_bonus_sign()
{
    // Bit 7 marks the sign as already up, so repeated calls neither restart the count nor repeat
    // the sound.
    if (field_byte(sign, object::flags) & 0x80) return;
    field_byte(sign, object::flags) = 0x80;
    set_field_word(sign, object::type, sign_count_start);
    show_sign_frame(0x86);
    request_sound(0x3F32);
}

void count_down_bonus_sign()
{
    uint16_t count = field_word(sign, object::type);
    if (count == 0) return;
    if (count == sign_count_start) request_sound(0x3F33);
    count = static_cast<uint16_t>(count - 1);
    set_field_word(sign, object::type, count);
    // Of the 160 steps, 159 show the second pose and the last hides the sign. The count then stays
    // at 0, so further calls do nothing.
    if (count != 0) {
        show_sign_frame(0x87);
        return;
    }
    field_byte(sign, object::flags) = 0;
    set_field_word(sign, object::x, 0);
    set_field_word(sign, object::y, 0);
}
