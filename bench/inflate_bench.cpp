// Inflate throughput against zlib's on the same stand-in ROM data: the
// fourteen stand-in files of the set (about 7 MB), each deflated as a zip
// member would be. Bytes per second count the decoded bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/assets/inflate.h"
#include "runtime/assets/romset.h"
#include "tests/kit/stand_in_romset.h"

#if QUORBLES_ZLIB_REFERENCE
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The file's bytes are borrowed: data points at the vector that stand_in_rom_file handed out, so
// that vector must stay in place for as long as the member is kept. The deflated stream is the
// member's own.
struct Member {
    const Bytes* data;
    Bytes stream;
};

std::vector<Member> deflate_set(int level)
{
    std::vector<Member> members;
    for (int row = 0; row < romset_row_count; ++row) {
        const Bytes& data = stand_in_rom_file(row);
        z_stream z = {};
        // Window bits of -15 make a raw deflate stream with no zlib header or checksum, the form a
        // zip member has. The inflateInit2 below must use the same value.
        deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // Room for the worst case, so that a single call with Z_FINISH can end the stream; any
        // other result stops the program.
        Bytes stream(deflateBound(&z, data.size()));
        z.next_in = const_cast<Bytef*>(data.data());
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = stream.data();
        z.avail_out = static_cast<uInt>(stream.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
        // Cut to the bytes really made, because stream.size() is later given to both decoders as
        // the input length.
        stream.resize(z.total_out);
        deflateEnd(&z);
        members.push_back({&data, std::move(stream)});
    }
    return members;
}

const std::vector<Member>& members_at(int level)
{
    // Filled at the first request for a level and then kept, so that both decoders work on the
    // same streams and a repeated run does not deflate again. The level is the index and must lie
    // in 0 to 9.
    static std::vector<Member> by_level[10];
    if (by_level[level].empty()) by_level[level] = deflate_set(level);
    return by_level[level];
}

void report(benchmark::State& state, const std::vector<Member>& members)
{
    size_t in = 0, out = 0;
    for (const Member& m : members) {
        in += m.stream.size();
        out += m.data->size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out));
    // Deflated size over decoded size, so smaller is tighter: 3 MB made from 6 MB gives 0.5.
    state.counters["ratio"] = double(in) / double(out);
}

void inflate_own(benchmark::State& state)
{
    const std::vector<Member>& members = members_at(static_cast<int>(state.range(0)));
    // One buffer of 1,048,576 bytes is used again for each member, so no file of the set may be
    // larger than that.
    Bytes out(0x100000);
    for (auto _ : state) {
        for (const Member& m : members) {
            if (!inflate(m.stream.data(), m.stream.size(), out.data(), m.data->size())) std::abort();
            benchmark::DoNotOptimize(out.data());
        }
    }
    report(state, members);
}

void inflate_zlib(benchmark::State& state)
{
    const std::vector<Member>& members = members_at(static_cast<int>(state.range(0)));
    Bytes out(0x100000);
    z_stream z = {};
    // Set up once outside the timed loop; each member then needs only inflateReset.
    inflateInit2(&z, -15);
    for (auto _ : state) {
        for (const Member& m : members) {
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(m.stream.data());
            z.avail_in = static_cast<uInt>(m.stream.size());
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(m.data->size());
            if (::inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
            benchmark::DoNotOptimize(out.data());
        }
    }
    inflateEnd(&z);
    report(state, members);
}

}  // namespace

// The argument is the deflate level, which reaches members_at through state.range(0).
BENCHMARK(inflate_own)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(inflate_zlib)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

#else

static void inflate_own_needs_zlib(benchmark::State& state)
{
    for (auto _ : state) state.SkipWithError("zlib is not there to make the deflated data");
}
BENCHMARK(inflate_own_needs_zlib);

#endif
