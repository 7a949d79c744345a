// The bounded walk over a 7z database: hand-made archives with one count or
// size changed at a time, each refused with its message, and the archives
// the test kit's writer makes all passed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/crc32.h"
#include "runtime/assets/seven_zip_check.h"
#include "tests/kit/assets_set_support.h"

using namespace assets_support;

namespace {

void set_u32(Bytes& b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

void put_u64(Bytes& b, size_t at, uint64_t value)
{
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The signature header, the body (packed streams), then the database, with
// the database's place and both CRCs right.
Bytes archive_of(const Bytes& body, const Bytes& database)
{
    Bytes a = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 4};
    a.resize(32, 0);
    put_u64(a, 12, body.size());
    put_u64(a, 20, database.size());
    set_u32(a, 28, crc32(database.data(), database.size()));
    set_u32(a, 8, crc32(a.data() + 12, 20));
    return a + body + database;
}

// The pieces of a plain database of one folder (one coder) and one file
// named "a"; each piece is given as its encoded bytes.
struct Pieces {
    Bytes pack_size = {0x03};
    Bytes folder_count = {0x01};
    Bytes coder = {0x01, 0x00};  // flags (id size 1), copy
    Bytes unpack_size = {0x03};
    Bytes file_count = {0x01};
};

Bytes main_streams(const Pieces& p)
{
    return Bytes{0x06, 0x00, 0x01, 0x09} + p.pack_size + Bytes{0x00, 0x07, 0x0B} + p.folder_count +
           Bytes{0x00, 0x01} + p.coder + Bytes{0x0C} + p.unpack_size + Bytes{0x00, 0x00};
}

Bytes plain_database(const Pieces& p)
{
    return Bytes{0x01, 0x04} + main_streams(p) + Bytes{0x05} + p.file_count +
           Bytes{0x11, 0x05, 0x00, 'a', 0x00, 0x00, 0x00, 0x00, 0x00};
}

const Bytes body_abc = {'a', 'b', 'c'};

const char* damaged = "the 7z archive cannot be read";
const char* not_whole = "the 7z archive is not whole";
const char* unsupported = "the 7z archive's method is not one the game reads (LZMA, LZMA2)";
const char* too_large = "the 7z archive is damaged (a file in it is larger than any ROM set file)";

struct Case {
    const char* name;
    Bytes archive;
    const char* error;  // null: passed
};

Pieces with(void (*change)(Pieces&))
{
    Pieces p;
    change(p);
    return p;
}

// Numbers in the format's encoding, worked by hand: the first byte's
// leading 1 bits count the little-endian bytes after it, its other bits are
// the top of the value.
std::vector<Case> plain_cases()
{
    std::vector<Case> cases = {
        {"OneFileCopied", archive_of(body_abc, plain_database({})), nullptr},
        // 0xBF 0xFF = 0x3FFF files; 0xC1 0x00 0x00 = 0x10000 (the bound).
        {"FileCountInTwoBytes", archive_of(body_abc, plain_database(with([](Pieces& p) { p.file_count = {0xBF, 0xFF}; }))),
         nullptr},
        {"FileCountAtTheBound",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.file_count = {0xC1, 0x00, 0x00}; }))), nullptr},
        {"FileCountOnePastTheBound",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.file_count = {0xC1, 0x01, 0x00}; }))), damaged},
        {"FileCountOf83Million",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.file_count = {0xE4, 0xEB, 0xF2, 0xF9}; }))),
         damaged},
        {"FileCountInNineBytes",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.file_count = Bytes(9, 0xFF); }))), damaged},
        // The out-of-memory input's shape: 0x04F9F2EB folders in a 60-byte
        // database.
        {"FolderCountOf83Million",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.folder_count = {0xE4, 0xEB, 0xF2, 0xF9}; }))),
         damaged},
        // 1000 folders (0x83 0xE8) cannot fit the 40 bytes left.
        {"FolderCountPastTheBytes",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.folder_count = {0x83, 0xE8}; }))), damaged},
        {"MethodIdOfNineBytes",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.coder = {0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }))),
         damaged},
        {"PackedStreamPastTheEnd",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.pack_size = {0x04}; }))), not_whole},
        {"PackedStreamOf2To63", archive_of(body_abc, plain_database(with([](Pieces& p) {
                                               p.pack_size = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80};
                                           }))),
         not_whole},
        // 0xE1 0x00 0x00 0x00 = 16 MiB, 0xE1 0x01 0x00 0x00 one more.
        {"MemberOf16MiB",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.unpack_size = {0xE1, 0x00, 0x00, 0x00}; }))),
         nullptr},
        {"MemberOf16MiBAndOne",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.unpack_size = {0xE1, 0x01, 0x00, 0x00}; }))),
         too_large},
        {"Deflate", archive_of(body_abc, plain_database(with([](Pieces& p) { p.coder = {0x03, 0x04, 0x01, 0x08}; }))),
         unsupported},
        // LZMA2 with its dictionary byte 24 (64 MiB) taken, 40 (4 GiB) not.
        {"Lzma2Of64MiB",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.coder = {0x21, 0x21, 0x01, 24}; }))), nullptr},
        {"Lzma2Of4GiB",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.coder = {0x21, 0x21, 0x01, 40}; }))), damaged},
        // LZMA's dictionary in its last four properties bytes: 1 GiB.
        {"LzmaOf1GiB", archive_of(body_abc, plain_database(with([](Pieces& p) {
                                      p.coder = {0x23, 0x03, 0x01, 0x01, 0x05, 0x5D, 0x00, 0x00, 0x00, 0x40};
                                  }))),
         damaged},
        {"PropertiesPastTheEnd",
         archive_of(body_abc, plain_database(with([](Pieces& p) { p.coder = {0x21, 0x21, 0x7F}; }))), damaged},
    };
    // A database cut inside the file count's number (0xC1 wants two bytes
    // more).
    Bytes cut = Bytes{0x01, 0x04} + main_streams({}) + Bytes{0x05, 0xC1, 0x00};
    cases.push_back({"CutInsideANumber", archive_of(body_abc, cut), damaged});
    // The database's place past the file's end.
    Bytes outside = archive_of(body_abc, plain_database({}));
    put_u64(outside, 12, 4);
    cases.push_back({"DatabaseOutsideTheFile", outside, not_whole});
    Bytes too_long = archive_of(body_abc, plain_database({}));
    put_u64(too_long, 20, 1000);
    cases.push_back({"DatabaseLongerThanTheFile", too_long, not_whole});
    return cases;
}

