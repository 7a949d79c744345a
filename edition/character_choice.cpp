// The choice page and the join picks during a game.
#include "edition/character_choice.h"

#include <cstdio>

#include "edition/edition_flow.h"
#include "edition/edition_inputs.h"
#include "edition/game_modes.h"
#include "game/core/work_ram.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/overlay.h"

// Lets up to four controllers pick characters, first on the choice page before play and later as
// joins during a game. On the page, open_character_choice sets the start state and
// run_character_choice, stepped once a frame, moves the cursors, locks picks through
// choose_character and goes over to the game page. During the game, begin_join_choice opens a pick
// and join_controller_step moves or accepts it. Both paths end in start_join and share
// controller_slot (the slot a controller got) and slot_character (the character a slot shows).
// Without repeated characters, slot and character have the same number.
int32_t last_lock_frame;

const char* const controller_labels[4] = {"1P", "2P", "3P", "4P"};
const uint32_t controller_colours[4] = {0xFF5050, 0x50A0FF, 0x50E050, 0xFFD040};

namespace {

const char* const character_names[4] = {"OLWEN", "GUSTAV", "TOBBO", "PETRA"};

// The game holds its player entry this many frames after the last lock.
constexpr int32_t frames_after_last_lock = 80;
// The opening figures stand in the records from the first enemy on, one
// player pair apart.
constexpr uint16_t opening_figures = 0x4F80;
constexpr uint16_t opening_figure_spacing = 0xC0;
constexpr uint16_t entry_timer_first_phase = 0x0780;
constexpr uint8_t entry_timer_later_phases = 0x40;

// The remainder of a negative number is negative in C++, so 4 is added before the second one: -1
// gives 3, and 4 gives 0.
int32_t wrap4(int32_t value)
{
    return ((value % 4) + 4) % 4;
}

// A choice of -1 means that the controller is out; 0 to 3 is the character its cursor stands on,
// locked or not.
bool taking_part(int32_t n)
{
    return edition.choice[n] >= 0;
}

// The game stands in its player entry (game_step 0) with the steps that the
// choice page holds under way.
bool choice_page_live()
{
    return ram_byte(ram::game_mode) == 2 && ram_byte(ram::mode_phase) == 1 && ram_byte(ram::game_step) == 0 &&
           ram_byte(ram::step_phase) != 0 && ram_byte(ram::step_sub_phase) != 0 &&
           ram_byte(ram::layer_clears_pending) == 0;
}

bool joins_open()
{
    return edition.edition_page == page_game && ram_byte(ram::game_mode) == 2 && ram_byte(ram::mode_phase) < 3 &&
           !edition.leave_requested;
}

// The slot neither plays nor has a join that waits for it to play.
bool slot_open_in_game(int32_t slot)
{
    return !slot_is_playing(slot) && !joins_until_playing(slot);
}

bool anybody_locked()
{
    for (int m = 0; m < 4; ++m)
        if (edition.locked[m]) return true;
    return false;
}

}  // namespace

const char* character_name(int32_t character)
{
    return character >= 0 && character <= 3 ? character_names[character] : "";
}

// The repeat option counts only in a code game or a mode with a code; elsewhere it is ignored even
// when set.
bool repeat_characters_allowed()
{
    return (edition.code_game || mode_with_code()) && edition.code_repeat_characters;
}

void reset_slot_characters()
{
    for (int n = 0; n < 4; ++n) slot_character[n] = n;
}

void clear_last_lock_frame()
{
    last_lock_frame = 0;
}

// With keep_characters set, the former choices stay and run_character_choice locks them on its
// first live frame. The slots go back to their own characters because choose_character uses the
// character as the slot number when repeats are off. last_lock_frame may stay stale here: the page
// cannot end before a new lock has set it.
void open_character_choice()
{
    if (!edition.keep_characters) {
        for (int n = 0; n < 4; ++n) edition.choice[n] = -1;
        const int32_t first = edition.starting_player;
        if (first >= 0 && first <= 3) edition.choice[first] = 0;
    }
    for (int n = 0; n < 4; ++n) {
        edition.locked[n] = 0;
        controller_slot[n] = -1;
    }
    reset_slot_characters();
    clear_seen_slots();
    edition.edition_page = page_choice;
    edition.menu_cursor = 0;
    edition.page_frames = 0;
}

