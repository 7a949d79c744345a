// The assets pack: its layout hash, building and writing it from loaded
// assets, reading it back, every refusal of a damaged pack, and loading a
// ROM set through a pack built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/assets/assets_find.h"
#include "runtime/assets/assets_layout.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/program_tables.h"
#include "runtime/assets/romset.h"
#include "tests/kit/stand_in_romset.h"
#include "tests/kit/taken_temporary_names.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A small layout: two program pieces of 5 and 2 bytes (7: one byte of
// padding), a sound piece of 2 (two of padding), tiles 4 (none), one
// sprite byte (three), samples 6 (two) and the whole EEPROM.
const AssetsLayoutPiece small_program[] = {{0x10, 5}, {0x100, 2}};
// In the small layout 0x8000 belongs to a sound piece, while the built-in layout has no piece
// there, so a lookup of that offset tells the two layouts apart.
const AssetsLayoutPiece small_sound[] = {{0x8000, 2}};
const AssetsLayoutPiece small_tiles[] = {{0x20, 4}};
// This is the last byte of the 0x400000-byte sprites region, so a check that runs one byte too far
// at the region's end shows up here.
const AssetsLayoutPiece small_sprites[] = {{0x3FFFFF, 1}};
const AssetsLayoutPiece small_samples[] = {{0x1000, 6}};
const AssetsLayoutPiece small_eeprom[] = {{0, 128}};
// The regions stand in the order of their region indexes, since the tests reach them as
// regions[r]. Header and padding included, the blocks begin at 12, 40, 56, 72, 88 and 108, and the
// whole pack is 248 bytes long.
const AssetsLayout small_layout = {{{small_program, 2},
                                    {small_sound, 1},
                                    {small_tiles, 1},
                                    {small_sprites, 1},
                                    {small_samples, 1},
                                    {small_eeprom, 1}}};

// The lowest byte goes first whatever the machine's own byte order: 0x8000 is appended as 00 80 00
// 00.
void put_u32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// There is no bounds check, so at + 3 must lie inside b. The round-trip test asserts the pack's
// size before it calls this.
uint32_t get_u32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The content every test gives to byte i of a region's piece.
uint8_t piece_byte(int region, uint32_t offset) { return uint8_t(offset * 7 + region * 31 + (offset >> 8) + 1); }

// The layout hash worked out from its description: FNV-1a 32 over the
// pieces, then each table's name with its zero byte and its offset.
struct Fnv {
    uint32_t h = 0x811c9dc5u;
    // FNV-1a mixes the byte in before it multiplies. With the two steps swapped it would be plain
    // FNV-1, which gives other values.
    void byte(uint8_t b) { h = (h ^ b) * 0x01000193u; }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) byte(uint8_t(v >> (8 * i)));
    }
    void text(const char* s)
    {
        // The test comes after the byte is hashed, so the closing zero is hashed too. It marks
        // where the name ends and the offset begins, and an empty name still adds one byte.
        do {
            byte(uint8_t(*s));
        } while (*s++);
    }
};

uint32_t described_hash(const AssetsLayout& layout)
{
    Fnv f;
    for (int r = 0; r < region_count; ++r) {
        // The count goes in ahead of the pairs, so a region without pieces still adds four bytes.
        // The order of regions, then program tables, then sound tables is part of the hash's
        // value.
        f.u32(layout.regions[r].count);
        for (uint32_t i = 0; i < layout.regions[r].count; ++i) {
            f.u32(layout.regions[r].pieces[i].offset);
            f.u32(layout.regions[r].pieces[i].length);
        }
    }
    for (size_t i = 0; i < program_table_count; ++i) {
        f.text(program_table_catalogue[i].name);
        f.u32(program_table_catalogue[i].offset);
    }
    for (size_t i = 0; i < sound_program_table_count; ++i) {
        f.text(sound_program_table_catalogue[i].name);
        f.u32(sound_program_table_catalogue[i].offset);
    }
    return f.h;
}

// The pack of the small layout with piece_byte contents, laid down field by
// field: header, then per region the count, the pairs, the data and the
// zero padding to a multiple of 4.
Bytes expected_small_pack(uint32_t hash)
{
    Bytes b = {'Q', 'A', 'P', 'K'};
    put_u32(b, 1);
    put_u32(b, hash);
    // These are written out rather than worked out from the layout, so a changed piece length in
    // small_layout needs a matching change here and in the block offsets used by the damage cases.
    const uint32_t padding[region_count] = {1, 2, 0, 3, 2, 0};
    for (int r = 0; r < region_count; ++r) {
        const AssetsLayoutRegion& region = small_layout.regions[r];
        put_u32(b, region.count);
        for (uint32_t i = 0; i < region.count; ++i) {
            put_u32(b, region.pieces[i].offset);
            put_u32(b, region.pieces[i].length);
        }
        for (uint32_t i = 0; i < region.count; ++i)
            for (uint32_t k = 0; k < region.pieces[i].length; ++k)
                b.push_back(piece_byte(r, region.pieces[i].offset + k));
        // Padding follows the region's last piece, not each piece: the program pieces of 5 and 2
        // bytes stand side by side and are followed by one zero.
        b.insert(b.end(), padding[r], 0);
    }
    return b;
}

