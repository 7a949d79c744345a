// The catalogue of the program's named data tables and of the sound
// program's tables, and the pointer globals that receive them. The loader
// and the assets layout hash walk these two lists; changing a name or an
// offset here changes the layout hash, and with it every pack and saved
// state.
#include "runtime/board/program_tables.h"

#include <iterator>

// The main program's tables (no copy until they are loaded).
LoadedTable bonus_intro_sounds = {nullptr, 0, 0, "bonus_intro_sounds"};
// Each table's name is spelled three times here: as the variable, as the string in its initialiser
// and as the string in its catalogue row. The compiler ties only the variable to the row, through
// the row's address operand, so a string that differs from the other two still builds. Rename all
// three together.
LoadedTable bonus_1_player_records = {nullptr, 0, 0, "bonus_1_player_records"};
// The row gives only a start and an element width, not a length. The distance to the next row
// bounds a table that does not run into its neighbour: 0x21D28 - 0x21C00 is 296 bytes, or 148
// elements of two bytes.
LoadedTable bonus_placements = {nullptr, 0, 0, "bonus_placements"};
LoadedTable bonus_2_side_object_x_offsets = {nullptr, 0, 0, "bonus_2_side_object_x_offsets"};
// Nine bytes lie between this table's offset, 0x21D44, and the next row's, 0x21D4D. An odd count
// of one-byte elements leaves the following table on an odd offset, so offsets in the catalogue
// cannot be rounded to even numbers.
LoadedTable bonus_2_shake_x_offsets = {nullptr, 0, 0, "bonus_2_shake_x_offsets"};
// This table and bonus_2_squash_zooms_y start 8 bytes apart (0x21D4D and 0x21D55), and the y table
// has 8 bytes before the next row too. In the program region, an index of 8 here lands on the
// first y value.
LoadedTable bonus_2_squash_zooms_x = {nullptr, 0, 0, "bonus_2_squash_zooms_x"};
LoadedTable bonus_2_squash_zooms_y = {nullptr, 0, 0, "bonus_2_squash_zooms_y"};
LoadedTable bonus_2_level_object_x_moves = {nullptr, 0, 0, "bonus_2_level_object_x_moves"};
// Two-byte elements at an odd offset, 0x21D71. The width says how large an element is, not how it
// is aligned in the region, so code working on region offsets must be ready for elements that
// straddle an even boundary.
LoadedTable bonus_2_level_object_offsets = {nullptr, 0, 0, "bonus_2_level_object_offsets"};
// The spacing to the next row is a bound and not a length: 0x21D9C - 0x21D7D is 31 bytes, which is
// 15 two-byte elements and one byte over. Do not derive an element count by dividing the distance
// between rows.
LoadedTable bonus_2_player_x = {nullptr, 0, 0, "bonus_2_player_x"};
LoadedTable bonus_results_hop_speeds = {nullptr, 0, 0, "bonus_results_hop_speeds"};
// Four one-byte elements fit before the next row (0x21E71 to 0x21E75), and
// wrestler_gauge_piece_health_by_players has the same room. In the region an index of 4 here reads
// element 0 of that second table.
LoadedTable wrestler_beaten_health_by_players = {nullptr, 0, 0, "wrestler_beaten_health_by_players"};
LoadedTable wrestler_gauge_piece_health_by_players = {nullptr, 0, 0, "wrestler_gauge_piece_health_by_players"};
LoadedTable wrestler_animations = {nullptr, 0, 0, "wrestler_animations"};
// Elements are eight bytes wide, so the 32 bytes up to 0x21EB9 hold four of them. The table before
// it, wrestler_animations, also spans 32 bytes, but at width 2 that makes 16 elements; the two do
// not share an index range.
LoadedTable wrestler_hit_boxes = {nullptr, 0, 0, "wrestler_hit_boxes"};
// Sixteen one-byte elements fit from 0x21EB9 to the next row at 0x21EC9. The wrestler tables whose
// names end in by_players have room for only four, so an index made for this table overruns those.
LoadedTable wrestler_jump_chances_by_rank = {nullptr, 0, 0, "wrestler_jump_chances_by_rank"};
LoadedTable wrestler_quick_attack_chances_by_players = {nullptr, 0, 0, "wrestler_quick_attack_chances_by_players"};
LoadedTable wrestler_guard_chances_by_players = {nullptr, 0, 0, "wrestler_guard_chances_by_players"};
// The next row is 0x1661 bytes further on, at 0x23532. The catalogue names chosen tables and does
// not cover the region without holes, so a large distance like this one says nothing about how
// long the table is.
LoadedTable wrestler_speeds_by_rank = {nullptr, 0, 0, "wrestler_speeds_by_rank"};
LoadedTable name_entry_player_records = {nullptr, 0, 0, "name_entry_player_records"};
LoadedTable name_entry_cursor_zooms = {nullptr, 0, 0, "name_entry_cursor_zooms"};
// From 0x235AE to 0x2367B is 205 bytes, or 102 two-byte elements and one byte over. The leftover
// byte puts name_entry_columns on an odd offset although its elements are two bytes wide as well.
LoadedTable name_entry_pictures = {nullptr, 0, 0, "name_entry_pictures"};
LoadedTable name_entry_columns = {nullptr, 0, 0, "name_entry_columns"};
// A single byte: the next row, sprite_font_codes, starts at 0x23695, one past this table's
// 0x23694. Only index 0 belongs here, and index 1 in the region is already the first element of
// sprite_font_codes.
LoadedTable sprite_font_code_high = {nullptr, 0, 0, "sprite_font_code_high"};
LoadedTable sprite_font_codes = {nullptr, 0, 0, "sprite_font_codes"};
// Seven two-byte elements fit in the 14 bytes up to 0x23706. The table after it,
// ending_placements, changes to eight-byte elements and has room for six of them in its 48 bytes,
// so the two counts differ by one.
LoadedTable ending_family_waits = {nullptr, 0, 0, "ending_family_waits"};
LoadedTable ending_placements = {nullptr, 0, 0, "ending_placements"};
LoadedTable staff_roll_titles = {nullptr, 0, 0, "staff_roll_titles"};
LoadedTable staff_roll_names = {nullptr, 0, 0, "staff_roll_names"};
// The stage 7 boss rows follow the wrestler's in shape: two tables with 4 bytes each (0x23A4D and
// 0x23A51), then two-byte animations and eight-byte hit boxes. The counts differ, though, so
// limits cannot be copied from one set to the other.
LoadedTable stage_7_boss_beaten_health_by_players = {nullptr, 0, 0, "stage_7_boss_beaten_health_by_players"};
LoadedTable stage_7_boss_gauge_piece_health_by_players = {nullptr, 0, 0, "stage_7_boss_gauge_piece_health_by_players"};
LoadedTable stage_7_boss_animations = {nullptr, 0, 0, "stage_7_boss_animations"};
// Room for six eight-byte elements, from 0x23A71 to 0x23AA1. The wrestler's table of the same kind
// has room for four, so an index of 4 or 5 that fits here runs past wrestler_hit_boxes.
LoadedTable stage_7_boss_hit_boxes = {nullptr, 0, 0, "stage_7_boss_hit_boxes"};
LoadedTable stage_7_boss_quick_attack_chances_by_players = {nullptr, 0, 0, "stage_7_boss_quick_attack_chances_by_players"};
LoadedTable stage_7_boss_jump_away_chances_by_players = {nullptr, 0, 0, "stage_7_boss_jump_away_chances_by_players"};
LoadedTable stage_7_boss_speeds_by_rank = {nullptr, 0, 0, "stage_7_boss_speeds_by_rank"};
// Elements are two bytes wide here, while stage_7_boss_speeds_by_rank just before has one-byte
// elements. The 80 bytes up to 0x23B09 make 40 elements, against 16 for the speeds, so the two
// by_rank tables are not laid out alike.
LoadedTable stage_7_boss_helper_attack_times_by_rank = {nullptr, 0, 0, "stage_7_boss_helper_attack_times_by_rank"};
LoadedTable stage_7_boss_helper_speeds = {nullptr, 0, 0, "stage_7_boss_helper_speeds"};
// This table and game_texts are separate rows with separate globals: 0x24021 here, 0x259E4 there,
// both of width 2. The names differ only in the ending, so a mix-up in a catalogue row would still
// compile, as both globals are of type LoadedTable.
LoadedTable game_texts_address = {nullptr, 0, 0, "game_texts_address"};
// Eight-byte elements: the 448 bytes from 0x257BA to 0x2597A hold exactly 56. The offset itself is
// not a multiple of 8, so element n is found at 0x257BA + 8 * n and not by masking an address.
LoadedTable object_12_placements = {nullptr, 0, 0, "object_12_placements"};
LoadedTable absent_player_blanks = {nullptr, 0, 0, "absent_player_blanks"};
// Sixty-four one-byte elements fill the space up to game_texts (0x259E4 - 0x259A4 = 0x40). A valid
// index is therefore 0 to 63 if the reader is to stay clear of the texts that follow at once.
LoadedTable wave_cosines = {nullptr, 0, 0, "wave_cosines"};
LoadedTable game_texts = {nullptr, 0, 0, "game_texts"};
// The only table of the main catalogue with three-byte elements. Element 2 starts at 0x2600C + 6 =
// 0x26012; stepping by two or four bytes would fall out of step with the records from the second
// one on.
LoadedTable stage_slots = {nullptr, 0, 0, "stage_slots"};
// Eight two-byte elements fit before screen_shake_lengths begins at 0x27A10. The lengths are one
// byte wide, so the same index means a different byte distance in each: index 3 is 6 bytes in here
// and 3 bytes in there.
LoadedTable screen_shake_steps = {nullptr, 0, 0, "screen_shake_steps"};
LoadedTable screen_shake_lengths = {nullptr, 0, 0, "screen_shake_lengths"};
LoadedTable stage_3_part_2_layer_offsets = {nullptr, 0, 0, "stage_3_part_2_layer_offsets"};
// The balloon's rows run on without a hole from 0x27CAE to 0x27D28: 4, 4, 26, 48, 4, 4, 16 and 16
// bytes. A wrong offset in any one of them makes that table read its neighbour's bytes, with no
// gap to show the error.
LoadedTable zibbo_balloon_beaten_health_by_players = {nullptr, 0, 0, "zibbo_balloon_beaten_health_by_players"};
LoadedTable zibbo_balloon_gauge_piece_health_by_players = {nullptr, 0, 0, "zibbo_balloon_gauge_piece_health_by_players"};
// Thirteen two-byte elements fit in the 26 bytes up to 0x27CD0. The corresponding rows have room
// for 16 for the wrestler and 14 for the stage 7 boss, so an animation index that is in range for
// those can overrun this one.
LoadedTable zibbo_balloon_animations = {nullptr, 0, 0, "zibbo_balloon_animations"};
LoadedTable zibbo_balloon_hit_boxes = {nullptr, 0, 0, "zibbo_balloon_hit_boxes"};
LoadedTable zibbo_balloon_hit_limits_by_players = {nullptr, 0, 0, "zibbo_balloon_hit_limits_by_players"};
LoadedTable zibbo_balloon_quick_attack_chances_by_players = {nullptr, 0, 0, "zibbo_balloon_quick_attack_chances_by_players"};
LoadedTable zibbo_balloon_fly_off_chances_by_rank = {nullptr, 0, 0, "zibbo_balloon_fly_off_chances_by_rank"};
LoadedTable zibbo_balloon_speeds_by_rank = {nullptr, 0, 0, "zibbo_balloon_speeds_by_rank"};
LoadedTable zibbo_balloon_throw_z_speeds = {nullptr, 0, 0, "zibbo_balloon_throw_z_speeds"};
LoadedTable stage_title_placements = {nullptr, 0, 0, "stage_title_placements"};
// Width 4, with 126 bytes up to goon_from_back_xs at 0x29A72. That is 31 elements and two bytes
// over, so the whole span cannot be this table's elements alone; the last two bytes must not be
// read as part of another element.
LoadedTable goon_descent_starts = {nullptr, 0, 0, "goon_descent_starts"};
LoadedTable goon_from_back_xs = {nullptr, 0, 0, "goon_from_back_xs"};
// Ten four-byte elements fit here (0x29A86 to 0x29AAE). goon_from_back_xs before it also has room
// for ten, but of two bytes each, so the tables agree in count and not in stride.
LoadedTable waiting_hat_goon_starts = {nullptr, 0, 0, "waiting_hat_goon_starts"};
LoadedTable goon_walk_in_starts = {nullptr, 0, 0, "goon_walk_in_starts"};
LoadedTable delayed_goon_starts = {nullptr, 0, 0, "delayed_goon_starts"};
// The goon rows change width often: four bytes for delayed_goon_starts, two for this one, for
// goon_side_entries and for goon_run_in_starts, then four again for hat_goon_jump_in_starts. Take
// the width from the catalogue row, since a similar name does not promise a similar element.
LoadedTable goon_entrances = {nullptr, 0, 0, "goon_entrances"};
LoadedTable goon_side_entries = {nullptr, 0, 0, "goon_side_entries"};
// Thirteen two-byte elements fit before 0x29B98. The name ends in starts like that of
// goon_walk_in_starts, but the elements there are four bytes wide, so code that reads one table
// cannot simply be pointed at the other.
LoadedTable goon_run_in_starts = {nullptr, 0, 0, "goon_run_in_starts"};
LoadedTable hat_goon_jump_in_starts = {nullptr, 0, 0, "hat_goon_jump_in_starts"};
LoadedTable goon_drop_xs = {nullptr, 0, 0, "goon_drop_xs"};
LoadedTable umbrella_goon_xs = {nullptr, 0, 0, "umbrella_goon_xs"};
LoadedTable unused_goon_waits_by_rank = {nullptr, 0, 0, "unused_goon_waits_by_rank"};
// One-byte elements with 41 bytes up to the next row, far more than the four that other by_players
// tables have room for. The suffix therefore does not fix the size, and the spacing alone does not
// tell how many of these bytes are the table's.
LoadedTable goon_strike_waits_by_players = {nullptr, 0, 0, "goon_strike_waits_by_players"};
LoadedTable goon_jump_attack_chances_by_rank = {nullptr, 0, 0, "goon_jump_attack_chances_by_rank"};
LoadedTable goon_hold_animations = {nullptr, 0, 0, "goon_hold_animations"};
// Fifteen bytes separate this table (0x29EE5) from shovel_goon_far_strike_waits_by_players
// (0x29EF4). Index 15 here is index 0 there, so a reader that goes one too far picks up a
// plausible wait from the wrong table and not an obvious error.
LoadedTable shovel_goon_close_strike_waits_by_players = {nullptr, 0, 0, "shovel_goon_close_strike_waits_by_players"};
LoadedTable shovel_goon_far_strike_waits_by_players = {nullptr, 0, 0, "shovel_goon_far_strike_waits_by_players"};
// Ten two-byte elements fit here and ten more in goon_from_below_xs, which starts 20 bytes later
// at 0x29FAF. Both begin on odd offsets, 0x29F9B and 0x29FAF.
LoadedTable goon_jump_in_xs = {nullptr, 0, 0, "goon_jump_in_xs"};
LoadedTable goon_from_below_xs = {nullptr, 0, 0, "goon_from_below_xs"};
LoadedTable cemetery_umbrella_goon_xs = {nullptr, 0, 0, "cemetery_umbrella_goon_xs"};
// The fat goon has its own set of rows starting at 0x2B84A, apart from the goon rows at 0x299F4
// and after. Room here is 35 two-byte elements against 41 in goon_entrances, so the two are not
// interchangeable for the highest indexes.
LoadedTable fat_goon_entrances = {nullptr, 0, 0, "fat_goon_entrances"};
LoadedTable fat_goon_from_back_xs = {nullptr, 0, 0, "fat_goon_from_back_xs"};
LoadedTable fat_goon_strike_waits_by_players = {nullptr, 0, 0, "fat_goon_strike_waits_by_players"};
LoadedTable fat_goon_hold_animations = {nullptr, 0, 0, "fat_goon_hold_animations"};
// Like goon_jump_in_xs, this table has 20 bytes before the next row, or ten two-byte elements. The
// next one, fat_goon_from_below_xs, has 56 bytes after its start, while goon_from_below_xs has 20
// before its successor's row.
LoadedTable fat_goon_jump_in_xs = {nullptr, 0, 0, "fat_goon_jump_in_xs"};
LoadedTable fat_goon_from_below_xs = {nullptr, 0, 0, "fat_goon_from_below_xs"};
// Thirteen one-byte elements fit up to 0x2B9FE, and object_15_spawn_lists then has room for
// thirteen two-byte elements up to 0x2BA18. With equal counts and different widths, index 12 is
// the last for both, at 12 bytes in here and 24 bytes in there.
LoadedTable enemy_waves_end_enemies = {nullptr, 0, 0, "enemy_waves_end_enemies"};
LoadedTable object_15_spawn_lists = {nullptr, 0, 0, "object_15_spawn_lists"};
LoadedTable enemy_waves_next_wave_enemies = {nullptr, 0, 0, "enemy_waves_next_wave_enemies"};
// Eight two-byte elements lie between 0x2DB58 and cemetery_obstacle_food at 0x2DB68. The food
// table has one-byte elements, so an index shared by the two must be doubled for this table only.
LoadedTable cemetery_obstacle_xs = {nullptr, 0, 0, "cemetery_obstacle_xs"};
LoadedTable cemetery_obstacle_food = {nullptr, 0, 0, "cemetery_obstacle_food"};
LoadedTable ludds_street_scenery_floor_edge_flags = {nullptr, 0, 0, "ludds_street_scenery_floor_edge_flags"};
LoadedTable police_car_door_lists = {nullptr, 0, 0, "police_car_door_lists"};
// Twenty-three two-byte elements fit from 0x2DD83 to 0x2DDB1. The start is odd, as it is for
// obstacle_heights after it, whose elements are single bytes and are not affected by that.
LoadedTable player_objects = {nullptr, 0, 0, "player_objects"};
LoadedTable obstacle_heights = {nullptr, 0, 0, "obstacle_heights"};
LoadedTable object_16_flags = {nullptr, 0, 0, "object_16_flags"};
LoadedTable running_animal_timings = {nullptr, 0, 0, "running_animal_timings"};
LoadedTable rising_scenery_camera_xs = {nullptr, 0, 0, "rising_scenery_camera_xs"};
// The rows from here to vantner_damage_animations lie close together between 0x2FA70 and 0x2FC9F,
// but mix widths 1, 2 and 4. Moving one offset or width without its neighbours makes the spans
// overlap or leaves bytes between them.
LoadedTable item_setups = {nullptr, 0, 0, "item_setups"};
LoadedTable food_hit_kinds = {nullptr, 0, 0, "food_hit_kinds"};
LoadedTable girl_with_food_partners = {nullptr, 0, 0, "girl_with_food_partners"};
LoadedTable girl_with_food_food_drops = {nullptr, 0, 0, "girl_with_food_food_drops"};
LoadedTable item_carrier_setups = {nullptr, 0, 0, "item_carrier_setups"};
// Nineteen two-byte elements fit before carried_item_kinds at 0x2FBB8, which itself has room for
// nineteen one-byte elements before 0x2FBCB. An index of 19 is one past the end of both spans.
LoadedTable item_carrier_items = {nullptr, 0, 0, "item_carrier_items"};
LoadedTable carried_item_kinds = {nullptr, 0, 0, "carried_item_kinds"};
// Four bytes to an element, starting at the odd offset 0x2FBCB. The 212 bytes up to 0x2FC9F divide
// into exactly 53 elements, the last of which starts at 0x2FBCB + 208 = 0x2FC9B.
LoadedTable bystanders = {nullptr, 0, 0, "bystanders"};
LoadedTable vantner_damage_animations = {nullptr, 0, 0, "vantner_damage_animations"};
LoadedTable zibboland_child_limits_by_players = {nullptr, 0, 0, "zibboland_child_limits_by_players"};
LoadedTable clown_on_ball_pause_waits_by_rank = {nullptr, 0, 0, "clown_on_ball_pause_waits_by_rank"};
// The distance to the next row is 172 bytes (0x2FF3B - 0x2FE8F), while wave_cosines and the sines
// tables have 64 and 65. Nothing in the row states the period of the curve, so an index mask
// suited to one of those does not follow for this one.
LoadedTable orbit_cosines = {nullptr, 0, 0, "orbit_cosines"};
LoadedTable caged_gorilla_idle_animations = {nullptr, 0, 0, "caged_gorilla_idle_animations"};
// Width 4, but 82 bytes up to object_18_behaviours, which is 20 elements and two bytes over. The
// next three rows, also of width 4, leave two bytes over as well, so dividing the spacing by the
// width gives no exact count for this group.
LoadedTable kind_97_timed_moves = {nullptr, 0, 0, "kind_97_timed_moves"};
LoadedTable object_18_behaviours = {nullptr, 0, 0, "object_18_behaviours"};
LoadedTable ghost_on_rope_drop_starts = {nullptr, 0, 0, "ghost_on_rope_drop_starts"};
LoadedTable kind_91_appearances = {nullptr, 0, 0, "kind_91_appearances"};
LoadedTable kind_97_entrances = {nullptr, 0, 0, "kind_97_entrances"};
LoadedTable kind_97_hold_animations = {nullptr, 0, 0, "kind_97_hold_animations"};
LoadedTable lumberjack_pause_loops_by_players = {nullptr, 0, 0, "lumberjack_pause_loops_by_players"};
// Four-byte elements with 34 bytes before gorilla_leap_speeds: eight elements and two bytes over.
// The leap speeds at 0x31C5D have two-byte elements, so the stride changes between two tables that
// belong to the same enemy by name.
LoadedTable gorilla_entrances = {nullptr, 0, 0, "gorilla_entrances"};
LoadedTable gorilla_leap_speeds = {nullptr, 0, 0, "gorilla_leap_speeds"};
LoadedTable knight_entrances = {nullptr, 0, 0, "knight_entrances"};
LoadedTable knight_entrance_styles = {nullptr, 0, 0, "knight_entrance_styles"};
// Three one-byte tables of seven bytes follow one another: this one at 0x31DA1, kind_c7_headings
// at 0x31DA8 and kind_c7_sweep_rates at 0x31DAF. An index is good from 0 to 6; 7 in one is 0 in
// the next.
LoadedTable kind_c7_sweep_ways = {nullptr, 0, 0, "kind_c7_sweep_ways"};
LoadedTable kind_c7_headings = {nullptr, 0, 0, "kind_c7_headings"};
LoadedTable kind_c7_sweep_rates = {nullptr, 0, 0, "kind_c7_sweep_rates"};
LoadedTable kind_c7_start_x = {nullptr, 0, 0, "kind_c7_start_x"};
LoadedTable kind_c7_hurt_shakes = {nullptr, 0, 0, "kind_c7_hurt_shakes"};
// This table and kind_c7_bob_down have 32 one-byte elements of room each, at 0x31DDC and 0x31DFC.
// Running past index 31 here goes straight into the down values, which makes an index that is not
// wrapped hard to notice.
LoadedTable kind_c7_bob_up = {nullptr, 0, 0, "kind_c7_bob_up"};
LoadedTable kind_c7_bob_down = {nullptr, 0, 0, "kind_c7_bob_down"};
LoadedTable kind_c7_shot_waits = {nullptr, 0, 0, "kind_c7_shot_waits"};
LoadedTable belly_dancer_poses = {nullptr, 0, 0, "belly_dancer_poses"};
LoadedTable dobbs_animations = {nullptr, 0, 0, "dobbs_animations"};
// One-byte elements, 67 bytes up to the next row at 0x33AB5. The count is odd, so the steps cannot
// fill the whole span if they are read in pairs.
LoadedTable kind_a1_entrance_steps = {nullptr, 0, 0, "kind_a1_entrance_steps"};
LoadedTable kind_a1_attack_delays_by_players = {nullptr, 0, 0, "kind_a1_attack_delays_by_players"};
LoadedTable robot_pieces = {nullptr, 0, 0, "robot_pieces"};
LoadedTable hit_spark_times = {nullptr, 0, 0, "hit_spark_times"};
// The three robot_sparks_by_frame tables share width 2 but not their room: 19 elements here, 29 in
// the 92 table and 33 in the 91 table. An index range valid for one must be checked again before
// it is used on another.
LoadedTable robot_sparks_by_frame_9d = {nullptr, 0, 0, "robot_sparks_by_frame_9d"};
LoadedTable robot_sparks_by_frame_92 = {nullptr, 0, 0, "robot_sparks_by_frame_92"};
LoadedTable robot_sparks_by_frame_91 = {nullptr, 0, 0, "robot_sparks_by_frame_91"};
// Eight one-byte elements fit before robot_status_after_hit at 0x33CC0. That table has 98 bytes
// before the next row, so the shorter span of this one sets the limit wherever a single index
// reads both.
LoadedTable robot_actions_after_hit = {nullptr, 0, 0, "robot_actions_after_hit"};
LoadedTable robot_status_after_hit = {nullptr, 0, 0, "robot_status_after_hit"};
LoadedTable robot_part_zooms = {nullptr, 0, 0, "robot_part_zooms"};
LoadedTable channel_6_scenery_parts = {nullptr, 0, 0, "channel_6_scenery_parts"};
LoadedTable kind_b7_entrances = {nullptr, 0, 0, "kind_b7_entrances"};
// The first rows here mirror the kind_c7 ones: ways, headings and rates with seven bytes each,
// from 0x33E86 to 0x33E9B. The data lies at its own offsets, so a change to one set leaves the
// other as it was.
LoadedTable flying_saxophone_sweep_ways = {nullptr, 0, 0, "flying_saxophone_sweep_ways"};
LoadedTable flying_saxophone_headings = {nullptr, 0, 0, "flying_saxophone_headings"};
LoadedTable flying_saxophone_sweep_rates = {nullptr, 0, 0, "flying_saxophone_sweep_rates"};
// Seven two-byte elements fit (0x33E9B to 0x33EA9), matching the seven one-byte elements of the
// three tables before it. The same index thus works for all four, as long as it is scaled by two
// here.
LoadedTable flying_saxophone_descent_slowdowns = {nullptr, 0, 0, "flying_saxophone_descent_slowdowns"};
LoadedTable flying_saxophone_descent_y_speeds = {nullptr, 0, 0, "flying_saxophone_descent_y_speeds"};
LoadedTable flying_saxophone_volley_shots = {nullptr, 0, 0, "flying_saxophone_volley_shots"};
LoadedTable flying_saxophone_single_shots = {nullptr, 0, 0, "flying_saxophone_single_shots"};
LoadedTable flying_saxophone_hurt_shakes = {nullptr, 0, 0, "flying_saxophone_hurt_shakes"};
// Up and down values take 32 bytes each, at 0x33F11 and 0x33F31, with the same spacing as the
// kind_c7 pair. The shot waits follow directly at 0x33F51, so index 32 of the down table reads a
// wait.
LoadedTable flying_saxophone_bob_up = {nullptr, 0, 0, "flying_saxophone_bob_up"};
LoadedTable flying_saxophone_bob_down = {nullptr, 0, 0, "flying_saxophone_bob_down"};
LoadedTable flying_saxophone_shot_waits = {nullptr, 0, 0, "flying_saxophone_shot_waits"};
// The one table of this group with four-byte elements. Its 142 bytes up to 0x33FE3 are 35 elements
// and two bytes over, and its start, 0x33F55, is odd.
LoadedTable flying_saxophone_velocities = {nullptr, 0, 0, "flying_saxophone_velocities"};
LoadedTable flying_saxophone_shot_animations = {nullptr, 0, 0, "flying_saxophone_shot_animations"};
LoadedTable flying_saxophone_shot_speeds = {nullptr, 0, 0, "flying_saxophone_shot_speeds"};
LoadedTable unused_debug_tile_places = {nullptr, 0, 0, "unused_debug_tile_places"};
// Five one-byte elements fit here and five more in object_1a_states_after (0x357BC, 0x357C1,
// 0x357C6). An index of 5 is already out of range for both and, from the second table, reaches
// object_1a_level_rows.
LoadedTable object_1a_next_states = {nullptr, 0, 0, "object_1a_next_states"};
LoadedTable object_1a_states_after = {nullptr, 0, 0, "object_1a_states_after"};
LoadedTable object_1a_level_rows = {nullptr, 0, 0, "object_1a_level_rows"};
LoadedTable object_1a_chase_leg_times = {nullptr, 0, 0, "object_1a_chase_leg_times"};
LoadedTable object_1a_bounce_animations = {nullptr, 0, 0, "object_1a_bounce_animations"};
// Eight bytes of room, against 20 for object_1a_pose_animations at 0x3583A. The two are neighbours
// with related names and equal widths, but an index from 8 to 19 fits only the animations and
// reads those from here.
LoadedTable object_1a_pose_times = {nullptr, 0, 0, "object_1a_pose_times"};
LoadedTable object_1a_pose_animations = {nullptr, 0, 0, "object_1a_pose_animations"};
LoadedTable object_1a_leap_speeds = {nullptr, 0, 0, "object_1a_leap_speeds"};
LoadedTable object_1a_leap_heights = {nullptr, 0, 0, "object_1a_leap_heights"};
LoadedTable object_1a_repeat_animations = {nullptr, 0, 0, "object_1a_repeat_animations"};
LoadedTable object_1a_approach_times = {nullptr, 0, 0, "object_1a_approach_times"};
LoadedTable object_1a_released_objects = {nullptr, 0, 0, "object_1a_released_objects"};
// Sixty-four two-byte elements fill the 128 bytes from 0x35926 to 0x359A6 exactly. The last one
// starts at 0x35926 + 126 = 0x359A4.
LoadedTable object_1a_launches = {nullptr, 0, 0, "object_1a_launches"};
LoadedTable object_1a_chain_links = {nullptr, 0, 0, "object_1a_chain_links"};
LoadedTable object_1a_path_choices = {nullptr, 0, 0, "object_1a_path_choices"};
// Only three four-byte elements fit before object_1a_path_times at 0x359F0, although
// object_1a_path_choices in front has room for eight one-byte values. The number of choices must
// not be taken as the number of starts.
LoadedTable object_1a_path_starts = {nullptr, 0, 0, "object_1a_path_starts"};
LoadedTable object_1a_path_times = {nullptr, 0, 0, "object_1a_path_times"};
LoadedTable object_1a_sines = {nullptr, 0, 0, "object_1a_sines"};
LoadedTable door_spawn_lists = {nullptr, 0, 0, "door_spawn_lists"};
// Elements of nine bytes, a width found in no other row. The 48 bytes up to 0x36488 hold five of
// them and leave three bytes; element 4 starts at 0x36458 + 36 = 0x3647C. Its neighbour
// door_spawn_lists has just 4 bytes, two elements of two bytes.
LoadedTable door_spawns = {nullptr, 0, 0, "door_spawns"};
LoadedTable channel_6_scenery_door_openings = {nullptr, 0, 0, "channel_6_scenery_door_openings"};
LoadedTable ludds_street_scenery_door_openings = {nullptr, 0, 0, "ludds_street_scenery_door_openings"};
LoadedTable kind_0f_door_openings = {nullptr, 0, 0, "kind_0f_door_openings"};
LoadedTable team_move_attack_states = {nullptr, 0, 0, "team_move_attack_states"};
LoadedTable object_1c_move_steps = {nullptr, 0, 0, "object_1c_move_steps"};
// Four-byte elements starting at 0x39DF7, with 70 bytes before the next row: 17 elements and two
// bytes over. object_1c_move_steps in front has one-byte elements and 12 bytes of room.
LoadedTable object_1c_moves = {nullptr, 0, 0, "object_1c_moves"};
LoadedTable team_move_animation_offsets = {nullptr, 0, 0, "team_move_animation_offsets"};
LoadedTable pickup_vitality = {nullptr, 0, 0, "pickup_vitality"};
// Thirty four-byte elements fit exactly in the 120 bytes up to player_attack_boxes at 0x39F99. The
// attack boxes go down to two-byte elements, 28 of them, even though their name suggests records
// like the eight-byte hit boxes of the bosses.
LoadedTable player_walk_velocities = {nullptr, 0, 0, "player_walk_velocities"};
LoadedTable player_attack_boxes = {nullptr, 0, 0, "player_attack_boxes"};
LoadedTable team_move_box_widths = {nullptr, 0, 0, "team_move_box_widths"};
LoadedTable zoom_steps_address = {nullptr, 0, 0, "zoom_steps_address"};
LoadedTable stage_8_boss_state_starts = {nullptr, 0, 0, "stage_8_boss_state_starts"};
LoadedTable stage_8_boss_stop_throwing_chances_by_players = {nullptr, 0, 0, "stage_8_boss_stop_throwing_chances_by_players"};
LoadedTable stage_8_boss_bombs_by_players = {nullptr, 0, 0, "stage_8_boss_bombs_by_players"};
LoadedTable stage_8_boss_run_speeds_by_players = {nullptr, 0, 0, "stage_8_boss_run_speeds_by_players"};
// The odd one out in a run of by_players tables with one-byte elements: width 2, so its four bytes
// (0x3BAB1 to 0x3BAB5) are two elements. Reading it with a stride of one like its neighbours would
// cut an element in half.
LoadedTable stage_8_boss_hit_limits_address = {nullptr, 0, 0, "stage_8_boss_hit_limits_address"};
LoadedTable stage_8_boss_invulnerable_times_by_players = {nullptr, 0, 0, "stage_8_boss_invulnerable_times_by_players"};
// Eight bytes of room, twice that of the retreat, walk, jump and dash speeds that follow at
// 0x3BAC1, 0x3BAC5, 0x3BAC9 and 0x3BACD. An index of 4 to 7 is within this span but crosses into
// the next table in each of those.
LoadedTable stage_8_boss_run_skip_attack_chances_by_players = {nullptr, 0, 0, "stage_8_boss_run_skip_attack_chances_by_players"};
LoadedTable stage_8_boss_retreat_speeds_by_players = {nullptr, 0, 0, "stage_8_boss_retreat_speeds_by_players"};
LoadedTable stage_8_boss_walk_speeds_by_players = {nullptr, 0, 0, "stage_8_boss_walk_speeds_by_players"};
LoadedTable stage_8_boss_jump_speeds_by_players = {nullptr, 0, 0, "stage_8_boss_jump_speeds_by_players"};
LoadedTable stage_8_boss_dash_speeds_by_players = {nullptr, 0, 0, "stage_8_boss_dash_speeds_by_players"};
LoadedTable stage_8_boss_jump_bomb_player_limits = {nullptr, 0, 0, "stage_8_boss_jump_bomb_player_limits"};
LoadedTable grist_robot_volleys_by_players = {nullptr, 0, 0, "grist_robot_volleys_by_players"};
LoadedTable grist_robot_shot_y_speeds = {nullptr, 0, 0, "grist_robot_shot_y_speeds"};
LoadedTable grist_robot_healths = {nullptr, 0, 0, "grist_robot_healths"};
// Two-byte elements, although grist_robot_healths just before has one-byte ones. Five healths fit
// from 0x3BB80 and fifteen elements from 0x3BB85, so neither the stride nor the count carries over
// from one to the other.
LoadedTable grist_robot_beaten_healths = {nullptr, 0, 0, "grist_robot_beaten_healths"};
LoadedTable grist_robot_second_attack_chances_by_players = {nullptr, 0, 0, "grist_robot_second_attack_chances_by_players"};
LoadedTable grist_robot_shot_times = {nullptr, 0, 0, "grist_robot_shot_times"};
LoadedTable grist_robot_held_part_times = {nullptr, 0, 0, "grist_robot_held_part_times"};
LoadedTable grist_robot_quick_attack_chances = {nullptr, 0, 0, "grist_robot_quick_attack_chances"};
LoadedTable grist_robot_animations = {nullptr, 0, 0, "grist_robot_animations"};
// Width 2, where the hit boxes of the wrestler, the stage 7 boss and the balloon have width 8.
// Code written for those steps four times too far here: their element 1 is 8 bytes in, this
// table's is 2 bytes in.
LoadedTable grist_robot_hit_boxes = {nullptr, 0, 0, "grist_robot_hit_boxes"};
LoadedTable grist_robot_walk_speeds = {nullptr, 0, 0, "grist_robot_walk_speeds"};
LoadedTable object_1d_parts = {nullptr, 0, 0, "object_1d_parts"};
LoadedTable scripted_object_scripts = {nullptr, 0, 0, "scripted_object_scripts"};
LoadedTable football_player_attack_delays_by_players = {nullptr, 0, 0, "football_player_attack_delays_by_players"};
LoadedTable football_player_speed_ranges_by_rank = {nullptr, 0, 0, "football_player_speed_ranges_by_rank"};
LoadedTable bear_attack_delays_by_players = {nullptr, 0, 0, "bear_attack_delays_by_players"};
LoadedTable bear_charge_speeds_by_rank = {nullptr, 0, 0, "bear_charge_speeds_by_rank"};
// Just three bytes before the next row: 0x3DF39 - 0x3DF36. Most of the short by_players tables
// have four, so an index of 3 that fits those reads stage_3_boss_follow_up_chances_by_players
// here.
LoadedTable stage_3_boss_slow_attack_chances_by_players = {nullptr, 0, 0, "stage_3_boss_slow_attack_chances_by_players"};
LoadedTable stage_3_boss_follow_up_chances_by_players = {nullptr, 0, 0, "stage_3_boss_follow_up_chances_by_players"};
LoadedTable story_scripts = {nullptr, 0, 0, "story_scripts"};
LoadedTable player_overhead_heights = {nullptr, 0, 0, "player_overhead_heights"};
LoadedTable player_throw_heights = {nullptr, 0, 0, "player_throw_heights"};
// Five one-byte elements fit, from 0x3FE7F to 0x3FE84, one more than in the overhead and throw
// heights before it. The following pair_balloon_players has room for sixteen.
LoadedTable player_balloon_animations = {nullptr, 0, 0, "player_balloon_animations"};
LoadedTable pair_balloon_players = {nullptr, 0, 0, "pair_balloon_players"};
LoadedTable player_state_classes = {nullptr, 0, 0, "player_state_classes"};
LoadedTable profile_moves = {nullptr, 0, 0, "profile_moves"};
LoadedTable profile_texts = {nullptr, 0, 0, "profile_texts"};
LoadedTable gauge_player_records = {nullptr, 0, 0, "gauge_player_records"};
LoadedTable gauge_player_columns = {nullptr, 0, 0, "gauge_player_columns"};
LoadedTable gauge_pictures = {nullptr, 0, 0, "gauge_pictures"};
LoadedTable continue_digit_pictures = {nullptr, 0, 0, "continue_digit_pictures"};
LoadedTable rank_by_players = {nullptr, 0, 0, "rank_by_players"};
// Twelve one-byte elements fit before rank_step_times at 0x41796. extra_enemies_by_scene at
// 0x7F008 has the same twelve bytes, so a scene number of 12 or more runs out of both spans.
LoadedTable rank_by_scene = {nullptr, 0, 0, "rank_by_scene"};
LoadedTable rank_step_times = {nullptr, 0, 0, "rank_step_times"};
LoadedTable palette_effects = {nullptr, 0, 0, "palette_effects"};
LoadedTable test_menu_cursor_steps = {nullptr, 0, 0, "test_menu_cursor_steps"};
// Sixteen one-byte elements, one for each value of a hex digit if the span is filled. A second
// table, hex_digit_tiles at 0x7E435, has the same room and is a row of its own, so editing one
// does not touch the other.
LoadedTable test_mode_hex_digit_tiles = {nullptr, 0, 0, "test_mode_hex_digit_tiles"};
LoadedTable test_mode_texts = {nullptr, 0, 0, "test_mode_texts"};
LoadedTable test_mode_words = {nullptr, 0, 0, "test_mode_words"};
LoadedTable coin_setting_coin_digits = {nullptr, 0, 0, "coin_setting_coin_digits"};
LoadedTable coin_setting_credit_digits = {nullptr, 0, 0, "coin_setting_credit_digits"};
LoadedTable eeprom_address_signals = {nullptr, 0, 0, "eeprom_address_signals"};
LoadedTable eeprom_data_signals = {nullptr, 0, 0, "eeprom_data_signals"};
LoadedTable eeprom_wait_signal = {nullptr, 0, 0, "eeprom_wait_signal"};
// Six two-byte elements fit here and six in graphics_rom_result_places, which starts 12 bytes
// later at 0x5FD68. Index n is at the same distance from the start of both, since the widths agree
// too.
LoadedTable graphics_rom_sums = {nullptr, 0, 0, "graphics_rom_sums"};
LoadedTable graphics_rom_result_places = {nullptr, 0, 0, "graphics_rom_result_places"};
LoadedTable sprite_rom_read_banks = {nullptr, 0, 0, "sprite_rom_read_banks"};
LoadedTable test_player_records = {nullptr, 0, 0, "test_player_records"};
LoadedTable palette_request_handlers = {nullptr, 0, 0, "palette_request_handlers"};
LoadedTable coinages = {nullptr, 0, 0, "coinages"};
// The four sums are separate globals although they lie side by side at 0x7E423, 0x7E425, 0x7E427
// and 0x7E429. Each of the first three has room for one two-byte element, so index 1 of this one
// is rom_15c_sum in the region.
LoadedTable rom_13c_sum = {nullptr, 0, 0, "rom_13c_sum"};
LoadedTable rom_15c_sum = {nullptr, 0, 0, "rom_15c_sum"};
LoadedTable rom_16c_sum = {nullptr, 0, 0, "rom_16c_sum"};
LoadedTable rom_17c_sum = {nullptr, 0, 0, "rom_17c_sum"};
LoadedTable hex_digit_tiles = {nullptr, 0, 0, "hex_digit_tiles"};
LoadedTable score_additions = {nullptr, 0, 0, "score_additions"};
LoadedTable player_presses = {nullptr, 0, 0, "player_presses"};
LoadedTable hurt_effect_rows = {nullptr, 0, 0, "hurt_effect_rows"};
LoadedTable step_sprite_priorities = {nullptr, 0, 0, "step_sprite_priorities"};
LoadedTable shadow_sprites = {nullptr, 0, 0, "shadow_sprites"};
LoadedTable demos = {nullptr, 0, 0, "demos"};
LoadedTable scene_routines = {nullptr, 0, 0, "scene_routines"};
LoadedTable player_records = {nullptr, 0, 0, "player_records"};
LoadedTable step_scenes = {nullptr, 0, 0, "step_scenes"};
LoadedTable layer_maps = {nullptr, 0, 0, "layer_maps"};
// The widest element of the catalogue, 18 bytes. The 40 bytes from 0x7ECA1 to 0x7ECC9 hold two and
// leave four over; the second starts at 0x7ECA1 + 18 = 0x7ECB3. layer_maps in front also has room
// for two elements, of two bytes each.
LoadedTable layers = {nullptr, 0, 0, "layers"};
LoadedTable block_scenes_a = {nullptr, 0, 0, "block_scenes_a"};
LoadedTable block_scenes_b = {nullptr, 0, 0, "block_scenes_b"};
LoadedTable layer_modes = {nullptr, 0, 0, "layer_modes"};
LoadedTable tile_pictures = {nullptr, 0, 0, "tile_pictures"};
LoadedTable spawn_list_places = {nullptr, 0, 0, "spawn_list_places"};
LoadedTable enemy_speeds_by_rank = {nullptr, 0, 0, "enemy_speeds_by_rank"};
// Four one-byte elements up to 0x7EFF8, followed by object_lists with room for four two-byte
// elements up to 0x7F000. An index of 4 leaves the span of both tables.
LoadedTable object_list_sizes = {nullptr, 0, 0, "object_list_sizes"};
LoadedTable object_lists = {nullptr, 0, 0, "object_lists"};
LoadedTable enemy_limits_by_difficulty = {nullptr, 0, 0, "enemy_limits_by_difficulty"};
LoadedTable extra_enemies_by_scene = {nullptr, 0, 0, "extra_enemies_by_scene"};
LoadedTable cemetery_enemy_limits_by_players = {nullptr, 0, 0, "cemetery_enemy_limits_by_players"};
LoadedTable attackers_per_player = {nullptr, 0, 0, "attackers_per_player"};
// Sixty-five one-byte elements fit, an odd number that leaves room for index 64 as well as 0 to
// 63. sines_20 and arctangents have the same spacing: 0x7F061, 0x7F0A2, 0x7F0E3, 0x7F124.
LoadedTable sines = {nullptr, 0, 0, "sines"};
LoadedTable sines_20 = {nullptr, 0, 0, "sines_20"};
LoadedTable arctangents = {nullptr, 0, 0, "arctangents"};
LoadedTable climb_speeds = {nullptr, 0, 0, "climb_speeds"};
LoadedTable enemy_banks = {nullptr, 0, 0, "enemy_banks"};
LoadedTable object_list_1_banks = {nullptr, 0, 0, "object_list_1_banks"};
LoadedTable child_object_banks = {nullptr, 0, 0, "child_object_banks"};
LoadedTable stage_event_banks = {nullptr, 0, 0, "stage_event_banks"};
LoadedTable action_banks = {nullptr, 0, 0, "action_banks"};
LoadedTable unused_object_banks = {nullptr, 0, 0, "unused_object_banks"};
LoadedTable block_tile_flags = {nullptr, 0, 0, "block_tile_flags"};
// The last two bytes of a 512 KiB region: the element covers 0x7FFFE and 0x7FFFF. A region shorter
// than 0x80000 bytes cannot hold this row, which makes it the one that sets the least size the
// catalogue needs.
LoadedTable reset_vector = {nullptr, 0, 0, "reset_vector"};

