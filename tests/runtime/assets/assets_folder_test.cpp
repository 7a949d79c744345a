// The assets folder loader: a small synthetic folder (pictures, samples,
// program data, sound data, music, EEPROM) made in a temporary folder loads
// into the regions, goes through a pack unchanged, gives the layout source,
// and every bad file stops the load with its message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/assets_layout.h"
#include "runtime/assets/assets_layout_source.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "tests/kit/midi_writer.h"
#include "tests/kit/png_writer.h"
#include "tests/kit/wav_writer.h"

namespace fs = std::filesystem;

// Each test starts from a complete, valid folder that the fixture writes to disk, changes a file
// or two if it needs to, runs the loader, and compares its message and the bytes, fill flags and
// spans it leaves. The loader writes into buffers the fixture owns, while the loaded flag, the
// pieces, the spans and the current layout are global state that outlives a test, so order within
// a test matters. Expected values are worked out by hand from the folder's text, so a change to
// the complete folder must be carried into them. The span comparison stands at global scope so
// that comparing vectors of spans can find it.
static bool operator==(const AssetsSpan& a, const AssetsSpan& b)
{
    return a.offset == b.offset && a.length == b.length;
}

namespace {

using Bytes = std::vector<uint8_t>;

// A song of 12 channels that all start at one stream: channel 0 ends it at
// once with the command FF, the others have no driver events.
Bytes make_song(const std::string& header_place, const std::string& stream_place)
{
    std::vector<MidiWriterTrack> tracks(12);
    // Every channel needs a start, since the song header holds one two-byte address per channel:
    // 12 channels fill the 24 bytes that the layout gives song_header. The header's place is named
    // just once, on channel 0.
    for (int channel = 0; channel < 12; ++channel) {
        tracks[channel].start(0, stream_place);
        if (channel == 0) {
            tracks[channel].header(0, header_place);
            tracks[channel].command(0, {0xFF});
        }
    }
    return midi_file(96, tracks);
}

// count bytes (i ^ 0x5A), 16 a line, with comments and a blank line.
std::string eeprom_text(int count = 128)
{
    std::string text = "# the EEPROM's defaults\n\n";
    for (int i = 0; i < count; ++i) {
        char hex[8];
        // The mask keeps the text at two digits once i passes 127. The first byte is 5a, and i =
        // 128 gives 0x80 ^ 0x5A = da.
        std::snprintf(hex, sizeof hex, " %02x", (i ^ 0x5A) & 0xFF);
        text += (i % 16 == 0 ? "u8" : "") + std::string(hex);
        // The second condition ends a last line that is not full: with count 127 the eighth line
        // holds 15 bytes and still gets its line break.
        if (i % 16 == 15 || i + 1 == count) text += "   # a comment after the bytes\n";
    }
    return text;
}

// The bytes the note_lengths section gives: 16 little-endian entries.
std::string note_lengths_text()
{
    std::string text = "u8";
    for (int i = 0; i < 16; ++i) {
        char hex[16];
        // Entry i is 0x10000 less (i + 1) times 96. Entry 0 is 0xFFA0, printed low byte first as
        // A0 FF, and entry 15 is 0x10000 - 1536 = 0xFA00, printed as 00 FA.
        const uint32_t value = 0x10000u - uint32_t(i + 1) * 96u;
        std::snprintf(hex, sizeof hex, " %02X %02X", value & 0xFF, (value >> 8) & 0xFF);
        text += hex;
    }
    return text + "\n";
}

// GoogleTest builds a new fixture for each test, so the folder and buffers are never shared
// between tests. The target only points into the vectors, so they must keep their size once SetUp
// has run.
struct FolderFixture : ::testing::Test {
    fs::path folder;
    std::vector<uint8_t> buffers[region_count];
    std::vector<uint8_t> fills[region_count];
    AssetsTarget target{};

