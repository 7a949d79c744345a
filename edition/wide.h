// WIDE: the picture widened by a left and a right side of extra columns
// while a stage plays. The controller decides once a host frame whether
// sides show and how wide each one is; the side columns draw the stage map
// into the tile ring (and its floor into the floor map) so that the sides
// show what is really there; the debug, audit and check lines report on it.
//
// The picture width, the kind and the per-frame step are declared for the
// host in edition/edition_frame.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/core/routine.h"

struct HostFrame;
struct StateSerializer;

// ---- The controller ----

constexpr int32_t wide_no_limits = 0x10000;

// What WIDE asks of the edition's flow: its page (8 = game), whether the
// flow has run at all, and --arcade-start.
struct WideFlow {
    int32_t page;
    bool started;
    bool arcade_start;
};
WideFlow wide_flow();

// One layer's note of the map stretch that its tile ring holds.
struct WideLayerNote {
    uint8_t valid;
    uint8_t reserved_1[3];
    int32_t first;          // map x of the first column held (a multiple of 8)
    int32_t last;           // map x of the last pixel held
    int32_t x_seen;         // the layer's x scroll at the last note or tracking
    uint16_t y;             // the y scroll the held columns were drawn for
    uint8_t scene_hi;
    uint8_t scene_lo;
    uint8_t no_extension;   // noted in phase 1 of a stage step other than 7
    uint8_t reserved_2[3];
};
static_assert(sizeof(WideLayerNote) == 24);

// An object put further out than the game placed it, watched for two frames.
struct WideShift {
    uint16_t object;
    int16_t shift;
    int16_t x_after;
    uint8_t frames_seen;
    uint8_t spare;
};
static_assert(sizeof(WideShift) == 8);

// An object put in where a side showed it (for --wide-check).
struct WideSight {
    uint8_t type;
    uint8_t state;
    int16_t x;
    int32_t left;
    int32_t right;
};

// A floor-map cell that a side column wrote.
struct WideFloorStamp {
    uint8_t value;        // what the side column wrote
    uint8_t game_value;   // what the game had there before
    uint8_t mark;
};

// The pace of a story object walking through a side, one per slot 8 to 31.
struct WidePacing {
    uint64_t seen_frame;   // board frame of the last call + 1; 0: none
    int32_t remainder;     // 1/16 pixel, with the sign of the last move
    int16_t x;             // x at the last call
    uint8_t spare[2];
};
static_assert(sizeof(WidePacing) == 16);

constexpr int wide_shift_capacity = 16;
constexpr int wide_paced_first_slot = 8;
constexpr int wide_paced_slots = 24;
constexpr int wide_ahead_capacity = 8;
constexpr int wide_sight_capacity = 16;
constexpr int floor_map_cells = 2048;

extern int32_t wide_show_mode;
extern int32_t wide_prev_show_mode;
extern int32_t wide_left;
extern int32_t wide_right;
extern int32_t wide_left_limit;
extern int32_t wide_margin;
extern int32_t wide_board_right_end;
extern int32_t wide_seen_step;
extern int32_t wide_seen_mode;
extern int32_t wide_seen_main_layer;
extern int32_t wide_floor_layer;
extern uint8_t wide_step_hold;
extern uint8_t wide_prev_step_hold;
extern uint8_t wide_show1_columns;
extern uint8_t wide_prev_show1_columns;
extern int32_t wide_auto_kind;
extern uint32_t wide_fill_colour;
extern uint8_t wide_fill_kept;

extern WideLayerNote wide_notes[2];
extern int32_t wide_pattern_start[2];
extern WideFloorStamp wide_floor_stamps[floor_map_cells];
extern int32_t wide_compare_diffs;   // -1: columns are drawn; 0 or more: only compared
extern int32_t wide_compare_cells;

// The objects' records (worked by the objects in the sides).
extern WideShift wide_shifts[wide_shift_capacity];
extern int32_t wide_shift_count;
extern uint32_t wide_live_slots;   // bit n - 14: slot n (14-32) was live at the last WIDE frame
extern uint16_t wide_ahead_entries[wide_ahead_capacity];
extern uint16_t wide_ahead_objects[wide_ahead_capacity];
extern int32_t wide_ahead_count;
extern int32_t wide_exit_hold_frames;
extern WidePacing wide_pacing[wide_paced_slots];
extern WideSight wide_sights[wide_sight_capacity];
extern int32_t wide_sight_count;

int wide_current_kind();
bool wide_extended_scrolling();
int wide_show_mode_now();
struct WideSides {
    int32_t left;
    int32_t right;
};
WideSides wide_side_limits(int32_t target);
WideSides current_sides();
// The same before a side below 1 counts as 0.
WideSides current_sides_unclamped();
void wide_update_object_sides();
void reset_wide();
void write_wide_state_section(StateSerializer* serializer);
// The kind's side target in pixels (48, 88 or 32; 0 when off).
int32_t wide_side_target();