// The sound program's tables.
LoadedTable carrier_masks = {nullptr, 0, 0, "carrier_masks"};
LoadedTable note_codes = {nullptr, 0, 0, "note_codes"};
// Sound rows carry no element width, unlike the main program's, so a reader must know the stride
// of each table itself. From 0x1016 to effect_priorities at 0x1086 is 112 bytes.
LoadedTable effect_handlers = {nullptr, 0, 0, "effect_handlers"};
LoadedTable effect_priorities = {nullptr, 0, 0, "effect_priorities"};
LoadedTable unused_effect_handlers_by_sound = {nullptr, 0, 0, "unused_effect_handlers_by_sound"};
LoadedTable unused_effect_priorities_by_sound = {nullptr, 0, 0, "unused_effect_priorities_by_sound"};
// Lies 120 bytes before effect_priorities_2 (0x2E01 to 0x2E79), where effect_handlers lies 112
// before its priorities. The sets are not the same size, so an index limit belongs to one set
// only.
LoadedTable effect_handlers_2 = {nullptr, 0, 0, "effect_handlers_2"};
LoadedTable effect_priorities_2 = {nullptr, 0, 0, "effect_priorities_2"};
// The largest distance between handlers and priorities among the four sets: 0x3630 - 0x3570 is 192
// bytes. These offsets count from the start of the sound region and must not be compared with the
// main program's.
LoadedTable effect_handlers_40_by_sound = {nullptr, 0, 0, "effect_handlers_40_by_sound"};
LoadedTable effect_priorities_40_by_sound = {nullptr, 0, 0, "effect_priorities_40_by_sound"};
LoadedTable note_lengths = {nullptr, 0, 0, "note_lengths"};
LoadedTable song_banks_by_sound = {nullptr, 0, 0, "song_banks_by_sound"};
LoadedTable music_pcm_transpositions = {nullptr, 0, 0, "music_pcm_transpositions"};