    void SetUp() override
    {
        std::random_device seed;
        // Two random numbers in the name keep test runs that share the temporary folder apart, so
        // one run's TearDown does not delete another's files.
        folder = fs::temp_directory_path() / ("quorbles_folder_" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(folder);
        for (int region = 0; region < region_count; ++region) {
            // 0xEE is neither 0 nor 1, so a data byte or fill flag that the load leaves alone
            // shows up in checks that expect 0 or 1.
            buffers[region].assign(assets_region_size(region), 0xEE);
            fills[region].assign(assets_region_size(region), 0xEE);
            target.data[region] = buffers[region].data();
            target.fill[region] = fills[region].data();
        }
        write_complete_folder();
    }

    void TearDown() override
    {
        // The pack test installs a layout of its own, which is global. Resetting it here, after a
        // failed ASSERT too, keeps it from reaching the next test.
        set_assets_layout(nullptr);
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not fail a test that passed.
        fs::remove_all(folder, ignored);
    }

    void write(const std::string& relative, const std::string& text)
    {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends exactly as given, which the lines ending in \r\n depend on.
        // The stream is a temporary, so the file is closed before the function returns and a load
        // right after it sees the whole text.
        std::ofstream(path, std::ios::binary) << text;
    }

    void write(const std::string& relative, const Bytes& bytes)
    {
        // Building the string from iterators carries the length along, so zero bytes inside a PNG,
        // WAV or MIDI file are kept.
        write(relative, std::string(bytes.begin(), bytes.end()));
    }

    // SetUp calls this, and tests call it again between cases to undo a change. It rewrites each
    // file it knows, including a deleted one, but does not remove files that a test added under
    // other names.
    void write_complete_folder()
    {
        // Tiles: a 16 x 8 picture, its left cell all 1, its right cell all
        // 0x12 (only the low four bits count).
        std::vector<uint8_t> tile_pixels(16 * 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 16; ++x) tile_pixels[y * 16 + x] = x < 8 ? 1 : 0x12;
        // The codes are hexadecimal and go to the picture's cells from left to right: the cell of
        // 1s becomes tile 0 and the cell of 2s tile 0x7FFF, the far end of the tiles region.
        write("tiles/tiles.txt", "# two cells\nletters 0 7fff\n");
        write("tiles/letters.png", png_write(16, 8, tile_pixels));
        // Sprites: one 16 x 16 cell of 3s at code 5.
        write("sprites/sprites.txt", "ball 5\n");
        write("sprites/ball.png", png_write(16, 16, std::vector<uint8_t>(256, 3)));
        // Samples: levels 0, 1, 3, 7 are the TADPCM nibbles 0, 1, 2, 3.
        write("sounds/samples.txt", "beep 100 2 tadpcm\n\nbytes 200 0A0B0C\n");
        // 8-bit WAV samples are unsigned with silence at 0x80, so these four are the levels 0, 1,
        // 3 and 7. At two nibbles a byte they make the 2 bytes that the beep line announces.
        write("sounds/beep.wav", wav_8bit({0x80, 0x81, 0x83, 0x87}));

        write("data/structures.txt", "# records\nenemy s16 u8   # health, kind\nnothing\n");
        // Offsets are hexadecimal and sizes decimal. table_b begins right where table_a ends,
        // 1A000 + 4 = 1A004, so touching pieces are covered too, and the blank line has to be
        // skipped.
        write("data/layout.txt",
              "table_a 1A000 4 things\n"
              "\n"
              "table_b 1A004 2 things\n"
              "fixed 7F000 3 more\n");
        // table_a gets 4 bytes: a record of s16 and u8 makes 3, and the u8 line after the blank
        // line adds 1. The table_b lines end in \r\n to cover that line end, and the last section
        // has no layout item, so its bytes must go nowhere.
        write("data/things.txt",
              "lines before the first section are not read\n"
              "[table_a] anything after the name\n"
              "record enemy -2 7f\n"
              "\n"
              "u8 01\n"
              "[table_b]\r\n"
              "ref fixed+2\r\n"
              "[not_in_the_layout]\n"
              "u8 01 02 03\n");
        // The text line gives just the two letters with no ending zero, so the u8 line supplies
        // the third byte that the layout asks for. Its leading blanks must not matter.
        write("data/more.txt", "[fixed]\ntext \"Hi\"\n  u8 0\n");

        // The sizes are decimal here too: the header's 24 bytes from 10000 end at 10018, where the
        // stream's single byte follows. The two song names must match the places named in the MIDI
        // file.
        write("sound_data/layout.txt",
              "note_lengths 100 32 tables\n"
              "music_pcm_transpositions 140 2 tables\n"
              "song_header 10000 24 music\n"
              "song_stream 10018 1 music\n");
        // The second table's line opens with a word other than u8 and must still load as the bytes
        // 0 0.
        write("sound_data/tables.txt",
              "[note_lengths]\n" + note_lengths_text() + "[music_pcm_transpositions]\nanyword 00 00\n");
        write("sound_data/music/music.txt", "# songs\nsong\n");
        write("sound_data/music/song.mid", make_song("song_header", "song_stream"));

        write("eeprom.txt", eeprom_text());
    }

    // The load's message, "(none)" on success.
    std::string load()
    {
        // The loader returns null on success. Turning that into a text lets a test compare success
        // and failure alike, and copying the message into a string keeps it apart from later
        // loads.
        const char* message = assets_load_folder(folder.string().c_str(), &target);
        return message ? message : "(none)";
    }
};

// Reading stops at the first offset that no piece covers, so the result's length is a check as
// well: asking for 8 bytes at 0x1A000 gives 6, because table_a and table_b touch and nothing
// follows them.
Bytes program_bytes(uint32_t offset, uint32_t count)
{
    Bytes out;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* byte = program_piece_byte(offset + i);
        if (!byte) break;
        out.push_back(*byte);
    }
    return out;
}

// This works like program_bytes, but on the sound pieces: asking for 2 bytes at 0x10018 gives only
// the stream's one.
Bytes sound_bytes(uint32_t offset, uint32_t count)
{
    Bytes out;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* byte = sound_piece_byte(offset + i);
        if (!byte) break;
        out.push_back(*byte);
    }
    return out;
}

