// The assets folder loader: the load order, the two layout files, the
// record structures, the section files and eeprom.txt.
#include "runtime/assets/assets_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/assets/data_lines.h"
#include "runtime/files/file_read.h"

// --- Text files ------------------------------------------------------------

char* assets_path(const char* folder, const char* relative)
{
    // The caller frees the joined path; null means there was no memory. The size counts the
    // separator and the final NUL: "data" and "a.txt" take 4 + 1 + 5 + 1 = 11 bytes.
    size_t a = std::strlen(folder);
    size_t b = std::strlen(relative);
    char* path = static_cast<char*>(std::malloc(a + 1 + b + 1));
    if (!path) return nullptr;
    std::memcpy(path, folder, a);
    path[a] = '/';
    std::memcpy(path + a + 1, relative, b + 1);
    return path;
}

// Counts the newlines before at, so a position on a newline still belongs to the line which that
// newline ends. With no newline before it the answer is 1.
size_t assets_line_of(const char* text, const char* at)
{
    size_t line = 1;
    for (const char* p = text; p < at; ++p) line += *p == '\n';
    return line;
}

bool assets_blank(char c)
{
    // Space and the codes 0x09 to 0x0D (tab, line feed, vertical tab, form feed, carriage return).
    // Written out so that neither the locale nor the sign of char matters.
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// Hands out a word as a pointer into the text with its length. The word has no NUL of its own, so
// callers must carry the length along (hence the %.*s in the messages).
bool assets_next_token(const char** cursor, const char** start, size_t* length)
{
    const char* p = *cursor;
    while (*p && assets_blank(*p)) ++p;
    // At the end of the text start and length stay as they were, and the cursor rests on the NUL,
    // so a further call gives false again.
    if (!*p) {
        *cursor = p;
        return false;
    }
    const char* s = p;
    while (*p && !assets_blank(*p)) ++p;
    *start = s;
    *length = size_t(p - s);
    *cursor = p;
    return true;
}

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool assets_hex_number(const char* token, size_t length, uint32_t* value)
{
    // The prefix is optional: "0x1F" and "1F" both give 31. A bare "0x" has no digits left and is
    // refused by the length test that follows.
    if (length >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token += 2;
        length -= 2;
    }
    if (length == 0) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < length; ++i) {
        int d = hex_digit(token[i]);
        if (d < 0) return false;
        v = v * 16 + uint64_t(d);
        // Tested after each digit, so v is at most 0xFFFFFFFF before the next one and v * 16 + 15
        // cannot overflow 64 bits. Counting digits instead would refuse long numbers with leading
        // zeros.
        if (v > 0xFFFFFFFFu) return false;
    }
    *value = uint32_t(v);
    return true;
}

bool assets_decimal_number(const char* token, size_t length, int64_t* value)
{
    bool negative = false;
    if (length > 0 && (token[0] == '-' || token[0] == '+')) {
        negative = token[0] == '-';
        ++token;
        --length;
    }
    if (length == 0) return false;
    uint64_t v = 0;
    // A negative number may be one larger in magnitude than a positive one, so that INT64_MIN can
    // be read.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (size_t i = 0; i < length; ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        uint64_t d = uint64_t(token[i] - '0');
        // Asks whether v * 10 + d would pass the limit without computing it. With v =
        // 922337203685477580 and d = 8, the positive limit gives (limit - 8) / 10 =
        // 922337203685477579 and refuses; the negative limit gives 922337203685477580 and accepts.
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    *value = negative ? int64_t(0 - v) : int64_t(v);
    return true;
}

// Null means the name is accepted; otherwise the error is already recorded and its text is
// returned. Both slashes count as separators on every platform, so a folder of assets is judged
// alike everywhere.
const char* assets_check_file_name(const char* list, size_t line, const char* name, size_t name_length)
{
    // An empty name, a name from the root and one with a colon in second place (a drive, as in
    // "C:x") are refused at once. The empty case stands first because name[0] may not be looked at
    // then.
    bool bad = name_length == 0 || name[0] == '/' || name[0] == '\\' ||
               (name_length >= 2 && name[1] == ':');
    // Goes through the name part by part and refuses only a part that is exactly "..": "a/../b" is
    // refused at its second part, while "a..b" passes.
    for (size_t i = 0; !bad && i < name_length;) {
        size_t j = i;
        while (j < name_length && name[j] != '/' && name[j] != '\\') ++j;
        if (j - i == 2 && name[i] == '.' && name[i + 1] == '.') bad = true;
        i = j + 1;
    }
    if (!bad) return nullptr;
    assets_error("%s, line %zu: the file name %.*s leaves the assets folder", list, line, int(name_length), name);
    return assets_error_text();
}