// Name, program-region offset, receiving global, element width.
const ProgramTable program_table_catalogue[] = {
    {"bonus_intro_sounds", 0x21BC4, &bonus_intro_sounds, 2},
    {"bonus_1_player_records", 0x21BC8, &bonus_1_player_records, 2},
    {"bonus_placements", 0x21C00, &bonus_placements, 2},
    {"bonus_2_side_object_x_offsets", 0x21D28, &bonus_2_side_object_x_offsets, 1},
    {"bonus_2_shake_x_offsets", 0x21D44, &bonus_2_shake_x_offsets, 1},
    {"bonus_2_squash_zooms_x", 0x21D4D, &bonus_2_squash_zooms_x, 1},
    {"bonus_2_squash_zooms_y", 0x21D55, &bonus_2_squash_zooms_y, 1},
    {"bonus_2_level_object_x_moves", 0x21D5D, &bonus_2_level_object_x_moves, 1},
    {"bonus_2_level_object_offsets", 0x21D71, &bonus_2_level_object_offsets, 2},
    {"bonus_2_player_x", 0x21D7D, &bonus_2_player_x, 2},
    {"bonus_results_hop_speeds", 0x21D9C, &bonus_results_hop_speeds, 1},
    {"wrestler_beaten_health_by_players", 0x21E71, &wrestler_beaten_health_by_players, 1},
    {"wrestler_gauge_piece_health_by_players", 0x21E75, &wrestler_gauge_piece_health_by_players, 1},
    {"wrestler_animations", 0x21E79, &wrestler_animations, 2},
    {"wrestler_hit_boxes", 0x21E99, &wrestler_hit_boxes, 8},
    {"wrestler_jump_chances_by_rank", 0x21EB9, &wrestler_jump_chances_by_rank, 1},
    {"wrestler_quick_attack_chances_by_players", 0x21EC9, &wrestler_quick_attack_chances_by_players, 1},
    {"wrestler_guard_chances_by_players", 0x21ECD, &wrestler_guard_chances_by_players, 1},
    {"wrestler_speeds_by_rank", 0x21ED1, &wrestler_speeds_by_rank, 1},
    {"name_entry_player_records", 0x23532, &name_entry_player_records, 2},
    {"name_entry_cursor_zooms", 0x2359E, &name_entry_cursor_zooms, 1},
    {"name_entry_pictures", 0x235AE, &name_entry_pictures, 2},
    {"name_entry_columns", 0x2367B, &name_entry_columns, 2},
    {"sprite_font_code_high", 0x23694, &sprite_font_code_high, 1},
    {"sprite_font_codes", 0x23695, &sprite_font_codes, 1},
    {"ending_family_waits", 0x236F8, &ending_family_waits, 2},
    {"ending_placements", 0x23706, &ending_placements, 8},
    {"staff_roll_titles", 0x23736, &staff_roll_titles, 2},
    {"staff_roll_names", 0x238B2, &staff_roll_names, 2},
    {"stage_7_boss_beaten_health_by_players", 0x23A4D, &stage_7_boss_beaten_health_by_players, 1},
    {"stage_7_boss_gauge_piece_health_by_players", 0x23A51, &stage_7_boss_gauge_piece_health_by_players, 1},
    {"stage_7_boss_animations", 0x23A55, &stage_7_boss_animations, 2},
    {"stage_7_boss_hit_boxes", 0x23A71, &stage_7_boss_hit_boxes, 8},
    {"stage_7_boss_quick_attack_chances_by_players", 0x23AA1, &stage_7_boss_quick_attack_chances_by_players, 1},
    {"stage_7_boss_jump_away_chances_by_players", 0x23AA5, &stage_7_boss_jump_away_chances_by_players, 1},
    {"stage_7_boss_speeds_by_rank", 0x23AA9, &stage_7_boss_speeds_by_rank, 1},
    {"stage_7_boss_helper_attack_times_by_rank", 0x23AB9, &stage_7_boss_helper_attack_times_by_rank, 2},
    {"stage_7_boss_helper_speeds", 0x23B09, &stage_7_boss_helper_speeds, 2},
    {"game_texts_address", 0x24021, &game_texts_address, 2},
    {"object_12_placements", 0x257BA, &object_12_placements, 8},
    {"absent_player_blanks", 0x2597A, &absent_player_blanks, 2},
    {"wave_cosines", 0x259A4, &wave_cosines, 1},
    {"game_texts", 0x259E4, &game_texts, 2},
    {"stage_slots", 0x2600C, &stage_slots, 3},
    {"screen_shake_steps", 0x27A00, &screen_shake_steps, 2},
    {"screen_shake_lengths", 0x27A10, &screen_shake_lengths, 1},
    {"stage_3_part_2_layer_offsets", 0x27A5B, &stage_3_part_2_layer_offsets, 4},
    {"zibbo_balloon_beaten_health_by_players", 0x27CAE, &zibbo_balloon_beaten_health_by_players, 1},
    {"zibbo_balloon_gauge_piece_health_by_players", 0x27CB2, &zibbo_balloon_gauge_piece_health_by_players, 1},
    {"zibbo_balloon_animations", 0x27CB6, &zibbo_balloon_animations, 2},
    {"zibbo_balloon_hit_boxes", 0x27CD0, &zibbo_balloon_hit_boxes, 8},
    {"zibbo_balloon_hit_limits_by_players", 0x27D00, &zibbo_balloon_hit_limits_by_players, 1},
    {"zibbo_balloon_quick_attack_chances_by_players", 0x27D04, &zibbo_balloon_quick_attack_chances_by_players, 1},
    {"zibbo_balloon_fly_off_chances_by_rank", 0x27D08, &zibbo_balloon_fly_off_chances_by_rank, 1},
    {"zibbo_balloon_speeds_by_rank", 0x27D18, &zibbo_balloon_speeds_by_rank, 1},
    {"zibbo_balloon_throw_z_speeds", 0x27D28, &zibbo_balloon_throw_z_speeds, 2},
    {"stage_title_placements", 0x27E81, &stage_title_placements, 8},
    {"goon_descent_starts", 0x299F4, &goon_descent_starts, 4},
    {"goon_from_back_xs", 0x29A72, &goon_from_back_xs, 2},
    {"waiting_hat_goon_starts", 0x29A86, &waiting_hat_goon_starts, 4},
    {"goon_walk_in_starts", 0x29AAE, &goon_walk_in_starts, 4},
    {"delayed_goon_starts", 0x29AD2, &delayed_goon_starts, 4},
    {"goon_entrances", 0x29B16, &goon_entrances, 2},
    {"goon_side_entries", 0x29B68, &goon_side_entries, 2},
    {"goon_run_in_starts", 0x29B7E, &goon_run_in_starts, 2},
    {"hat_goon_jump_in_starts", 0x29B98, &hat_goon_jump_in_starts, 4},
    {"goon_drop_xs", 0x29BC8, &goon_drop_xs, 2},
    {"umbrella_goon_xs", 0x29BE0, &umbrella_goon_xs, 2},
    {"unused_goon_waits_by_rank", 0x29C2E, &unused_goon_waits_by_rank, 1},
    {"goon_strike_waits_by_players", 0x29C7A, &goon_strike_waits_by_players, 1},
    {"goon_jump_attack_chances_by_rank", 0x29CA3, &goon_jump_attack_chances_by_rank, 1},
    {"goon_hold_animations", 0x29CD3, &goon_hold_animations, 1},
    {"shovel_goon_close_strike_waits_by_players", 0x29EE5, &shovel_goon_close_strike_waits_by_players, 1},
    {"shovel_goon_far_strike_waits_by_players", 0x29EF4, &shovel_goon_far_strike_waits_by_players, 1},
    {"goon_jump_in_xs", 0x29F9B, &goon_jump_in_xs, 2},
    {"goon_from_below_xs", 0x29FAF, &goon_from_below_xs, 2},
    {"cemetery_umbrella_goon_xs", 0x29FC3, &cemetery_umbrella_goon_xs, 2},
    {"fat_goon_entrances", 0x2B84A, &fat_goon_entrances, 2},
    {"fat_goon_from_back_xs", 0x2B890, &fat_goon_from_back_xs, 2},
    {"fat_goon_strike_waits_by_players", 0x2B974, &fat_goon_strike_waits_by_players, 1},
    {"fat_goon_hold_animations", 0x2B995, &fat_goon_hold_animations, 1},
    {"fat_goon_jump_in_xs", 0x2B9A5, &fat_goon_jump_in_xs, 2},
    {"fat_goon_from_below_xs", 0x2B9B9, &fat_goon_from_below_xs, 2},
    {"enemy_waves_end_enemies", 0x2B9F1, &enemy_waves_end_enemies, 1},
    {"object_15_spawn_lists", 0x2B9FE, &object_15_spawn_lists, 2},
    {"enemy_waves_next_wave_enemies", 0x2BA18, &enemy_waves_next_wave_enemies, 1},
    {"cemetery_obstacle_xs", 0x2DB58, &cemetery_obstacle_xs, 2},
    {"cemetery_obstacle_food", 0x2DB68, &cemetery_obstacle_food, 1},
    {"ludds_street_scenery_floor_edge_flags", 0x2DBF2, &ludds_street_scenery_floor_edge_flags, 1},
    {"police_car_door_lists", 0x2DC3E, &police_car_door_lists, 2},
    {"player_objects", 0x2DD83, &player_objects, 2},
    {"obstacle_heights", 0x2DDB1, &obstacle_heights, 1},
    {"object_16_flags", 0x2DE39, &object_16_flags, 1},
    {"running_animal_timings", 0x2DF05, &running_animal_timings, 2},
    {"rising_scenery_camera_xs", 0x2DFA1, &rising_scenery_camera_xs, 2},
    {"item_setups", 0x2FA70, &item_setups, 2},
    {"food_hit_kinds", 0x2FACE, &food_hit_kinds, 1},
    {"girl_with_food_partners", 0x2FB00, &girl_with_food_partners, 2},
    {"girl_with_food_food_drops", 0x2FB28, &girl_with_food_food_drops, 2},
    {"item_carrier_setups", 0x2FB7A, &item_carrier_setups, 2},
    {"item_carrier_items", 0x2FB92, &item_carrier_items, 2},
    {"carried_item_kinds", 0x2FBB8, &carried_item_kinds, 1},
    {"bystanders", 0x2FBCB, &bystanders, 4},
    {"vantner_damage_animations", 0x2FC9F, &vantner_damage_animations, 1},
    {"zibboland_child_limits_by_players", 0x2FDA2, &zibboland_child_limits_by_players, 1},
    {"clown_on_ball_pause_waits_by_rank", 0x2FE87, &clown_on_ball_pause_waits_by_rank, 1},
    {"orbit_cosines", 0x2FE8F, &orbit_cosines, 1},
    {"caged_gorilla_idle_animations", 0x2FF3B, &caged_gorilla_idle_animations, 1},
    {"kind_97_timed_moves", 0x31988, &kind_97_timed_moves, 4},
    {"object_18_behaviours", 0x319DA, &object_18_behaviours, 4},
    {"ghost_on_rope_drop_starts", 0x31A30, &ghost_on_rope_drop_starts, 4},
    {"kind_91_appearances", 0x31A56, &kind_91_appearances, 4},
    {"kind_97_entrances", 0x31AF8, &kind_97_entrances, 2},
    {"kind_97_hold_animations", 0x31B0A, &kind_97_hold_animations, 1},
    {"lumberjack_pause_loops_by_players", 0x31C0C, &lumberjack_pause_loops_by_players, 1},
    {"gorilla_entrances", 0x31C3B, &gorilla_entrances, 4},
    {"gorilla_leap_speeds", 0x31C5D, &gorilla_leap_speeds, 2},
    {"knight_entrances", 0x31CF7, &knight_entrances, 4},
    {"knight_entrance_styles", 0x31D51, &knight_entrance_styles, 2},
    {"kind_c7_sweep_ways", 0x31DA1, &kind_c7_sweep_ways, 1},
    {"kind_c7_headings", 0x31DA8, &kind_c7_headings, 1},
    {"kind_c7_sweep_rates", 0x31DAF, &kind_c7_sweep_rates, 1},
    {"kind_c7_start_x", 0x31DB6, &kind_c7_start_x, 2},
    {"kind_c7_hurt_shakes", 0x31DD8, &kind_c7_hurt_shakes, 1},
    {"kind_c7_bob_up", 0x31DDC, &kind_c7_bob_up, 1},
    {"kind_c7_bob_down", 0x31DFC, &kind_c7_bob_down, 1},
    {"kind_c7_shot_waits", 0x31E1C, &kind_c7_shot_waits, 1},
    {"belly_dancer_poses", 0x31F52, &belly_dancer_poses, 2},
    {"dobbs_animations", 0x31F7A, &dobbs_animations, 1},
    {"kind_a1_entrance_steps", 0x33A72, &kind_a1_entrance_steps, 1},
    {"kind_a1_attack_delays_by_players", 0x33AB5, &kind_a1_attack_delays_by_players, 1},
    {"robot_pieces", 0x33B10, &robot_pieces, 4},
    {"hit_spark_times", 0x33BCC, &hit_spark_times, 1},
    {"robot_sparks_by_frame_9d", 0x33C16, &robot_sparks_by_frame_9d, 2},
    {"robot_sparks_by_frame_92", 0x33C3C, &robot_sparks_by_frame_92, 2},
    {"robot_sparks_by_frame_91", 0x33C76, &robot_sparks_by_frame_91, 2},
    {"robot_actions_after_hit", 0x33CB8, &robot_actions_after_hit, 1},
    {"robot_status_after_hit", 0x33CC0, &robot_status_after_hit, 1},
    {"robot_part_zooms", 0x33D22, &robot_part_zooms, 1},
    {"channel_6_scenery_parts", 0x33D96, &channel_6_scenery_parts, 4},
    {"kind_b7_entrances", 0x33E32, &kind_b7_entrances, 2},
    {"flying_saxophone_sweep_ways", 0x33E86, &flying_saxophone_sweep_ways, 1},
    {"flying_saxophone_headings", 0x33E8D, &flying_saxophone_headings, 1},
    {"flying_saxophone_sweep_rates", 0x33E94, &flying_saxophone_sweep_rates, 1},
    {"flying_saxophone_descent_slowdowns", 0x33E9B, &flying_saxophone_descent_slowdowns, 2},
    {"flying_saxophone_descent_y_speeds", 0x33EA9, &flying_saxophone_descent_y_speeds, 2},
    {"flying_saxophone_volley_shots", 0x33EC7, &flying_saxophone_volley_shots, 2},
    {"flying_saxophone_single_shots", 0x33EEF, &flying_saxophone_single_shots, 2},
    {"flying_saxophone_hurt_shakes", 0x33F0D, &flying_saxophone_hurt_shakes, 1},
    {"flying_saxophone_bob_up", 0x33F11, &flying_saxophone_bob_up, 1},
    {"flying_saxophone_bob_down", 0x33F31, &flying_saxophone_bob_down, 1},
    {"flying_saxophone_shot_waits", 0x33F51, &flying_saxophone_shot_waits, 1},
    {"flying_saxophone_velocities", 0x33F55, &flying_saxophone_velocities, 4},
    {"flying_saxophone_shot_animations", 0x33FE3, &flying_saxophone_shot_animations, 1},
    {"flying_saxophone_shot_speeds", 0x33FE9, &flying_saxophone_shot_speeds, 2},
    {"unused_debug_tile_places", 0x356E0, &unused_debug_tile_places, 2},
    {"object_1a_next_states", 0x357BC, &object_1a_next_states, 1},
    {"object_1a_states_after", 0x357C1, &object_1a_states_after, 1},
    {"object_1a_level_rows", 0x357C6, &object_1a_level_rows, 2},
    {"object_1a_chase_leg_times", 0x357FE, &object_1a_chase_leg_times, 1},
    {"object_1a_bounce_animations", 0x3582A, &object_1a_bounce_animations, 1},
    {"object_1a_pose_times", 0x35832, &object_1a_pose_times, 1},
    {"object_1a_pose_animations", 0x3583A, &object_1a_pose_animations, 1},
    {"object_1a_leap_speeds", 0x3584E, &object_1a_leap_speeds, 1},
    {"object_1a_leap_heights", 0x3585E, &object_1a_leap_heights, 1},
    {"object_1a_repeat_animations", 0x358A0, &object_1a_repeat_animations, 1},
    {"object_1a_approach_times", 0x358C8, &object_1a_approach_times, 1},
    {"object_1a_released_objects", 0x358EC, &object_1a_released_objects, 2},
    {"object_1a_launches", 0x35926, &object_1a_launches, 2},
    {"object_1a_chain_links", 0x359A6, &object_1a_chain_links, 2},
    {"object_1a_path_choices", 0x359DC, &object_1a_path_choices, 1},
    {"object_1a_path_starts", 0x359E4, &object_1a_path_starts, 4},
    {"object_1a_path_times", 0x359F0, &object_1a_path_times, 1},
    {"object_1a_sines", 0x35FA3, &object_1a_sines, 1},
    {"door_spawn_lists", 0x36454, &door_spawn_lists, 2},
    {"door_spawns", 0x36458, &door_spawns, 9},
    {"channel_6_scenery_door_openings", 0x36488, &channel_6_scenery_door_openings, 4},
    {"ludds_street_scenery_door_openings", 0x364FE, &ludds_street_scenery_door_openings, 4},
    {"kind_0f_door_openings", 0x3654D, &kind_0f_door_openings, 4},
    {"team_move_attack_states", 0x39DD5, &team_move_attack_states, 1},
    {"object_1c_move_steps", 0x39DEB, &object_1c_move_steps, 1},
    {"object_1c_moves", 0x39DF7, &object_1c_moves, 4},
    {"team_move_animation_offsets", 0x39E3D, &team_move_animation_offsets, 1},
    {"pickup_vitality", 0x39EAD, &pickup_vitality, 1},
    {"player_walk_velocities", 0x39F21, &player_walk_velocities, 4},
    {"player_attack_boxes", 0x39F99, &player_attack_boxes, 2},
    {"team_move_box_widths", 0x39FD1, &team_move_box_widths, 1},
    {"zoom_steps_address", 0x3A02A, &zoom_steps_address, 2},
    {"stage_8_boss_state_starts", 0x3BA3A, &stage_8_boss_state_starts, 2},
    {"stage_8_boss_stop_throwing_chances_by_players", 0x3BAA5, &stage_8_boss_stop_throwing_chances_by_players, 1},
    {"stage_8_boss_bombs_by_players", 0x3BAA9, &stage_8_boss_bombs_by_players, 1},
    {"stage_8_boss_run_speeds_by_players", 0x3BAAD, &stage_8_boss_run_speeds_by_players, 1},
    {"stage_8_boss_hit_limits_address", 0x3BAB1, &stage_8_boss_hit_limits_address, 2},
    {"stage_8_boss_invulnerable_times_by_players", 0x3BAB5, &stage_8_boss_invulnerable_times_by_players, 1},
    {"stage_8_boss_run_skip_attack_chances_by_players", 0x3BAB9, &stage_8_boss_run_skip_attack_chances_by_players, 1},
    {"stage_8_boss_retreat_speeds_by_players", 0x3BAC1, &stage_8_boss_retreat_speeds_by_players, 1},
    {"stage_8_boss_walk_speeds_by_players", 0x3BAC5, &stage_8_boss_walk_speeds_by_players, 1},
    {"stage_8_boss_jump_speeds_by_players", 0x3BAC9, &stage_8_boss_jump_speeds_by_players, 1},
    {"stage_8_boss_dash_speeds_by_players", 0x3BACD, &stage_8_boss_dash_speeds_by_players, 1},
    {"stage_8_boss_jump_bomb_player_limits", 0x3BAD1, &stage_8_boss_jump_bomb_player_limits, 1},
    {"grist_robot_volleys_by_players", 0x3BB5A, &grist_robot_volleys_by_players, 1},
    {"grist_robot_shot_y_speeds", 0x3BB76, &grist_robot_shot_y_speeds, 2},
    {"grist_robot_healths", 0x3BB80, &grist_robot_healths, 1},
    {"grist_robot_beaten_healths", 0x3BB85, &grist_robot_beaten_healths, 2},
    {"grist_robot_second_attack_chances_by_players", 0x3BBA3, &grist_robot_second_attack_chances_by_players, 1},
    {"grist_robot_shot_times", 0x3BBA7, &grist_robot_shot_times, 2},
    {"grist_robot_held_part_times", 0x3BBC7, &grist_robot_held_part_times, 2},
    {"grist_robot_quick_attack_chances", 0x3BBE7, &grist_robot_quick_attack_chances, 2},
    {"grist_robot_animations", 0x3BBF9, &grist_robot_animations, 2},
    {"grist_robot_hit_boxes", 0x3BC65, &grist_robot_hit_boxes, 2},
    {"grist_robot_walk_speeds", 0x3BCD7, &grist_robot_walk_speeds, 2},
    {"object_1d_parts", 0x3BD21, &object_1d_parts, 8},
    {"scripted_object_scripts", 0x3D8B5, &scripted_object_scripts, 2},
    {"football_player_attack_delays_by_players", 0x3DDA6, &football_player_attack_delays_by_players, 1},
    {"football_player_speed_ranges_by_rank", 0x3DDAA, &football_player_speed_ranges_by_rank, 1},
    {"bear_attack_delays_by_players", 0x3DE64, &bear_attack_delays_by_players, 1},
    {"bear_charge_speeds_by_rank", 0x3DE80, &bear_charge_speeds_by_rank, 2},
    {"stage_3_boss_slow_attack_chances_by_players", 0x3DF36, &stage_3_boss_slow_attack_chances_by_players, 1},
    {"stage_3_boss_follow_up_chances_by_players", 0x3DF39, &stage_3_boss_follow_up_chances_by_players, 1},
    {"story_scripts", 0x3F078, &story_scripts, 2},
    {"player_overhead_heights", 0x3FE77, &player_overhead_heights, 1},
    {"player_throw_heights", 0x3FE7B, &player_throw_heights, 1},
    {"player_balloon_animations", 0x3FE7F, &player_balloon_animations, 1},
    {"pair_balloon_players", 0x3FE84, &pair_balloon_players, 1},
    {"player_state_classes", 0x3FE94, &player_state_classes, 1},
    {"profile_moves", 0x410E3, &profile_moves, 2},
    {"profile_texts", 0x41106, &profile_texts, 2},
    {"gauge_player_records", 0x41294, &gauge_player_records, 2},
    {"gauge_player_columns", 0x4130E, &gauge_player_columns, 2},
    {"gauge_pictures", 0x41316, &gauge_pictures, 2},
    {"continue_digit_pictures", 0x413F1, &continue_digit_pictures, 2},
    {"rank_by_players", 0x41786, &rank_by_players, 1},
    {"rank_by_scene", 0x4178A, &rank_by_scene, 1},
    {"rank_step_times", 0x41796, &rank_step_times, 2},
    {"palette_effects", 0x5C000, &palette_effects, 2},
    {"test_menu_cursor_steps", 0x5E502, &test_menu_cursor_steps, 1},
    {"test_mode_hex_digit_tiles", 0x5F5AE, &test_mode_hex_digit_tiles, 1},
    {"test_mode_texts", 0x5F5BE, &test_mode_texts, 2},
    {"test_mode_words", 0x5F8F7, &test_mode_words, 2},
    {"coin_setting_coin_digits", 0x5FA5C, &coin_setting_coin_digits, 1},
    {"coin_setting_credit_digits", 0x5FA6E, &coin_setting_credit_digits, 1},
    {"eeprom_address_signals", 0x5FCA7, &eeprom_address_signals, 1},
    {"eeprom_data_signals", 0x5FCB6, &eeprom_data_signals, 1},
    {"eeprom_wait_signal", 0x5FCCB, &eeprom_wait_signal, 1},
    {"graphics_rom_sums", 0x5FD5C, &graphics_rom_sums, 2},
    {"graphics_rom_result_places", 0x5FD68, &graphics_rom_result_places, 2},
    {"sprite_rom_read_banks", 0x5FD74, &sprite_rom_read_banks, 1},
    {"test_player_records", 0x5FD88, &test_player_records, 2},
    {"palette_request_handlers", 0x7BADA, &palette_request_handlers, 2},
    {"coinages", 0x7E3EB, &coinages, 1},
    {"rom_13c_sum", 0x7E423, &rom_13c_sum, 2},
    {"rom_15c_sum", 0x7E425, &rom_15c_sum, 2},
    {"rom_16c_sum", 0x7E427, &rom_16c_sum, 2},
    {"rom_17c_sum", 0x7E429, &rom_17c_sum, 2},
    {"hex_digit_tiles", 0x7E435, &hex_digit_tiles, 1},
    {"score_additions", 0x7E445, &score_additions, 2},
    {"player_presses", 0x7E449, &player_presses, 2},
    {"hurt_effect_rows", 0x7E526, &hurt_effect_rows, 2},
    {"step_sprite_priorities", 0x7E574, &step_sprite_priorities, 1},
    {"shadow_sprites", 0x7E585, &shadow_sprites, 4},
    {"demos", 0x7E6A1, &demos, 2},
    {"scene_routines", 0x7E7D3, &scene_routines, 4},
    {"player_records", 0x7E819, &player_records, 2},
    {"step_scenes", 0x7E88D, &step_scenes, 1},
    {"layer_maps", 0x7EC9D, &layer_maps, 2},
    {"layers", 0x7ECA1, &layers, 18},
    {"block_scenes_a", 0x7ECC9, &block_scenes_a, 2},
    {"block_scenes_b", 0x7ECE9, &block_scenes_b, 2},
    {"layer_modes", 0x7EF55, &layer_modes, 2},
    {"tile_pictures", 0x7EFB5, &tile_pictures, 2},
    {"spawn_list_places", 0x7EFBC, &spawn_list_places, 2},
    {"enemy_speeds_by_rank", 0x7EFD4, &enemy_speeds_by_rank, 1},
    {"object_list_sizes", 0x7EFF4, &object_list_sizes, 1},
    {"object_lists", 0x7EFF8, &object_lists, 2},
    {"enemy_limits_by_difficulty", 0x7F000, &enemy_limits_by_difficulty, 1},
    {"extra_enemies_by_scene", 0x7F008, &extra_enemies_by_scene, 1},
    {"cemetery_enemy_limits_by_players", 0x7F014, &cemetery_enemy_limits_by_players, 1},
    {"attackers_per_player", 0x7F031, &attackers_per_player, 1},
    {"sines", 0x7F061, &sines, 1},
    {"sines_20", 0x7F0A2, &sines_20, 1},
    {"arctangents", 0x7F0E3, &arctangents, 1},
    {"climb_speeds", 0x7F124, &climb_speeds, 1},
    {"enemy_banks", 0x7F387, &enemy_banks, 1},
    {"object_list_1_banks", 0x7F4B0, &object_list_1_banks, 1},
    {"child_object_banks", 0x7F54C, &child_object_banks, 1},
    {"stage_event_banks", 0x7F581, &stage_event_banks, 1},
    {"action_banks", 0x7F620, &action_banks, 1},
    {"unused_object_banks", 0x7F661, &unused_object_banks, 1},
    {"block_tile_flags", 0x7F67C, &block_tile_flags, 1},
    {"reset_vector", 0x7FFFE, &reset_vector, 2},
};