// The copy stays as it was when a later load or clear changes the region's spans.
std::vector<AssetsSpan> spans_of(int region)
{
    size_t count = 0;
    const AssetsSpan* spans = assets_region_spans(region, &count);
    return std::vector<AssetsSpan>(spans, spans + count);
}

TEST_F(FolderFixture, ACompleteFolderFillsEveryRegion)
{
    // The checks below mean nothing after a failed load, so this one ends the test instead of
    // letting it go on.
    ASSERT_EQ(load(), "(none)");
    ASSERT_TRUE(assets_loaded);

    // Program data: record enemy -2 7f, u8 01; ref fixed+2; text "Hi", u8 0.
    EXPECT_EQ(program_bytes(0x1A000, 8), (Bytes{0xFF, 0xFE, 0x7F, 0x01, 0xF0, 0x02}));
    // Asking for 4 bytes and getting 3 proves that the piece ends where the layout says.
    EXPECT_EQ(program_bytes(0x7F000, 4), (Bytes{'H', 'i', 0x00}));
    EXPECT_EQ(program_piece_byte(0x19FFF), nullptr);
    // table_a and table_b touch, yet each keeps its own span, one per layout item. Touching tile
    // cells, in contrast, merge.
    EXPECT_EQ(spans_of(region_program), (std::vector<AssetsSpan>{{0x1A000, 4}, {0x1A004, 2}, {0x7F000, 3}}));
    // fixed+2 is 0x7F002. The reference keeps its low 16 bits, high byte first, so F0 lands at
    // 1A004 and 02 at 1A005.
    EXPECT_EQ(buffers[region_program][0x1A004], 0xF0);
    EXPECT_EQ(fills[region_program][0x1A005], 1);
    // This flag began as 0xEE, so a 0 here shows that the load clears the flags outside its
    // pieces.
    EXPECT_EQ(fills[region_program][0x1A006], 0);

    // Sound data: the tables as given, the song header (12 times the
    // stream's banked address 0x8018) and the stream's FF.
    const Bytes lengths = sound_bytes(0x100, 32);
    // The size must be right before the next lines index into the vector.
    ASSERT_EQ(lengths.size(), 32u);
    EXPECT_EQ(lengths[0], 0xA0);
    EXPECT_EQ(lengths[1], 0xFF);
    EXPECT_EQ(sound_bytes(0x140, 2), (Bytes{0, 0}));
    Bytes header;
    // The address 0x8018 is stored low byte first, 18 then 80, once for each of the 12 channels.
    for (int i = 0; i < 12; ++i) header.insert(header.end(), {0x18, 0x80});
    EXPECT_EQ(sound_bytes(0x10000, 24), header);
    EXPECT_EQ(sound_bytes(0x10018, 2), (Bytes{0xFF}));
    EXPECT_EQ(spans_of(region_sound),
              (std::vector<AssetsSpan>{{0x100, 32}, {0x140, 2}, {0x10000, 24}, {0x10018, 1}}));

    // Tiles: code 0's rows 0xFF 0 0 0, code 0x7FFF's rows 0 0xFF 0 0.
    for (int row = 0; row < 8; ++row) {
        // A row takes 4 bytes, one per bit of the pixel, lowest bit first. Eight pixels of 1 set
        // all of the first byte, and eight pixels of 2 all of the second.
        EXPECT_EQ(buffers[region_tiles][row * 4], 0xFF);
        EXPECT_EQ(buffers[region_tiles][row * 4 + 1], 0x00);
        EXPECT_EQ(buffers[region_tiles][0x7FFF * 32 + row * 4], 0x00);
        EXPECT_EQ(buffers[region_tiles][0x7FFF * 32 + row * 4 + 1], 0xFF);
    }
    // Tile 1 has no picture, so its first byte must have been cleared from 0xEE to 0.
    EXPECT_EQ(buffers[region_tiles][32], 0x00);
    // A tile is 32 bytes, so code 0x7FFF lies at 0x7FFF * 32 = 0xFFFE0.
    EXPECT_EQ(spans_of(region_tiles), (std::vector<AssetsSpan>{{0, 32}, {0xFFFE0, 32}}));
    // Sprites: code 5, every byte two pixels of 3.
    for (int i = 0; i < 128; ++i) EXPECT_EQ(buffers[region_sprites][5 * 128 + i], 0x33);
    EXPECT_EQ(spans_of(region_sprites), (std::vector<AssetsSpan>{{5 * 128, 128}}));
    // Samples: nibbles 0, 1 then 2, 3, the earlier one low; the bytes line.
    EXPECT_EQ(buffers[region_samples][0x100], 0x10);
    EXPECT_EQ(buffers[region_samples][0x101], 0x32);
    EXPECT_EQ(buffers[region_samples][0x200], 0x0A);
    EXPECT_EQ(buffers[region_samples][0x202], 0x0C);
    EXPECT_EQ(spans_of(region_samples), (std::vector<AssetsSpan>{{0x100, 2}, {0x200, 3}}));
    // EEPROM.
    for (int i = 0; i < 128; ++i) EXPECT_EQ(buffers[region_eeprom][i], uint8_t(i ^ 0x5A)) << i;
    EXPECT_EQ(spans_of(region_eeprom), (std::vector<AssetsSpan>{{0, 128}}));
}

