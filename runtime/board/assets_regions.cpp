// The asset regions, the loader's piece and span lists, and the ROM byte
// lookups of the main CPU and the sound CPU.
#include "runtime/board/assets_regions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "runtime/board/huge_pages.h"
#include "runtime/board/printable_text.h"

// The regions' buffers, one block. A load writes nearly all of its 7 MiB
// at once: on Linux the block lies on 2 MiB boundaries and asks for huge
// pages, so that it is taken in four faults rather than some 1800.
struct QUORBLES_HUGE_PAGE_ALIGNED RegionBuffers {
    // The members are byte arrays, so they lie end to end without padding, and the sprites, being
    // first, start on the block's own aligned boundary.
    uint8_t sprites[sprites_region_size];
    uint8_t tiles[tiles_region_size];
    uint8_t samples[samples_region_size];
    uint8_t eeprom[eeprom_region_size];
    uint8_t program[program_region_size];
    uint8_t sound[sound_region_size];
};
static RegionBuffers region_block;

// Before anything touches the block (a hint only: without huge pages the
// block is taken a page at a time, as any static block is).
[[maybe_unused]] static const bool region_block_advised = advise_huge_pages(&region_block, sizeof region_block);

uint8_t* tiles_region = region_block.tiles;
uint8_t* sprites_region = region_block.sprites;
uint8_t* samples_region = region_block.samples;
uint8_t* eeprom_region = region_block.eeprom;
uint8_t* program_region = region_block.program;
uint8_t* sound_region = region_block.sound;

// Null items and a capacity of 0 are a valid empty list: the first list_make_room hands the null
// to realloc, which then allocates.
AssetsPieceList program_pieces = {nullptr, 0, 0, nullptr, 0};
AssetsPieceList sound_pieces = {nullptr, 0, 0, nullptr, 0};
AssetsSpanList region_spans[region_count] = {};
uint8_t* region_buffers[region_count] = {};
bool assets_loaded = false;
uint64_t assets_load_count = 0;
char assets_error_buffer[assets_error_buffer_size] = {};

const char* assets_region_name(int index)
{
    // Indexed by AssetsRegion, so the order here must follow the enum, as must the order of the
    // sizes in assets_region_size.
    static const char* const names[] = {"program", "sound", "tiles", "sprites", "samples", "eeprom"};
    return index >= 0 && index < region_count ? names[index] : "";
}

uint32_t assets_region_size(int index)
{
    // These sizes are also the bounds that assets_store_piece checks against and the lengths that
    // assets_clear_regions zeroes, so a buffer in a target must be at least this large.
    static const uint32_t sizes[] = {program_region_size, sound_region_size, tiles_region_size,
                                     sprites_region_size, samples_region_size, eeprom_region_size};
    return index >= 0 && index < region_count ? sizes[index] : 0;
}

AssetsTarget assets_running_target()
{
    // The empty initializer leaves the program and sound buffers and the fill masks null, and
    // assets_store_piece takes a null there as nothing to write.
    AssetsTarget target = {};
    target.data[region_tiles] = tiles_region;
    target.data[region_sprites] = sprites_region;
    target.data[region_samples] = samples_region;
    target.data[region_eeprom] = eeprom_region;
    return target;
}

// Returns 0 so that a function that reports failure as 0 can set the text and leave in one
// statement. The text is formatted in a local buffer first, so an argument may itself point into
// assets_error_buffer.
int assets_error(const char* format, ...)
{
    // What the message quotes comes from the assets' own files (names,
    // tokens, MIDI texts): a byte that is not printable shows as \xHH.
    char message[assets_error_buffer_size];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    write_printable_text(message, assets_error_buffer, assets_error_buffer_size);
    return 0;
}

const char* assets_error_text()
{
    return assets_error_buffer[0] ? assets_error_buffer : "the assets do not load";
}

// Room for one more entry: grows to twice the length plus 18. False when
// the memory cannot be had (the list is left as it was).
template <typename List>
static bool list_make_room(List* list)
{
    if (list->count < list->capacity) return true;
    using Item = std::remove_pointer_t<decltype(list->items)>;
    // The limit is the most items whose byte size still fits a size_t. Testing the capacity
    // against (limit - 18) / 2 keeps both the doubling and the later multiplication from wrapping.
    // From empty, the capacity goes 18, 54, 126.
    const size_t limit = static_cast<size_t>(-1) / sizeof(Item);
    if (list->capacity > (limit - 18) / 2) return false;
    size_t capacity = list->capacity * 2 + 18;
    void* grown = std::realloc(list->items, capacity * sizeof(Item));
    if (!grown) return false;
    list->items = static_cast<Item*>(grown);
    list->capacity = capacity;
    return true;
}

int assets_add_span(AssetsSpanList* list, uint32_t offset, uint32_t length)
{
    if (length == 0) return 1;
    if (!list_make_room(list)) return assets_error("no memory for the assets' spans");
    list->items[list->count++] = {offset, length};
    return 1;
}