// ---- The objects in the sides ----

// The game's spawn step with sides: entries trigger ahead by the right
// side, walk-in objects start beyond the sides, and the objects the right
// side will show are put in ahead when the sides appear.
void wide_spawn_scene_objects();
// Each WIDE frame: an object put further out that then stood still goes
// back by its shift on its second frame; one spawned at its place inherits
// the shift.
void wide_settle_shifted_objects();
bool wide_walks_in_type(uint8_t type);
int32_t wide_place_beyond_right(int32_t x, int32_t right_clamped, int32_t left, int32_t right);
void wide_note_shift(uint16_t object, int32_t shift);
void wide_note_sight(uint16_t object, int32_t left, int32_t right);

// ---- The side columns ----

// A layer's stage map as its scene gives it; length 0 when there is none.
struct WideMap {
    uint16_t record;          // the layer's descriptor
    uint16_t sections;        // the section list
    uint8_t section_bank;
    uint16_t blocks;          // the block table
    uint8_t block_bank;
    int32_t length;           // pixels: 256 per section
};

// ROM bytes and words without a bank switch: -1 where the assets give none.
int32_t rom_byte_or_none(uint16_t address, uint8_t bank);
int32_t rom_word_or_none(uint16_t address, uint8_t bank);

WideMap wide_layer_map(int layer);
uint16_t wide_layer_x(int layer);
uint16_t wide_layer_y(int layer);
bool wide_draw_side_column(int layer, const WideMap& map, int32_t x, bool with_floor, uint16_t y);
void wide_note_drawn_columns(int layer, int32_t x, int32_t count);
// ---- The widened game routines ----

// Whether x lies outside lo..hi widened on each side by the margin and
// that side's width (a negative side never narrows it).
bool wide_outside_span(int16_t x, int16_t lo, int16_t hi);
// Whether a marked object (+0x3D) is held by another live object (its
// parent word) within 64 pixels in x.
bool wide_held_near(uint16_t object);

// The hooks: each calls the game's routine while no side shows.
uint8_t wide_free_when_offscreen(uint16_t object, uint16_t value);
uint16_t wide_release_offscreen(uint16_t object, uint16_t value);
void wide_stop_at_screen_edge(uint16_t object);
uint8_t wide_within_wide_screen(uint16_t object);
void wide_action_34_bounce(uint16_t object);
void wide_run_shared_action_75(uint16_t enemy, uint8_t step);
void wide_run_shared_action_7b(uint16_t enemy, uint8_t step);
void wide_free_left_of_mark(uint16_t object);
void wide_list_1_28_entry(uint16_t object, uint8_t state);
void wide_zibbo_balloon_check_beaten(uint16_t balloon);
void wide_kind_a1_leap_airborne(uint16_t enemy);
void wide_obstacle_place_with_height(uint16_t object);
void wide_limit_player_to_map(uint16_t player);
RoutineResult wide_player_edge_step(uint16_t object);
// The story interpreter's end of a turn and its going on with an
// instruction: with sides, an actor ends only past a side (and walks
// through one at the board edge's pace), and the stage event script's end
// waits up to 120 frames for objects still walking out through a side.
void wide_run_event_scripts(uint16_t actor);
void wide_run_story_opcode(uint16_t address, uint16_t actor);
void wide_pace_through_sides(uint16_t record);
bool wide_side_exit_pending();
// Puts the hooks above into game_hooks.
void install_wide_hooks();

uint16_t wide_tilemap_fill_layer(uint16_t argument);
uint16_t wide_tilemap_fill_both_layers(uint16_t argument);
void wide_track_drawn_columns(int layer);
void wide_fill_side_columns(int layer, const WideMap& map, int32_t left, int32_t right);
void wide_restore_floor_map();
void wide_extend_pattern_left(int32_t position);
// The layers' side columns and drawing limits of a frame in show mode 2,
// then the stage 2 pattern fill; and those of show mode 1 (rise: stage 3's
// rise is on).
void wide_layers_show_mode_2();
void wide_layers_show_mode_1(bool rise);
void wide_fill_plain_sides(HostFrame* frame);
void wide_close_hud_frame(HostFrame* frame);
bool is_stage_step(int step);

// ---- Debug, audit and check lines ----

bool wide_debug_enabled();
bool wide_audit_enabled();
void wide_debug_lines();
void wide_debug_put_in_ahead(uint16_t object);
void wide_audit(int32_t left, int32_t right);
// Forgets the audit records (all slots free).
void reset_wide_audit();
