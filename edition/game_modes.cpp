// The game modes, the boss rush's crossings and the TRAVIX CODE options.
#include "edition/game_modes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "edition/edition_fields.h"
#include "edition/edition_flow.h"
#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/enemies/park_enemies.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/player_status.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/state_serializer.h"
#include "runtime/host/overlay.h"

// Rows stand in playing order, since boss_row steps through them by one. start_step differs from
// boss_step in the third row alone: that stage is entered at step 6 and its boss is met at step 7.
// The last two rows share step 15 and are told apart by fight_phase, 5 and then 9.
const BossRushRow boss_rush_table[boss_rush_rows] = {
    {2, 2, 4, 0x1F, "STAGE 1 DOWNTOWN HARROWDALE", "THE WRESTLER"},
    {4, 4, 4, 0x05, "STAGE 2 ZIBBOLAND", "THE ZIBBO BALLOON"},
    {7, 6, 3, 0x3E, "STAGE 3 DISCOUNT CEMETERY", "THE GANGSTERS"},
    {8, 8, 4, 0x19, "STAGE 4 LUDD'S TAVERN", "THE FOOTBALL PLAYER"},
    {9, 9, 4, 0x20, "STAGE 5 HARROWDALE BUTTE", "THE BEAR"},
    {11, 11, 4, 0xF8, "STAGE 6 DREAMLAND", "THE DREAMLAND BOSS"},
    {13, 13, 4, 0x37, "STAGE 7 CHANNEL 6", "THE KABUKI WARRIOR"},
    {15, 15, 5, 0xF6, "STAGE 8 NUCLEAR POWER PLANT", "PELLOW"},
    {15, 15, 9, 0xEC, "STAGE 8 NUCLEAR POWER PLANT", "MR. GRIST"},
};

// The index is the choice made on the code page's stage list, the game_step what the game is sent
// to. A name that begins with a digit gets "STAGE " put before it in draw_code_stage_title.
const TravixStage travix_stages[travix_stage_count] = {
    {2, "1 DOWNTOWN HARROWDALE"}, {3, "BONUS 1 BALLOON"},    {4, "2 ZIBBOLAND"},   {6, "3 DISCOUNT CEMETERY"},
    {8, "4 LUDD'S TAVERN"},       {9, "5 HARROWDALE BUTTE"}, {11, "6 DREAMLAND"},  {12, "BONUS 2 WAKE UP"},
    {13, "7 CHANNEL 6"},          {15, "8 NUCLEAR POWER PLANT"},
};

int32_t boss_row;
// 1 while the game is run ahead to the next boss. run_boss_rush clears it when the boss's record
// appears or the frame limit is reached.
uint8_t crossing;
// Frames of the crossing so far. A 0 also tells run_boss_rush that rank and lives must be saved
// afresh.
int32_t crossing_frames;
uint16_t saved_rank_step_frames;
uint8_t saved_rank_time_bonus;
// The least lives each slot may have during a crossing. A life gained raises it, a life lost does
// not lower it.
uint8_t kept_lives[4];
// Set once the ending's step has been seen in play. The next different step in mode phase 1 then
// ends the mode.
uint8_t ending_seen;
uint8_t intro_interrupted;

namespace {

uint8_t modes_debug_read;
uint8_t modes_debug_on;
// Keeps the title cover off the screen, so that a crossing can be watched while it is logged.
uint8_t modes_uncovered;

const char* const mode_names[edition_mode_limit] = {"none", "free play", "boss rush", "bonus games", "crundle life",
                                                    "intro"};

constexpr int32_t boss_rush_lives = 5;
constexpr int32_t boss_rush_continues = 3;
constexpr uint8_t full_vitality = 40;
constexpr uint8_t code_lives = 5;
constexpr uint8_t orbiter_type = 0x1A;
constexpr uint8_t orbiter_pop_mark = 0x40;
constexpr uint16_t orbiter_pop_byte = 0x27;
constexpr uint8_t ending_step = 16;

uint16_t lives_byte(int32_t slot)
{
    return static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * slot +
                                 status_record::lives);
}

uint16_t set_up_byte(int32_t slot)
{
    return static_cast<uint16_t>(ram::player_status_records + ram::player_status_record_size * slot +
                                 status_record::set_up);
}