// Takes the count from the array itself, so a loop up to it covers exactly the rows above. It has
// to stay below the array, as std::size needs the complete type with its bound.
const size_t program_table_count = std::size(program_table_catalogue);
// Stops the build when a row is added or dropped without changing the number, which makes such an
// edit deliberate. It counts rows and nothing more: a row listed twice in place of another, a
// wrong offset or a wrong width still passes. There are likewise 290 globals for the main program.
static_assert(std::size(program_table_catalogue) == 290);

// Name, sound-region offset, receiving global.
const SoundProgramTable sound_program_table_catalogue[] = {
    {"carrier_masks", 0x0DB8, &carrier_masks},
    {"note_codes", 0x0E10, &note_codes},
    {"effect_handlers", 0x1016, &effect_handlers},
    {"effect_priorities", 0x1086, &effect_priorities},
    {"unused_effect_handlers_by_sound", 0x26FC, &unused_effect_handlers_by_sound},
    {"unused_effect_priorities_by_sound", 0x2740, &unused_effect_priorities_by_sound},
    {"effect_handlers_2", 0x2E01, &effect_handlers_2},
    {"effect_priorities_2", 0x2E79, &effect_priorities_2},
    {"effect_handlers_40_by_sound", 0x3570, &effect_handlers_40_by_sound},
    {"effect_priorities_40_by_sound", 0x3630, &effect_priorities_40_by_sound},
    {"note_lengths", 0x48FA, &note_lengths},
    {"song_banks_by_sound", 0x5D92, &song_banks_by_sound},
    {"music_pcm_transpositions", 0x642C, &music_pcm_transpositions},
};

// Same arrangement as for the main list, but the two counts are not interchangeable: the row types
// differ, and 13 rows here stand against 290 there.
const size_t sound_program_table_count = std::size(sound_program_table_catalogue);
// Thirteen rows for thirteen sound globals. A new global alone does not trip this check, since
// only rows are counted; without a row its address is in neither catalogue, and a walk over the
// lists passes it by.
static_assert(std::size(sound_program_table_catalogue) == 13);
