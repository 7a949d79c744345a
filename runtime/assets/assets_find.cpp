// Finding and loading the assets at start-up, and --prepare.
#include "runtime/assets/assets_find.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_folder.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/files/open_folder.h"
#include "runtime/assets/romset.h"

namespace {

// What cannot be read on the search's way: said on the log at once, and
// the message of the search from then on, as any later failure's would be.
void say_unread(const std::string& unread, char* message, size_t message_size)
{
    log_printf("%s\n", unread.c_str());
    if (message_size > 0) std::snprintf(message, message_size, "%s", unread.c_str());
}

// The folder rom among the candidates: found when it holds quorbles.zip or
// the set's first program ROM. A name rom at which no folder stands is
// nothing; one that cannot be looked at, or a folder that cannot be listed
// and holds neither that can be read, is unreadable (the folder named
// before a file in it).
SearchLook look_at_rom_folder(const std::string& folder, std::string* unread)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        *unread = file_cannot_be_read(folder, system_file_failure(error));
        return search_unreadable;
    }
    if (!std::filesystem::is_directory(status)) return search_nothing;
    std::string zip_unread;
    if (look_at_search_file(folder + "/" + rom_set_zip_name, &zip_unread) == search_found) return search_found;
    std::string rom_unread;
    if (romset_folder_has_first_program_rom(folder.c_str(), &rom_unread)) return search_found;
    *unread = !rom_unread.empty() ? rom_unread : zip_unread;
    return unread->empty() ? search_nothing : search_unreadable;
}

