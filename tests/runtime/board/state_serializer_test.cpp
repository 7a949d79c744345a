// The state stream's four modes, its layout hash and the board's section.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/board/state_serializer.h"
#include "runtime/board/board.h"

namespace {

// FNV-1a 32 written out here, so the expected hashes do not come from the
// code under test.
uint32_t fnv32(const std::vector<uint8_t>& bytes)
{
    uint32_t hash = 2166136261u;
    for (uint8_t b : bytes) {
        // The XOR comes before the multiply, as FNV-1a requires; the product wraps at 32 bits.
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}

// The layout hash takes sizes as 64-bit little-endian values, so the expected bytes are built by
// shifting and do not depend on the host's size_t.
void append_le64(std::vector<uint8_t>& bytes, uint64_t value)
{
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// `list_count` says how many entries of `list` are in use and must not exceed 5.
struct Sample {
    uint32_t number;
    uint16_t small;
    uint8_t list[5];
    uint64_t list_count;
};

// One section writer, run the same way in every mode.
void sample_sections(StateSerializer* s, Sample& sample)
{
    state_section(s, "first");
    state_field(s, &sample.number, sizeof sample.number);
    state_field(s, &sample.small, sizeof sample.small);
    state_section(s, "list");
    // The result has to be assigned: writing hands the given count back, while checking and
    // reading return the one in the file, or 0 if it fails.
    sample.list_count = state_count(s, sample.list_count, 1);
    // A count may fit the rest of the file and still exceed the five-byte array, so it is tested
    // against the array before any bytes are moved.
    if (sample.list_count <= sizeof sample.list) state_raw(s, sample.list, sample.list_count);
}

std::vector<uint8_t> written_file(Sample& sample)
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    sample_sections(&writer, sample);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_FALSE(writer.failed);
    // Copied out because freeing the writer releases its buffer.
    std::vector<uint8_t> file(writer.buffer, writer.buffer + writer.size);
    state_serializer_free(&writer);
    return file;
}

TEST(StateSerializer, LayoutHashCoversSectionNamesFieldSizesAndCountElementSizes)
{
    Sample sample{1, 2, {}, 3};
    StateSerializer hasher = state_serializer_for(state_mode_hash);
    sample_sections(&hasher, sample);
    // Names go in with their terminating zero. The bytes of the list and the value of the count do
    // not appear, so files with different contents share one layout hash.
    std::vector<uint8_t> expected = {'f', 'i', 'r', 's', 't', 0};
    append_le64(expected, 4);
    append_le64(expected, 2);
    for (char c : std::string("list")) expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(0);
    // A count enters as the complement of its element size, here 0xFFFFFFFFFFFFFFFE for size 1,
    // which keeps it apart from a plain one-byte field.
    append_le64(expected, ~uint64_t{1});
    EXPECT_EQ(hasher.layout_hash, fnv32(expected));
    EXPECT_EQ(hasher.size, 0u);   // hashing writes nothing
    // The same calls in write mode give the same hash.
    StateSerializer writer = state_serializer_for(state_mode_write);
    sample_sections(&writer, sample);
    EXPECT_EQ(writer.layout_hash, hasher.layout_hash);
    state_serializer_free(&writer);
}

TEST(StateSerializer, WriteCheckAndReadRoundTrip)
{
    // Four of the five entries are in use, so the last one never reaches the file.
    Sample saved{0xA1B2C3D4, 0x5566, {9, 8, 7, 6, 5}, 4};
    std::vector<uint8_t> file = written_file(saved);
    // Header, 4 + 2 field bytes, the 8-byte count, 4 list bytes.
    ASSERT_EQ(file.size(), state_header_size + 4 + 2 + 8 + 4);
    EXPECT_EQ(file[state_header_size], 0xD4);   // raw native bytes, little-endian
    EXPECT_EQ(file[state_header_size + 6], 4);  // the count

    Sample live{0, 0, {}, 0};
    StateSerializer checker = state_serializer_for(state_mode_check, file.data(), file.size());
    sample_sections(&checker, live);
    EXPECT_FALSE(checker.failed);
    // Ending exactly at the file size shows that checking walks the same path as reading,
    // including the list whose length comes from the file.
    EXPECT_EQ(checker.position, file.size());
    EXPECT_EQ(live.number, 0u);   // checking copies nothing

    StateSerializer reader = state_serializer_for(state_mode_read, file.data(), file.size());
    EXPECT_TRUE(state_is_reading(&reader));
    sample_sections(&reader, live);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(live.number, 0xA1B2C3D4u);
    EXPECT_EQ(live.small, 0x5566);
    EXPECT_EQ(live.list_count, 4u);
    EXPECT_EQ(std::memcmp(live.list, saved.list, 4), 0);
}

TEST(StateSerializer, AnOverrunFailsAndFromThenOnNothingIsTaken)
{
    Sample saved{1, 2, {3, 3, 3, 3, 3}, 5};
    std::vector<uint8_t> file = written_file(saved);
    // The full data is 4 + 2 + 8 + 5 = 19 bytes. The cuts fall before the number, inside it,
    // before the count, inside the count, and one byte short of the list.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{6}, size_t{10}, size_t{18}}) {
        std::vector<uint8_t> shorter(file.begin(), file.begin() + state_header_size + cut);
        Sample live{7, 7, {}, 0};
        StateSerializer reader = state_serializer_for(state_mode_read, shorter.data(), shorter.size());
        sample_sections(&reader, live);
        EXPECT_TRUE(reader.failed) << "cut " << cut;
        // With a cut of 6 or more the number was complete and has already been copied when the
        // failure comes: a failed read does not undo earlier fields.
        if (cut < 4) {
            EXPECT_EQ(live.number, 7u) << "cut " << cut;   // nothing copied from a short field
        }
    }
}

TEST(StateSerializer, CountsLargerThanTheRestOfTheFileFail)
{
    // A count of 2^60 elements of 4 bytes, with 8 bytes after it.
    std::vector<uint8_t> file(state_header_size, 0);
    append_le64(file, uint64_t{1} << 60);
    append_le64(file, 0);
    StateSerializer reader = state_serializer_for(state_mode_read, file.data(), file.size());
    // Eight bytes are left, room for two elements. The failed count comes back as 0, so a caller
    // that loops over it or sizes an array by it does nothing.
    EXPECT_EQ(state_count(&reader, 0, 4), 0u);
    EXPECT_TRUE(reader.failed);
    // Two elements of 4 fit exactly; element size 0 never fails on size.
    std::vector<uint8_t> fits(state_header_size, 0);
    append_le64(fits, 2);
    append_le64(fits, 0);
    StateSerializer ok = state_serializer_for(state_mode_check, fits.data(), fits.size());
    EXPECT_EQ(state_count(&ok, 0, 4), 2u);
    EXPECT_FALSE(ok.failed);
    StateSerializer any = state_serializer_for(state_mode_check, fits.data(), fits.size());
    EXPECT_EQ(state_count(&any, 0, 0), 2u);
    // Fewer than 8 bytes left for the count.
    std::vector<uint8_t> stub(state_header_size + 7, 0);
    StateSerializer cut = state_serializer_for(state_mode_check, stub.data(), stub.size());
    EXPECT_EQ(state_count(&cut, 0, 1), 0u);
    EXPECT_TRUE(cut.failed);
}

TEST(StateSerializer, WritingGrowsTheBufferAcrossManyFields)
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    std::vector<uint8_t> block(100000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 13);
    // Five fields of 100000 bytes force the buffer to grow; the last one begins at 400000.
    for (int i = 0; i < 5; ++i) state_field(&writer, block.data(), block.size());
    ASSERT_FALSE(writer.failed);
    ASSERT_EQ(writer.size, 500000u);
    EXPECT_EQ(std::memcmp(writer.buffer + 400000, block.data(), block.size()), 0);
    state_serializer_free(&writer);
}

