#include "game/bosses/hurt_gauge.h"

#include "game/bosses/boss_fields.h"
#include "game/core/dispatch.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Palette program word n of the row (the row index is signed: twice the
// row, as a byte).
uint16_t row_program(uint8_t row, uint8_t n)
{
    uint16_t row_address = table_word(hurt_effect_rows, signed_state_index(row));
    const uint8_t* word = data_record_at(static_cast<uint16_t>(row_address + 2 * n), 2);
    return record_word(word, 2, 0);
}

// The gauge's slot switched to word n of the row.
void switch_gauge_program(uint16_t boss, uint8_t row, uint8_t n)
{
    field_byte(boss, boss::gauge_pieces) = n;
    ram_byte(ram::palette_request_kind) = 8;
    request_palette_effect(field_word(boss, boss::gauge_slot), row_program(row, n));
}

}  // namespace

void update_hurt_gauge(uint16_t boss, uint16_t argument)
{
    set_ram_word(ram::gauge_argument, argument);
    uint8_t& count = ram_byte(ram::gauge_count);
    count = 0;
    uint8_t piece = static_cast<uint8_t>(argument >> 8);
    uint8_t row = static_cast<uint8_t>(argument);
    uint8_t vitality = field_byte(boss, object::vitality);

    if (vitality == 0) {
        if (field_word(boss, boss::gauge_slot) == 0 || field_byte(boss, boss::gauge_pieces) == 0) return;
        switch_gauge_program(boss, row, 0);
        return;
    }
    if (field_word(boss, boss::gauge_slot) == 0) {
        field_byte(boss, boss::gauge_pieces) = 5;
        field_byte(boss, boss::gauge_start_vitality) = vitality;
        ram_byte(ram::palette_request_kind) = 2;
        set_field_word(boss, boss::gauge_slot, request_palette_effect(0, row_program(row, 0)));
        return;
    }

    // t: how far the vitality lies above the gauge's last piece; the count
    // is the fewest pieces that cover it, at most 4.
    uint8_t& difference = ram_byte(ram::gauge_difference);
    difference = static_cast<uint8_t>(vitality - static_cast<uint8_t>(field_byte(boss, boss::gauge_start_vitality) - 5 * piece));
    count = 1;
    uint8_t sum = piece;
    while (sum < difference) {
        count = static_cast<uint8_t>(count + 1);
        sum = static_cast<uint8_t>(sum + piece);
        if (count == 5) return;
    }
    if (count >= field_byte(boss, boss::gauge_pieces)) return;
    switch_gauge_program(boss, row, count);
}
