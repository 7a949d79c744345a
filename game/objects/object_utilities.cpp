/*
 * Holds the ranking table's search and insertion, and short helpers that change an object's flags,
 * hit box, pose, sound or palette. A new score is first looked up with find_ranking_place;
 * insert_ranking_entry then opens that place and fills it from ranking_entry. The object helpers
 * work directly on the record they are given and keep no state of their own.
 */
#include "game/objects/object_utilities.h"

#include "game/core/main_commands.h"
#include "game/core/palette_effects.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_companions.h"
#include "game/objects/object_records.h"

namespace {

constexpr uint16_t ranking_record_size = 8;
constexpr uint16_t ranking_places = 10;
constexpr uint16_t ranking_score = 3;
constexpr uint16_t effect_object_setup = 0xF290;

uint16_t ranking_record(uint16_t place)
{
    return static_cast<uint16_t>(ram::top_scores + ranking_record_size * place);
}

}  // namespace

RoutineResult find_ranking_place(uint16_t score)
{
    // Going from the top, the first score not above the new one gives the place, so a tie ranks
    // ahead of the older entry. This relies on the table being in descending order.
    for (uint16_t place = 0; place < ranking_places; ++place)
        if (score >= field_word(ranking_record(place), ranking_score)) return {place, ranking_record(place), 1};
    // The address is just past the last record and is no place to write to.
    return {ranking_places, ranking_record(ranking_places), 0};
}

void insert_ranking_entry(uint16_t argument)
{
    // The place travels in the high byte, so 0x0300 means place 3, while find_ranking_place
    // returns it as a plain number.
    uint16_t place = argument >> 8;
    if (place >= ranking_places) return;
    // Moving from the bottom up copies each record before it is overwritten; the last one drops
    // out.
    for (uint16_t record = ranking_places - 1; record > place; --record)
        for (uint16_t i = 0; i < ranking_record_size; ++i)
            field_byte(ranking_record(record), i) = field_byte(ranking_record(static_cast<uint16_t>(record - 1)), i);
    // Only six of the eight bytes are replaced; the last two keep what the place held before.
    for (uint16_t i = 0; i < 6; ++i)
        field_byte(ranking_record(place), i) = field_byte(ram::ranking_entry, i);
}

void mark_airborne(uint16_t object)
{
    field_byte(object, object::flags) |= object_flag::airborne;
}

void clear_airborne(uint16_t object)
{
    field_byte(object, object::flags) &= static_cast<uint8_t>(~object_flag::airborne);
}

void toggle_active_set_invulnerable(uint16_t object)
{
    uint8_t& flags = field_byte(object, object::flags);
    // Active flips on each call while invulnerable stays set, so flags cannot become 0 and the
    // record does not look free.
    flags = static_cast<uint8_t>((flags | object_flag::invulnerable) ^ object_flag::active);
}

void set_body_hit_box(uint16_t object)
{
    // With damage and hit kind at 0, only the box's x, width and depth are given new sizes.
    field_byte(object, object::damage) = 0;
    field_byte(object, object::hit_kind) = 0;
    field_byte(object, object::box_x) = 0;
    field_byte(object, object::box_width) = 14;
    field_byte(object, object::box_depth) = 6;
}

void request_character_sound(uint16_t object, uint16_t code)
{
    // The sum wraps within the low byte and never carries into the high one: code 0x12FE with kind
    // 3 requests 0x1201.
    uint8_t low = static_cast<uint8_t>(code + field_byte(object, object::kind));
    request_sound(static_cast<uint16_t>((code & 0xFF00) | low));
}

void play_hurt_voice_and_spark(uint16_t player)
{
    request_sound(static_cast<uint16_t>(0x3F00 + static_cast<uint8_t>(field_byte(player, object::kind) + 36)));
    show_hit_spark(player);
}

uint16_t request_player_palette(uint16_t player)
{
    // Stored before the call so that the request finds it in place.
    ram_byte(ram::palette_request_kind) = 2;
    return request_palette_effect(player, static_cast<uint8_t>(field_byte(player, object::kind) + 34));
}

RoutineResult compare_next_height_with_ground(uint16_t object)
{
    // The whole pixels of the speed (its high byte, sign-extended) on z's whole part.
    int8_t step = static_cast<int8_t>(field_byte(object, object::z_speed));
    // The fraction is left out and nothing is stored: z 16 with speed 0xFD80 steps by -3 to 13,
    // and over ground 16 gives difference 0xFFFD with the flag set.
    uint16_t next = static_cast<uint16_t>(field_word(object, object::z) + step);
    uint16_t ground = field_word(object, object::ground);
    uint16_t difference = static_cast<uint16_t>(next - ground);
    return {difference, object, static_cast<uint8_t>(static_cast<int16_t>(next) < static_cast<int16_t>(ground))};
}

void pose_beside_held_thing(uint16_t object, uint8_t number)
{
    uint16_t held = field_word(object, object::held_thing);
    field_byte(object, object::animation) = static_cast<uint8_t>(number + 1);
    // With the held thing at x 200 the limit is 176: an object at 177 turns left, one at 176 keeps
    // its facing, as the bit is never cleared here.
    int16_t beside = static_cast<int16_t>(link_word(held, object::x) - 24);
    if (static_cast<int16_t>(field_word(object, object::x)) > beside) field_byte(object, object::facing) |= 0x40;
}

void effect_object_entry(uint16_t object, uint8_t state)
{
    if ((state & 0x7F) == 0) {
        set_up_object_from_record(object, effect_object_setup);
        // Must follow the setup, which leaves flags at 0xC0; this narrows them to active alone.
        field_byte(object, object::flags) = object_flag::active;
        field_byte(object, object::state) = 1;
        return;
    }
    // In later states the object lives until bit 0 of animation_flags is set, then its record is
    // freed.
    if (field_byte(object, object::animation_flags) & 0x01) field_byte(object, object::flags) = 0;
}