Bytes read_pack_file(const fs::path& path)
{
    Bytes bytes;
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file. The callers
    // compare the result with known bytes or a known size, so either one fails the test there.
    if (!f) return bytes;
    // An int is needed here: in a uint8_t a byte of 0xFF could not be told from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

void write_file(const fs::path& path, const Bytes& bytes)
{
    // Opening with "wb" cuts an existing file to nothing, which lets the loops write their cases
    // one after another under a single name.
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on and
    // fails again at its next look at the file.
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data(), so fwrite is not called for it.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(written, bytes.size());
}

fs::path fresh_folder(const char* what)
{
    // The random number keeps two runs of the same test at the same time out of each other's
    // folder. A leftover folder of the same name is emptied first.
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / ("quorbles_pack_" + std::string(what) + "_" + std::to_string(random()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A target with its own buffers and fill masks, prefilled with 0xEE, a
// fresh folder, and a layout put in for the test.
struct PackTest : ::testing::Test {
    // These own the memory that target points into, so they must not be resized while a target is
    // in use.
    std::vector<Bytes> data, fill;
    AssetsTarget target = {};
    fs::path folder;

    void SetUp() override
    {
        for (int r = 0; r < region_count; ++r) {
            // 0xEE is neither of the values the tests expect in a fill mask (0 outside a piece, 1
            // inside), so an untouched byte can be told from a cleared or a filled one.
            data.emplace_back(assets_region_size(r), 0xEE);
            fill.emplace_back(assets_region_size(r), 0xEE);
            // The pointer stays good while the outer vector grows: growing moves the inner
            // vectors, and a moved vector keeps its heap buffer.
            target.data[r] = data.back().data();
            target.fill[r] = fill.back().data();
        }
        folder = fresh_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The layout in use is global and is held by pointer, so what it points to must last until
        // another one is put in.
        set_assets_layout(&small_layout);
    }
    void TearDown() override
    {
        // This goes first, because a test may have put in a layout that was local to its body and
        // is gone by now. A null pointer brings the built-in layout back.
        set_assets_layout(nullptr);
        AssetsTarget running = assets_running_target();
        // The running regions are shared by all tests in the process, so the bytes one test loaded
        // there are cleared before the next begins.
        assets_clear_regions(&running);
        fs::remove_all(folder);
    }
    std::string path(const char* name) const { return (folder / name).string(); }

    // Loads every piece of the layout in use with piece_byte contents.
    void load_layout_pieces(const AssetsTarget& into)
    {
        // A load has three steps in this order: clear, put the pieces, finish. Until the finish, a
        // write is refused because nothing has been loaded.
        ASSERT_EQ(assets_clear_regions(&into), nullptr);
        for (int r = 0; r < region_count; ++r) {
            // The pieces come from the layout in use and not from small_layout, so the same helper
            // also fills the running regions for the built-in layout.
            const AssetsLayoutRegion& region = assets_layout->regions[r];
            for (uint32_t i = 0; i < region.count; ++i) {
                Bytes bytes(region.pieces[i].length);
                for (uint32_t k = 0; k < bytes.size(); ++k) bytes[k] = piece_byte(r, region.pieces[i].offset + k);
                ASSERT_EQ(assets_put_piece(&into, r, region.pieces[i].offset, bytes.data(), uint32_t(bytes.size())),
                          1);
            }
        }
        ASSERT_EQ(assets_finish(), nullptr);
    }
    // True when no byte of the target has been touched since SetUp.
    bool target_untouched() const
    {
        for (int r = 0; r < region_count; ++r)
            for (size_t i = 0; i < data[r].size(); ++i)
                if (data[r][i] != 0xEE || fill[r][i] != 0xEE) return false;
        return true;
    }
};

TEST_F(PackTest, LayoutHashFollowsItsDescription)
{
    // The expected value comes from the separate working-out in described_hash, so a change in
    // what is hashed, or in its order, shows here even if packs still read back well.
    EXPECT_EQ(assets_layout_hash(), described_hash(small_layout));
    set_assets_layout(nullptr);
    EXPECT_EQ(assets_layout_hash(), described_hash(builtin_assets_layout));
    EXPECT_NE(described_hash(builtin_assets_layout), described_hash(small_layout));
    // Going back to the small layout must give its first hash again, so a hash kept from the
    // built-in layout would be caught.
    set_assets_layout(&small_layout);
    EXPECT_EQ(assets_layout_hash(), described_hash(small_layout));
}

TEST_F(PackTest, LayoutHashChangesWithEveryPartItCovers)
{
    const uint32_t base = assets_layout_hash_of(&small_layout, program_table_catalogue, program_table_count,
                                                sound_program_table_catalogue, sound_program_table_count);
    // Six different values are expected at the end: this one and five variations. A variation that
    // the hash did not cover would give the base value again and leave the set smaller.
    std::set<uint32_t> seen = {base};

    // One piece's length, then one piece's offset.
    AssetsLayoutPiece program[] = {{0x10, 5}, {0x100, 3}};
    AssetsLayout changed = small_layout;
    changed.regions[region_program] = {program, 2};
    seen.insert(assets_layout_hash_of(&changed, program_table_catalogue, program_table_count,
                                      sound_program_table_catalogue, sound_program_table_count));
    // The layout points at this array, so the change reaches it without a new assignment. The
    // length goes back to 2, which leaves the offset as the one difference from the base.
    program[1] = {0x101, 2};
    seen.insert(assets_layout_hash_of(&changed, program_table_catalogue, program_table_count,
                                      sound_program_table_catalogue, sound_program_table_count));

    // One program table's name, one program table's offset, one sound
    // table's name.
    std::vector<ProgramTable> tables(program_table_catalogue, program_table_catalogue + program_table_count);
    std::vector<SoundProgramTable> sound(sound_program_table_catalogue,
                                         sound_program_table_catalogue + sound_program_table_count);
    // The table keeps a bare pointer to the name, so this string has to live until the hash has
    // been taken.
    const std::string renamed = std::string(tables[17].name) + "s";
    tables[17].name = renamed.c_str();
    seen.insert(assets_layout_hash_of(&small_layout, tables.data(), tables.size(), sound.data(), sound.size()));
    // Each change is undone before the next. Otherwise a later hash could differ because of the
    // earlier change and prove nothing about its own.
    tables[17] = program_table_catalogue[17];
    tables[200].offset += 1;
    seen.insert(assets_layout_hash_of(&small_layout, tables.data(), tables.size(), sound.data(), sound.size()));
    tables[200] = program_table_catalogue[200];
    sound[3].name = "another_sound_table";
    seen.insert(assets_layout_hash_of(&small_layout, tables.data(), tables.size(), sound.data(), sound.size()));
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(PackTest, WrittenPackIsTheFormatAndReadsBackByteIdentically)
{
    load_layout_pieces(target);
    ASSERT_EQ(write_assets_pack(path("quorbles.assets").c_str()), "");
    const Bytes written = read_pack_file(folder / "quorbles.assets");
    EXPECT_EQ(written, expected_small_pack(described_hash(small_layout)));
    EXPECT_TRUE(is_assets_pack_file(path("quorbles.assets").c_str()));
    EXPECT_FALSE(fs::exists(folder / "quorbles.assets.tmp"));

    // Into a target that held other bytes: exactly the pieces arrive.
    AssetsTarget running = assets_running_target();
    ASSERT_EQ(assets_clear_regions(&running), nullptr);
    ASSERT_EQ(read_assets_pack(path("quorbles.assets").c_str(), &target), "");
    for (int r = 0; r < region_count; ++r) {
        // This position runs through the region once and is not set back between pieces, so the
        // pieces must be in ascending order and must not overlap. For the program the mask is 0 up
        // to 0x0F, 1 for 0x10 to 0x14, 0 up to 0xFF, 1 for 0x100 and 0x101, and 0 from there to
        // the end.
        size_t at = 0;
        for (uint32_t i = 0; i < small_layout.regions[r].count; ++i) {
            const AssetsLayoutPiece& piece = small_layout.regions[r].pieces[i];
            for (; at < piece.offset; ++at) ASSERT_EQ(fill[r][at], 0) << r << " " << at;
            for (; at < piece.offset + piece.length; ++at) {
                ASSERT_EQ(fill[r][at], 1);
                ASSERT_EQ(data[r][at], piece_byte(r, uint32_t(at)));
            }
        }
        for (; at < fill[r].size(); ++at) ASSERT_EQ(fill[r][at], 0) << r << " " << at;
    }
    ASSERT_NE(program_piece_byte(0x101), nullptr);
    // 0x101 is the last byte of the second program piece and 0x102 the first byte after it, so the
    // pair pins down where the lookup stops.
    EXPECT_EQ(*program_piece_byte(0x101), piece_byte(region_program, 0x101));
    EXPECT_EQ(program_piece_byte(0x102), nullptr);

    // This time the bytes to write come from a load made by reading a pack, not from pieces put in
    // one by one. The file must be the same either way.
    ASSERT_EQ(write_assets_pack(path("again.assets").c_str()), "");
    EXPECT_EQ(read_pack_file(folder / "again.assets"), written);
}

TEST_F(PackTest, BuiltInLayoutRoundTripAndBlockSizes)
{
    set_assets_layout(nullptr);
    AssetsTarget running = assets_running_target();
    // The running regions are used here instead of the fixture's target because the probes below
    // look at the running arrays and lookups.
    load_layout_pieces(running);
    ASSERT_EQ(write_assets_pack(path("quorbles.assets").c_str()), "");
    const Bytes written = read_pack_file(folder / "quorbles.assets");
    // 64 program banks of 8 KiB, the sound program's fixed part and six
    // banks (0x20000 bytes), the other four regions whole.
    const size_t expected = 12 + (4 + 8 * 64 + 0x80000) + (4 + 8 * 7 + 0x20000) + (4 + 8 + 0x100000) +
                            (4 + 8 + 0x400000) + (4 + 8 + 0x140000) + (4 + 8 + 128);
    // The sum is 7209724 bytes. It has no padding term because each region's data length is a
    // multiple of 4. The size is asserted, not just expected, since the lines below index into the
    // pack by it.
    ASSERT_EQ(written.size(), expected);
    // The EEPROM block is the last 140 bytes: count 1, the pair {0, 128},
    // its bytes, no padding.
    const size_t eeprom = expected - 140;
    EXPECT_EQ(get_u32(written, eeprom), 1u);
    EXPECT_EQ(get_u32(written, eeprom + 4), 0u);
    EXPECT_EQ(get_u32(written, eeprom + 8), 128u);
    EXPECT_EQ(written[eeprom + 12], piece_byte(region_eeprom, 0));
    EXPECT_EQ(written.back(), piece_byte(region_eeprom, 127));
    EXPECT_EQ(get_u32(written, 8), described_hash(builtin_assets_layout));

    ASSERT_EQ(read_assets_pack(path("quorbles.assets").c_str(), &running), "");
    EXPECT_EQ(sprites_region[0x123456], piece_byte(region_sprites, 0x123456));
    ASSERT_EQ(write_assets_pack(path("again.assets").c_str()), "");
    EXPECT_EQ(read_pack_file(folder / "again.assets"), written);

    // The pack read into the running regions: every region's first and
    // last bytes and one inside, the program and sound bytes through their
    // lookups (the fixed ROM's last byte, a sound bank's first).
    const struct {
        int region;
        uint32_t offset;
    } probes[] = {{region_program, 0}, {region_program, 0x2ABCD}, {region_program, 0x7FFFF},
                  {region_sound, 0}, {region_sound, 0x10000}, {region_sound, 0x27FFF},
                  {region_tiles, 0}, {region_tiles, 0xFFFFF}, {region_sprites, 0x3FFFFF},
                  {region_samples, 0x13FFFF}, {region_eeprom, 0}, {region_eeprom, 127}};
    // A byte that lies in no piece gives -1, which equals no byte value, so a missing piece cannot
    // pass for a match. Program and sound go through their lookups, while the other regions are
    // read straight from their arrays.
    const auto byte_at = [](int region, uint32_t offset) -> int {
        const uint8_t* byte = region == region_program ? program_piece_byte(offset)
                              : region == region_sound ? sound_piece_byte(offset)
                              : region == region_tiles ? tiles_region + offset
                              : region == region_sprites ? sprites_region + offset
                              : region == region_samples ? samples_region + offset
                                                         : eeprom_region + offset;
        return byte ? *byte : -1;
    };
    for (const auto& p : probes) EXPECT_EQ(byte_at(p.region, p.offset), piece_byte(p.region, p.offset)) << p.region;
    // The bytes between the sound program's fixed part and its banks are
    // in no piece.
    EXPECT_EQ(sound_piece_byte(0x8000), nullptr);

    // Another pack read over it: each probe now has the other pack's byte,
    // none the first's (the first load's pieces and their block are gone).
    Bytes other = written;
    // The walk starts behind the 12-byte header and steps over each block's count and pairs, so
    // only data bytes change. The hash and the layout stay valid, and the altered pack must still
    // be accepted.
    size_t position = 12;
    for (int r = 0; r < region_count; ++r) {
        const AssetsLayoutRegion& region = builtin_assets_layout.regions[r];
        position += 4 + 8 * size_t(region.count);
        for (uint32_t i = 0; i < region.count; ++i)
            for (uint32_t k = 0; k < region.pieces[i].length; ++k) other[position++] ^= 0x5A;
        // Rounding up the position in the whole pack is the same as padding the block's data,
        // since blocks, counts and pairs all fall on multiples of 4. A position of 39 would become
        // 40, and one of 40 stays.
        position = (position + 3) & ~size_t(3);
    }
    write_file(folder / "other.assets", other);
    ASSERT_EQ(read_assets_pack(path("other.assets").c_str(), &running), "");
    // An XOR with 0x5A changes whatever byte it meets, so a probe that still saw the first load
    // could not match.
    for (const auto& p : probes) EXPECT_EQ(byte_at(p.region, p.offset), piece_byte(p.region, p.offset) ^ 0x5A) << p.region;
}

// One damaged pack: a name, a change made to a good pack, and the text.
struct Damage {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one changes its own copy of the good pack.
    void (*damage)(Bytes& pack);
    // This is a string and not a literal's pointer because one of the messages is put together at
    // run time from the hash.
    std::string message;
};

// Offsets in the small pack: the program block starts at 12 (count, two
// pairs, 7 data bytes, 1 padding: 28 bytes), the sound block at 40.
constexpr size_t program_block = 12;
constexpr size_t sound_block = 40;

TEST_F(PackTest, EveryRefusalOfADamagedPack)
{
    const uint32_t hash = described_hash(small_layout);
    char other_version[200];
    // The damage flips the lowest bit of p[8]. The hash is stored lowest byte first from offset 8,
    // so the value the reader finds there is hash ^ 1.
    std::snprintf(other_version, sizeof other_version,
                  "the assets pack is of another version of the game (%08X; this one reads %08X): it is to be made "
                  "again from the ROM set",
                  hash ^ 1, hash);
    // The magic is compared over as many bytes as there are: three bytes "QAP" count as a pack cut
    // short, but "QAX" is already no pack.
    const std::string not_pack = "the file is not an assets pack";
    // Counts and pairs must equal the layout's, and a block that ends inside them gets this text
    // too. Changing the sound length from 2 to 4 leaves the block's padded size as it was, so the
    // pair itself has to be compared. With the program's padding byte erased, the four bytes at 40
    // read as 0 where the sound count of 1 should be.
    const std::string layout = "the assets pack does not hold this game's layout";
    // This is for a pack that ends inside the header, or inside the data or padding of a block
    // whose count and pairs were right. Cutting at 12 + 4 + 16 + 3 = 35 leaves three of the seven
    // program bytes.
    const std::string cut = "the assets pack is cut short";
    // The pack has to end exactly where the last block does, at byte 248 here. A single zero after
    // it is refused just as a further block is.
    const std::string more = "the assets pack holds more than this game's layout";
    const Damage cases[] = {
        {"empty", [](Bytes& p) { p.clear(); }, "the assets pack is empty"},
        {"header cut to 11 bytes", [](Bytes& p) { p.resize(11); }, cut},
        {"magic cut to 3 bytes", [](Bytes& p) { p.resize(3); }, cut},
        {"3 bytes, not the magic", [](Bytes& p) { p.resize(3); p[2] = 'X'; }, not_pack},
        {"wrong magic", [](Bytes& p) { p[3] = 'L'; }, not_pack},
        {"lowercase magic", [](Bytes& p) { p[0] = 'q'; }, not_pack},
        {"format 2", [](Bytes& p) { p[4] = 2; },
         "the assets pack is of another format (2; this game reads 1): it is to be made again"},
        {"format 0", [](Bytes& p) { p[4] = 0; },
         "the assets pack is of another format (0; this game reads 1): it is to be made again"},
        {"format 0x01000001", [](Bytes& p) { p[7] = 1; },
         "the assets pack is of another format (16777217; this game reads 1): it is to be made again"},
        {"another layout's hash", [](Bytes& p) { p[8] ^= 1; }, other_version},
        {"header only", [](Bytes& p) { p.resize(12); }, layout},
        {"program count cut", [](Bytes& p) { p.resize(14); }, layout},
        {"program count 3", [](Bytes& p) { p[program_block] = 3; }, layout},
        {"program count 1", [](Bytes& p) { p[program_block] = 1; }, layout},
        {"program count huge", [](Bytes& p) { p[program_block + 3] = 0x80; }, layout},
        {"pairs cut short", [](Bytes& p) { p.resize(program_block + 4 + 12); }, layout},
        {"a piece's offset", [](Bytes& p) { p[program_block + 4] = 0x11; }, layout},
        {"a piece's length", [](Bytes& p) { p[program_block + 16] = 3; }, layout},
        {"sound pair's length", [](Bytes& p) { p[sound_block + 8] = 4; }, layout},
        {"program data cut", [](Bytes& p) { p.resize(program_block + 4 + 16 + 3); }, cut},
        {"program padding cut", [](Bytes& p) { p.resize(program_block + 28 - 1); }, cut},
        {"program padding missing", [](Bytes& p) { p.erase(p.begin() + program_block + 27); }, layout},
        {"extra padding", [](Bytes& p) { p.insert(p.begin() + sound_block, 4, 0); }, layout},
        {"one byte short", [](Bytes& p) { p.pop_back(); }, cut},
        {"EEPROM data half there", [](Bytes& p) { p.resize(p.size() - 64); }, cut},
        {"no EEPROM block", [](Bytes& p) { p.resize(p.size() - 140); }, layout},
        {"one byte more", [](Bytes& p) { p.push_back(0); }, more},
        {"a seventh block", [](Bytes& p) { put_u32(p, 0); }, more},
    };
    const Bytes good = expected_small_pack(hash);
    // The undamaged pack has to load first, or the refusals below could come from a fault in the
    // good pack itself.
    ASSERT_EQ(load_assets_pack_bytes(good.data(), good.size(), &target), nullptr);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous good load stays as it was: nothing reaches the regions
        // before the whole pack is checked.
        ASSERT_EQ(assets_clear_regions(&target), nullptr);
        ASSERT_EQ(load_assets_pack_bytes(good.data(), good.size(), &target), nullptr);
        Bytes pack = good;
        c.damage(pack);
        const std::vector<Bytes> before = data;
        const std::vector<Bytes> fill_before = fill;
        // The empty case passes a null pointer with length 0, which must be refused by its length
        // without a look at the bytes.
        const char* error = load_assets_pack_bytes(pack.empty() ? nullptr : pack.data(), pack.size(), &target);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::string(error), c.message);
        EXPECT_TRUE(data == before && fill == fill_before);
        // A refused pack also leaves the earlier load marked as finished, not just its bytes in
        // place.
        EXPECT_TRUE(assets_loaded);
        // The same text through a file.
        write_file(folder / "damaged.assets", pack);
        EXPECT_EQ(read_assets_pack(path("damaged.assets").c_str(), &target), c.message);
    }
}

TEST_F(PackTest, FilesThatCannotBeRead)
{
    EXPECT_EQ(read_assets_pack(path("missing.assets").c_str(), &target),
              "the assets pack cannot be read: No such file or directory");
    write_file(folder / "empty.assets", {});
    EXPECT_EQ(read_assets_pack(path("empty.assets").c_str(), &target), "the assets pack is empty");
    fs::create_directories(folder / "folder.assets");
    EXPECT_EQ(read_assets_pack(path("folder.assets").c_str(), &target),
              "the assets pack cannot be read: It is not a regular file");
    // The fixture's 0xEE is still everywhere, so none of the three refusals cleared the target
    // before it failed.
    EXPECT_TRUE(target_untouched());

    EXPECT_FALSE(is_assets_pack_file(path("missing.assets").c_str()));
    EXPECT_FALSE(is_assets_pack_file(path("empty.assets").c_str()));
    write_file(folder / "short", {'Q', 'A', 'P'});
    EXPECT_FALSE(is_assets_pack_file(path("short").c_str()));
    // The four bytes of the magic are enough for this check. Whether the rest is a whole pack is
    // left to the reader, which calls a file this short cut short.
    write_file(folder / "magic", {'Q', 'A', 'P', 'K'});
    EXPECT_TRUE(is_assets_pack_file(path("magic").c_str()));
    // A ZIP file begins with "PK", two letters that also occur in the magic but not at its start.
    write_file(folder / "zip", {'P', 'K', 3, 4, 0});
    EXPECT_FALSE(is_assets_pack_file(path("zip").c_str()));
}

// A file given as the assets is a pack, and what is wrong with it is said;
// it is never taken for an assets folder.
TEST_F(PackTest, AFileGivenAsTheAssetsIsToldWhatIsWrongWithIt)
{
    const struct {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "the assets pack is empty"},
        {"magic cut", {'Q', 'A'}, "the assets pack is cut short"},
        {"header cut", {'Q', 'A', 'P', 'K', 1, 0, 0, 0}, "the assets pack is cut short"},
        {"no pack", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "the file is not an assets pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(folder / "given", c.bytes);
        EXPECT_EQ(load_assets_from_path(path("given").c_str()), c.message);
    }
}

TEST_F(PackTest, WriteRefusals)
{
    // Nothing loaded: the regions cleared, no load finished.
    ASSERT_EQ(assets_clear_regions(&target), nullptr);
    EXPECT_EQ(write_assets_pack(path("a.assets").c_str()), "no assets have been loaded to pack");

    // A load whose regions are not the layout's, each region in turn.
    const char* names[] = {"program", "sound", "tiles", "sprites", "samples", "eeprom"};
    for (int missing = 0; missing < region_count; ++missing) {
        SCOPED_TRACE(names[missing]);
        ASSERT_EQ(assets_clear_regions(&target), nullptr);
        // One buffer serves all pieces, as the longest in the small layout is the EEPROM's 128
        // bytes. The write refuses by where the pieces lie, so their content does not matter.
        const Bytes bytes(256, 7);
        for (int r = 0; r < region_count; ++r) {
            for (uint32_t i = 0; i < small_layout.regions[r].count; ++i) {
                // This is a copy, because the offset or length may be altered below and the shared
                // layout must stay as it is.
                AssetsLayoutPiece piece = small_layout.regions[r].pieces[i];
                if (r == missing) {
                    // Program lacks its second piece, sound has none, the
                    // others hold one byte less, or one byte earlier.
                    if (r == region_sound || (r == region_program && i == 1)) continue;
                    // The sprites piece is one byte long and cannot be shortened, so it moves from
                    // 0x3FFFFF to 0x3FFFFE. When the program is the region in turn, its first
                    // piece comes through here too and shrinks from 5 bytes to 4.
                    if (piece.length > 1) --piece.length;
                    else --piece.offset;
                }
                ASSERT_EQ(assets_put_piece(&target, r, piece.offset, bytes.data(), piece.length), 1);
            }
        }
        // Putting and finishing accept pieces that are not the layout's. The comparison with the
        // layout is made when the pack is written.
        ASSERT_EQ(assets_finish(), nullptr);
        const std::string expected = std::string("the assets loaded do not have this build's layout (their ") +
                                     names[missing] +
                                     " region differs): runtime/assets/assets_layout is to be written again from them "
                                     "(quorbles_assets_check --write-layout) and the game built again";
        EXPECT_EQ(write_assets_pack(path("a.assets").c_str()), expected);
        EXPECT_FALSE(fs::exists(folder / "a.assets"));
    }
}

TEST_F(PackTest, FailedWriteKeepsTheOldPackAndLeavesNoTemporaryFile)
{
    load_layout_pieces(target);
    // Each failure names the pack with the reason, and hands the reason on.
    auto expect_unwritten = [](const std::string& pack, int error_number, const std::string& reason) {
        FileFailure failure;
        EXPECT_EQ(write_assets_pack(pack.c_str(), &failure), pack + " cannot be written: " + reason);
        EXPECT_EQ(file_failure_text(failure), reason);
        // Zero stands for a failure that has no system error number to compare, as when the
        // temporary names are all taken.
        if (error_number) {
            EXPECT_EQ(failure.code, error_number);
        }
    };
    expect_unwritten(path("no_such_folder/quorbles.assets"), ENOENT, "No such file or directory");
    // The writer does not make the missing folder on its own.
    EXPECT_FALSE(fs::exists(folder / "no_such_folder"));

    // An old pack stays whole when the temporary file cannot be made.
    const Bytes old = {'o', 'l', 'd'};
    write_file(folder / "quorbles.assets", old);
    {
        // The names are taken only for this inner scope. They must be free again for the good
        // write further down, and the folder listing at the end shows that none of them is left.
        const TakenTemporaryNames taken(path("quorbles.assets"));
        expect_unwritten(path("quorbles.assets"), 0, "Every temporary name beside it is taken");
        EXPECT_EQ(read_pack_file(folder / "quorbles.assets"), old);
    }

    // A folder in the pack's place cannot be replaced; the temporary file goes.
    fs::create_directories(folder / "taken.assets");
    expect_unwritten(path("taken.assets"), EISDIR, "Is a directory");
    EXPECT_TRUE(fs::is_directory(folder / "taken.assets"));

    // A good write replaces the old pack whole.
    ASSERT_EQ(write_assets_pack(path("quorbles.assets").c_str()), "");
    EXPECT_EQ(read_pack_file(folder / "quorbles.assets"), expected_small_pack(described_hash(small_layout)));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"quorbles.assets", "taken.assets"}));
}

