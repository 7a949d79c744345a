#include "game/stages/cutscene_actors.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/cutscene_steps.h"
#include "game/stages/story_scenes.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"

namespace {

constexpr uint32_t placement_size = 8;
constexpr uint16_t no_word = 0xFFFF;
constexpr uint8_t player_actor_count = 4;

void set_zoom(uint16_t object, uint8_t zoom)
{
    field_byte(object, object::zoom_x) = zoom;
    field_byte(object, object::zoom_y) = zoom;
}

void set_actor_zoom(uint16_t actor, uint8_t zoom)
{
    set_actor_byte(actor, object::zoom_x, zoom);
    set_actor_byte(actor, object::zoom_y, zoom);
}

}  // namespace

uint16_t spawn_scene_actor(uint16_t given, uint16_t second)
{
    const uint8_t* placement = table_element(object_12_placements, second >> 8, placement_size);
    uint16_t object = record_word(placement, placement_size, 0);
    uint8_t kind = record_byte(placement, placement_size, 2);
    uint8_t animation = record_byte(placement, placement_size, 3);
    uint16_t x = record_word(placement, placement_size, 4);
    uint16_t z = record_word(placement, placement_size, 6);
    if (object == no_word) object = given;
    set_actor_byte(object, object::flags, object_flag::active);
    set_actor_byte(object, object::kind, kind);
    set_actor_byte(object, object::animation, static_cast<uint8_t>(animation | 0x80));
    if (x != no_word) set_actor_word(object, object::x, x);
    set_actor_word(object, object::y, 128);
    if (z != no_word) set_actor_word(object, object::z, z);
    return object;
}

void spawn_player_actors(uint16_t object)
{
    uint16_t lead = spawn_scene_actor(object, 24 << 8);
    set_actor_word(lead, object::x_speed, 512);
    set_actor_zoom(lead, 64);
    set_actor_byte(lead, object::facing, 64);
    uint8_t players = ram_byte(ram::scene_players);
    for (uint8_t n = 0; n < player_actor_count; ++n) {
        if (!(players >> n & 1)) continue;
        uint16_t actor = spawn_scene_actor(object, static_cast<uint16_t>((25 + n) << 8));
        set_actor_zoom(actor, 64);
        set_actor_byte(actor, object::facing, 64);
    }
    board_write_word(cutscene::timer, 240);
    advance_cutscene_step(board_address::scene_sequence_step);
}

void blank_absent_player_area(uint16_t argument)
{
    uint16_t record = table_word(absent_player_blanks, argument & 0x7F);
    uint8_t width = rom_byte_at(record);
    uint8_t height = rom_byte_at(static_cast<uint16_t>(record + 1));
    uint8_t code = rom_byte_at(static_cast<uint16_t>(record + 2));
    uint8_t attribute = rom_byte_at(static_cast<uint16_t>(record + 3));
    uint16_t at = data_word_at(static_cast<uint16_t>(record + 4 + 2 * (argument >> 8)));
    for (uint8_t row = 0; row < height; ++row) {
        for (uint8_t cell = 0; cell < width; ++cell) {
            board_write(static_cast<uint16_t>(at - 0x2000), attribute);
            board_write(at, code);
            at = static_cast<uint16_t>(at + 1);
        }
        at = static_cast<uint16_t>(at + 64 - width);
    }
}

void child_actor_launch(uint16_t object)
{
    uint8_t& delay = field_byte(object, actor_field::start_delay);
    if (delay != 0) {
        delay = static_cast<uint8_t>(delay - 1);
        return;
    }
    uint8_t player = field_byte(object, actor_field::player_index);
    if (player != 4) vec_request_sound(static_cast<uint16_t>(0x3F28 + player));
    uint16_t launch = static_cast<uint16_t>(child_actor_launches + 4 * field_byte(object, actor_field::order_number));
    set_field_word(object, object::x_speed, data_word_at(launch));
    set_field_word(object, object::z_speed, data_word_at(static_cast<uint16_t>(launch + 2)));
    field_byte(object, object::type) += 1;
}

void child_actor_fly(uint16_t object)
{
    uint16_t zoom = static_cast<uint16_t>(field_byte(object, object::zoom_x) + 2);
    set_zoom(object, static_cast<uint8_t>(zoom));
    if (zoom > 0xFF) {
        uint8_t player = field_byte(object, actor_field::player_index);
        field_byte(object, object::animation) = player == 4 ? 0x8E : static_cast<uint8_t>(player - 104);
        set_zoom(object, 64);
        field_byte(object, actor_field::zoom_wraps) += 1;
        if (ram_byte(ram::scene_number) == 6) field_byte(object, object::type) += 1;
    }
    field_byte(object, object::flags) |= object_flag::zoomed;
    uint16_t x_speed = field_word(object, object::x_speed);
    set_field_word(object, object::x_speed, x_speed < 8 ? 0 : static_cast<uint16_t>(x_speed - 8));
    int16_t z_speed = static_cast<int16_t>(field_word(object, object::z_speed) + 22);
    if (z_speed > -16) z_speed = -16;
    set_field_word(object, object::z_speed, static_cast<uint16_t>(z_speed));
}

void child_actor_land(uint16_t object)
{
    if (field_byte(object, actor_field::zoom_wraps) != 0 && (field_byte(object, object::zoom_x) & 0x80)) {
        vec_request_sound(0x4E00);
        field_byte(object, object::animation) = 0x9C;
        set_zoom(object, 64);
        field_byte(object, object::type) += 1;
        return;
    }
    child_actor_fly(object);
}
