// Fuzz target of the DEFLATE decoder. The first two bytes give the output
// size (0-16383), the rest is the stream. The output buffer is exactly that
// size, so a write past it is caught. Where zlib is there as a reference,
// every stream that zlib decodes to exactly that many bytes must decode to
// the same bytes here.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/assets/inflate.h"

#if QUORBLES_ZLIB_REFERENCE
#include <zlib.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        inflate(data, size, nullptr, 0);
        return 0;
    }
    const size_t output_size = data[0] | ((data[1] & 0x3F) << 8);
    const uint8_t* stream = data + 2;
    const size_t stream_size = size - 2;
    std::vector<uint8_t> output(output_size);
    const bool ok = inflate(stream, stream_size, output.data(), output_size);
#if QUORBLES_ZLIB_REFERENCE
    std::vector<uint8_t> reference(output_size + 1);
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) std::abort();
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(stream_size);
    z.next_out = reference.data();
    z.avail_out = static_cast<uInt>(output_size);
    const int result = ::inflate(&z, Z_FINISH);
    const bool zlib_ok = result == Z_STREAM_END && z.total_out == output_size;
    inflateEnd(&z);
    if (zlib_ok && (!ok || (output_size && std::memcmp(output.data(), reference.data(), output_size) != 0)))
        std::abort();
#else
    (void)ok;
#endif
    return 0;
}
