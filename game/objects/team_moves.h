// Team moves: two linked players, the leader running moves 48-56 and the
// follower carried along in move 57, steered by both inputs, ended by their
// countdown, an attack, a hit or a script event.
#pragma once
#include <cstdint>

void team_move_start(uint16_t player);
void team_move_begin(uint16_t player);
void team_move_stand(uint16_t player);
void team_move_jump(uint16_t player);
void team_move_fall(uint16_t player);
void player_move_launched(uint16_t player);
// On the ground at rest in move 50, then the frame.
void team_move_land(uint16_t player);
void team_move_start_fall(uint16_t player);
// The shared frame: pose (a base from 0x100 on means none), partner kept
// on the player, the shadow bits, the countdown; ends in check_player_hits.
constexpr uint16_t no_team_pose = 0x100;
void team_move_frame(uint16_t player, uint16_t pose_base);
// The pair's attack: move, damage 12, hit kind 19, the pose.
void team_move_attack(uint16_t player);
// The frame of the team attack moves 53, 54 and 56 of a linked player.
void team_attack_frame(uint16_t player);