// The shift binds tighter than the mask, so this is bit number slot of the playing byte: with
// 0x05, slots 0 and 2 play.
bool slot_bit_playing(int32_t slot)
{
    return (ram_byte(ram::playing) >> slot & 1) != 0;
}

uint16_t enemy_record(int32_t k)
{
    return static_cast<uint16_t>(object_slots::enemy_objects + object::size * k);
}

// A player object in use with vitality 1 to 39 is filled up to 40.
void refill_vitality(int32_t slot)
{
    const uint16_t player = player_object(static_cast<uint16_t>(slot));
    if (field_byte(player, object::flags) == 0) return;
    uint8_t& vitality = field_byte(player, object::vitality);
    if (vitality >= 1 && vitality < full_vitality) vitality = full_vitality;
}

bool on_game_page_in_play()
{
    return edition.edition_page == page_game && ram_byte(ram::game_mode) == 2;
}

void save_crossing_state()
{
    saved_rank_step_frames = ram_word(ram::rank_step_frames);
    saved_rank_time_bonus = ram_byte(ram::rank_time_bonus);
    for (int32_t slot = 0; slot < 4; ++slot) kept_lives[slot] = ram_byte(lives_byte(slot));
}

// -1 is the value that free play and the intro pass as well. Without the code's infinite lives the
// count is 3.
int32_t code_mode_continues()
{
    return edition.code_page_entered && edition.code_infinite_lives ? -1 : boss_rush_continues;
}

// The mode is set before the game is started. code_game is cleared, so in a mode the cheats depend
// on mode_with_code alone.
void start_mode(int32_t controller, int32_t mode, int32_t step, int32_t lives, int32_t continues)
{
    edition.code_game = 0;
    edition.edition_mode = mode;
    start_edition_game(controller, step, lives, continues);
}

void modes_debug()
{
    // The environment is read once, at the first call. The variable turns the log on by being set,
    // whatever its value; "uncovered" also removes the title cover.
    if (!modes_debug_read) {
        modes_debug_read = 1;
        const char* value = std::getenv("QUORBLES_MODES_DEBUG");
        modes_debug_on = value != nullptr;
        modes_uncovered = value && std::strcmp(value, "uncovered") == 0;
    }
    if (!modes_debug_on) return;
    std::string enemies;
    for (int32_t k = 0; k < object_slots::enemy_count; ++k) {
        const uint16_t record = enemy_record(k);
        // Each type takes three characters, so the list holds at most 21 of them (63 characters).
        // Records beyond that are left out of the log line.
        if (field_byte(record, object::flags) == 0 || enemies.size() + 3 > 64) continue;
        char type[8];
        std::snprintf(type, sizeof type, " %02X", field_byte(record, object::type));
        enemies += type;
    }
    log_printf("modes %llu: mode %d page %d phase %u step %u/%u boss %d crossing %d frames %u camera %04X,%04X rank %u "
               "difficulty %u players %u allowed %u lives %u %u %u %u enemies%s\n",
               static_cast<unsigned long long>(board.board_frame), edition.edition_mode, edition.edition_page,
               ram_byte(ram::mode_phase), ram_byte(ram::game_step), ram_byte(ram::step_phase), boss_row, crossing,
               static_cast<unsigned>(crossing_frames), ram_word(ram::camera_x), ram_word(ram::camera_y),
               ram_byte(ram::rank), ram_byte(ram::difficulty_level), ram_byte(ram::players),
               board_read(board_address::enemies_allowed), ram_byte(lives_byte(0)), ram_byte(lives_byte(1)),
               ram_byte(lives_byte(2)), ram_byte(lives_byte(3)), enemies.c_str());
}

}  // namespace

void start_free_play(int32_t controller)
{
    start_mode(controller, mode_free_play, 2, 0, -1);
}

void start_boss_rush(int32_t controller)
{
    start_mode(controller, mode_boss_rush, 2, boss_rush_lives, code_mode_continues());
}

// Starts at step 3, the first bonus game. modes_frame sends the game on to the second when step 4
// comes up.
void start_bonus_games(int32_t controller)
{
    start_mode(controller, mode_bonus_games, 3, boss_rush_lives, code_mode_continues());
}

