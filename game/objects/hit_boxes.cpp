/*
 * Finds which hit boxes overlap and records the hits in the victims' records.
 * collide_players_enemies runs the whole pass: it clears the previous hits, then tests enemies,
 * children, list 1 and finally the players against each other. Pairs of hittable records go
 * through test_hit_boxes, and the apply functions write vitality, hit kind, attacker and the hit
 * flag. The clearing must come first because hits add up over the pass, and the player pairs last
 * because they give way to hits already taken.
 */
#include "game/objects/hit_boxes.h"

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"

namespace {

// The distance of two centres as an unsigned magnitude of their 16-bit
// difference, against the sum of two half extents.
bool axis_meets(uint16_t centre_a, uint16_t centre_b, uint8_t extent_a, uint8_t extent_b)
{
    // The subtraction wraps, so centres on either side of 0 compare correctly: 2 and 0xFFFE are 4
    // apart. Boxes that just touch count as meeting, such as extents 4 and 6 at distance 10.
    uint16_t difference = static_cast<uint16_t>(centre_a - centre_b);
    uint16_t distance = (difference & 0x8000) ? static_cast<uint16_t>(-difference) : difference;
    return distance <= extent_a + extent_b;
}

uint16_t centre_y(uint16_t object)
{
    return static_cast<uint16_t>(field_word(object, object::y) + static_cast<int8_t>(field_byte(object, object::box_y)));
}

uint16_t centre_x(uint16_t object)
{
    int16_t offset = static_cast<int8_t>(field_byte(object, object::box_x));
    // A box offset of 12 at x 100 puts the centre at 112, or at 88 when facing left.
    if (field_byte(object, object::facing) & 0x40) offset = static_cast<int16_t>(-offset);
    return static_cast<uint16_t>(field_word(object, object::x) + offset);
}

uint16_t centre_z(uint16_t object)
{
    // Unlike the x and y offsets, box_z is unsigned, so it can only raise the centre above z.
    return static_cast<uint16_t>(field_word(object, object::z) + field_byte(object, object::box_z));
}

bool hittable(uint16_t object)
{
    return field_byte(object, object::flags) & object_flag::hittable;
}

// The players' rule against a list that takes hits from them: one-way
// players only hit; the others take the object's hit too.
void collide_player_slots_with(uint16_t first_player, uint16_t player_step, uint16_t players, uint16_t first,
                               uint16_t count)
{
    for (uint16_t i = 0; i < players; ++i) {
        uint16_t player = static_cast<uint16_t>(first_player + player_step * i);
        if (!hittable(player)) continue;
        // The loop goes on after a hit, so one player can strike, and be struck by, several
        // objects in the same frame.
        for (uint16_t j = 0; j < count; ++j) {
            uint16_t other = static_cast<uint16_t>(first + object::size * j);
            if (!hittable(other) || !test_hit_boxes(player, other)) continue;
            if (field_byte(player, object::flags) & object_flag::one_way_hits)
                apply_hit(player, other);
            else
                apply_hits_both_ways(player, other);
        }
    }
}

}  // namespace

uint8_t test_hit_boxes(uint16_t a, uint16_t b)
{
    if (!axis_meets(centre_y(a), centre_y(b), field_byte(a, object::box_depth), field_byte(b, object::box_depth)))
        return 0;
    if (!axis_meets(centre_x(a), centre_x(b), field_byte(a, object::box_width), field_byte(b, object::box_width)))
        return 0;
    return axis_meets(centre_z(a), centre_z(b), field_byte(a, object::box_height), field_byte(b, object::box_height));
}

