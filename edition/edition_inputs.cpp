// The edition's input path: menu presses, routing to the player slots, the
// injected presses and the joins, and the board's input ports.
#include "edition/edition_inputs.h"

#include "edition/character_choice.h"
#include "edition/edition_flow.h"
#include "edition/edition_frame.h"
#include "edition/game_modes.h"
#include "game/core/work_ram.h"
#include "lan/multiplayer.h"
#include "runtime/board/board.h"
#include "runtime/board/state_serializer.h"

JoinSlot join_slots[4];
uint8_t previous_inputs[4];
uint8_t slot_skip_presses[4];
uint8_t opening_skip_step;
uint8_t skip_blank_frames;
uint8_t seen_slots[4];
uint64_t skip_check_frame;

namespace {

constexpr uint8_t bit_left = 0x01, bit_right = 0x02, bit_up = 0x04, bit_down = 0x08, bit_attack = 0x10,
                  bit_jump = 0x20;
constexpr uint8_t attack_and_jump_off = 0xCF;
// A join with until_playing gives up once it passes this frame.
constexpr int32_t join_frame_limit = 240;
// The name entry's per-slot byte (bit 7 set: the slot's entry is closed).
constexpr uint16_t name_entry_slot_size = 4;

bool in_game_with_mode_2()
{
    return ram_byte(ram::game_mode) == 2;
}

// The slot a controller's byte feeds: its own, but during the ranking and
// name entry (mode_phase 4) the lowest slot it has fed whose name entry is
// still open.
int32_t target_slot(int32_t controller, int32_t own)
{
    if (!(in_game_with_mode_2() && ram_byte(ram::mode_phase) == 4)) return own;
    for (int32_t v = 0; v < 4; ++v) {
        if (!(seen_slots[controller] >> v & 1)) continue;
        const uint16_t at = static_cast<uint16_t>(board_address::name_entry_players + name_entry_slot_size * v);
        if (!(board_read(at) & 0x80)) return v;
    }
    return own;
}

// One controller on the game page: its join choice, a start press that
// joins, skips the opening or an unpausable step, and its byte routed to
// the slot it plays.
void route_controller(int32_t n, uint8_t byte, uint8_t new_bits, bool start, uint8_t port_bytes[4])
{
    if (edition.join_pick[n] != 0) {
        join_controller_step(n, new_bits, start);
    } else if (start && in_game_with_mode_2() && !edition.leave_requested && may_join_in_mode(n)) {
        const int32_t slot = controller_slot[n];
        const bool in_game = (slot >= 0 && slot_is_playing(slot)) || (slot >= 0 && slot < 4 && joins_until_playing(slot));
        if (!in_game) {
            begin_join_choice(n);
        } else if (slot_is_playing(slot)) {
            if (in_stage1_opening())
                opening_skip_step = ram_byte(ram::game_step);
            else if (in_unpausable_step())
                slot_skip_presses[slot] = 3;
        }
    }
    const int32_t slot = controller_slot[n];
    if (slot < 0 || slot > 3) return;
    seen_slots[n] = static_cast<uint8_t>(seen_slots[n] | 1u << slot);
    if (edition.join_pick[n] == 0) {
        const int32_t target = target_slot(n, slot);
        port_bytes[target] = static_cast<uint8_t>(port_bytes[target] | byte);
    }
}

// One frame of each running join; returns the coin bits.
uint8_t run_joins(uint8_t port_bytes[4])
{
    uint8_t coins = 0;
    for (int32_t s = 0; s < 4; ++s) {
        JoinSlot& join = join_slots[s];
        const int32_t f = join.frames;
        if (f < 1) continue;
        if (join.insert_coin && f <= 2) coins = static_cast<uint8_t>(coins | 1u << s);
        if (!join.until_playing) {
            join.frames = f <= 5 ? f + 1 : 0;
            continue;
        }
        if (f <= 5) {
            port_bytes[s] &= attack_and_jump_off;
            join.frames = f + 1;
            continue;
        }
        if (slot_is_playing(s)) {
            join.frames = 0;
            continue;
        }
        if ((f - 6) % 8 < 2)
            port_bytes[s] |= bit_attack;
        else
            port_bytes[s] &= static_cast<uint8_t>(~bit_attack);
        join.frames = f + 1 > join_frame_limit ? 0 : f + 1;
    }
    return coins;
}

}  // namespace

int32_t menu_press_of(uint8_t new_bits)
{
    int32_t presses = 0;
    if (new_bits & bit_up) presses |= press_up;
    if (new_bits & bit_down) presses |= press_down;
    if (new_bits & bit_left) presses |= press_left;
    if (new_bits & bit_right) presses |= press_right;
    if (new_bits & bit_attack) presses |= press_accept;
    if (new_bits & bit_jump) presses |= press_back;
    return presses;
}