TEST_F(FolderFixture, AFolderGoesThroughAPackUnchanged)
{
    ASSERT_EQ(load(), "(none)");
    // A layout of exactly what the folder gave, as the layout tool would make.
    static std::vector<AssetsLayoutPiece> pieces[region_count];
    static AssetsLayout folder_layout{};
    for (int region = 0; region < region_count; ++region) {
        // Static vectors keep their content if the test runs again in the same process, so they
        // start empty each time.
        pieces[region].clear();
        for (const AssetsSpan& span : spans_of(region)) pieces[region].push_back({span.offset, span.length});
        // The pointer is taken only after the last push_back, since a growing vector moves its
        // elements.
        folder_layout.regions[region] = {pieces[region].data(), uint32_t(pieces[region].size())};
    }
    // The layout has to be in place before the pack is written and read, because it says which
    // pieces each region has.
    set_assets_layout(&folder_layout);
    const std::string pack = (folder / "quorbles.assets").string();
    ASSERT_EQ(write_assets_pack(pack.c_str()), "");

    std::vector<uint8_t> again[region_count];
    std::vector<uint8_t> again_fill[region_count];
    AssetsTarget second{};
    for (int region = 0; region < region_count; ++region) {
        // The second target starts at 0x11 where the first started at 0xEE, so a byte that either
        // load leaves unset shows up as a difference.
        again[region].assign(assets_region_size(region), 0x11);
        again_fill[region].assign(assets_region_size(region), 0x11);
        second.data[region] = again[region].data();
        second.fill[region] = again_fill[region].data();
    }
    ASSERT_EQ(read_assets_pack(pack.c_str(), &second), "");
    for (int region = 0; region < region_count; ++region) {
        // Comparing inside EXPECT_TRUE keeps a failure short: it prints the region's name instead
        // of the contents of two whole regions.
        EXPECT_TRUE(again[region] == buffers[region]) << assets_region_name(region);
        EXPECT_TRUE(again_fill[region] == fills[region]) << assets_region_name(region);
    }
    EXPECT_EQ(program_bytes(0x1A000, 6), (Bytes{0xFF, 0xFE, 0x7F, 0x01, 0xF0, 0x02}));
}