const uint8_t* no_sound_source(int region, uint32_t index, const AssetsLayoutPiece* piece)
{
    // The buffer is static because the caller gets a bare pointer into it, which has to outlast
    // the call.
    static const Bytes any(256, 1);
    (void)index;
    // Null tells the builder that the bytes are not there. Pieces longer than the 256-byte buffer
    // get null as well, so no read goes past its end.
    return region == region_sound ? nullptr : piece->length <= 256 ? any.data() : nullptr;
}

TEST_F(PackTest, BuildRefusals)
{
    // A value other than 0 is put in first, so that the 0 checked below must have been written by
    // the refusal.
    size_t length = 99;
    const char* error = nullptr;
    EXPECT_EQ(build_assets_pack(no_sound_source, &length, &error), nullptr);
    EXPECT_STREQ(error, "the sound region's bytes at 8000 are not there to pack");
    EXPECT_EQ(length, 0u);

    // 0x70 + 0x11 is 0x81, one more than the 128 bytes of the EEPROM. The source would still fail
    // for the sound region, which comes earlier, so getting this text shows that the layout's
    // ranges are checked before any bytes are asked for.
    const AssetsLayoutPiece past_eeprom[] = {{0x70, 0x11}};
    AssetsLayout past = small_layout;
    past.regions[region_eeprom] = {past_eeprom, 1};
    set_assets_layout(&past);
    EXPECT_EQ(build_assets_pack(no_sound_source, &length, &error), nullptr);
    EXPECT_STREQ(error, "the assets' layout is past the eeprom region's end (70)");
    // The piece holds no bytes but starts one past the region's end of 0x100000, so the offset has
    // to be checked even when the length is 0.
    const AssetsLayoutPiece beyond_tiles[] = {{0x100001, 0}};
    // The EEPROM is put right again so that the tiles are the one region at fault. The layout in
    // use points at this object, so it need not be set a second time.
    past.regions[region_eeprom] = small_layout.regions[region_eeprom];
    past.regions[region_tiles] = {beyond_tiles, 1};
    EXPECT_EQ(build_assets_pack(no_sound_source, &length, &error), nullptr);
    EXPECT_STREQ(error, "the assets' layout is past the tiles region's end (100001)");
}