// These two stand in for host hooks and are compared by address.
uint64_t fake_time() { return 5; }
void fake_hook() {}

TEST(BoardSection, ReadingKeepsTheHostsHooksAndTakesEverythingElse)
{
    board_reset();
    board.board_frame = 1000;
    board.main_cycle_time = 1000 * board_frame_cycles + 123;   // a time of frame 1000
    *ram_byte_pointer(0x4321) = 0x42;
    board.eeprom[5] = 0x99;
    board.sound_catch_up_hook = fake_hook;   // written into the file too
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    board_state_section(&writer);
    // The section is the whole BoardState as raw bytes, hook pointers included, so reading must
    // put the host's own pointers back afterwards.
    ASSERT_EQ(writer.size, state_header_size + sizeof(BoardState));

    board_reset();
    // Values unlike the saved ones, so the checks can tell what came from the file and what was
    // kept.
    board.board_frame = 50;
    board.sound_catch_up_hook = nullptr;
    board.cycle_time_hook = fake_time;
    board.polling_advances_time = 1;
    StateSerializer reader = state_serializer_for(state_mode_read, writer.buffer, writer.size);
    board_state_section(&reader);
    EXPECT_FALSE(reader.failed);
    EXPECT_EQ(board.board_frame, 1000u);
    EXPECT_EQ(board.main_cycle_time, 1000 * board_frame_cycles + 123);
    EXPECT_EQ(*ram_byte_pointer(0x4321), 0x42);
    EXPECT_EQ(board.eeprom[5], 0x99);
    // The file carries fake_hook, but a function address means nothing in another process, so the
    // host's null has to win.
    EXPECT_EQ(board.sound_catch_up_hook, nullptr);
    EXPECT_EQ(board.cycle_time_hook, fake_time);
    // This flag is kept along with the hooks although it is not a pointer.
    EXPECT_EQ(board.polling_advances_time, 1);
    state_serializer_free(&writer);
    // Leaves no fake time hook or loaded state on the shared board for later tests.
    board_reset();
}

}  // namespace