// A line on the standard output, flushed at once for the launcher.
void progress_line(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void copy_text(char* out, size_t size, const char* text)
{
    if (size > 0) std::snprintf(out, size, "%s", text);
}

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
// Asks for large pages over the 2 MiB-aligned part of [start, start + size):
// advice only, which the system may ignore.
void advise_large_pages(void* start, size_t size)
{
    if (!start) return;
    constexpr uintptr_t large_page = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + large_page - 1) & ~(large_page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + size) & ~(large_page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
#endif

}  // namespace

SearchLook look_at_search_file(const std::string& path, std::string* unread)
{
    OutsideFileProblem problem = outside_file_ok;
    FileFailure failure;
    // Only a look: the file is noted among the run's when it is read.
    std::FILE* file = open_outside_file(path.c_str(), UINT64_MAX, &problem, nullptr, &failure, ReadNote::unnoted);
    if (file) {
        std::fclose(file);
        return search_found;
    }
    std::error_code error;
    switch (problem) {
    case outside_file_missing: return search_nothing;
    case outside_file_not_regular:
        return std::filesystem::is_directory(path, error) ? search_nothing : search_found;
    case outside_file_unreadable:
        // A file where a folder on the way should be: no such name.
        if (failure.kind == file_failure_errno && failure.code == ENOTDIR) return search_nothing;
        *unread = file_cannot_be_read(path, failure);
        return search_unreadable;
    default:
        // Too large, or no memory to look: it is there, and its reader says
        // what is wrong.
        return search_found;
    }
}

std::string load_assets_from_path(const char* path)
{
    const AssetsTarget target = assets_running_target();
    // A file given is a pack, whatever it holds, and the pack's reader says
    // what is wrong with it; anything else is taken as an assets folder.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Nothing there, or nothing that can be looked at: the why alone, for
    // the caller names the path.
    if (!std::filesystem::exists(status))
        return file_failure_text(error ? system_file_failure(error) : errno_file_failure(ENOENT));
    if (std::filesystem::is_regular_file(status)) return read_assets_pack(path, &target);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return "it is neither a folder nor a regular file";
    const char* unloaded = assets_load_folder(path, &target);
    return unloaded ? unloaded : "";
}

std::string load_assets_from_rom_set(const char* path)
{
    const AssetsTarget target = assets_running_target();
    return load_assets_pack_from_rom_set(path, &target);
}

bool try_rom_set_candidates(const char* folder, const char* pack_path, char* message, size_t message_size)
{
    const std::string base(folder);
    for (const RomSetCandidate& candidate : rom_set_candidates) {
        const std::string set = base + candidate.name;
        std::string unread;
        const SearchLook look = candidate.folder ? look_at_rom_folder(set, &unread) : look_at_search_file(set, &unread);
        if (look == search_found) return build_assets_from_rom_set(set.c_str(), pack_path, message, message_size);
        if (look == search_unreadable) say_unread(unread, message, message_size);
    }
    return false;
}

bool find_rom_set(const char* game, const char* program_folder, const char* pack_path, char* message,
                  size_t message_size)
{
    // A pack that cannot be read is kept: no set is looked for to replace it.
    if (assets_pack_unread(pack_path, message, message_size)) return false;
    if (game && game[0]) {
        const std::string value(game);
        std::string set = value;
        // The archives of the search's list inside it, else the value itself.
        // Only a folder is looked into: the build names a value that cannot
        // be looked at, once.
        std::error_code error;
        const bool folder_named = std::filesystem::is_directory(value, error);
        for (const RomSetCandidate& candidate : rom_set_candidates) {
            if (candidate.folder || !folder_named) continue;
            const std::string inside = value + "/" + candidate.name;
            std::string unread;
            const SearchLook look = look_at_search_file(inside, &unread);
            if (look == search_found) {
                set = inside;
                break;
            }
            if (look == search_unreadable) say_unread(unread, message, message_size);
        }
        if (build_assets_from_rom_set(set.c_str(), pack_path, message, message_size)) return true;
    }
    return try_rom_set_candidates(program_folder, pack_path, message, message_size);
}

int prepare_assets_pack(const char* game, const char* program_folder)
{
#if defined(__GLIBC__)
    // The build passes the set through several buffers of megabytes (the
    // archive, its files, the regions, the pack, the pack read back), each
    // freed before the next is taken. Served from the heap and kept there
    // after a release, they reuse pages already touched instead of mapping
    // fresh ones each time, which takes about as long as the unpacking
    // itself. The process ends right after --prepare.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Each first touch of a 4 KiB page costs a fault, and the build touches
    // some 20 MiB (the heap's buffers and the regions). The heap is grown once
    // to more than the build needs and, with the regions, advised for large
    // pages, so that where the system has them one fault maps 2 MiB. The
    // block goes back to the heap's top, which the trim threshold keeps.
    constexpr size_t heap_reach = size_t(40) << 20;
    if (void* block = std::malloc(heap_reach)) {
        advise_large_pages(block, heap_reach);
        std::free(block);
    }
    advise_large_pages(program_region, program_region_size);
    advise_large_pages(sound_region, sound_region_size);
    advise_large_pages(tiles_region, tiles_region_size);
    advise_large_pages(sprites_region, sprites_region_size);
    advise_large_pages(samples_region, samples_region_size);
#endif
#endif
    const std::string pack = std::string(program_folder) + assets_pack_name;
    progress_line("progress 0.1 Reading the ROM set\n");
    char message[rom_set_message_max] = "";
    if (!find_rom_set(game, program_folder, pack.c_str(), message, sizeof message)) {
        if (message[0]) {
            std::printf("%s\n", message);
            std::fflush(stdout);
            return 2;
        }
        std::string unread;
        if (look_at_search_file(pack, &unread) != search_found) {
            const char* none = "No ROM set: name quorbles.zip (the standard quorbles set, 4 Players World) with "
                               "--game, or put it beside the game.";
            log_printf("%s\n", none);
            std::printf("%s\n", none);
            std::fflush(stdout);
            return 2;
        }
        // No set, but a pack made earlier: it is checked instead.
    }
    progress_line("progress 0.8 Checking the game's assets\n");
    if (const std::string error = load_assets_from_path(pack.c_str()); !error.empty()) {
        log_printf("%s: %s\n", pack.c_str(), error.c_str());
        std::printf("%s: %s\n", pack.c_str(), error.c_str());
        std::fflush(stdout);
        return 2;
    }
    log_printf("Assets: %s\n", pack.c_str());
    progress_line("progress 1 The game's assets are ready\n");
    return 0;
}

void parent_folder(char* folder)
{
    size_t length = std::strlen(folder);
    if (length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\')) --length;
    while (length > 0 && folder[length - 1] != '/' && folder[length - 1] != '\\') --length;
    folder[length] = 0;
}

std::vector<AssetsFolderPlace> assets_folder_places(const char* program_folder)
{
    std::vector<AssetsFolderPlace> places;
    std::vector<char> place(std::strlen(program_folder) + 1);
    std::memcpy(place.data(), program_folder, place.size());
    for (int turn = 0; turn < 4 && place[0]; ++turn) {
        places.push_back({place.data(), place.data()});
        parent_folder(place.data());
    }
    // The working folder by its whole path, which is what the log and the
    // window then name, however long (empty only where the system cannot
    // tell it).
    std::error_code error;
    std::string whole = std::filesystem::current_path(error).string();
    if (error) whole.clear();
    if (!whole.empty() && whole.back() != '/' && whole.back() != '\\')
        whole += static_cast<char>(std::filesystem::path::preferred_separator);
    if (std::none_of(places.begin(), places.end(), [&](const AssetsFolderPlace& p) { return p.whole == whole; }))
        places.push_back({"", whole});
    return places;
}

SearchLook look_at_assets_folder(const AssetsFolderPlace& place, std::string* unread)
{
    const std::string base = place.folder + "assets/";
    std::string first_unread;
    for (const char* name : {"data/layout.txt", "data/structures.txt", "sound_data/layout.txt", "eeprom.txt"}) {
        std::string why;
        const SearchLook look = look_at_search_file(base + name, &why);
        // One file absent: no assets folder, whatever the others are.
        if (look == search_nothing) return search_nothing;
        if (look == search_unreadable && first_unread.empty()) first_unread = why;
    }
    if (first_unread.empty()) return search_found;
    // The words begin with the path looked at: the file by its whole path.
    if (unread) *unread = place.whole + "assets/" + first_unread.substr(base.size());
    return search_unreadable;
}

std::string assets_folder_path(const AssetsFolderPlace& place)
{
    const std::string looked = place.folder + "assets";
    const std::string whole = place.whole + "assets";
    FileId looked_id, whole_id;
    if (whole != looked && folder_identity(looked, &looked_id) && folder_identity(whole, &whole_id) &&
        looked_id == whole_id)
        return whole;
    return looked;
}

void say_game_not_read(const char* game, const char* assets_path)
{
    if (game && game[0]) log_printf("--game %s is not read; this run uses the assets in %s\n", game, assets_path);
}

bool find_assets(const AssetsSearch* search, char* path, size_t path_size, std::string* error, int* give_up_code)
{
    // What the window shows when the ROM sets give no message: a path of
    // the system's longest and the words around it.
    static char last_message[rom_set_message_max];
    last_message[0] = 0;
    error->clear();
    *give_up_code = 0;
    const std::string folder(search->program_folder ? search->program_folder : "");
    const std::string pack = folder + assets_pack_name;

    // 1. The pack in the program's folder. One that cannot be read is said
    // here; the ROM set's step then keeps it as it is.
    std::string unread;
    const SearchLook pack_look = look_at_search_file(pack, &unread);
    if (pack_look == search_unreadable) log_printf("%s\n", unread.c_str());
    if (pack_look == search_found) {
        copy_text(path, path_size, pack.c_str());
        const std::string load_error = load_assets_from_path(pack.c_str());
        if (load_error.empty()) {
            log_printf("Assets: %s\n", path);
            say_game_not_read(search->game, path);
            return true;
        }
        log_printf("%s: %s\n", pack.c_str(), load_error.c_str());
        // The pack's error, cut to its bound, after the pack's name.
        std::snprintf(last_message, sizeof last_message, "%s: %.*s", assets_pack_name,
                      int(assets_last_error_max - 1), load_error.c_str());
    }

    // 2. An assets folder: beside the program, up to three folders above it,
    // and last in the working folder (assets_folder_places), named by its
    // whole path. One with a file that cannot be read is said and passed
    // over.
    for (const AssetsFolderPlace& place : assets_folder_places(folder.c_str())) {
        unread.clear();
        const SearchLook look = look_at_assets_folder(place, &unread);
        if (look == search_found) {
            copy_text(path, path_size, assets_folder_path(place).c_str());
            *error = load_assets_from_path(path);
            const std::string named = place.whole + "assets";
            if (error->empty()) log_printf("Assets: %s\n", named.c_str());
            say_game_not_read(search->game, named.c_str());
            return true;
        }
        if (look == search_unreadable) say_unread(unread, last_message, sizeof last_message);
    }

    // 3. A ROM set, found or asked for.
    copy_text(path, path_size, pack.c_str());
    const RomSetAnswer answer = search->ask(search->title, folder.c_str(), pack.c_str(),
                                            last_message[0] ? last_message : nullptr, search->game);
    if (answer != rom_set_built) {
        *give_up_code = answer == rom_set_not_asked ? 2 : answer == rom_set_not_shown ? 1 : 0;
        return false;
    }
    *error = load_assets_from_path(pack.c_str());
    if (error->empty()) log_printf("Assets: %s\n", path);
    return true;
}