// Tries start and then the three others in the direction of step, passing over those that other
// controllers have locked. With start 3, step -1 and character 3 locked, it gives 2. With repeats
// allowed, start itself comes back unchecked.
int32_t next_unlocked_choice(int32_t controller, int32_t start, int32_t step)
{
    if (repeat_characters_allowed()) return start;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t character = wrap4(start + k * step);
        bool taken = false;
        for (int m = 0; m < 4; ++m)
            if (m != controller && edition.locked[m] && edition.choice[m] == character) taken = true;
        if (!taken) return character;
    }
    return -1;
}

// On the choice page a slot is held by another controller's lock, the asker's own not counting.
// During the game the slot's own state decides, whoever asks.
bool slot_taken(int32_t controller, int32_t slot)
{
    if (edition.edition_page == page_choice) {
        for (int m = 0; m < 4; ++m)
            if (m != controller && edition.locked[m] && controller_slot[m] == slot) return true;
        return false;
    }
    return slot_is_playing(slot) || joins_until_playing(slot);
}

int32_t assign_character(int32_t controller, int32_t character)
{
    if (character < 0 || character > 3) return -1;
    int32_t slot = -1;
    // The slot of the character's own number comes first, so that a character is shown elsewhere
    // only when that slot is taken.
    if (!slot_taken(controller, character)) slot = character;
    // Next comes a free slot whose own character no other controller shows in a taken slot. If
    // slot 1 shows character 0 and slot 0 is free, a second pick of character 1 passes over slot 0
    // while slot 2 or 3 will do.
    for (int32_t s = 0; slot < 0 && s < 4; ++s) {
        if (slot_taken(controller, s)) continue;
        bool shown_elsewhere = false;
        for (int m = 0; m < 4; ++m) {
            const int32_t t = controller_slot[m];
            if (m != controller && t >= 0 && t <= 3 && slot_character[t] == s && slot_taken(controller, t))
                shown_elsewhere = true;
        }
        if (!shown_elsewhere) slot = s;
    }
    // As a last resort, the lowest free slot is taken whatever the others show.
    for (int32_t s = 0; slot < 0 && s < 4; ++s)
        if (!slot_taken(controller, s)) slot = s;
    if (slot < 0) return -1;
    slot_character[slot] = character;
    return slot;
}

void choose_character(int32_t n)
{
    const int32_t character = edition.choice[n];
    const bool repeat = repeat_characters_allowed();
    const int32_t slot = repeat ? assign_character(n, character) : character;
    // Nothing has been locked or counted yet, so a controller without a slot simply stays
    // unlocked.
    if (slot < 0 || slot > 3) return;
    edition.locked[n] = 1;
    controller_slot[n] = slot;
    start_join(slot, true, false);
    count_continue_used(n);
    last_lock_frame = edition.page_frames;
    if (repeat) return;
    // Cursors left on the character just locked move on to the next free one. The lock must
    // already be set, or the search would return the same character. At most three others are
    // locked, so one of the four is always found.
    for (int m = 0; m < 4; ++m)
        if (m != n && !edition.locked[m] && edition.choice[m] == character)
            edition.choice[m] = next_unlocked_choice(m, character, 1);
}