void start_crundle_life(int32_t controller)
{
    start_mode(controller, mode_crundle_life, 2, boss_rush_lives, code_mode_continues());
}

void start_intro_mode(int32_t controller)
{
    // Cleared before the start, so that a press which ended an earlier intro does not count
    // against this one.
    intro_interrupted = 0;
    start_mode(controller, mode_intro, 2, 0, -1);
}

bool is_intro_mode()
{
    return edition.edition_mode == mode_intro;
}

bool intro_not_interrupted()
{
    return !intro_interrupted;
}

bool mode_with_code()
{
    return edition.edition_mode != mode_none && edition.code_page_entered;
}

// In crundle life only the controller that started the game may play; the other modes, and no
// mode, let any controller join.
bool may_join_in_mode(int32_t controller)
{
    return edition.edition_mode != mode_crundle_life || controller == edition.starting_player;
}

// The game's own count runs first, because it writes the byte that is raised here. In crundle life
// one player is thus counted as four.
void edition_count_active_players()
{
    game_routines.count_active_players();
    if (edition.edition_mode == mode_crundle_life && edition.edition_page == page_game && ram_byte(ram::players) < 4)
        ram_byte(ram::players) = 4;
}

// The flag alone is not enough: off the game page, outside play or once a leave is requested, the
// game must not be run ahead or fed presses.
bool boss_rush_crossing()
{
    return edition.edition_mode == mode_boss_rush && crossing && on_game_page_in_play() && !edition.leave_requested;
}

// Besides the row's own step and phase, the row that starts at step 6 has a second place, step 6
// phase 4. There too the crossing clears enemies and uses the fight's presses, though only the
// row's own place can end the crossing.
bool at_boss_fight()
{
    if (boss_row < 0 || boss_row >= boss_rush_rows) return false;
    const BossRushRow& row = boss_rush_table[boss_row];
    const uint8_t step = ram_byte(ram::game_step), phase = ram_byte(ram::step_phase);
    return (step == row.boss_step && phase == row.fight_phase) || (step == 6 && row.start_step == 6 && phase == 4);
}

// A boss rush is run ahead while crossing. The intro is run ahead at every moment except step 1 of
// mode phase 1 in play, the one part shown at normal speed.
bool mode_fast_forward()
{
    if (boss_rush_crossing()) return true;
    if (edition.edition_mode != mode_intro) return false;
    return !(on_game_page_in_play() && ram_byte(ram::mode_phase) == 1 && ram_byte(ram::game_step) == 1);
}

uint8_t boss_rush_crossing_presses(int32_t slot)
{
    if (!boss_rush_crossing() || !slot_bit_playing(slot) || ram_byte(ram::mode_phase) != 1) return 0;
    const uint64_t frame = board.board_frame;
    // Away from the fight the slot sends 0x10 for two frames in every eight, so the bit is
    // released between presses instead of being held.
    if (!at_boss_fight()) return (frame & 7) < 2 ? 0x10 : 0;
    // A cycle of 480 frames, shifted by 120 for each slot so that the players do not move alike.
    // At frame 0 slot 0 has t = 0 and sends 0x1A, slot 1 has t = 120 and sends 0x12, slot 2 has t
    // = 240 and sends 0x16. The frame number is the only clock, so a repeated frame gives the same
    // presses.
    const uint64_t t = (frame + 120 * static_cast<uint64_t>(slot)) % 480;
    uint8_t bits = 0x02;
    if (t < 60)
        bits |= 0x08;
    else if (t >= 240 && t < 300)
        bits |= 0x04;
    if ((frame & 0x3F) <= 1) bits |= 0x10;
    return bits;
}

// Sets up the mode state for a new game. edition_mode must already be set, as it decides whether a
// crossing begins.
void boss_rush_from_env()
{
    const char* value = std::getenv("QUORBLES_BOSS_RUSH_FROM");
    const long from = value ? std::strtol(value, nullptr, 10) : 0;
    // The value counts bosses from 1: "3" gives row 2, whose start_step is 6. Unset, unreadable or
    // outside 1 to 8 means the first row, so the ninth boss cannot be chosen directly.
    boss_row = from >= 1 && from <= 8 ? static_cast<int32_t>(from - 1) : 0;
    crossing = edition.edition_mode == mode_boss_rush ? 1 : 0;
    crossing_frames = 0;
    ending_seen = 0;
}

