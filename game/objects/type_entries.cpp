#include "game/objects/type_entries.h"

#include "game/bosses/balloon_boss.h"
#include "game/bosses/bear_boss.h"
#include "game/bosses/boss_steps.h"
#include "game/bosses/football_player.h"
#include "game/bosses/grist_robot.h"
#include "game/bosses/idle_object.h"
#include "game/bosses/stage_3_gangsters.h"
#include "game/bosses/stage_8_boss.h"
#include "game/bosses/stage_7_boss.h"
#include "game/bosses/wrestler.h"
#include "game/core/game_hooks.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_entrances_in_air.h"
#include "game/enemies/goon_types.h"
#include "game/enemies/enemy_79.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/list_entries.h"
#include "game/objects/object_utilities.h"
#include "game/stages/enemy_waves.h"
#include "game/stage_objects/behaviour_table.h"
#include "game/stage_objects/doors.h"
#include "game/stage_objects/scripted_objects.h"
#include "game/stage_objects/small_stage_objects.h"
#include "game/stages/scene_scripts.h"

namespace {

// Object list 1's type 0x28 goes through the edition's hook.
void run_list_1_28_entry(uint16_t object, uint8_t state)
{
    game_hooks.list_1_28_entry(object, state);
}

// Each table from its first type on; a null row is a type without an entry.
const TypeEntry enemy_type_entries_rows[] = {
    enemy_65_entry,   // 0x65
    enemy_66_entry,   // 0x66
    run_goon_type_67,   // 0x67
    scripted_object_update,   // 0x68
    enemy_69_entry,   // 0x69
    enemy_6a_follow_parent,   // 0x6A
    run_goon_type_6b,   // 0x6B
    grist_robot_update,   // 0x6C
    run_goon_type_6d,   // 0x6D
    run_goon_type_6e,   // 0x6E
    enemy_6f_entry,   // 0x6F
    enemy_70_entry,   // 0x70
    run_goon_type_71,   // 0x71
    enemy_72_entry,   // 0x72
    run_goon_type_73,   // 0x73
    run_goon_type_74,   // 0x74
    enemy_75_entry,   // 0x75
    stage_8_boss_update,   // 0x76
    enemy_77_entry,   // 0x77
    enemy_78_entry,   // 0x78
    enemy_79_update,   // 0x79
    enemy_7a_entry,   // 0x7A
    enemy_7b_entry,   // 0x7B
    enemy_7c_entry,   // 0x7C
    enemy_7d_entry,   // 0x7D
    chain_segment_entry,   // 0x7E
    chain_head_entry,   // 0x7F
    run_generic_enemy,   // 0x00
    run_goon_type_01,   // 0x01
    enemy_02_entry,   // 0x02
    run_goon_type_03,   // 0x03
    nullptr,   // 0x04
    zibbo_balloon_update,   // 0x05
    run_goon_type_06,   // 0x06
    enemy_07_entry,   // 0x07
    run_goon_type_08,   // 0x08
    enemy_09_entry,   // 0x09
    run_goon_type_0a,   // 0x0A
    falling_object,   // 0x0B
    run_goon_type_0c,   // 0x0C
    run_goon_type_0d,   // 0x0D
    enemy_0e_entry,   // 0x0E
    enemy_0f_entry,   // 0x0F
    enemy_10_entry,   // 0x10
    enemy_11_entry,   // 0x11
    enemy_12_entry,   // 0x12
    enemy_13_entry,   // 0x13
    enemy_14_entry,   // 0x14
    run_goon_type_15,   // 0x15
    run_goon_type_16,   // 0x16
    run_goon_type_17,   // 0x17
    run_goon_type_18,   // 0x18
    football_player_update,   // 0x19
    enemy_1a_entry,   // 0x1A
    run_goon_type_1b,   // 0x1B
    run_goon_type_1c,   // 0x1C
    run_goon_type_1d,   // 0x1D
    run_goon_type_1e,   // 0x1E
    wrestler_update,   // 0x1F
    bear_update,   // 0x20
    enemy_21_entry,   // 0x21
    enemy_22_entry,   // 0x22
    enemy_23_entry,   // 0x23
    enemy_24_entry,   // 0x24
    run_goon_type_25,   // 0x25
    run_goon_type_26,   // 0x26
    run_goon_type_27,   // 0x27
    enemy_28_entry,   // 0x28
    run_goon_type_29,   // 0x29
    run_goon_type_2a,   // 0x2A
    run_goon_type_2b,   // 0x2B
    enemy_2c_entry,   // 0x2C
    enemy_2d_entry,   // 0x2D
    run_goon_type_2e,   // 0x2E
    enemy_2f_entry,   // 0x2F
    enemy_30_entry,   // 0x30
    enemy_31_entry,   // 0x31
    enemy_32_entry,   // 0x32
    enemy_33_entry,   // 0x33
    run_goon_type_34,   // 0x34
    enemy_35_entry,   // 0x35
    enemy_36_entry,   // 0x36
    stage_7_boss_update,   // 0x37
    enemy_38_entry,   // 0x38
    run_goon_type_39,   // 0x39
    enemy_3a_entry,   // 0x3A
    run_goon_type_3b,   // 0x3B
    run_goon_type_3c,   // 0x3C
    enemy_3d_entry,   // 0x3D
    stage_3_boss_update,   // 0x3E
    run_goon_type_3f,   // 0x3F
};

const TypeEntry child_type_entries_rows[] = {
    chain_segment_entry,   // 0x7E
    chain_head_entry,   // 0x7F
    nullptr,   // 0x00
    falling_object,   // 0x01
    child_02_entry,   // 0x02
    nullptr,   // 0x03
    nullptr,   // 0x04
    football_child_5_update,   // 0x05
    football_child_6_update,   // 0x06
    child_script_object,   // 0x07
    idle_object_update,   // 0x08
    child_09_entry,   // 0x09
    child_0a_entry,   // 0x0A
    child_0b_entry,   // 0x0B
    child_script_object_0c,   // 0x0C
    child_0d_entry,   // 0x0D
    child_0e_entry,   // 0x0E
    child_script_follower,   // 0x0F
    zibbo_balloon_projectile_update,   // 0x10
    child_11_entry,   // 0x11
    child_12_entry,   // 0x12
    effect_object_entry,   // 0x13
    child_script_object,   // 0x14
    child_script_object,   // 0x15
    child_16_update,   // 0x16
    child_17_entry,   // 0x17
    child_18_entry,   // 0x18
    child_19_entry,   // 0x19
    child_1a_entry,   // 0x1A
    nullptr,   // 0x1B
    timed_effect_update,   // 0x1C
    stage_8_boss_thrown_update,   // 0x1D
    child_1e_entry,   // 0x1E
    scene_special_object_child_update,   // 0x1F
    child_20_entry,   // 0x20
    child_21_update,   // 0x21
    nullptr,   // 0x22
    nullptr,   // 0x23
    nullptr,   // 0x24
    child_25_update,   // 0x25
    child_26_update,   // 0x26
    child_27_entry,   // 0x27
    child_28_entry,   // 0x28
    follower_child_update,   // 0x29
    scripted_object_update,   // 0x2A
};

const TypeEntry list_1_type_entries_rows[] = {
    list_1_5d_entry,   // 0x5D
    list_1_5e_entry,   // 0x5E
    list_1_5f_entry,   // 0x5F
    list_1_60_entry,   // 0x60
    list_1_61_entry,   // 0x61
    list_1_62_update,   // 0x62
    list_1_63_entry,   // 0x63
    list_1_64_update,   // 0x64
    list_1_65_update,   // 0x65
    list_1_65_update,   // 0x66
    list_1_67_update,   // 0x67
    list_1_68_entry,   // 0x68
    scripted_object_update,   // 0x69
    list_1_6a_entry,   // 0x6A
    list_1_6b_entry,   // 0x6B
    enemy_69_entry,   // 0x6C
    scene_special_object_update,   // 0x6D
    list_1_6e_entry,   // 0x6E
    list_1_6f_entry,   // 0x6F
    list_1_70_entry,   // 0x70
    stage_8_boss_thrown_update,   // 0x71
    list_1_72_entry,   // 0x72
    list_1_73_entry,   // 0x73
    nullptr,   // 0x74
    list_1_75_entry,   // 0x75
    list_1_76_entry,   // 0x76
    list_1_77_entry,   // 0x77
    list_1_78_entry,   // 0x78
    list_1_79_entry,   // 0x79
    list_1_7a_entry,   // 0x7A
    list_1_7b_entry,   // 0x7B
    list_1_7c_entry,   // 0x7C
    list_1_7d_entry,   // 0x7D
    chain_segment_entry,   // 0x7E
    chain_head_entry,   // 0x7F
    list_1_00_entry,   // 0x00
    list_1_01_entry,   // 0x01
    list_1_02_entry,   // 0x02
    list_1_03_entry,   // 0x03
    effect_object_entry,   // 0x04
    list_1_05_entry,   // 0x05
    list_1_06_entry,   // 0x06
    list_1_07_entry,   // 0x07
    list_1_08_entry,   // 0x08
    list_1_09_entry,   // 0x09
    nullptr,   // 0x0A
    ludds_street_door_update,   // 0x0B
    kind_0f_door_update,   // 0x0C
    run_goon_prop,   // 0x0D
    falling_object,   // 0x0E
    list_1_0f_entry,   // 0x0F
    nullptr,   // 0x10
    list_1_11_entry,   // 0x11
    door_spawner_update,   // 0x12
    nullptr,   // 0x13
    nullptr,   // 0x14
    list_1_15_entry,   // 0x15
    list_1_16_entry,   // 0x16
    list_1_17_entry,   // 0x17
    list_1_18_entry,   // 0x18
    nullptr,   // 0x19
    list_1_1a_entry,   // 0x1A
    list_1_1b_entry,   // 0x1B
    list_1_1c_entry,   // 0x1C
    list_1_1d_entry,   // 0x1D
    nullptr,   // 0x1E
    list_1_1f_entry,   // 0x1F
    list_1_20_entry,   // 0x20
    list_1_21_entry,   // 0x21
    list_1_22_entry,   // 0x22
    list_1_23_entry,   // 0x23
    nullptr,   // 0x24
    list_1_25_entry,   // 0x25
    list_1_26_entry,   // 0x26
    list_1_27_entry,   // 0x27
    run_list_1_28_entry,   // 0x28
    list_1_29_entry,   // 0x29
    list_1_2a_door_update,   // 0x2A
    list_1_2b_entry,   // 0x2B
    list_1_2c_entry,   // 0x2C
    list_1_2d_entry,   // 0x2D
    list_1_2e_entry,   // 0x2E
    list_1_2f_entry,   // 0x2F
    list_1_30_entry,   // 0x30
    zibbo_balloon_projectile_update,   // 0x31
    list_1_32_entry,   // 0x32
    list_1_33_entry,   // 0x33
    list_1_34_entry,   // 0x34
    list_1_35_update,   // 0x35
    list_1_36_update,   // 0x36
    stage_7_boss_helper_update,   // 0x37
    channel_6_door_update,   // 0x38
    list_1_39_entry,   // 0x39
    list_1_3a_entry,   // 0x3A
    list_1_3b_entry,   // 0x3B
    list_1_3c_entry,   // 0x3C
    list_1_3d_entry,   // 0x3D
    list_1_3e_entry,   // 0x3E
    list_1_3f_entry,   // 0x3F
};

const TypeEntry stage_event_type_entries_rows[] = {
    stage_event_00_entry,   // 0x00
    stage_event_01_entry,   // 0x01
    nullptr,   // 0x02
    stage_event_kind_03,   // 0x03
    stage_event_04_entry,   // 0x04
};

}  // namespace

const DispatchTable<TypeEntry> enemy_type_entries = {"enemy_type_entries", enemy_type_entries_rows, -27, 91, dispatch_outside_does_nothing};
const DispatchTable<TypeEntry> child_type_entries = {"child_type_entries", child_type_entries_rows, -2, 45, dispatch_outside_does_nothing};
const DispatchTable<TypeEntry> list_1_type_entries = {"list_1_type_entries", list_1_type_entries_rows, -35, 99, dispatch_outside_does_nothing};
const DispatchTable<TypeEntry> stage_event_type_entries = {"stage_event_type_entries", stage_event_type_entries_rows, 0, 5, dispatch_outside_does_nothing};