void run_character_choice(const int32_t presses[4])
{
    edition.page_frames += 1;
    if (!choice_page_live()) return;
    // Written again on every live frame, so the game's entry timer cannot run out while players
    // choose. Phase 1 sets the whole word, later phases just the byte at its address.
    if (ram_byte(ram::step_phase) == 1)
        set_ram_word(ram::entry_step_timer, entry_timer_first_phase);
    else
        ram_byte(ram::entry_step_timer) = entry_timer_later_phases;
    // Kept characters and the intro mode need no press: everyone taking part is locked at once.
    if (edition.keep_characters || edition.edition_mode == mode_intro) {
        edition.keep_characters = 0;
        for (int n = 0; n < 4; ++n)
            if (taking_part(n) && !edition.locked[n]) choose_character(n);
    }
    for (int n = 0; n < 4; ++n) {
        if (edition.locked[n]) continue;
        const int32_t press = presses[n];
        if (taking_part(n)) {
            // Back takes a controller out of the choice, but for the starting player it leaves the
            // game, and only while nobody has locked.
            if (press & press_back) {
                if (n != edition.starting_player) {
                    edition.choice[n] = -1;
                } else if (!anybody_locked()) {
                    request_leave_game();
                    return;
                }
                continue;
            }
            const int32_t step = (press & press_left) ? -1 : (press & press_right) ? 1 : 0;
            if (step != 0) {
                const int32_t next = next_unlocked_choice(n, wrap4(edition.choice[n] + step), step);
                if (next >= 0) edition.choice[n] = next;
            }
            // A press locks only if no other controller holds the character. The press that brings
            // a controller in falls to the branch below, so locking takes a further one.
            if ((press & (press_accept | press_start)) && next_unlocked_choice(n, edition.choice[n], 1) == edition.choice[n])
                choose_character(n);
        } else if ((press & (press_accept | press_start)) && may_join_in_mode(n)) {
            edition.choice[n] = next_unlocked_choice(n, 0, 1);
        }
    }
    bool any = false, ready = true;
    for (int n = 0; n < 4; ++n) {
        if (!taking_part(n)) continue;
        any = true;
        // A locked player also has to finish joining before the page may end.
        if (!edition.locked[n] || is_joining(controller_slot[n])) ready = false;
    }
    // With the last lock at page frame 200, the page stays up to frame 279 and ends at 280.
    if (!any || !ready || edition.page_frames - last_lock_frame < frames_after_last_lock) return;
    for (int n = 0; n < 4; ++n)
        if (taking_part(n)) start_join(controller_slot[n], false, true);
    edition.edition_page = page_game;
    edition.page_frames = 0;
}

// Once the slot plays, slot_is_playing keeps it taken. controller_slot stays, as begin_join_choice
// starts from it.
void end_locks_of_playing_slots()
{
    for (int n = 0; n < 4; ++n)
        if (edition.locked[n] && slot_is_playing(controller_slot[n])) edition.locked[n] = 0;
}

// In slots that show another character than their own, a figure whose type has become 2 or 3 is
// put back to 1. The records are 0x4F80, 0x5040, 0x5100 and 0x51C0.
void hold_opening_figures()
{
    if (ram_byte(ram::game_mode) != 2 || ram_byte(ram::mode_phase) != 1 || ram_byte(ram::game_step) != 0) return;
    for (uint16_t n = 0; n < 4; ++n) {
        if (slot_character[n] == n) continue;
        uint8_t& type = field_byte(static_cast<uint16_t>(opening_figures + opening_figure_spacing * n), 1);
        if (type == 2 || type == 3) type = 1;
    }
}

bool character_free_for_pick(int32_t controller, int32_t character)
{
    if (!slot_open_in_game(character)) return false;
    // join_pick holds the character plus 1, so that 0 can mean no pick.
    if (!repeat_characters_allowed())
        for (int m = 0; m < 4; ++m)
            if (m != controller && edition.join_pick[m] == character + 1) return false;
    return true;
}

// With repeats, any open slot will do for any character, since assign_character finds the slot.
bool join_pick_available(int32_t controller, int32_t character)
{
    if (!repeat_characters_allowed()) return character_free_for_pick(controller, character);
    for (int32_t s = 0; s < 4; ++s)
        if (slot_open_in_game(s)) return true;
    return false;
}

int32_t next_free_pick(int32_t controller, int32_t start, int32_t step)
{
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t character = wrap4(start + k * step);
        if (join_pick_available(controller, character)) return character;
    }
    return -1;
}

void begin_join_choice(int32_t n)
{
    if (!joins_open() || !has_continue_left(n)) {
        edition.join_pick[n] = 0;
        return;
    }
    const int32_t former = controller_slot[n];
    const int32_t start = former >= 0 && former <= 3 ? slot_character[former] : 0;
    // When nothing is free, the -1 plus 1 gives 0, which is no pick.
    edition.join_pick[n] = next_free_pick(n, start, 1) + 1;
}