void apply_hit(uint16_t hitter, uint16_t victim)
{
    // An invulnerable victim is left untouched: no damage, no attacker and no hit flag.
    if (field_byte(victim, object::flags) & object_flag::invulnerable) return;
    uint8_t damage = field_byte(hitter, object::damage);
    if (damage != 0) {
        uint8_t& vitality = field_byte(victim, object::vitality);
        // Vitality stops at 0 instead of wrapping: 5 less a damage of 8 gives 0.
        vitality = damage > vitality ? 0 : static_cast<uint8_t>(vitality - damage);
    }
    int8_t kind = static_cast<int8_t>(field_byte(hitter, object::hit_kind));
    int8_t received = static_cast<int8_t>(field_byte(victim, object::hit_received));
    // The first hit is recorded even when its kind is negative; after that the higher signed kind
    // wins and ties go to the later hit. Kinds -2, 3, 1 leave 3 with its attacker, though all
    // three take off their damage.
    if (received == 0 || kind >= received) {
        field_byte(victim, object::hit_received) = static_cast<uint8_t>(kind);
        set_field_word(victim, object::attacker, hitter);
    }
    field_byte(victim, object::flags) |= object_flag::hit;
}

// Neither call changes the damage or hit_kind that the other reads, so both hits count even if the
// first empties a vitality.
void apply_hits_both_ways(uint16_t a, uint16_t b)
{
    apply_hit(b, a);
    apply_hit(a, b);
}

void apply_player_enemy_hits(uint16_t player, uint16_t enemy)
{
    apply_hits_both_ways(player, enemy);
}

void apply_player_player_hit(uint16_t a, uint16_t b)
{
    // Players exchange hit kinds without losing vitality. Since both get the hit flag, a player
    // takes part in at most one such exchange per pass, and in none after another hit.
    if ((field_byte(a, object::flags) | field_byte(b, object::flags)) & object_flag::hit) return;
    field_byte(a, object::hit_received) = field_byte(b, object::hit_kind);
    set_field_word(a, object::attacker, b);
    field_byte(a, object::flags) |= object_flag::hit;
    field_byte(b, object::hit_received) = field_byte(a, object::hit_kind);
    set_field_word(b, object::attacker, a);
    field_byte(b, object::flags) |= object_flag::hit;
}

uint16_t collide_players_enemies()
{
    // The last slot, the stage event record at 0x5640, is left out of the clearing.
    for (uint16_t slot = 0; slot < object_slots::count - 1; ++slot) {
        uint16_t record = object_at_slot(slot);
        field_byte(record, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(record, object::hit_received) = 0;
    }
    for (uint16_t i = 0; i < object_slots::player_slot_records; ++i) {
        uint16_t player = object_at_slot(i);
        if (!hittable(player)) continue;
        for (uint16_t j = 0; j < object_slots::enemy_count; ++j) {
            uint16_t enemy = static_cast<uint16_t>(object_slots::enemy_objects + object::size * j);
            if (hittable(enemy) && test_hit_boxes(player, enemy)) apply_player_enemy_hits(player, enemy);
        }
    }
    collide_players_children();
    collide_players_list_1();
    collide_players_players();
    return 0;
}

void collide_players_children()
{
    // The step of 0xC0 skips the companions, so children meet the four players only; the list 1
    // pass steps by one record and covers all eight.
    collide_player_slots_with(object_slots::players, object_slots::player_pair_size, object_slots::player_count,
                              object_slots::child_objects, object_slots::child_count);
}

void collide_players_list_1()
{
    collide_player_slots_with(object_slots::players, object::size, object_slots::player_slot_records,
                              object_slots::object_list_1, object_slots::list_1_count);
}

void collide_players_players()
{
    // The order settles who is paired: if players 0, 1 and 2 all overlap, 0 and 1 exchange hits
    // and 2 is passed over by both.
    static constexpr uint8_t pairs[6][2] = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}, {3, 0}};
    for (const auto& pair : pairs) {
        uint16_t a = player_object(pair[0]);
        uint16_t b = player_object(pair[1]);
        if (hittable(a) && hittable(b) && test_hit_boxes(a, b)) apply_player_player_hit(a, b);
    }
}