void apply_player_inputs(const uint8_t bits[4], uint8_t start_presses)
{
    if (arcade_start) {
        edition.edition_page = in_game_with_mode_2() ? page_game : page_menu;
        for (int n = 0; n < 4; ++n) board.player_ports[n] = static_cast<uint8_t>(~bits[n]);
        return;
    }
    uint8_t new_bits[4];
    for (int n = 0; n < 4; ++n) {
        new_bits[n] = static_cast<uint8_t>(bits[n] & ~previous_inputs[n]);
        if ((start_presses >> n & 1) || (new_bits[n] & (bit_attack | bit_jump))) edition.last_player = n;
        previous_inputs[n] = bits[n];
    }
    uint8_t port_bytes[4] = {0, 0, 0, 0};
    if (edition.edition_page != page_game) {
        for (int n = 0; n < 4; ++n) {
            const int32_t presses = menu_press_of(new_bits[n]);
            edition.controller_presses[n] |= presses | ((start_presses >> n & 1) ? press_start : 0);
            edition.pending_presses |= presses;
            edition.join_pick[n] = 0;
        }
        if (start_presses & 0x0F) edition.pending_presses |= press_start;
    } else {
        end_locks_of_playing_slots();
        for (int n = 0; n < 4; ++n) route_controller(n, bits[n], new_bits[n], (start_presses >> n & 1) != 0, port_bytes);
    }
    if (boss_rush_crossing())
        for (int s = 0; s < 4; ++s) port_bytes[s] = 0;
    for (int s = 0; s < 4; ++s)
        port_bytes[s] = static_cast<uint8_t>(port_bytes[s] | code_skip_presses(s) | boss_rush_crossing_presses(s));
    for (int s = 0; s < 4; ++s) {
        if (slot_skip_presses[s] == 0) continue;
        if (slot_skip_presses[s] == 3)
            port_bytes[s] &= attack_and_jump_off;
        else
            port_bytes[s] |= bit_attack;
        slot_skip_presses[s] -= 1;
    }
    if (skip_blank_frames != 0) skip_blank_frames -= 1;
    if (opening_skip_step != 0) {
        if (opening_skip_active()) {
            const uint8_t pulse = (board.board_frame & 7) < 2 ? bit_attack : 0;
            for (int s = 0; s < 4; ++s)
                if (slot_is_playing(s)) port_bytes[s] = pulse;
        } else {
            if (edition.edition_page == page_game && in_game_with_mode_2()) skip_blank_frames = 3;
            opening_skip_step = 0;
        }
    }
    const uint8_t coins = run_joins(port_bytes);
    for (int s = 0; s < 4; ++s) board.player_ports[s] = static_cast<uint8_t>(~port_bytes[s]);
    board.coin_port = static_cast<uint8_t>(~coins);
}

void add_menu_presses(int32_t presses)
{
    edition.pending_presses |= presses;
    edition.controller_presses[0] |= presses;
}

void set_previous_inputs(const uint8_t bytes[4])
{
    for (int n = 0; n < 4; ++n) previous_inputs[n] = bytes[n];
}

bool start_join(int32_t slot, bool insert_coin, bool until_playing)
{
    if (slot < 0 || slot > 3 || join_slots[slot].frames >= 1) return false;
    join_slots[slot].frames = 1;
    join_slots[slot].insert_coin = insert_coin ? 1 : 0;
    join_slots[slot].until_playing = until_playing ? 1 : 0;
    return true;
}

bool is_joining(int32_t slot)
{
    return slot >= 0 && slot <= 3 && join_slots[slot].frames >= 1;
}

uint8_t slot_join_flags(int32_t slot)
{
    return joins_until_playing(slot) ? 1 : 0;
}

bool joins_until_playing(int32_t slot)
{
    return slot >= 0 && slot <= 3 && join_slots[slot].frames > 0 && join_slots[slot].until_playing;
}

void clear_seen_slots()
{
    for (uint8_t& seen : seen_slots) seen = 0;
}

void clear_joins()
{
    for (JoinSlot& join : join_slots) join = JoinSlot{};
}

bool start_press_pauses(int controller)
{
    if (controller < 0 || controller > 3) return false;
    const int32_t slot = controller_slot[controller];
    if (slot < 0 || slot > 3) return false;
    const int32_t page = edition.edition_page;
    if (page != page_choice && page != page_game) return false;
    if (!in_game_with_mode_2() || edition.leave_requested) return false;
    if (page == page_game && in_unpausable_step()) return false;
    if (edition.join_pick[controller] != 0) return false;
    return slot_is_playing(slot) || joins_until_playing(slot);
}

bool opening_skip_active()
{
    return opening_skip_step != 0 && opening_skip_step == ram_byte(ram::game_step) && in_stage1_opening();
}

bool opening_skip_blanking()
{
    return opening_skip_active() || skip_blank_frames != 0;
}

uint8_t code_skip_presses(int32_t slot)
{
    if (!(edition.code_game || edition.stage_jump_pending)) return 0;
    if (edition.edition_page != page_game || !in_game_with_mode_2() || ram_byte(ram::mode_phase) != 1 ||
        ram_byte(ram::game_step) != 1)
        return 0;
    if (!(ram_byte(ram::playing) >> slot & 1)) return 0;
    return (board.board_frame & 7) < 2 ? bit_attack : 0;
}

void write_joins_state_section(StateSerializer* serializer)
{
    state_section(serializer, "joins");
    state_field(serializer, join_slots, sizeof join_slots);
    state_field(serializer, previous_inputs, sizeof previous_inputs);
    state_field(serializer, slot_skip_presses, sizeof slot_skip_presses);
    state_field(serializer, &opening_skip_step, sizeof opening_skip_step);
    state_field(serializer, &skip_blank_frames, sizeof skip_blank_frames);
    state_field(serializer, seen_slots, sizeof seen_slots);
    state_field(serializer, &skip_check_frame, sizeof skip_check_frame);
    if (!state_is_reading(serializer) || serializer->failed) return;
    bool sound = opening_skip_step <= 1 && skip_blank_frames <= 3;
    for (int s = 0; s < 4; ++s) {
        const JoinSlot& join = join_slots[s];
        sound = sound && join.frames >= 0 && join.frames <= join_frame_limit && join.insert_coin <= 1 &&
                join.until_playing <= 1 && join.unused[0] == 0 && join.unused[1] == 0;
        sound = sound && slot_skip_presses[s] <= 3 && seen_slots[s] <= 0x0F;
    }
    if (!sound) state_refuse(serializer);
}
