#include "tests/kit/made_up_bonus.h"

#include <string>

#include "tests/kit/made_up_sound.h"

namespace {

constexpr uint8_t bank = 0x10;
constexpr uint16_t keep = 0xFFFF;   // a placement's object, x or z left as it is

// Kinds of the bonus stage's other objects (the shared animation).
constexpr uint8_t rider_kind = 0x31;
constexpr uint8_t stand_kind = 0x32;
constexpr uint8_t pumper_kind = 0x33;
constexpr uint8_t computer_rider_kind = 0x35;
constexpr uint8_t computer_stand_kind = 0x36;
constexpr uint8_t computer_pumper_kind = 0x37;
constexpr uint8_t sign_kind = 0x38;
constexpr uint8_t prop_kind = 0x3C;
constexpr uint8_t intro_object_kind = 0x3D;

DataPiece placement(uint16_t object, uint8_t kind, uint16_t x, uint16_t z)
{
    DataPiece piece = word_piece(object);
    piece.bytes.push_back(kind);
    piece.bytes.push_back(1);   // animation 1 (the placing sets bit 7)
    const DataPiece rest = words_piece({x, z});
    piece.bytes.insert(piece.bytes.end(), rest.bytes.begin(), rest.bytes.end());
    return piece;
}

// The players' records (0x7BC8 names them): the bonus input byte, a byte
// bonus stage 1 does not read, the player's newly-pressed input byte (a
// press of attack or jump pumps once) and the pumped object.
void add_player_records(std::vector<DataRecord>& records)
{
    DataRecord table{"bonus_1_player_records", at_table("bonus_1_player_records"), {}};
    DataRecord players{"bonus_1_players", at_banked(bank, 0x7A00), {}};
    for (int n = 0; n < 4; ++n) {
        table.pieces.push_back(pointer_to("bonus_1_players", 7 * n));
        players.pieces.push_back(word_piece(made_up_bonus::bonus_input(n)));
        players.pieces.push_back(bytes_piece({0}));
        players.pieces.push_back(words_piece({static_cast<uint16_t>(0x4840 + 4 * n + 2), made_up_bonus::pumped(n)}));
    }
    records.push_back(table);
    records.push_back(players);
}

// The placements (0x7C00 names entries 0-0x1A): player n's four objects in
// a column at x 88 + 72 n (the pumped one 32 up, its rider 48 up), the
// computer players' kinds laid over the same objects (entries 16-19 keep
// the object, x and z), the two pairs of blinking signs in child slots 1
// and 2, the prop in child slot 4, the intro's object in child slot 3.
// Entry 0x14, not read by this stage, repeats the prop's.
void add_placements(std::vector<DataRecord>& records)
{
    DataRecord table{"bonus_placements", at_table("bonus_placements"), {}};
    DataRecord placed{"bonus_placed", at_banked(bank, 0x7C40), {}};
    const auto add = [&](const DataPiece& piece) {
        table.pieces.push_back(pointer_to("bonus_placed", static_cast<int32_t>(8 * table.pieces.size())));
        placed.pieces.push_back(piece);
    };
    const auto column = [](int n, int offset) { return static_cast<uint16_t>(88 + 72 * n + offset); };
    for (int n = 0; n < 4; ++n) add(placement(made_up_bonus::pumped(n), made_up_bonus::pumped_kind, column(n, 0), 32));
    for (int n = 0; n < 4; ++n) add(placement(made_up_bonus::rider(n), rider_kind, column(n, 0), 48));
    for (int n = 0; n < 4; ++n) add(placement(made_up_bonus::stand(n), stand_kind, column(n, 0), 0));
    for (int n = 0; n < 4; ++n) add(placement(made_up_bonus::pumper(n), pumper_kind, column(n, 18), 0));
    add(placement(keep, made_up_bonus::computer_pumped_kind, keep, keep));   // 16
    add(placement(keep, computer_rider_kind, keep, keep));
    add(placement(keep, computer_stand_kind, keep, keep));
    add(placement(keep, computer_pumper_kind, keep, keep));
    const DataPiece prop = placement(0x4EC0, prop_kind, 160, 0);
    add(prop);   // 0x14
    for (int sign = 0; sign < 4; ++sign)   // 0x15-0x18
        add(placement(sign % 2 ? 0x4E00 : 0x4DA0, static_cast<uint8_t>(sign_kind + sign), static_cast<uint16_t>(sign % 2 ? 240 : 80), 64));
    add(prop);   // 0x19
    add(placement(0x4E60, intro_object_kind, 160, 96));   // 0x1A
    records.push_back(table);
    records.push_back(placed);
    records.push_back({"bonus_intro_sounds", at_table("bonus_intro_sounds"),
                       {words_piece({made_up_sound::bonus_intro_sound(1), made_up_sound::bonus_intro_sound(2)})}});
}

// The results screen: a hop of 15 frames up and 15 down at one pixel a
// frame, resting in its last frame (entry k serves the frame with k hop
// frames left); the three texts; a box of 8 x 7 tiles with an edge of tile
// 0x12 round blank tiles.
void add_results(std::vector<DataRecord>& records)
{
    DataBytes hops(32, 0);
    for (int k = 2; k <= 16; ++k) hops[size_t(k)] = 0xFF;
    for (int k = 17; k <= 31; ++k) hops[size_t(k)] = 0x01;
    records.push_back({"bonus_results_hop_speeds", at_table("bonus_results_hop_speeds"), {bytes_piece(hops)}});
    // A played character's text: "WIN", then the number ('%') a row below
    // its first letter (64 columns a row, 3 back).
    records.push_back({"results_text_not_played", at_banked(bank, 0x7DBC), {text_piece("CPU"), bytes_piece({0})}});
    records.push_back({"results_text_played", at_banked(bank, 0x7DCF),
                       {text_piece("WIN$"), word_piece(61), text_piece("%"), bytes_piece({0})}});
    records.push_back({"results_text_level_zero", at_banked(bank, 0x7DE3), {text_piece("ZERO"), bytes_piece({0})}});
    DataRecord box{"results_box", at_banked(bank, 0x7DF1), {}};
    for (int row = 0; row < 7; ++row) {
        if (row == 0 || row == 6)
            box.pieces.push_back(bytes_piece(DataBytes(8, 0x12)));
        else
            box.pieces.push_back(bytes_piece({0x12, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x12}));
    }
    records.push_back(box);
}

}  // namespace

void add_made_up_bonus_1(std::vector<DataRecord>& records)
{
    add_player_records(records);
    add_placements(records);
    add_results(records);
}