// Walks a text's lines: cuts the next line out of the buffer in place (its
// "\n" becomes NUL, one "\r" before it is removed). False at the end.
struct LineWalk {
    char* next;
    char* end;
    size_t number;   // 1 for the first line
};

// Lines are cut in the buffer itself, so the returned pointer lives only as long as the text. A
// last line without a newline is still given, and a newline at the very end makes no extra empty
// line.
static bool next_line(LineWalk* walk, char** line)
{
    if (walk->next >= walk->end) return false;
    char* start = walk->next;
    char* p = start;
    while (p < walk->end && *p != '\n') ++p;
    // At the end of the text p stands on the terminator, so there is no newline to step over, and
    // the NUL written next only replaces the one already there.
    walk->next = p < walk->end ? p + 1 : p;
    *p = '\0';
    if (p > start && p[-1] == '\r') p[-1] = '\0';
    *line = start;
    ++walk->number;
    return true;
}

// Starts a walk over a file's text; the text ends at its first NUL.
static LineWalk line_walk(char* text)
{
    return LineWalk{text, text + std::strlen(text), 0};
}

// Cuts a "#" comment off a line in place.
static void cut_comment(char* line)
{
    // The first "#" counts wherever it stands, even inside a word: "u8 12#34" is left as "u8 12".
    char* hash = std::strchr(line, '#');
    if (hash) *hash = '\0';
}

static bool token_is(const char* token, size_t length, const char* word)
{
    // The lengths are compared first, which keeps memcmp within both words and stops a beginning
    // from matching: "s1" is not "s16".
    return std::strlen(word) == length && std::memcmp(token, word, length) == 0;
}