// Returns true only in the frame in which it asks to leave the game. The mode's changes to
// game_step are made here and in run_boss_rush, both through work RAM.
bool modes_frame()
{
    if (on_game_page_in_play() && !edition.leave_requested) modes_debug();
    if (edition.edition_mode == mode_none || !on_game_page_in_play() || edition.leave_requested) return false;
    const uint8_t phase = ram_byte(ram::mode_phase);
    const uint8_t step = ram_byte(ram::game_step);
    // Tested before ending_seen is set below, so the ending itself plays out and the leave comes
    // at the first step after it.
    if (ending_seen && phase == 1 && step != ending_step) {
        request_leave_game();
        return true;
    }
    if (phase == 1 && step == ending_step) ending_seen = 1;
    switch (edition.edition_mode) {
    case mode_boss_rush: run_boss_rush(); return false;
    case mode_bonus_games:
        if (phase != 1) return false;
        // Step 4 at phase 0 means that the first bonus game is over and the next stage has not
        // begun. Changing the step now, with its sub-phase and argument cleared, starts step 12
        // from its beginning.
        if (step == 4 && ram_byte(ram::step_phase) == 0) {
            ram_byte(ram::game_step) = 12;
            ram_byte(ram::step_sub_phase) = 0;
            ram_byte(ram::step_argument) = 0;
            return false;
        }
        if (step == 12 && ram_byte(ram::step_phase) == 5) {
            request_leave_game();
            return true;
        }
        return false;
    case mode_intro: {
        const int32_t presses = edition.pending_presses;
        // The presses are taken out here, so the one that ends the intro is not acted on a second
        // time.
        edition.pending_presses = 0;
        if (presses != 0 || (phase == 1 && step > 1)) {
            // When a press and the intro's own end fall in the same frame, the press counts and
            // the intro is marked as interrupted.
            intro_interrupted = presses != 0 ? 1 : 0;
            request_leave_game();
            return true;
        }
        return false;
    }
    default: return false;
    }
}

// Called each frame of a boss rush in play. It skips stages without a boss, notices a beaten boss,
// and during a crossing holds rank, lives and vitality until the next boss is there.
void run_boss_rush()
{
    if (ram_byte(ram::mode_phase) != 1 || boss_row < 0 || boss_row > 8) return;
    const BossRushRow& row = boss_rush_table[boss_row];
    // Skips forward only, and only at phase 0, before the stage has begun. After the first boss
    // the game goes to step 3; row 1 has start_step 4, so the bonus game is passed over.
    if (ram_byte(ram::step_phase) == 0 && ram_byte(ram::game_step) > 1 && ram_byte(ram::game_step) < row.start_step) {
        ram_byte(ram::game_step) = row.start_step;
        ram_byte(ram::step_sub_phase) = 0;
        ram_byte(ram::step_argument) = 0;
    }
    // Read after the skip, which may have changed game_step.
    const uint8_t step = ram_byte(ram::game_step), phase = ram_byte(ram::step_phase);
    // A phase past the fight's in the boss's stage means the boss is beaten.
    if (step == row.boss_step && phase > row.fight_phase) {
        boss_row += 1;
        // Row 8 is fought in the same stage as row 7, so the way from one to the other is played
        // and not crossed. Row 9 means that no boss is left.
        if (boss_row >= 8) {
            crossing = 0;
        } else {
            save_crossing_state();
            crossing_frames = 0;
            crossing = 1;
        }
        return;
    }
    if (!crossing) return;
    // A crossing begun by boss_rush_from_env has nothing saved yet, so its first counted frame
    // saves it.
    if (crossing_frames == 0) save_crossing_state();
    crossing_frames += 1;
    // The phase can come before the boss does. The crossing therefore ends only when a record in
    // use has the boss's type, and control returns to the players with the boss present.
    if (step == row.boss_step && phase == row.fight_phase) {
        for (int32_t k = 0; k < object_slots::enemy_count; ++k) {
            const uint16_t record = enemy_record(k);
            if (field_byte(record, object::flags) != 0 && field_byte(record, object::type) == row.boss_type) {
                crossing = 0;
                return;
            }
        }
    }
    // Gives up a crossing that does not reach its boss, so the game is not run ahead without end.
    // The state section accepts counts up to this same limit.
    if (crossing_frames >= crossing_frame_limit) {
        crossing = 0;
        return;
    }
    if (at_boss_fight()) clear_boss_arena();
    // Written back every frame, so that the time spent crossing does not raise the rank.
    set_ram_word(ram::rank_step_frames, saved_rank_step_frames);
    ram_byte(ram::rank_time_bonus) = saved_rank_time_bonus;
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (!slot_bit_playing(slot)) continue;
        uint8_t& lives = ram_byte(lives_byte(slot));
        // With 5 kept, a fall to 4 is put back to 5, while a rise to 6 makes 6 the new least
        // value.
        if (lives < kept_lives[slot]) lives = kept_lives[slot];
        kept_lives[slot] = lives;
        refill_vitality(slot);
    }
}

