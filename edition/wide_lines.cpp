// WIDE's diagnostic lines: the debug lines (QUORBLES_WIDE_DEBUG) with the
// controller's state and every live object, the audit lines
// (QUORBLES_WIDE_AUDIT) about objects lost in a side or drawn as they come
// in from one, and the two --wide-check texts.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "edition/edition_frame.h"
#include "edition/wide.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/host/host_frame_work.h"

namespace {

// The camera-path words below are read from this ROM bank. An entry's first word is the segment
// end and its second word points to a record in the same bank.
constexpr uint16_t camera_path_bank = 0x13;
constexpr uint16_t layer_a_x = 0x48BE;
constexpr uint16_t layer_a_y = 0x48C5;
constexpr uint16_t layer_b_x = 0x48CE;
constexpr uint16_t layer_b_y = 0x48D5;

// -1 means the environment has not been asked yet. The first query turns it into 0 or 1, which
// then holds for the rest of the run.
int32_t debug_on = -1;
int32_t audit_on = -1;

// What wide_audit saw in one object slot on its previous call. The new frame is compared with it
// before it is overwritten.
struct AuditRecord {
    uint8_t live;
    uint8_t type;
    uint8_t kind;
    uint8_t state;
    uint16_t x;
    // Runs up by one for each audited frame in a side with bit 7 of the animation flags clear.
    int32_t hidden_frames;
};
AuditRecord audit_records[object_slots::count];

// A slot is live while its flags byte is not 0: an object that flickers
// clears its drawn bit on every other frame and stays in use.
bool slot_live(uint16_t record)
{
    // The audit and the object listing both rely on this test, so a flickering object is not
    // reported as gone.
    return field_byte(record, object::flags) != 0;
}

// Appends to a zero-ended text what fits of a formatted piece.
void append_text(char* text, size_t size, const char* format, ...)
{
    if (size == 0) return;
    size_t used = 0;
    while (used < size && text[used]) ++used;
    // With only the ending zero's place left, or no zero found inside size, nothing can be added.
    if (used + 1 >= size) return;
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a piece that is too long and still ends it with a zero, so later calls find a
    // proper end to append to.
    std::vsnprintf(text + used, size - used, format, arguments);
    va_end(arguments);
}

}  // namespace

bool wide_debug_enabled()
{
    // Only the variable's presence counts, so even QUORBLES_WIDE_DEBUG=0 turns the lines on.
    if (debug_on < 0) debug_on = std::getenv("QUORBLES_WIDE_DEBUG") != nullptr;
    return debug_on != 0;
}

bool wide_audit_enabled()
{
    if (audit_on < 0) audit_on = std::getenv("QUORBLES_WIDE_AUDIT") != nullptr;
    return audit_on != 0;
}

