// romset_read of a whole stand-in set: a deflated zip, a stored zip and a
// folder of loose files. The zips are written here with zlib as the
// deflater; the reader itself uses only its own inflate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/assets/crc32.h"
#include "runtime/assets/romset.h"
#include "tests/kit/stand_in_romset.h"

#if QUORBLES_ZLIB_REFERENCE
#include <zlib.h>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Low byte first, as zip wants its numbers: 0x1234 becomes 34 12. Bits above the 16th are dropped.
void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The low half goes first, so 0x04034B50 comes out as 50 4B 03 04, the letters PK and two marker
// bytes.
void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Gives back the data unchanged when it is to be stored, and also when the build has no zlib. The
// caller therefore looks at the result, not at the flag it passed, to learn what it got.
Bytes pack(const Bytes& data, bool deflated)
{
#if QUORBLES_ZLIB_REFERENCE
    if (deflated) {
        z_stream z = {};
        // Raw deflate, as zip method 8 needs it: the negative window bits leave out zlib's own
        // header and checksum.
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        Bytes stream(deflateBound(&z, data.size()));
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = stream.data();
        z.avail_out = static_cast<uInt>(stream.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
        stream.resize(z.total_out);
        deflateEnd(&z);
        return stream;
    }
#else
    (void)deflated;
#endif
    return data;
}

// A zip of the fourteen stand-in files, members named part_NN.bin.
Bytes make_set_zip(bool deflated)
{
    // The directory is gathered beside the members in the same pass and joined on at the end,
    // since it must follow them and name the offset of each.
    Bytes zip, directory;
    for (int row = 0; row < romset_row_count; ++row) {
        const Bytes& data = stand_in_rom_file(row);
        const Bytes stream = pack(data, deflated);
        // Method 0 is stored and 8 is deflated. Comparing the bytes keeps the header true without
        // zlib too, where the set asked for as deflated is really stored.
        const uint16_t method = stream.size() == data.size() && stream == data ? 0 : 8;
        const std::string name = stand_in_rom_name(row);
        // Taken before the header is added, because the directory entry must point at the header
        // and not at the data. The first member is at 0; with 30 fixed bytes and an 11-letter
        // name, its data starts at 41.
        const uint32_t at = static_cast<uint32_t>(zip.size());
        put32(zip, 0x04034B50);
        put16(zip, 20);
        put16(zip, 0);
        put16(zip, method);
        put32(zip, 0);
        // Checksum and sizes are already known here, so they stand in the header itself and the
        // flags above can stay 0.
        put32(zip, crc32(data.data(), data.size()));
        put32(zip, static_cast<uint32_t>(stream.size()));
        put32(zip, static_cast<uint32_t>(data.size()));
        put16(zip, static_cast<uint32_t>(name.size()));
        put16(zip, 0);
        zip.insert(zip.end(), name.begin(), name.end());
        zip.insert(zip.end(), stream.begin(), stream.end());
        // The directory entry repeats the method, checksum and sizes of the local header; the two
        // must be kept in step when either is changed.
        put32(directory, 0x02014B50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc32(data.data(), data.size()));
        put32(directory, static_cast<uint32_t>(stream.size()));
        put32(directory, static_cast<uint32_t>(data.size()));
        put16(directory, static_cast<uint32_t>(name.size()));
        // Four empty 16-bit fields: extra length, comment length, disk number and internal
        // attributes. The 32-bit zero after them is the external attributes.
        for (int i = 0; i < 4; ++i) put16(directory, 0);
        put32(directory, 0);
        put32(directory, at);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    // Read before the directory is appended, when the zip's size is still the offset at which the
    // directory will start.
    const uint32_t directory_at = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    put32(zip, 0x06054B50);
    // One 32-bit zero fills two 16-bit disk numbers, as the archive is in one piece.
    put32(zip, 0);
    // The member count is written twice: for this disk and for the whole archive.
    put16(zip, romset_row_count);
    put16(zip, romset_row_count);
    put32(zip, static_cast<uint32_t>(directory.size()));
    put32(zip, directory_at);
    put16(zip, 0);
    return zip;
}

// The stand-in sets on disk, removed at exit.
struct Sets {
    fs::path folder;
    Sets()
    {
        folder = fs::temp_directory_path() / ("quorbles_romset_bench_" + std::to_string(std::rand()));
        // Makes the folder and the one inside it in a single call; the zips below are written into
        // the outer one.
        fs::create_directories(folder / "loose");
        for (int row = 0; row < romset_row_count; ++row)
            write_whole_file((folder / "loose" / stand_in_rom_name(row)).string(), stand_in_rom_file(row));
        write_whole_file((folder / "deflated.zip").string(), make_set_zip(true));
        write_whole_file((folder / "stored.zip").string(), make_set_zip(false));
    }
    ~Sets() { fs::remove_all(folder); }
};

const Sets& sets()
{
    // Built at the first call and shared by the three benchmarks; its destructor removes the files
    // at normal exit.
    static Sets s;
    return s;
}

void read_set(benchmark::State& state, const char* name)
{
    // The first call of sets() writes all the files, and it comes before the loop so that this
    // work is not timed.
    const std::string path = (sets().folder / name).string();
    std::error_code error;
    // The size of the zip on disk, or 0 for the loose folder, which is not a regular file.
    state.counters["file_bytes"] = double(fs::is_regular_file(path) ? fs::file_size(path, error) : 0);
    for (auto _ : state) {
        // An empty message means the set was read; any other text ends the run and is shown as its
        // error.
        if (const std::string message = romset_read(path.c_str()); !message.empty()) {
            state.SkipWithError(message.c_str());
            break;
        }
    }
    size_t total = 0;
    // Adds up the sizes in the set's table, not those on disk, so that the speeds of the three
    // packings can be compared directly.
    for (int row = 0; row < romset_row_count; ++row) total += romset_rows[row].size;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total));
}

void romset_read_deflated_zip(benchmark::State& state) { read_set(state, "deflated.zip"); }
void romset_read_stored_zip(benchmark::State& state) { read_set(state, "stored.zip"); }
void romset_read_loose_folder(benchmark::State& state) { read_set(state, "loose"); }

}  // namespace

BENCHMARK(romset_read_deflated_zip)->Unit(benchmark::kMillisecond);
BENCHMARK(romset_read_stored_zip)->Unit(benchmark::kMillisecond);
BENCHMARK(romset_read_loose_folder)->Unit(benchmark::kMillisecond);