// Removes the enemies that are not bosses of this stage, from the present row onward.
void clear_boss_arena()
{
    if (boss_row < 0 || boss_row >= boss_rush_rows) return;
    const BossRushRow& row = boss_rush_table[boss_row];
    for (int32_t k = 0; k < object_slots::enemy_count; ++k) {
        const uint16_t record = enemy_record(k);
        if (field_byte(record, object::flags) == 0) continue;
        const uint8_t type = field_byte(record, object::type);
        bool boss = false;
        // Later rows of the same step count too: at row 7 both 0xF6 and 0xEC are spared, at row 8
        // only 0xEC.
        for (int32_t r = boss_row; r < boss_rush_rows; ++r)
            if (boss_rush_table[r].boss_step == row.boss_step && boss_rush_table[r].boss_type == type) boss = true;
        if (boss) continue;
        // This type is not simply freed: in states 6 to 0x7F it is sent into its pop, and in other
        // states it is left as it is.
        if (type == orbiter_type) {
            const uint8_t state = field_byte(record, object::state);
            if (state >= 6 && state <= 0x7F) {
                field_byte(record, orbiter_pop_byte) = orbiter_pop_mark;
                park_orbiter_pop(record);
            }
            continue;
        }
        field_byte(record, object::flags) = 0;
        // Freeing the record does not undo its hold on a target. A target between the player
        // objects and the child objects is released; other values are not addresses to release.
        const uint16_t target = field_word(record, object::target);
        if (target >= object_slots::players && target < object_slots::child_objects) release_target_no_points(record);
    }
}

void apply_code_cheats()
{
    if (!on_game_page_in_play()) return;
    const uint8_t playing = ram_byte(ram::playing) & 0x0F;
    // The jump waits in step 2, phase 4 until every playing slot is set up. Jumping sooner would
    // take players into the chosen stage before their records are ready.
    if (edition.stage_jump_pending && ram_byte(ram::mode_phase) == 1 && ram_byte(ram::game_step) == 2 &&
        ram_byte(ram::step_phase) == 4 && playing != 0) {
        bool all_set_up = true;
        for (int32_t slot = 0; slot < 4; ++slot)
            if ((playing >> slot & 1) && ram_byte(set_up_byte(slot)) == 0) all_set_up = false;
        if (all_set_up) {
            ram_byte(ram::game_step) = static_cast<uint8_t>(edition.start_step);
            clear_ram(ram::step_phase, ram::step_argument);
            edition.stage_jump_pending = 0;
        }
    }
    // The stage jump above does not depend on this test; the cheats need a code game or a mode
    // started with the code page entered.
    if (!edition.code_game && !mode_with_code()) return;
    for (int32_t slot = 0; slot < 4; ++slot) {
        if (!slot_bit_playing(slot)) continue;
        // Fewer than 5 lives become 5 each frame, and more than 5 are kept.
        if (edition.code_infinite_lives && ram_byte(lives_byte(slot)) < code_lives) ram_byte(lives_byte(slot)) = code_lives;
        if (edition.code_infinite_health && ram_byte(set_up_byte(slot)) != 0) refill_vitality(slot);
    }
}