// True when the bytes lie inside the list's block.
static bool in_piece_block(const AssetsPieceList* list, const uint8_t* bytes, uint32_t length)
{
    // The addresses are compared as integers because the bytes may belong to an unrelated
    // allocation. The length is held against what is left after the start, so no sum can wrap: in
    // a block of 100 bytes, 10 bytes at 90 are inside and 11 are not.
    if (!list->block || !bytes) return false;
    const uintptr_t start = reinterpret_cast<uintptr_t>(list->block);
    const uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
    return at >= start && at - start <= list->block_length && length <= list->block_length - (at - start);
}

// Frees the pieces that have a copy of their own, then the block that holds the others. The block
// must go last, since in_piece_block needs its address and length to tell the two kinds apart. The
// items array and its capacity stay for the next load.
static void free_pieces(AssetsPieceList* list)
{
    for (size_t i = 0; i < list->count; ++i)
        if (!in_piece_block(list, list->items[i].bytes, list->items[i].length)) std::free(list->items[i].bytes);
    list->count = 0;
    std::free(list->block);
    list->block = nullptr;
    list->block_length = 0;
}

uint8_t* assets_piece_block(int region, size_t length)
{
    if (region != region_program && region != region_sound) return nullptr;
    AssetsPieceList* list = region == region_program ? &program_pieces : &sound_pieces;
    if (list->block) return nullptr;
    // A length of 0 still asks for one byte, because malloc(0) may return null and that would read
    // as a lack of memory.
    list->block = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    list->block_length = list->block ? length : 0;
    return list->block;
}

const char* assets_begin_load(const AssetsTarget* target)
{
    // From here on the assets count as not loaded, even when the target is then refused for a
    // missing buffer. In that case the old pieces and spans are still there, but
    // assets_region_spans no longer gives them out.
    assets_error_buffer[0] = 0;
    assets_loaded = false;
    ++assets_load_count;
    for (int region = region_tiles; region < region_count; ++region) {
        if (!target->data[region]) {
            assets_error("a region has no memory to load into");
            return assets_error_buffer;
        }
    }
    for (int region = 0; region < region_count; ++region) {
        region_buffers[region] = target->data[region];
        // Only the count goes back to 0, so the span arrays are used again without a new
        // allocation.
        region_spans[region].count = 0;
    }
    free_pieces(&program_pieces);
    free_pieces(&sound_pieces);
    return nullptr;
}

const char* assets_clear_regions(const AssetsTarget* target)
{
    if (const char* error = assets_begin_load(target)) return error;
    for (int region = 0; region < region_count; ++region) {
        const uint32_t size = assets_region_size(region);
        // The program and sound buffers may be null here, unlike the other four, which
        // assets_begin_load has checked.
        if (target->data[region]) std::memset(target->data[region], 0, size);
        if (target->fill[region]) std::memset(target->fill[region], 0, size);
    }
    return nullptr;
}

int assets_put_piece(const AssetsTarget* target, int region, uint32_t offset,
                     const uint8_t* bytes, uint32_t length)
{
    if (region < 0 || region >= region_count) return assets_error("no such region");
    return assets_store_piece(target, region, offset, bytes, length);
}

int assets_store_piece(const AssetsTarget* target, int region, uint32_t offset,
                       const uint8_t* bytes, uint32_t length)
{
    if (region < 0 || region >= region_count) return assets_error("no such region");
    const uint32_t size = assets_region_size(region);
    // Subtracting from the size avoids a wrap in offset + length. In the program region, one byte
    // at 7FFFF fits and two do not; a zero length at 80000 passes and stores nothing.
    if (offset > size || size - offset < length)
        return assets_error("a piece past the %s region's end (%X)", assets_region_name(region), offset);
    // Program and sound bytes are kept as pieces, and their spans are made in assets_finish. The
    // other regions note a span now, and there a later piece may overlap an earlier one and
    // overwrites its bytes.
    if (region == region_program || region == region_sound) {
        AssetsPieceList* list = region == region_program ? &program_pieces : &sound_pieces;
        if (length > 0) {
            // Room in the list is made before the copy is allocated, so nothing can fail once the
            // copy exists and it cannot be lost.
            if (!list_make_room(list)) return assets_error("no memory for the programs' data");
            // Bytes in the load's piece block stay there; others are copied.
            uint8_t* copy = const_cast<uint8_t*>(bytes);
            if (!in_piece_block(list, bytes, length)) {
                copy = static_cast<uint8_t*>(std::malloc(length));
                if (!copy) return assets_error("no memory for the programs' data");
                std::memcpy(copy, bytes, length);
            }
            list->items[list->count++] = {offset, length, copy};
        }
    } else if (!assets_add_span(&region_spans[region], offset, length)) {
        return 0;
    }
    if (length > 0) {
        // Bytes read straight into their place need no copy.
        uint8_t* place = target->data[region] ? target->data[region] + offset : nullptr;
        if (place && place != bytes) std::memcpy(place, bytes, length);
        if (target->fill[region]) std::memset(target->fill[region] + offset, 1, length);
    }
    return 1;
}