TEST_F(FolderFixture, TheLayoutSourceHoldsTheLoadedSpans)
{
    // With the regions cleared there are no spans, so the next call must refuse to write a source.
    ASSERT_EQ(assets_clear_regions(&target), nullptr);
    EXPECT_EQ(write_assets_layout_source((folder / "x.cpp").string().c_str()),
              "no assets are loaded to take the layout from");
    // The source is made from the spans, not from the files: a run of many
    // touching tile cells merges into one piece.
    std::string tiles = "letters";
    // The picture below is 256 x 16 pixels, which is 32 cells across and 2 down. Only the first 40
    // of its 64 cells get a code, 0 to 27 in hexadecimal.
    for (int i = 0; i < 40; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, " %x", i);
        tiles += code;
    }
    write("tiles/tiles.txt", tiles + "\n");
    std::vector<uint8_t> wide(256 * 16, 1);
    write("tiles/letters.png", png_write(256, 16, wide));
    ASSERT_EQ(load(), "(none)");

    const fs::path out = folder / "assets_layout.cpp";
    ASSERT_EQ(write_assets_layout_source(out.string().c_str()), "");
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No temporary file may stay beside the finished source after a successful write.
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    EXPECT_NE(text.find("#include \"runtime/assets/assets_layout.h\""), std::string::npos);
    EXPECT_NE(text.find("constexpr AssetsLayoutPiece program_layout_pieces[] = {\n"
                        "    {0x1A000, 0x4}, {0x1A004, 0x2}, {0x7F000, 0x3},\n};"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("constexpr AssetsLayoutPiece sound_layout_pieces[] = {\n"
                        "    {0x00100, 0x20}, {0x00140, 0x2}, {0x10000, 0x18}, {0x10018, 0x1},\n};"),
              std::string::npos);
    // Forty touching cells of 32 bytes are 1280 bytes, so one piece of 0x500 stands for all of
    // them.
    EXPECT_NE(text.find("constexpr AssetsLayoutPiece tiles_layout_pieces[] = {\n    {0x00000, 0x500},\n};"),
              std::string::npos);
    // The table lists the regions in a fixed order with their piece counts, so this text changes
    // if a region is added or moved.
    EXPECT_NE(text.find("    {program_layout_pieces, 3},\n    {sound_layout_pieces, 4},\n"
                        "    {tiles_layout_pieces, 1},\n    {sprites_layout_pieces, 1},\n"
                        "    {samples_layout_pieces, 2},\n    {eeprom_layout_pieces, 1},\n}};"),
              std::string::npos);
    // The source must also define the current layout's pointer, its setter and its check, not just
    // the tables.
    EXPECT_NE(text.find("const AssetsLayout* assets_layout = &builtin_assets_layout;"), std::string::npos);
    EXPECT_NE(text.find("void set_assets_layout(const AssetsLayout* layout)"), std::string::npos);
    EXPECT_NE(text.find("const char* check_assets_layout(const AssetsLayout* layout)"), std::string::npos);
}