static char* copy_text(const char* text, size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Reads FOLDER/RELATIVE whole; "no RELATIVE in the assets" when it is
// missing, "RELATIVE, line N: the line holds a NUL byte" for a text with
// one, "RELATIVE cannot be read: " and why when it is there but cannot be
// read or is refused (no permission, no regular file, too large).
static char* read_assets_text(const char* folder, const char* relative)
{
    // The caller frees the returned text. On null the error has been recorded here, so callers
    // just pass the failure on.
    char* path = assets_path(folder, relative);
    if (!path) {
        assets_error("no memory for %s", relative);
        return nullptr;
    }
    size_t length = 0;
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    char* text = read_outside_file(path, assets_text_file_max, &length, &problem, &failure);
    std::free(path);
    if (text) {
        // A NUL would end the line early and leave a wrong word to blame.
        if (const char* nul = static_cast<const char*>(std::memchr(text, 0, length))) {
            assets_error("%s, line %zu: the line holds a NUL byte", relative, assets_line_of(text, nul));
            std::free(text);
            return nullptr;
        }
        return text;
    }
    if (problem == outside_file_missing)
        assets_error("no %s in the assets", relative);
    else
        assets_error("%s", file_cannot_be_read(relative, failure).c_str());
    return nullptr;
}

// --- Layouts ---------------------------------------------------------------

void folder_layout_free(FolderLayout* layout)
{
    // Also takes a layout that is only half built, since freeing null does nothing. The reset
    // afterwards leaves an empty layout that can be freed or loaded again.
    for (size_t i = 0; i < layout->count; ++i) {
        std::free(layout->items[i].name);
        std::free(layout->items[i].file);
        std::free(layout->items[i].bytes);
    }
    std::free(layout->items);
    std::free(layout->by_name);
    std::free(layout->by_offset);
    *layout = FolderLayout{};
}

static int compare_names(const char* a, size_t a_length, const char* b)
{
    // Orders by unsigned bytes, with the shorter name first when one begins the other. This is
    // strcmp's order, by which by_name is sorted; the binary search in folder_layout_find depends
    // on the two agreeing.
    size_t b_length = std::strlen(b);
    int c = std::memcmp(a, b, std::min(a_length, b_length));
    if (c != 0) return c;
    return a_length < b_length ? -1 : a_length > b_length ? 1 : 0;
}

LayoutItem* folder_layout_find(const FolderLayout* layout, const char* name, size_t name_length)
{
    // by_name exists only once assets_load_layout has read the whole file; before that, no name is
    // found.
    if (!layout || !layout->by_name) return nullptr;
    size_t low = 0;
    size_t high = layout->count;
    // With the sorted names a, b, b and "b" wanted: mid 1 is not below it, so high = 1; mid 0 is
    // below, so low = 1. The search ends on the first "b", which the stable sort made the earlier
    // one in the layout.
    while (low < high) {   // first index whose name is not below the wanted one
        size_t mid = low + (high - low) / 2;
        const char* mid_name = layout->items[layout->by_name[mid]].name;
        if (compare_names(name, name_length, mid_name) > 0) low = mid + 1;
        else high = mid;
    }
    if (low < layout->count && compare_names(name, name_length, layout->items[layout->by_name[low]].name) == 0)
        return &layout->items[layout->by_name[low]];
    return nullptr;
}

// On success the layout owns the item's strings; on failure they stay the caller's to free and the
// old array remains valid. Growing (18, 54, 126 items) may move the array, so pointers to items do
// not outlive an append.
static int layout_append(FolderLayout* layout, const LayoutItem& item)
{
    if (layout->count == layout->capacity) {
        size_t grown = layout->capacity * 2 + 18;
        LayoutItem* larger = static_cast<LayoutItem*>(std::realloc(layout->items, grown * sizeof(LayoutItem)));
        if (!larger) return 0;
        layout->items = larger;
        layout->capacity = grown;
    }
    layout->items[layout->count++] = item;
    return 1;
}

// Each line is a name, a hexadecimal offset, a decimal size and a file. The layout must be
// initialised beforehand, as its old contents are freed first; after a failure it is empty.
int assets_load_layout(const char* folder, const char* name, FolderLayout* layout)
{
    folder_layout_free(layout);
    char relative[64];
    std::snprintf(relative, sizeof relative, "%s/layout.txt", name);
    char* text = read_assets_text(folder, relative);
    if (!text) return 0;
    LineWalk walk = line_walk(text);
    char* line = nullptr;
    int ok = 1;
    while (ok && next_line(&walk, &line)) {
        const char* cursor = line;
        // One slot more than a line needs: a fifth word makes count 5, and the line is refused
        // instead of its surplus being dropped unseen.
        const char* token[5];
        size_t length[5];
        int count = 0;
        while (count < 5 && assets_next_token(&cursor, &token[count], &length[count])) ++count;
        if (count == 0) continue;
        uint32_t offset = 0;
        int64_t size = 0;
        // The size is read as a signed 64-bit number, so a negative or too large one is caught
        // here and the later cast to uint32_t loses nothing.
        if (count != 4 || !assets_hex_number(token[1], length[1], &offset) ||
            !assets_decimal_number(token[2], length[2], &size) || size < 0 || size > int64_t(UINT32_MAX)) {
            ok = assets_error("%s: a line it does not read (%.*s)", relative, int(length[0]), token[0]);
            break;
        }
        if (!token_is(token[3], length[3], "music") &&
            assets_check_file_name(relative, walk.number, token[3], length[3])) {
            ok = 0;
            break;
        }
        LayoutItem item{};
        item.name = copy_text(token[0], length[0]);
        item.file = copy_text(token[3], length[3]);
        item.offset = offset;
        item.size = uint32_t(size);
        // The append is tried last, only when both copies exist. Whichever step failed, the item
        // is not in the layout yet, so folder_layout_free would miss its strings and they are
        // freed here.
        if (!item.name || !item.file || !layout_append(layout, item)) {
            std::free(item.name);
            std::free(item.file);
            ok = assets_error("no memory for %s", relative);
        }
    }
    std::free(text);
    if (!ok) {
        folder_layout_free(layout);
        return 0;
    }
    size_t count = layout->count;
    // One element more than needed, so an empty layout does not ask malloc for zero bytes, whose
    // null result would pass for lack of memory.
    layout->by_name = static_cast<size_t*>(std::malloc((count + 1) * sizeof(size_t)));
    layout->by_offset = static_cast<size_t*>(std::malloc((count + 1) * sizeof(size_t)));
    if (!layout->by_name || !layout->by_offset) {
        folder_layout_free(layout);
        return assets_error("no memory for %s", relative);
    }
    // Indices are sorted rather than the items, which keep the order of layout.txt. Indices are
    // made only now because they need the final count; equal names or offsets stay in the file's
    // order.
    for (size_t i = 0; i < count; ++i) layout->by_name[i] = layout->by_offset[i] = i;
    const LayoutItem* items = layout->items;
    std::stable_sort(layout->by_name, layout->by_name + count,
                     [items](size_t a, size_t b) { return std::strcmp(items[a].name, items[b].name) < 0; });
    std::stable_sort(layout->by_offset, layout->by_offset + count,
                     [items](size_t a, size_t b) { return items[a].offset < items[b].offset; });
    return 1;
}

// --- Sections --------------------------------------------------------------

int assets_load_sections(const char* folder, const char* name, FolderLayout* layout, void* context,
                         AssetsLineReader line_reader, AssetsSectionEnd section_end)
{
    // First reads each section file once, handing its lines to line_reader and each finished
    // section to section_end, then checks that every item was given. Failures clear ok and run on
    // to the common frees at the end.
    const size_t count = layout->count;
    // The first item of each section file, so that each file is read once.
    size_t* by_file = static_cast<size_t*>(std::malloc((count + 1) * sizeof(size_t)));
    bool* first_of_file = static_cast<bool*>(std::calloc(count + 1, 1));
    SectionBytes bytes{};
    char* path = nullptr;
    // Fits the longest text written below: 600 + 2 + 500 + 1 characters and the NUL make 1104.
    char context_text[1200];
    int ok = 1;
    if (!by_file || !first_of_file) {
        ok = assets_error("no memory for %s/layout.txt", name);
    }
    if (ok) {
        const LayoutItem* items = layout->items;
        // Sorting brings items of one file together, and the stable sort puts the earliest first.
        // For the files b, a, b the order is 1, 0, 2, and items 0 and 1 are marked; the loop below
        // then opens b before a, as the layout names them.
        for (size_t i = 0; i < count; ++i) by_file[i] = i;
        std::stable_sort(by_file, by_file + count,
                         [items](size_t a, size_t b) { return std::strcmp(items[a].file, items[b].file) < 0; });
        for (size_t i = 0; i < count; ++i)
            if (i == 0 || std::strcmp(items[by_file[i]].file, items[by_file[i - 1]].file) != 0)
                first_of_file[by_file[i]] = true;
    }
    for (size_t i = 0; ok && i < count; ++i) {
        const LayoutItem& source = layout->items[i];
        // "music" in the file column stands for no section file: such items are not opened here
        // and are exempt from the check at the end.
        if (!first_of_file[i] || std::strcmp(source.file, "music") == 0) continue;
        std::free(path);
        // The 6 covers the slash, ".txt" and the NUL: "data" and "abc" give "data/abc.txt", 12
        // characters, in 4 + 3 + 6 = 13 bytes.
        size_t path_size = std::strlen(name) + std::strlen(source.file) + 6;
        path = static_cast<char*>(std::malloc(path_size));
        if (!path) {
            ok = assets_error("no memory for %s/layout.txt", name);
            break;
        }
        std::snprintf(path, path_size, "%s/%s.txt", name, source.file);
        char* text = read_assets_text(folder, path);
        if (!text) {
            ok = 0;
            break;
        }
        LineWalk walk = line_walk(text);
        char* line = nullptr;
        bool in_section = false;
        LayoutItem* item = nullptr;
        while (ok && next_line(&walk, &line)) {
            // A section starts only where the bracket is the line's first character; an indented
            // one goes to line_reader like any other line.
            if (line[0] == '[') {
                char* close = std::strchr(line, ']');
                if (!close) {
                    ok = assets_error("%s: a section's name is not closed", path);
                    break;
                }
                // A new header is what ends the section before it, so section_end must run while
                // item and bytes still belong to the old one. Only then is the count cleared; the
                // buffer itself is kept for reuse.
                if (in_section) ok = section_end(context, path, item, &bytes);
                bytes.count = 0;
                if (!ok) break;
                // A name that the layout lacks gives a null item. Its lines are still read, under
                // the name "?", and section_end decides what becomes of it.
                item = folder_layout_find(layout, line + 1, size_t(close - (line + 1)));
                *close = '\0';
                std::snprintf(context_text, sizeof context_text, "%.600s [%.500s]", path, item ? line + 1 : "?");
                in_section = true;
                continue;
            }
            // Whatever stands before a file's first section header is passed over without being
            // read.
            if (!in_section) continue;
            const char* p = line;
            while (*p && assets_blank(*p)) ++p;
            if (!*p) continue;
            ok = line_reader(context, &bytes, line, context_text);
        }
        // The last section has no header after it to end it, so it is ended here.
        if (ok && in_section) ok = section_end(context, path, item, &bytes);
        bytes.count = 0;
        std::free(text);
    }
    // Relies on section_end setting used for each item it accepts. An item of size 0 therefore
    // still needs its section, though the section may be empty.
    for (size_t i = 0; ok && i < count; ++i) {
        const LayoutItem& item = layout->items[i];
        if (!item.used && std::strcmp(item.file, "music") != 0)
            ok = assets_error("%s: no file gives %s (layout.txt)", name, item.name);
    }
    std::free(bytes.bytes);
    std::free(path);
    std::free(by_file);
    std::free(first_of_file);
    return ok;
}

// --- Record structures -----------------------------------------------------

void record_structures_free(RecordStructures* structures)
{
    for (size_t i = 0; i < structures->count; ++i) {
        std::free(structures->items[i].name);
        std::free(structures->items[i].fields);
    }
    std::free(structures->items);
    *structures = RecordStructures{};
}

const RecordStructure* record_structure_find(const RecordStructures* structures, const char* name,
                                             size_t name_length)
{
    // Pointers found here hold only until the structures are loaded again, freed or extended,
    // since the array may move.
    if (!structures) return nullptr;
    for (size_t i = 0; i < structures->count; ++i)
        if (compare_names(name, name_length, structures->items[i].name) == 0) return &structures->items[i];
    return nullptr;
}

// Each line is a name followed by its field types, stored as indices into type_names: "abc s16 s16
// u8" gives the fields 0, 0, 3. A name without types is accepted with no fields.
int assets_load_structures(const char* folder, RecordStructures* structures)
{
    record_structures_free(structures);
    char* text = read_assets_text(folder, "data/structures.txt");
    if (!text) return 0;
    // The order is part of the stored data: a field's code is its position here, so moving an
    // entry changes what the codes mean to their readers.
    static const char* const type_names[4] = {"s16", "s8", "u16", "u8"};
    LineWalk walk = line_walk(text);
    char* line = nullptr;
    int ok = 1;
    while (ok && next_line(&walk, &line)) {
        cut_comment(line);
        const char* cursor = line;
        const char* name = nullptr;
        size_t name_length = 0;
        if (!assets_next_token(&cursor, &name, &name_length)) continue;
        // Looked up before anything is allocated for the new record, so this way out has nothing
        // of its own to free.
        if (record_structure_find(structures, name, name_length)) {
            ok = assets_error("data/structures.txt: %.*s twice", int(name_length), name);
            break;
        }
        RecordStructure record{};
        record.name = copy_text(name, name_length);
        size_t capacity = 0;
        const char* token = nullptr;
        size_t length = 0;
        if (!record.name) ok = assets_error("no memory for the record structures");
        while (ok && assets_next_token(&cursor, &token, &length)) {
            int type = -1;
            for (int t = 0; t < 4; ++t)
                if (token_is(token, length, type_names[t])) type = t;
            if (type < 0) {
                ok = assets_error("data/structures.txt: %.*s: %.*s is no type", int(name_length), name,
                                  int(length), token);
                break;
            }
            if (record.field_count == capacity) {
                size_t grown = capacity * 2 + 18;
                uint8_t* larger = static_cast<uint8_t*>(std::realloc(record.fields, grown));
                if (!larger) {
                    ok = assets_error("no memory for the record structures");
                    break;
                }
                record.fields = larger;
                capacity = grown;
            }
            record.fields[record.field_count++] = uint8_t(type);
        }
        // Room is made before the record is handed over. Until the append below, structures does
        // not know the record, which is why a failure frees its name and fields by hand.
        if (ok && structures->count == structures->capacity) {
            size_t grown = structures->capacity * 2 + 18;
            RecordStructure* larger =
                static_cast<RecordStructure*>(std::realloc(structures->items, grown * sizeof(RecordStructure)));
            if (!larger) ok = assets_error("no memory for the record structures");
            else {
                structures->items = larger;
                structures->capacity = grown;
            }
        }
        if (!ok) {
            std::free(record.name);
            std::free(record.fields);
            break;
        }
        structures->items[structures->count++] = record;
    }
    std::free(text);
    // All or none: one bad line also discards the structures read before it.
    if (!ok) record_structures_free(structures);
    return ok;
}

// --- EEPROM ----------------------------------------------------------------

int assets_load_eeprom(const char* folder, const AssetsTarget* target)
{
    char* text = read_assets_text(folder, "eeprom.txt");
    if (!text) return 0;
    // Gathered here first, so that the target receives the EEPROM in one piece and only after the
    // whole file has been read and counted.
    uint8_t eeprom[eeprom_region_size];
    uint32_t count = 0;
    LineWalk walk = line_walk(text);
    char* line = nullptr;
    int ok = 1;
    while (ok && next_line(&walk, &line)) {
        cut_comment(line);
        const char* cursor = line;
        const char* token = nullptr;
        size_t length = 0;
        if (!assets_next_token(&cursor, &token, &length)) continue;
        if (!token_is(token, length, "u8")) {
            ok = assets_error("eeprom.txt: a line no format reads: %.*s", int(length), token);
            break;
        }
        // The bytes run on from line to line, however many each holds. The break leaves only this
        // inner loop; the cleared ok then ends the outer one.
        while (assets_next_token(&cursor, &token, &length)) {
            uint32_t value = 0;
            // The count is tested before the store, so one byte too many is refused as an error
            // and not written past the array.
            if (!assets_hex_number(token, length, &value) || value > 0xFF || count >= eeprom_region_size) {
                ok = assets_error("eeprom.txt: %.*s is no byte of the EEPROM's %d", int(length), token,
                                  int(eeprom_region_size));
                break;
            }
            eeprom[count++] = uint8_t(value);
        }
    }
    std::free(text);
    if (!ok) return 0;
    // Too many bytes were refused above, so only a file with too few gets this far with a wrong
    // count.
    if (count != eeprom_region_size)
        return assets_error("eeprom.txt gives %u bytes, the EEPROM has %d", count, int(eeprom_region_size));
    return assets_store_piece(target, region_eeprom, 0, eeprom, eeprom_region_size);
}

// --- Sound data ------------------------------------------------------------

int sound_data_line(void*, SectionBytes* bytes, const char* line, const char* context_text)
{
    // The AssetsLineReader for sound data: adds a line's values to the section's bytes, one byte
    // each. Values are hexadecimal with or without "0x", so "10" is 16, and 0x100 is refused.
    const char* cursor = line;
    const char* token = nullptr;
    size_t length = 0;
    if (!assets_next_token(&cursor, &token, &length)) return 1;   // the keyword is not examined
    while (assets_next_token(&cursor, &token, &length)) {
        uint32_t value = 0;
        if (!assets_hex_number(token, length, &value) || value > 0xFF)
            return assets_error("%s: %.*s is no value of %d byte%s", context_text, int(length), token, 1, "");
        if (!section_bytes_append(bytes, value, 1)) return 0;
    }
    return 1;
}

// The AssetsSectionEnd for sound data. The context must be the AssetsTarget, and a section the
// layout does not name is ignored.
int sound_data_section_end(void* context, const char* path, LayoutItem* item, const SectionBytes* bytes)
{
    const AssetsTarget* target = static_cast<const AssetsTarget*>(context);
    if (!item) return 1;
    if (bytes->count != item->size)
        return assets_error("%s: %s gives %zu bytes, layout.txt says %u", path, item->name, bytes->count, item->size);
    // The loader reuses its buffer for the next section, so the item needs a copy of its own,
    // which folder_layout_free releases. The extra byte keeps an empty section from asking malloc
    // for nothing.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes->count + 1));
    if (!copy) return assets_error("no memory for the sound data");
    if (bytes->count) std::memcpy(copy, bytes->bytes, bytes->count);
    // A section given twice arrives here twice: the earlier copy is freed and the later one takes
    // its place, in the item and at the same offset of the target.
    std::free(item->bytes);
    item->bytes = copy;
    item->byte_count = bytes->count;
    item->used = true;
    return assets_store_piece(target, region_sound, item->offset, copy, item->size);
}