// A packed database stored (copy) in the body after the member's bytes.
Bytes encoded_archive(const Bytes& packed, const Bytes& unpack_size, const Bytes& crc)
{
    const Bytes body = body_abc + packed;
    Bytes database = Bytes{0x17, 0x06, 0x03, 0x01, 0x09, uint8_t(packed.size()), 0x00, 0x07, 0x0B, 0x01, 0x00,
                           0x01, 0x01, 0x00, 0x0C} +
                     unpack_size + crc + Bytes{0x00, 0x00};
    return archive_of(body, database);
}

Bytes crc_piece(const Bytes& bytes)
{
    Bytes piece = {0x0A, 0x01, 0, 0, 0, 0};
    set_u32(piece, 2, crc32(bytes.data(), bytes.size()));
    return piece;
}

std::vector<Case> encoded_cases()
{
    const Bytes inner = plain_database({});
    const Bytes inner_size = {uint8_t(inner.size())};
    Bytes wrong_crc = crc_piece(inner);
    wrong_crc[2] ^= 1;
    Pieces huge;
    huge.file_count = {0xE4, 0xEB, 0xF2, 0xF9};
    const Bytes huge_inner = plain_database(huge);
    return {
        {"PackedDatabaseStored", encoded_archive(inner, inner_size, crc_piece(inner)), nullptr},
        {"PackedDatabaseCrcDiffers", encoded_archive(inner, inner_size, wrong_crc),
         "the 7z archive is damaged (a CRC differs)"},
        // The unpacked database is walked as a plain one.
        {"PackedDatabaseWith83MillionFiles",
         encoded_archive(huge_inner, {uint8_t(huge_inner.size())}, crc_piece(huge_inner)), damaged},
        // 16 MiB and one byte (0xE1 0x01 0x00 0x00) unpacked from a few.
        {"PackedDatabaseOf16MiBAndOne", encoded_archive(inner, {0xE1, 0x01, 0x00, 0x00}, {}), damaged},
        {"PackedDatabaseShorterThanItsSize", encoded_archive(inner, {uint8_t(inner.size() + 1)}, {}), damaged},
    };
}

TEST(SevenZipCheck, HandMadeDatabases)
{
    for (const std::vector<Case>& table : {plain_cases(), encoded_cases()})
        for (const Case& c : table) {
            const char* error = check_7z_bytes(c.archive.data(), c.archive.size());
            if (c.error) {
                EXPECT_STREQ(error, c.error) << c.name;
            } else {
                EXPECT_EQ(error, nullptr) << c.name << ": " << error;
            }
        }
}

TEST(SevenZipCheck, RefusedDatabaseStopsTheExtraction)
{
    TempFolder temp;
    Pieces p;
    p.folder_count = {0xE4, 0xEB, 0xF2, 0xF9};
    const std::string path = temp / "set.7z";
    ASSERT_TRUE(write_whole_file(path, archive_of(body_abc, plain_database(p))));
    static ExtractedFiles list;
    EXPECT_EQ(extract_7z_rom_set(path.c_str(), (temp / "out/").c_str(), &list), damaged);
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(fs::exists(temp / "out"));
}

// Every kind of archive the kit writes (its database packed or not) passes.
TEST(SevenZipCheck, KitArchivesPass)
{
    TempFolder temp;
    std::vector<Member> many;
    for (int i = 0; i < 65; ++i) many.push_back({"m" + std::to_string(i), Bytes(size_t(10 + i), uint8_t(i))});
    std::vector<Member> bad_name = set_members();
    bad_name[0].name = "a:b";
    const struct {
        const char* name;
        std::vector<Member> members;
        const char* compression;
    } cases[] = {
        {"Lzma", set_members(), "lzma1"},     {"Lzma2", set_members(), "lzma2"}, {"Copy", set_members(), "copy"},
        {"Empty", {}, "lzma2"},               {"BadName", bad_name, "lzma2"},    {"SixtyFive", many, "lzma1"},
        {"SixtyFiveCopied", many, "copy"},
    };
    for (const auto& c : cases) {
        const std::string path = temp / (std::string(c.name) + ".7z");
        write_7z(path, c.members, c.compression, "1");
        const Bytes bytes = read_file(path);
        EXPECT_EQ(check_7z_bytes(bytes.data(), bytes.size()), nullptr) << c.name;
    }
}

}  // namespace