TEST_F(FolderFixture, LoadingAgainLeavesNothingOfTheFirstLoad)
{
    ASSERT_EQ(load(), "(none)");
    // Only fixed moves, from 7F000 to 7F100. Its old place must then be empty, and table_b's
    // reference, whose text did not change, must follow it: 0x7F102 gives F1 02 in place of F0 02.
    write("data/layout.txt", "table_a 1A000 4 things\ntable_b 1A004 2 things\nfixed 7F100 3 more\n");
    ASSERT_EQ(load(), "(none)");
    EXPECT_EQ(program_piece_byte(0x7F000), nullptr);
    EXPECT_EQ(program_bytes(0x7F100, 3), (Bytes{'H', 'i', 0x00}));
    EXPECT_EQ(program_bytes(0x1A004, 2), (Bytes{0xF1, 0x02}));
}

// One change to the complete folder and the message the load then gives.
struct BadFolder {
    // This names the case in the output of a failed check and has no effect on the load.
    const char* what;
    const char* file;       // relative path; null: the file is removed
    // A null text removes the file. Any other text replaces the file's whole content, not just one
    // line of it.
    const char* text;
    // The load's message must equal this text in full, including file name, line number and
    // section where they appear.
    const char* message;
};

TEST_F(FolderFixture, EveryBadFileStopsTheLoadWithItsMessage)
{
    const BadFolder cases[] = {
        // Missing files.
        {"no structures", "data/structures.txt", nullptr, "no data/structures.txt in the assets"},
        {"no data layout", "data/layout.txt", nullptr, "no data/layout.txt in the assets"},
        {"no section file", "data/more.txt", nullptr, "no data/more.txt in the assets"},
        {"no sound layout", "sound_data/layout.txt", nullptr, "no sound_data/layout.txt in the assets"},
        {"no sound section file", "sound_data/tables.txt", nullptr, "no sound_data/tables.txt in the assets"},
        {"no eeprom", "eeprom.txt", nullptr, "no eeprom.txt in the assets"},
        // Layout lines.
        {"three tokens", "data/layout.txt", "table_a 1A000 4 things\nfirst 0 4\n",
         "data/layout.txt: a line it does not read (first)"},
        {"five tokens", "data/layout.txt", "table_a 1A000 4 things extra\n",
         "data/layout.txt: a line it does not read (table_a)"},
        {"offset not hex", "sound_data/layout.txt", "note_lengths 10G 32 tables\n",
         "sound_data/layout.txt: a line it does not read (note_lengths)"},
        {"negative size", "data/layout.txt", "table_a 1A000 -4 things\n",
         "data/layout.txt: a line it does not read (table_a)"},
        {"size not decimal", "data/layout.txt", "table_a 1A000 0x4 things\n",
         "data/layout.txt: a line it does not read (table_a)"},
        {"a comment is no comment", "data/layout.txt", "# the layout\n",
         "data/layout.txt: a line it does not read (#)"},
        // File names that leave the folder.
        {"parent folder", "data/layout.txt", "table_a 1A000 4 things\n\nfixed 7F000 3 ../../etc/passwd\n",
         "data/layout.txt, line 3: the file name ../../etc/passwd leaves the assets folder"},
        {"parent in the middle", "sound_data/layout.txt", "note_lengths 100 32 music/../tables\n",
         "sound_data/layout.txt, line 1: the file name music/../tables leaves the assets folder"},
        {"backslash parent", "data/layout.txt", "table_a 1A000 4 ..\\things\n",
         "data/layout.txt, line 1: the file name ..\\things leaves the assets folder"},
        {"absolute", "data/layout.txt", "table_a 1A000 4 /tmp/things\n",
         "data/layout.txt, line 1: the file name /tmp/things leaves the assets folder"},
        {"drive letter", "data/layout.txt", "table_a 1A000 4 C:things\n",
         "data/layout.txt, line 1: the file name C:things leaves the assets folder"},
        // Sections.
        {"section not closed", "data/more.txt", "[fixed\ntext \"Hi\"\n",
         "data/more.txt: a section's name is not closed"},
        {"item without section", "data/more.txt", "[fixedd]\ntext \"Hi\"\nu8 0\n",
         "data: no file gives fixed (layout.txt)"},
        {"a byte short", "data/more.txt", "[fixed]\ntext \"Hi\"\n",
         "data/more.txt: fixed gives 2 bytes, layout.txt says 3"},
        {"a byte more", "data/things.txt", "[table_a]\nu8 1 2 3 4\n[table_b]\nu8 1 2 3\n",
         "data/things.txt: table_b gives 3 bytes, layout.txt says 2"},
        {"bad line in a dropped section", "data/things.txt",
         "[table_a]\nu8 1 2 3 4\n[table_b]\nu8 1 2\n[unknown]\nu8 100\n",
         "data/things.txt [?]: 100 is no value of 1 byte"},
        {"bad line names its section", "data/more.txt", "[fixed]\ns8 1 2 three\n",
         "data/more.txt [fixed]: three is no number"},
        {"a blank before [ opens nothing", "data/more.txt", "[fixed]\n u8 1 2 3\n [other]\n",
         "data/more.txt [fixed]: a line no format reads ([other])"},
        {"sound byte too large", "sound_data/tables.txt", "[music_pcm_transpositions]\nu8 00 100\n",
         "sound_data/tables.txt [music_pcm_transpositions]: 100 is no value of 1 byte"},
        {"sound section short", "sound_data/tables.txt", "[music_pcm_transpositions]\nu8 00\n",
         "sound_data/tables.txt: music_pcm_transpositions gives 1 bytes, layout.txt says 2"},
        // Two items over one byte.
        {"overlap", "data/layout.txt", "table_a 1A000 4 things\ntable_b 1A003 2 things\nfixed 7F000 3 more\n",
         "data: two pieces at 1A003"},
        {"past the region", "data/layout.txt", "table_a 1A000 4 things\ntable_b 7FFFF 2 things\nfixed 7F000 3 more\n",
         "a piece past the program region's end (7FFFF)"},
        // Structures.
        {"record twice", "data/structures.txt", "enemy s16 u8\nnothing\nenemy s16 u8\n",
         "data/structures.txt: enemy twice"},
        {"no such type", "data/structures.txt", "enemy s16 u32\n", "data/structures.txt: enemy: u32 is no type"},
        // EEPROM.
        {"eeprom keyword", "eeprom.txt", "u16 1234\n", "eeprom.txt: a line no format reads: u16"},
        {"eeprom byte", "eeprom.txt", "u8 00 100\n", "eeprom.txt: 100 is no byte of the EEPROM's 128"},
        {"eeprom not hex", "eeprom.txt", "u8 zz\n", "eeprom.txt: zz is no byte of the EEPROM's 128"},
        {"eeprom short", "eeprom.txt", "u8 00\n", "eeprom.txt gives 1 bytes, the EEPROM has 128"},
    };
    for (const BadFolder& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the complete folder again. Without this an earlier case's bad file
        // would stay and stop the load before the new one is reached.
        write_complete_folder();
        if (c.text) write(c.file, std::string(c.text));
        else fs::remove(folder / c.file);
        EXPECT_EQ(load(), c.message);
        // Each case checks the flag too, so a load that reports an error cannot also count as
        // done.
        EXPECT_FALSE(assets_loaded);
    }
}