int32_t travix_stage_step(int32_t index)
{
    // An index outside the list falls back to the first entry, step 2.
    return travix_stages[index >= 0 && index < travix_stage_count ? index : 0].game_step;
}

const char* travix_stage_name(int index)
{
    return travix_stages[index >= 0 && index < travix_stage_count ? index : 0].name;
}

// Covers the picture while a stage jump is pending, so that the first stage is not seen on the
// way.
void draw_code_stage_title(HostFrame* frame)
{
    if (!edition.stage_jump_pending || !on_game_page_in_play()) return;
    overlay_fill_rect(frame, -frame->left, 0, host_frame_width(*frame), host_frame_rows, 0);
    const char* name = "";
    // A start_step that is not in the list leaves the name empty, and the cover is drawn with no
    // title text.
    for (const TravixStage& stage : travix_stages)
        if (stage.game_step == edition.start_step) {
            name = stage.name;
            break;
        }
    char text[48];
    // "4 LUDD'S TAVERN" becomes "STAGE 4 LUDD'S TAVERN"; "BONUS 1 BALLOON" stays as it is.
    std::snprintf(text, sizeof text, "%s%s", name[0] >= '0' && name[0] <= '9' ? "STAGE " : "", name);
    overlay_draw_centred_text(frame, 104, 1, 0xFFD840, text);
}

// Hides whatever is run ahead. The intro gets the plain cover, the boss rush also the name of the
// boss to come.
void draw_boss_rush_title(HostFrame* frame)
{
    if (!mode_fast_forward() || modes_uncovered) return;
    overlay_fill_rect(frame, -frame->left, 0, host_frame_width(*frame), host_frame_rows, 0);
    if (edition.edition_mode != mode_boss_rush) return;
    // boss_row can be 9 when all bosses are done, which would read past the table. Row 2 is shown
    // as "BOSS 3 OF 9".
    const int32_t row = boss_row < 0 ? 0 : boss_row > 8 ? 8 : boss_row;
    char count[32];
    std::snprintf(count, sizeof count, "BOSS %d OF %d", row + 1, boss_rush_rows);
    overlay_draw_centred_text(frame, 64, 2, 0xFFD840, "BOSS RUSH");
    overlay_draw_centred_text(frame, 92, 1, 0xFFFFFF, count);
    overlay_draw_centred_text(frame, 112, 1, 0xFFFFFF, boss_rush_table[row].stage_title);
    overlay_draw_centred_text(frame, 136, 2, 0xFFD840, boss_rush_table[row].boss_name);
}

void describe_mode(char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    const int32_t mode = edition.edition_mode;
    std::snprintf(buffer, size, "mode %s%s, boss %d%s, player_count %u, rank %u, difficulty %u",
                  mode >= 0 && mode < edition_mode_limit ? mode_names[mode] : "?", mode_with_code() ? " (code)" : "",
                  boss_row, crossing ? " crossing" : "", ram_byte(ram::players), ram_byte(ram::rank),
                  ram_byte(ram::difficulty_level));
}

// One routine both writes and reads, so the order and sizes of the fields are the layout of the
// section.
void write_modes_state_section(StateSerializer* serializer)
{
    state_section(serializer, "modes");
    state_field(serializer, &boss_row, sizeof boss_row);
    state_field(serializer, &crossing, sizeof crossing);
    state_field(serializer, &crossing_frames, sizeof crossing_frames);
    state_field(serializer, &saved_rank_step_frames, sizeof saved_rank_step_frames);
    state_field(serializer, &saved_rank_time_bonus, sizeof saved_rank_time_bonus);
    state_field(serializer, kept_lives, sizeof kept_lives);
    state_field(serializer, &ending_seen, sizeof ending_seen);
    state_field(serializer, &intro_interrupted, sizeof intro_interrupted);
    if (!state_is_reading(serializer) || serializer->failed) return;
    // boss_row may equal boss_rush_rows, the value after the last boss. Other values out of range
    // refuse the state, as they would break the table lookups and the crossing's count.
    if (boss_row < 0 || boss_row > boss_rush_rows || crossing > 1 || crossing_frames < 0 ||
        crossing_frames > crossing_frame_limit || ending_seen > 1 || intro_interrupted > 1)
        state_refuse(serializer);
}
