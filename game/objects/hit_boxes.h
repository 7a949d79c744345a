// Hit boxes and the frame's collision pass: the players' boxes against the
// enemies, the child objects, object list 1 and each other, and the hit
// each victim records (the strongest kind of the frame and its attacker).
#pragma once

#include <cstdint>

// Whether the boxes of two objects meet (tested in y, x, z; the first axis
// that misses ends the test): 1 hit.
uint8_t test_hit_boxes(uint16_t a, uint16_t b);

// The frame's collision pass; result 0.
uint16_t collide_players_enemies();
void collide_players_children();
void collide_players_list_1();
void collide_players_players();

// The victim takes the hitter's hit: damage, the strongest hit kind of the
// frame with its attacker, flags bit 5; nothing when it is invulnerable.
void apply_hit(uint16_t hitter, uint16_t victim);

// b hits a, then a hits b.
void apply_hits_both_ways(uint16_t a, uint16_t b);
void apply_player_enemy_hits(uint16_t player, uint16_t enemy);

// Two players mark each other as hit, unless either was hit this frame.
void apply_player_player_hit(uint16_t a, uint16_t b);