// A NUL byte would cut a line's word short and the load would blame the
// wrong word: the line with it is named instead, in every list and text.
TEST_F(FolderFixture, ALineWithANulByteIsRefusedByItsNumber)
{
    using namespace std::string_literals;
    // The texts are std::string with the s suffix because a plain C string would end at the NUL.
    // In the literals a letter or another escape must follow \0, as an octal digit there would
    // become part of the escape.
    const struct {
        const char* file;
        std::string text;
        std::string message;
    } cases[] = {
        {"data/layout.txt", "table_a 1A000 4 things\nfixed 7F000 3 mo\0re\n"s,
         "data/layout.txt, line 2: the line holds a NUL byte"},
        {"eeprom.txt", "u8 00\0\n"s, "eeprom.txt, line 1: the line holds a NUL byte"},
        {"tiles/tiles.txt", "# two cells\nlet\0ters 0 7fff\n"s, "tiles/tiles.txt, line 2: the line holds a NUL byte"},
        {"sounds/samples.txt", "beep 100 2 tadpcm\n\nbytes 200 0A0B\0\n"s,
         "sounds/samples.txt, line 3: the line holds a NUL byte"},
        {"sound_data/music/music.txt", "# songs\nso\0ng\n"s, "music.txt, line 2: the line holds a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write_complete_folder();
        write(c.file, c.text);
        const std::string message = load();
        // The message is searched for instead of compared whole, since other text may stand around
        // it. The music list, for example, is expected by its bare file name without its folder.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_FALSE(assets_loaded);
    }
}

TEST_F(FolderFixture, EepromCountsAreExact)
{
    write("eeprom.txt", eeprom_text(127));
    EXPECT_EQ(load(), "eeprom.txt gives 127 bytes, the EEPROM has 128");
    // One byte too many is refused at that byte, not by a count at the end, so the message quotes
    // the byte's text.
    write("eeprom.txt", eeprom_text(129));
    EXPECT_EQ(load(), "eeprom.txt: da is no byte of the EEPROM's 128");   // byte 128 is 0x80 ^ 0x5A
    // Comments and blank lines before and after the data must not count as bytes.
    write("eeprom.txt", "\n# only comments and blanks\n\n" + eeprom_text() + "# the end\n");
    EXPECT_EQ(load(), "(none)");
}

TEST_F(FolderFixture, ASoundItemThatNoSectionFillsFailsAfterAllFiles)
{
    // Nothing in the remaining files is wrong by itself; the item is just never filled. That is
    // known only once every file has been read, so the message names the item and the layout but
    // no section file.
    write("sound_data/tables.txt", "[note_lengths]\n" + note_lengths_text());
    EXPECT_EQ(load(), "sound_data: no file gives music_pcm_transpositions (layout.txt)");
}

TEST_F(FolderFixture, TwoItemsOfOneFileReadItOnce)
{
    // table_a and table_b both name things.txt: read twice, each table
    // would be stored twice and overlap itself.
    ASSERT_EQ(load(), "(none)");
    // The three are table_a, table_b and fixed. The unlisted section of things.txt must not add a
    // fourth.
    EXPECT_EQ(program_pieces.count, 3u);
}

TEST_F(FolderFixture, TheFirstFailureEndsTheLoadInItsOrder)
{
    // Bad data and bad EEPROM: the data comes first.
    write("data/more.txt", "[fixed]\nu8 1\n");
    write("eeprom.txt", "u8 00\n");
    // Both files are bad, and the message must be the program data's: one byte given where the
    // layout asks for 3.
    EXPECT_EQ(load(), "data/more.txt: fixed gives 1 bytes, layout.txt says 3");
    // Bad sound data and bad EEPROM: the sound data comes first.
    write_complete_folder();
    // The folder was restored first, so more.txt is good again and the load gets past the program
    // data to this line. With the EEPROM bad as well, the order shown is program data, sound data,
    // EEPROM.
    write("sound_data/layout.txt", "oops\n");
    write("eeprom.txt", "u8 00\n");
    EXPECT_EQ(load(), "sound_data/layout.txt: a line it does not read (oops)");
}

}  // namespace