// Sorts a piece list by offset and refuses the first overlap; the region's
// span list then mirrors the pieces.
static int finish_pieces(AssetsPieceList* list, AssetsSpanList* spans, const char* name)
{
    // Pieces with equal offsets may end up in either order, which does not matter: none is empty,
    // so the loop below refuses them as an overlap.
    std::sort(list->items, list->items + list->count,
              [](const AssetsPiece& a, const AssetsPiece& b) { return a.offset < b.offset; });
    // Comparing neighbours is enough once the list is sorted. A piece at 100 of length 20 (hex)
    // ends at 120, so the next may start at 120 but not at 11F. The end is taken in 64 bits so
    // that it cannot wrap.
    for (size_t i = 1; i < list->count; ++i) {
        const uint64_t end = uint64_t(list->items[i - 1].offset) + list->items[i - 1].length;
        if (list->items[i].offset < end)
            return assets_error("%s: two pieces at %05X", name, list->items[i].offset);
    }
    spans->count = 0;
    for (size_t i = 0; i < list->count; ++i)
        if (!assets_add_span(spans, list->items[i].offset, list->items[i].length)) return 0;
    return 1;
}

// Sorts a span list and merges spans that overlap or touch.
static void merge_spans(AssetsSpanList* spans)
{
    // An empty list may have null items, and the code below reads the first entry and writes at
    // least one.
    if (spans->count == 0) return;
    std::sort(spans->items, spans->items + spans->count, [](const AssetsSpan& a, const AssetsSpan& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
    // Merges in place: kept stays below i while the loop writes, so no unread span is overwritten.
    // Spans {0,16}, {16,16}, {40,8} become {0,32}, {40,8}.
    size_t kept = 0;
    AssetsSpan building = spans->items[0];
    for (size_t i = 1; i < spans->count; ++i) {
        const AssetsSpan& span = spans->items[i];
        const uint64_t end = uint64_t(building.offset) + building.length;
        if (span.offset > end) {
            spans->items[kept++] = building;
            building = span;
        } else {
            // The larger end is kept because a span may lie wholly inside the one being built:
            // {0,100} followed by {10,5} stays {0,100}.
            const uint64_t later = std::max<uint64_t>(end, uint64_t(span.offset) + span.length);
            building.length = static_cast<uint32_t>(later - building.offset);
        }
    }
    spans->items[kept++] = building;
    spans->count = kept;
}

const char* assets_finish()
{
    // A failure returns before assets_loaded is set, so a load with overlapping pieces never
    // counts as loaded.
    if (!finish_pieces(&program_pieces, &region_spans[region_program], "data") ||
        !finish_pieces(&sound_pieces, &region_spans[region_sound], "sound_data"))
        return assets_error_text();
    for (int region = region_tiles; region < region_count; ++region) merge_spans(&region_spans[region]);
    assets_loaded = true;
    return nullptr;
}

const AssetsSpan* assets_region_spans(int region, size_t* count)
{
    if (!assets_loaded || region < 0 || region >= region_count) {
        *count = 0;
        return nullptr;
    }
    *count = region_spans[region].count;
    return region_spans[region].items;
}

// The list must be sorted and free of overlaps, as assets_finish leaves it; before that the search
// can miss a piece.
uint32_t span_run(const AssetsPieceList* pieces, uint32_t offset, const uint8_t** bytes)
{
    *bytes = nullptr;
    // Upper bound: the first piece whose offset is greater than the wanted one.
    size_t low = 0, high = pieces->count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (pieces->items[middle].offset > offset) high = middle;
        else low = middle + 1;
    }
    // The piece before the upper bound is the only one that can hold the offset. With pieces at
    // 100 (20 long) and 200, offset 110 ends with low at 1 and gives 10 bytes, while 120 falls in
    // the gap and gives 0 (numbers in hex).
    if (low == 0) return 0;
    const AssetsPiece& piece = pieces->items[low - 1];
    if (offset - piece.offset >= piece.length) return 0;
    *bytes = piece.bytes + (offset - piece.offset);
    return piece.length - (offset - piece.offset);
}

const uint8_t* span_lookup(const AssetsPieceList* pieces, uint32_t offset)
{
    const uint8_t* bytes;
    // The count is dropped: span_run sets the pointer to null when no piece holds the offset, and
    // that is the whole answer here.
    span_run(pieces, offset, &bytes);
    return bytes;
}

// The pointer points into the piece's own bytes and is good until the next load frees them.
// Sorting in assets_finish moves the list's entries but not the bytes.
const uint8_t* program_piece_byte(uint32_t offset) { return span_lookup(&program_pieces, offset); }
uint32_t program_piece_run(uint32_t offset, const uint8_t** bytes) { return span_run(&program_pieces, offset, bytes); }
const uint8_t* sound_piece_byte(uint32_t offset) { return span_lookup(&sound_pieces, offset); }