// Writes without asking wide_debug_enabled itself, so the caller has to decide whether the lines
// are wanted.
void wide_debug_lines()
{
    const unsigned long long frame = printed_frame_number();
    uint16_t entry = ram_word(ram::stage_entry);
    int32_t segment_end = rom_word_or_none(entry, camera_path_bank);
    int32_t rec = rom_word_or_none(static_cast<uint16_t>(entry + 2), camera_path_bank);
    // These values are printed as they stand when the entry has no readable record: commands -1,
    // positions 0.
    int32_t right_command = -1, right_x = 0, left_command = -1, left_x = 0;
    // The record holds a command byte at 0 and its x word at 1 for the right, then the same pair
    // at 3 and 4 for the left. A negative rec means the pointer could not be read.
    if (rec >= 0) {
        right_command = rom_byte_or_none(static_cast<uint16_t>(rec), camera_path_bank);
        right_x = rom_word_or_none(static_cast<uint16_t>(rec + 1), camera_path_bank);
        left_command = rom_byte_or_none(static_cast<uint16_t>(rec + 3), camera_path_bank);
        left_x = rom_word_or_none(static_cast<uint16_t>(rec + 4), camera_path_bank);
    }
    const WideLayerNote& a = wide_notes[0];
    const WideLayerNote& b = wide_notes[1];
    // The arguments must keep the order and number of the format's fields, since fprintf cannot
    // check them at run time.
    std::fprintf(stderr,
                 "frame %llu: show %d sides %d %d step %u phase %u/%u scroll %u held %d scene %02X/%u main %u "
                 "camera %04X,%04X A %04X,%04X ring %d %d..%d w %d  B %04X,%04X ring %d %d..%d w %d "
                 "edges %u%u%u%u entry %04X x %04X right %d %04X left %d %04X\n",
                 frame, wide_show_mode, wide_left, wide_right, ram_byte(ram::game_step), ram_byte(ram::step_phase),
                 ram_byte(ram::mode_phase), ram_byte(ram::scroll_step), wide_left_limit, ram_byte(ram::scene_map),
                 ram_byte(static_cast<uint16_t>(ram::scene_map + 1)), ram_byte(ram::main_layer),
                 ram_word(ram::camera_x), ram_word(ram::camera_y), ram_word(layer_a_x), ram_word(layer_a_y), a.valid,
                 a.first, a.last, wide_layer_map(0).length, ram_word(layer_b_x), ram_word(layer_b_y), b.valid, b.first,
                 b.last, wide_layer_map(1).length, ram_byte(ram::stream_layer_a), ram_byte(ram::stream_layer_b),
                 ram_byte(ram::stream_columns), ram_byte(ram::stream_rows), entry, segment_end, right_command, right_x,
                 left_command, left_x);
    for (int slot = 0; slot < object_slots::count; ++slot) {
        uint16_t record = object_at_slot(static_cast<uint16_t>(slot));
        if (!slot_live(record)) continue;
        std::fprintf(stderr,
                     "  object %d: type %02X kind %02X x %04X y %04X x_speed %d behaviour %04X action %02X step %02X "
                     "vitality %02X class %d\n",
                     slot, field_byte(record, object::type), field_byte(record, object::kind),
                     field_word(record, object::x), field_word(record, object::y),
                     static_cast<int8_t>(field_byte(record, object::x_speed)), field_word(record, object::behaviour),
                     field_byte(record, object::action), field_byte(record, object::step),
                     field_byte(record, object::vitality), static_cast<int8_t>(field_byte(record, object::class_)));
    }
}

// Called by wide_put_in_ahead for each object it creates, and unlike wide_debug_lines it checks
// the switch itself.
void wide_debug_put_in_ahead(uint16_t object)
{
    if (!wide_debug_enabled()) return;
    std::fprintf(stderr, "frame %llu: put in ahead: object %04X type %02X x %04X\n",
                 static_cast<unsigned long long>(printed_frame_number()), object, field_byte(object, object::type),
                 field_word(object, object::x));
}

void reset_wide_audit()
{
    for (AuditRecord& record : audit_records) record = {};
}

// Compares every slot with its record from the last call and reports two events: an object gone
// from view, and one first drawn on the board after a long undrawn stay in a side. It changes no
// game state.
void wide_audit(int32_t left, int32_t right)
{
    if (!wide_audit_enabled()) return;
    const unsigned long long frame = printed_frame_number();
    unsigned step = ram_byte(ram::game_step);
    bool sides = left != 0 || right != 0;
    // With left and right both 32, the sides are x 32 to 63 and 384 to 415. With no sides showing,
    // both tests fail for every x and nothing is reported.
    auto in_side = [&](int32_t x) {
        return sides && ((64 - left <= x && x <= 63) || (384 <= x && x < 384 + right));
    };
    auto on_board = [&](int32_t x) { return sides && 64 <= x && x <= 383; };
    for (int slot = 0; slot < object_slots::count; ++slot) {
        AuditRecord& last = audit_records[slot];
        uint16_t record = object_at_slot(static_cast<uint16_t>(slot));
        bool live = slot_live(record);
        uint8_t type = field_byte(record, object::type);
        int32_t x = static_cast<int16_t>(field_word(record, object::x));
        // The record keeps x as an unsigned word, so it is made signed again here. Otherwise a
        // place left of 0 would compare as a very large x.
        int32_t last_x = static_cast<int16_t>(last.x);
        // A changed type counts as gone too, because a slot can be freed and taken again between
        // two calls. The line then ends by saying that the slot is another's.
        if (last.live && (in_side(last_x) || on_board(last_x)) && (!live || type != last.type))
            std::fprintf(stderr, "AUDIT frame %llu step %u: gone in %s: object %d type %02X kind %02X state %02X x %04X%s\n",
                         frame, step, in_side(last_x) ? "a side" : "the board", slot, last.type, last.kind, last.state,
                         last.x, live ? " (its slot another's)" : "");
        // The flag is simply bit 7 of the animation flags: set, it resets the count below, and
        // clear in a side, it adds to it.
        bool hidden = (field_byte(record, object::animation_flags) & 0x80) != 0;
        // Reported from 8 counted frames on. Shorter gaps, such as those of a flickering object,
        // stay quiet.
        if (live && on_board(x) && hidden && last.hidden_frames > 7)
            std::fprintf(stderr,
                         "AUDIT frame %llu step %u: drawn as it came in to the board, hidden %d frames in a side: "
                         "object %d type %02X kind %02X state %02X x %04X\n",
                         frame, step, last.hidden_frames, slot, type, field_byte(record, object::kind),
                         field_byte(record, object::state), field_word(record, object::x));
        // An x in neither range leaves the count as it was.
        if (in_side(x))
            last.hidden_frames = hidden ? 0 : last.hidden_frames + 1;
        else if (on_board(x))
            last.hidden_frames = 0;
        // Stored last, since both reports above need the previous frame's values.
        last.live = live;
        last.type = type;
        last.kind = field_byte(record, object::kind);
        last.state = field_byte(record, object::state);
        last.x = field_word(record, object::x);
    }
}

