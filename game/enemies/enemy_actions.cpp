/*
 * Turns an action number into a call of its handler by way of three dispatch tables. Two of them
 * look into the same array of shared handlers with different first numbers, so one handler serves
 * both as an action and as an approach move. The action state passes its action and step in, while
 * the approach state has them read from the object. Numbers without a handler are passed over
 * silently.
 */
#include "game/enemies/enemy_actions.h"

#include "game/core/game_hooks.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/enemies/goon_actions.h"
#include "game/objects/action_entries.h"
#include "game/objects/game_object.h"

namespace {

// 0x75 and 0x7B widen their screen test with the edition's side columns.
void shared_action_75(uint16_t enemy, uint8_t step)
{
    // Goes through game_hooks when it is called, so the handler in force at that moment runs and
    // the table itself can stay constant.
    game_hooks.run_shared_action_75(enemy, step);
}

void shared_action_7b(uint16_t enemy, uint8_t step)
{
    game_hooks.run_shared_action_7b(enemy, step);
}

// The position in the array is the action number. The null at 0x19 holds its place: removing it
// would shift every later action down by one.
const EnemyActionHandler kind_actions[] = {
    run_goon_action_00,           // 0x00
    run_goon_action_01,           // 0x01
    run_goon_action_02,           // 0x02
    run_goon_action_03,           // 0x03
    run_goon_action_04,           // 0x04
    run_goon_action_05,           // 0x05
    run_goon_action_06,           // 0x06
    run_goon_action_07,           // 0x07
    action_08_entry,              // 0x08
    action_09_entry,              // 0x09
    action_0a_entry,              // 0x0A
    action_0b_entry,              // 0x0B
    action_0c_entry,              // 0x0C
    action_0d_entry,              // 0x0D
    action_0e_entry,              // 0x0E
    run_goon_action_0f,           // 0x0F
    action_10_entry,              // 0x10
    run_goon_action_11,           // 0x11
    run_goon_action_12,           // 0x12
    run_goon_action_13,           // 0x13
    run_goon_action_14,           // 0x14
    run_goon_action_15,           // 0x15
    run_goon_action_16,           // 0x16
    run_goon_action_17,           // 0x17
    run_goon_action_18,           // 0x18
    nullptr,                      // 0x19
    action_1a_entry,              // 0x1A
    run_goon_action_1b,           // 0x1B
    action_1c_entry,              // 0x1C
    action_1d_entry,              // 0x1D
    action_1e_entry,              // 0x1E
    action_1f_entry,              // 0x1F
    action_20_entry,              // 0x20
    action_21_entry,              // 0x21
    action_22_entry,              // 0x22
    action_23_entry,              // 0x23
    action_24_entry,              // 0x24
    action_25_entry,              // 0x25
    action_26_entry,              // 0x26
    run_goon_action_27,           // 0x27
    action_28_entry,              // 0x28
    action_29_entry,              // 0x29
    action_2a_entry,              // 0x2A
    action_2b_entry,              // 0x2B
    action_2c_entry,              // 0x2C
    action_2d_entry,              // 0x2D
    action_2e_entry,              // 0x2E
    action_2f_entry,              // 0x2F
    action_30_entry,              // 0x30
    action_31_entry,              // 0x31
    action_32_entry,              // 0x32
    run_goon_action_33,           // 0x33
    action_34_entry,              // 0x34
    action_35_entry,              // 0x35
    action_36_entry,              // 0x36
    action_37_entry,              // 0x37
    action_38_entry,              // 0x38
    action_39_entry,              // 0x39
    action_3a_entry,              // 0x3A
    action_3b_entry,              // 0x3B
    action_3c_entry,              // 0x3C
    run_goon_action_3d,           // 0x3D
    action_3e_entry,              // 0x3E
};

// Position n is action 0x72 + n and also approach move n. The null is action 0x76, which is move
// 4.
const EnemyActionHandler shared_actions[] = {
    run_shared_action_72, run_shared_action_73, run_shared_action_74, shared_action_75,
    nullptr,              run_shared_action_77, run_shared_action_78, run_shared_action_79,
    run_shared_action_7a, shared_action_7b,     run_shared_action_7c, run_shared_action_7d,
    run_shared_action_7e, run_shared_action_7f,
};

}  // namespace

// The count of 0x3F has to match the array's 63 entries, 0x00 to 0x3E; a new action at the end
// needs both changed.
const DispatchTable<EnemyActionHandler> enemy_kind_actions = {"enemy_kind_actions", kind_actions, 0, 0x3F,
                                                              dispatch_outside_does_nothing};
// With 0x72 as the first number, action 0x7B becomes position 9, the handler shared_action_7b.
const DispatchTable<EnemyActionHandler> enemy_shared_actions = {"enemy_shared_actions", shared_actions, 0x72, 14,
                                                                dispatch_outside_does_nothing};
// The same array counted from 0: move 9 reaches shared_action_7b too. A change to the array alters
// actions and approach moves alike.
const DispatchTable<EnemyActionHandler> enemy_approach_moves = {"enemy_approach_moves", shared_actions, 0, 14,
                                                                dispatch_outside_does_nothing};

void run_enemy_action_handler(uint16_t enemy, uint8_t action, uint8_t step)
{
    // Drops bit 7, so 0x93 runs the handler of 0x13.
    int32_t index = action & 0x7F;
    EnemyActionHandler handler = dispatch_entry(enemy_kind_actions, index);
    // The two ranges do not overlap, so at most one table can supply a handler. Action 0x19 finds
    // null in the first and lies outside the second, and nothing runs.
    if (!handler) handler = dispatch_entry(enemy_shared_actions, index);
    if (handler) handler(enemy, step);
}

void run_approach_move(uint16_t enemy)
{
    // Here the action byte holds a move number, not an action: 0x83 is move 3, which runs the
    // handler of action 0x75.
    EnemyActionHandler handler = dispatch_entry(enemy_approach_moves, field_byte(enemy, object::action) & 0x7F);
    if (handler) handler(enemy, field_byte(enemy, object::step));
}