TEST_F(PackTest, LoadedPieceBytes)
{
    const AssetsLayoutPiece& first = small_layout.regions[region_program].pieces[0];
    const AssetsLayoutPiece& tiles = small_layout.regions[region_tiles].pieces[0];
    ASSERT_EQ(assets_clear_regions(&target), nullptr);
    EXPECT_EQ(loaded_piece_bytes(region_program, 0, &first), nullptr);
    load_layout_pieces(target);
    const uint8_t* program = loaded_piece_bytes(region_program, 0, &first);
    ASSERT_NE(program, nullptr);
    // The pointer is to the piece's own first byte: index 4 in the piece at 0x10 is region offset
    // 0x14.
    EXPECT_EQ(program[4], piece_byte(region_program, 0x14));
    // The program has pieces 0 and 1, so index 2 gives null even though the piece passed along is
    // a real one.
    EXPECT_EQ(loaded_piece_bytes(region_program, 2, &first), nullptr);
    // For the tiles the result points into the target's own buffer, so it changes with the next
    // clear or load.
    EXPECT_EQ(loaded_piece_bytes(region_tiles, 0, &tiles), data[region_tiles].data() + 0x20);
    EXPECT_EQ(loaded_piece_bytes(region_tiles, 1, &tiles), nullptr);
    EXPECT_EQ(loaded_piece_bytes(region_count, 0, &tiles), nullptr);
}

