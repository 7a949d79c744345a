// The stage 2 boss, the balloon (enemy type 0x05), and its projectiles
// (list-1 type 0x31, child type 0x10 when list 1 is full). The balloon
// rises into the arena, backs off into the distance and comes back, drops
// to the floor and fights: it chases a player and strikes beside him,
// wobbles under blows, flies up and swoops, or comes forward to throw a
// stream of projectiles; at low vitality it flies off, shrinks away, waits
// for the players and lands to end the fight.
//
// Its routines form one table of 40 entries, -3 to 36. The main program
// runs the entry of the state byte; each of its programs runs the entry at
// its first entry plus a counter byte (the program step, the lift/wobble
// step or the throw way), so a program's steps are consecutive entries.
#pragma once

#include <cstdint>

// The balloon's own bytes (the program step is the action byte +0x28, the
// program timer the step byte +0x29; the target and directions are the
// boss fields).
namespace balloon {

constexpr uint16_t retarget_counter = 0x2A;
constexpr uint16_t close_attack_vitality = 0x2F;   // vitality at the last close attack
constexpr uint16_t hit_counter = 0x30;             // blows since the last big reaction
constexpr uint16_t throw_count = 0x31;
constexpr uint16_t throw_way = 0x32;               // 0 right, 1 straight, 2 left
constexpr uint16_t kept_state = 0x33;              // where waiting for a target resumes
constexpr uint16_t kept_step = 0x34;
constexpr uint16_t lift_step = 0x35;               // step of the lift and wobble programs
constexpr uint16_t series = 0x36;                  // 0 coming forward, + 1 after each series
constexpr uint16_t placeholder = 0x38;             // word: the close attack's second hit box; 0 none
constexpr uint16_t camera_wait = 0x57;

// The projectile's own bytes.
constexpr uint16_t drift_counter = 0x28;
constexpr uint16_t thrower = 0x29;                 // word: the balloon's record

}  // namespace balloon

// The type entries (the record and its state byte).
void zibbo_balloon_update(uint16_t balloon, uint8_t state);
void zibbo_balloon_projectile_update(uint16_t projectile, uint8_t state);

// Entry n of zibbo_balloon_animations (kind, animation with restart) and of
// zibbo_balloon_hit_boxes; both serve the projectile too.
void zibbo_balloon_set_animation(uint16_t object, uint8_t entry);
void zibbo_balloon_set_hit_box(uint16_t object, uint8_t entry);

void zibbo_balloon_take_hit(uint16_t balloon);
void zibbo_balloon_fly_off(uint16_t balloon);
void zibbo_balloon_resume_chase(uint16_t balloon);
void zibbo_balloon_retarget(uint16_t balloon);
void zibbo_balloon_wait_for_target(uint16_t balloon);
void zibbo_balloon_steer(uint16_t balloon);
// Whether it started a close attack or went to wait for a target.
bool zibbo_balloon_quick_attack(uint16_t balloon);
void zibbo_balloon_swoop(uint16_t balloon);
void zibbo_balloon_limit_x(uint16_t balloon);
void zibbo_balloon_limit_y(uint16_t balloon);

// The table's entries, by number.
void run_zibbo_balloon_beaten(uint16_t balloon);          // -3
void run_zibbo_balloon_fly_off(uint16_t balloon);         // -2
void run_zibbo_balloon_wobble(uint16_t balloon);          // -1
void run_zibbo_balloon_entrance(uint16_t balloon);        // 0
void zibbo_balloon_chase(uint16_t balloon);               // 1
void run_zibbo_balloon_close_attack(uint16_t balloon);    // 2
void run_zibbo_balloon_throws(uint16_t balloon);          // 3
void run_zibbo_balloon_swoop(uint16_t balloon);           // 4
void zibbo_balloon_wait_target(uint16_t balloon);         // 5
void zibbo_balloon_shrink_away(uint16_t balloon);         // 6
void zibbo_balloon_signal_event(uint16_t balloon);        // 7
void zibbo_balloon_wait_players_ready(uint16_t balloon);  // 8
void zibbo_balloon_land_beaten(uint16_t balloon);         // 9
void zibbo_balloon_check_beaten(uint16_t balloon);        // 10 (through game_hooks)
// The same step with the x speed reversed outside left..right (signed x).
void zibbo_balloon_check_beaten_between(uint16_t balloon, int16_t left, int16_t right);
void zibbo_balloon_set_up(uint16_t balloon);              // 12
void zibbo_balloon_start_back_away(uint16_t balloon);     // 13
void zibbo_balloon_back_away(uint16_t balloon);           // 14
void zibbo_balloon_come_back(uint16_t balloon);           // 15
void zibbo_balloon_drop_in(uint16_t balloon);             // 16
void run_zibbo_balloon_lift_unhittable(uint16_t balloon); // 17
void zibbo_balloon_close_attack_start(uint16_t balloon);  // 18
void zibbo_balloon_close_attack_strike(uint16_t balloon); // 19
void zibbo_balloon_close_attack_end(uint16_t balloon);    // 20
void zibbo_balloon_come_forward(uint16_t balloon);        // 21
void zibbo_balloon_throw_step(uint16_t balloon);          // 22
void zibbo_balloon_throws_done(uint16_t balloon);         // 23
void zibbo_balloon_pause(uint16_t balloon);               // 24
void zibbo_balloon_shrink_back(uint16_t balloon);         // 25
void zibbo_balloon_swoop_land(uint16_t balloon);          // 26
void run_zibbo_balloon_lift(uint16_t balloon);            // 27
void zibbo_balloon_throw_right(uint16_t projectile);      // 28
void zibbo_balloon_set_throw_speed(uint16_t projectile);  // 29
void zibbo_balloon_throw_left(uint16_t projectile);       // 30
void zibbo_balloon_wobble_widen(uint16_t balloon);        // 31
void zibbo_balloon_wobble_narrow(uint16_t balloon);       // 32
void zibbo_balloon_wobble_stretch(uint16_t balloon);      // 33
void zibbo_balloon_wobble_unstretch(uint16_t balloon);    // 34
void zibbo_balloon_lift_start(uint16_t balloon);          // 35
void zibbo_balloon_lift_end(uint16_t balloon);            // 36

// A projectile thrown the way 0-2. Returns 1 when neither list had a free
// record (nothing made, no sound), else 0.
uint8_t zibbo_balloon_throw_projectile(uint16_t balloon, uint8_t way);

// The projectile's states and its pop.
void zibbo_balloon_projectile_appear(uint16_t projectile);   // 0
void zibbo_balloon_projectile_drift(uint16_t projectile);    // 1
void zibbo_balloon_projectile_land(uint16_t projectile);     // 2
void zibbo_balloon_projectile_fall(uint16_t projectile);     // 3
void zibbo_balloon_projectile_vanish(uint16_t projectile);   // 0xFF
void zibbo_balloon_projectile_pop(uint16_t projectile);