void join_controller_step(int32_t n, uint8_t new_bits, bool start)
{
    if (!joins_open() || (new_bits & 0x20)) {
        edition.join_pick[n] = 0;
        return;
    }
    const int32_t pick = edition.join_pick[n] - 1;
    int32_t next = pick;
    const int32_t step = (new_bits & 0x01) ? -1 : (new_bits & 0x02) ? 1 : 0;
    // Without a step the pick is still tested each time, as another controller may have taken it
    // since; it then moves to the next free one.
    if (step != 0)
        next = next_free_pick(n, wrap4(pick + step), step);
    else if (!join_pick_available(n, pick))
        next = next_free_pick(n, pick, 1);
    if (next < 0) {
        edition.join_pick[n] = 0;
        return;
    }
    edition.join_pick[n] = next + 1;
    if (!(new_bits & 0x10) && !start) return;
    const int32_t slot = repeat_characters_allowed() ? assign_character(n, next) : next;
    // The pick closes even when no slot is found, and then no continue is counted.
    edition.join_pick[n] = 0;
    if (slot < 0) return;
    controller_slot[n] = slot;
    start_join(slot, true, true);
    count_continue_used(n);
}

void draw_character_choice(HostFrame* frame)
{
    if (edition.edition_page != page_choice || !choice_page_live()) return;
    int32_t count[4] = {0, 0, 0, 0};
    for (int n = 0; n < 4; ++n)
        if (taking_part(n) && edition.choice[n] <= 3) count[edition.choice[n]] += 1;
    int32_t taking = 0;
    for (int n = 0; n < 4; ++n) {
        if (!taking_part(n) || edition.choice[n] > 3) continue;
        taking += 1;
        const int32_t c = edition.choice[n];
        int32_t d = 0;
        for (int m = 0; m < n; ++m)
            if (edition.choice[m] == c) d += 1;
        // Controllers on the same character get nested frames, each 3 pixels further in: the
        // second one on character 1 is at 92, 36 and measures 64 x 152.
        overlay_frame_rect(frame, 17 + 72 * c + 3 * d, 33 + 3 * d, 70 - 6 * d, 158 - 6 * d, 2, controller_colours[n]);
        // The label blinks, 16 frames on and 16 off, until the lock makes it steady. Labels stand
        // 20 pixels apart, centred as a group in the 70 pixel frame.
        if (edition.locked[n] || !(edition.page_frames & 0x10))
            overlay_draw_text(frame, 19 + 72 * c + 20 * d + (70 - 20 * count[c]) / 2, 38, 1, controller_colours[n],
                              controller_labels[n]);
    }
    overlay_draw_centred_text(frame, 198, 1, 0xFFFFFF, "CHOOSE YOUR CHARACTER");
    if (taking < 4 && edition.edition_mode != mode_crundle_life && !(edition.page_frames & 0x20))
        overlay_draw_centred_text(frame, 210, 1, 0xFFFFFF, "PRESS START TO JOIN");
}

void draw_joins(HostFrame* frame)
{
    if (!joins_open()) return;
    int32_t picks = 0;
    for (int n = 0; n < 4; ++n)
        if (edition.join_pick[n] != 0) picks += 1;
    if (picks == 0) return;
    // The band starts at minus the left margin and so covers the side areas too. It grows 12 lines
    // a pick: two picks make 32.
    overlay_darken_rect(frame, -frame->left, 170, host_frame_width(*frame), 12 * picks + 8, 80);
    int32_t row = 176;
    for (int n = 0; n < 4; ++n) {
        if (edition.join_pick[n] == 0) continue;
        char line[40];
        std::snprintf(line, sizeof line, "%s  < %s >", controller_labels[n], character_name(edition.join_pick[n] - 1));
        overlay_draw_centred_text(frame, row, 1, controller_colours[n], line);
        row += 12;
    }
}

void write_characters_state_section(StateSerializer* serializer)
{
    state_section(serializer, "characters");
    // Saved because the wait at the page's end is measured from it; a state loaded between the
    // last lock and the end would otherwise wait from another frame.
    state_field(serializer, &last_lock_frame, sizeof last_lock_frame);
}