TEST_F(PackTest, RomSetReachesTheRegionsOnlyThroughTheLayoutsPieces)
{
    for (int row = 0; row < romset_row_count; ++row)
        ASSERT_TRUE(write_whole_file((folder / stand_in_rom_name(row)).string(), stand_in_rom_file(row)));
    // What the reader assembles, for comparison.
    ASSERT_EQ(romset_read(folder.string().c_str()), "");
    // These are copies because the load below clears the running regions. They are added in region
    // index order so that assembled[r] matches data[r].
    std::vector<Bytes> assembled;
    assembled.emplace_back(program_region, program_region + program_region_size);
    assembled.emplace_back(sound_region, sound_region + sound_region_size);
    assembled.emplace_back(tiles_region, tiles_region + tiles_region_size);
    assembled.emplace_back(sprites_region, sprites_region + sprites_region_size);
    assembled.emplace_back(samples_region, samples_region + samples_region_size);
    assembled.emplace_back(eeprom_region, eeprom_region + eeprom_region_size);

    ASSERT_EQ(load_assets_pack_from_rom_set(folder.string().c_str(), &target), "");
    for (int r = 0; r < region_count; ++r) {
        size_t at = 0;
        for (uint32_t i = 0; i < small_layout.regions[r].count; ++i) {
            const AssetsLayoutPiece& piece = small_layout.regions[r].pieces[i];
            // Bytes outside the pieces must be 0, neither the fixture's 0xEE nor what the ROM set
            // holds there, though the reader assembled the whole region.
            for (; at < piece.offset; ++at) ASSERT_EQ(data[r][at], 0) << r << " " << at;
            for (; at < piece.offset + piece.length; ++at) ASSERT_EQ(data[r][at], assembled[r][at]) << r << " " << at;
        }
        for (; at < data[r].size(); ++at) ASSERT_EQ(data[r][at], 0) << r << " " << at;
    }
    // The reader's buffers that are not this target's are cleared.
    EXPECT_EQ(std::count(program_region, program_region + program_region_size, 0), long(program_region_size));
    EXPECT_EQ(std::count(sprites_region, sprites_region + sprites_region_size, 0), long(sprites_region_size));
    ASSERT_NE(program_piece_byte(0x10), nullptr);
    EXPECT_EQ(*program_piece_byte(0x10), assembled[region_program][0x10]);

    // A pack written from it holds the same pieces.
    ASSERT_EQ(write_assets_pack(path("quorbles.assets").c_str()), "");
    AssetsTarget running = assets_running_target();
    ASSERT_EQ(read_assets_pack(path("quorbles.assets").c_str(), &running), "");
    EXPECT_EQ(samples_region[0x1005], assembled[region_samples][0x1005]);
    // The samples piece covers 0x1000 to 0x1005, so 0x1006 is the first byte that the pack does
    // not carry.
    EXPECT_EQ(samples_region[0x1006], 0);

    // A set without one file: the reader's text, and the regions stay.
    fs::remove(folder / stand_in_rom_name(5));
    const std::string error = load_assets_pack_from_rom_set(folder.string().c_str(), &running);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with "no ".
    EXPECT_EQ(error.rfind("no ", 0), 0u) << error;
    EXPECT_EQ(samples_region[0x1005], assembled[region_samples][0x1005]);
}

}  // namespace