// Returns the number of damaged side columns over both layers and describes them in text. It gives
// 0 at once unless the show mode is 2 and a side has width.
int wide_check_sides(char* text, size_t size)
{
    if (size) text[0] = 0;
    if (wide_show_mode != 2 || (wide_left == 0 && wide_right == 0)) return 0;
    int total = 0;
    for (int layer = 0; layer < 2; ++layer) {
        const WideLayerNote& note = wide_notes[layer];
        if (!note.valid) continue;
        WideMap map = wide_layer_map(layer);
        int32_t xs = wide_layer_x(layer);
        int left_count = 0, right_count = 0;
        int32_t first_x = 0;
        // The start is rounded up to a multiple of 8, so each column lies wholly inside the sides.
        // With xs 100 and both sides 32, x runs from 72 to 440.
        for (int32_t x = (xs - wide_left + 7) & ~7; x + 7 <= xs + 319 + wide_right; x += 8) {
            // Passes over the columns the board itself covers, even in part. With xs 100 that
            // leaves 72, 80 and 88 at the left, and 416 onwards at the right.
            if (!(x < (xs & ~7) || x + 7 > xs + 319)) continue;
            if (x < 0 || x + 8 > map.length || x < wide_pattern_start[layer]) continue;
            // Both counters are zeroed before the column call and read after it, and the
            // differences go back to -1 before the next column.
            wide_compare_diffs = 0;
            wide_compare_cells = 0;
            wide_draw_side_column(layer, map, x, false, note.y);
            // True when more than three quarters of the cells differ: of 32 cells, 24 differences
            // pass and 25 count as damage. No cells compared is no damage.
            bool damaged = wide_compare_cells * 3 < wide_compare_diffs * 4;
            wide_compare_diffs = -1;
            if (!damaged) continue;
            if (left_count + right_count == 0) first_x = x;
            if (x < xs)
                ++left_count;
            else
                ++right_count;
        }
        if (left_count + right_count == 0) continue;
        // The total keeps counting even when the text has no room left for another layer.
        total += left_count + right_count;
        append_text(text, size,
                    "layer %c: %d columns at the left, %d at the right (map %d, board's first %d, sides %d %d, step %u) ",
                    layer == 0 ? 'A' : 'B', left_count, right_count, first_x, xs, wide_left, wide_right,
                    ram_byte(ram::game_step));
    }
    return total;
}

// Counts the noted objects that were put in where the sides show them but the plain board does
// not.
int wide_check_sight(char* text, size_t size)
{
    if (size) text[0] = 0;
    int count = 0;
    int32_t margin = wide_margin;
    for (int n = 0; n < wide_sight_count; ++n) {
        const WideSight& sight = wide_sights[n];
        int32_t x = sight.x;
        // An object is taken as 16 wide to each side of x. With both sides 32 and a margin of 8,
        // seen means x 17 to 430 and unmasked x 57 to 390, so an object at 400 is counted.
        bool seen = 64 - sight.left < x + 16 && x - 16 < 383 + sight.right;
        bool unmasked = margin + 64 < x + 16 && x - 16 < 383 - margin;
        if (!seen || unmasked) continue;
        ++count;
        append_text(text, size, "type %02X (state %02X) at x %04X, sides %d %d; ", sight.type, sight.state,
                    static_cast<uint16_t>(sight.x), sight.left, sight.right);
    }
    // Emptying the list keeps a sight from being reported twice and makes room again, as
    // wide_note_sight drops new ones once the list is full.
    wide_sight_count = 0;
    return count;
}
