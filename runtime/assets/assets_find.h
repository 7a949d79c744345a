// Finding and loading the assets at start-up: the pack quorbles.assets in
// the program's folder, an editable assets folder beside the program or
// above it, or a ROM set from which the pack is built once; and --prepare,
// which builds the pack for a launcher. No SDL here: the program's folder is
// given by the caller, and the window that asks for a ROM set is reached
// through a function pointer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/files/longest_path.h"

constexpr const char* assets_pack_name = "quorbles.assets";

// The ROM sets the search looks for in a folder, in its order: the two
// archives, then the folder of loose ROM files (taken when it holds the
// zip archive or the set's first program ROM).
struct RomSetCandidate {
    const char* name;
    bool folder;
};
constexpr RomSetCandidate rom_set_candidates[] = {
    {"quorbles.zip", false},
    {"quorbles.7z", false},
    {"rom", true},
};
constexpr const char* rom_set_zip_name = rom_set_candidates[0].name;
constexpr size_t assets_path_max = path_size_max;
constexpr size_t assets_last_error_max = 400;
// A ROM set's message holds a path up to the longest the system gives and
// the words around it.
constexpr size_t rom_set_message_max = path_size_max + 512;

// Loads the pack (a file starting with the pack's magic) or the assets
// folder at path into the running target. Empty, or the error text; for
// a path at which nothing stands (or that cannot be looked at), why alone
// ("No such file or directory").
std::string load_assets_from_path(const char* path);

// Loads the ROM set (zip archive or folder) at path into the running target,
// keeping only the layout's pieces. Empty, or the error text.
std::string load_assets_from_rom_set(const char* path);

// What stands at a name the search looks at.
enum SearchLook : int {
    // Nothing stands at the name, or a file stands where a folder on the
    // way to it should be.
    search_nothing = 0,
    // A file that opens, or something its reader refuses in its own words
    // (a FIFO, a device). A folder is no file of the search's: nothing.
    search_found = 1,
    // It stands there but cannot be looked at or opened (no permission on
    // it or on a folder on the way, a loop of links, an input/output
    // error): not taken, and not taken for absent either.
    search_unreadable = 2,
};

// Looks at a file the search may take; for one that cannot be read, the
// words that say so ("PATH cannot be read: REASON") in *unread.
SearchLook look_at_search_file(const std::string& path, std::string* unread);

// Builds the pack from a ROM set: the --game value first (the file
// quorbles.zip or quorbles.7z inside it, else the value itself), then the
// candidates in the program's folder. A name on the way that stands there
// but cannot be read is said on the log and passed over, and the search
// goes on. Nothing is built while a pack stands at pack_path that cannot
// be read (assets_pack_unread, assets_build.h). True when the pack was
// built; the message of the last failure (a set that is not the set, one
// that cannot be read, the pack) stays in the buffer.
bool find_rom_set(const char* game, const char* program_folder, const char* pack_path, char* message,
                  size_t message_size);

// The candidates in a folder (with its trailing separator, or empty):
// quorbles.zip, quorbles.7z, or the folder rom when it holds quorbles.zip or
// the set's first program ROM. The first found is built: true when the
// pack was built. A candidate that stands there but cannot be read (or the
// folder rom, when it cannot be listed and holds neither that can be read)
// is said on the log and its words go to the message, and the next is
// tried; false, with the message untouched, when there is none at all.
bool try_rom_set_candidates(const char* folder, const char* pack_path, char* message, size_t message_size);

// --prepare: builds the pack for a launcher, reporting progress lines on
// the standard output. Exit code 0 or 2.
int prepare_assets_pack(const char* game, const char* program_folder);

// What the window that asks for a ROM set gave.
enum RomSetAnswer : int {
    rom_set_built = 0,       // a set was found or dropped and the pack built
    rom_set_closed = 1,      // the user closed the window (or the box saying it cannot open)
    rom_set_not_asked = 2,   // no display to ask on (SDL's dummy or offscreen video)
    rom_set_not_shown = 3,   // neither the window nor a message box could be shown
};

// last_message: what the search met before it asked, for the window to
// show when the ROM sets give no message of their own (a pack that did
// not load, a file of an assets folder that cannot be read); or null.
typedef RomSetAnswer (*RomSetAsker)(const char* title, const char* program_folder, const char* pack_path,
                                    const char* last_message, const char* game);

struct AssetsSearch {
    const char* title;            // the window's title
    const char* program_folder;   // with its trailing separator, or empty
    const char* game;             // the --game value, or null
    RomSetAsker ask;              // the ROM-set window
};

// The search at start-up. Returns true when assets were loaded (*error
// empty), or when the last load tried failed (then *error is its text and
// path names what it tried); false when the search was given up, with the
// process's exit code in *give_up_code (0 when the user closed the window,
// 1 when neither the window nor a message box could be shown, 2 when nobody
// could be asked). A pack or a file of an assets folder that stands there
// but cannot be read is said on the log and passed over; the search goes
// on. When the search ends on the pack or an assets folder, a --game value
// is said not to be read (say_game_not_read).
bool find_assets(const AssetsSearch* search, char* path, size_t path_size, std::string* error, int* give_up_code);

// The log's line of a run whose assets come from elsewhere (the pack, an
// assets folder, --assets) while --game names a set: "--game SET is not
// read; this run uses the assets in PATH". Nothing without a --game value.
void say_game_not_read(const char* game, const char* assets_path);

// The parent of a folder path: one trailing separator ('/' or '\') dropped,
// then every character back to the previous separator, which stays.
void parent_folder(char* folder);

// A place whose "assets" folder the search tries: the folder it is looked
// for in, with its trailing separator (empty for the working folder, which
// is looked in by paths relative to it, so that it is reached however deep
// it stands), and the same folder by its whole path, with its separator,
// by which all that is said of it names it (empty only where the system
// cannot tell the working folder's).
struct AssetsFolderPlace {
    std::string folder;
    std::string whole;
    bool operator==(const AssetsFolderPlace&) const = default;
};

// The places whose "assets" folder the search tries, in its order: the
// program's folder (or none, when it is given empty) and up to three
// folders above it, each looked in by that path, and last the working
// folder, unless its whole path is one of those.
std::vector<AssetsFolderPlace> assets_folder_places(const char* program_folder);

// What stands at a place's "assets" folder: search_found when it holds
// data/layout.txt, data/structures.txt, sound_data/layout.txt and
// eeprom.txt; search_nothing when one of the four is absent, whatever the
// others are; search_unreadable when none is absent but one cannot be
// read, with *unread (when not null) the words of the first of them ("PATH
// cannot be read: REASON", PATH by the place's whole path). The search
// takes a found one alone; the start holds the other two as well.
SearchLook look_at_assets_folder(const AssetsFolderPlace& place, std::string* unread = nullptr);

// The path of a place's "assets" folder that the search hands back and
// the start holds it by: its whole path where that leads to the folder it
// is looked in, else the path it is looked in by (for a working folder
// whose whole path is longer than the system takes, "assets").
std::string assets_folder_path(const AssetsFolderPlace& place);
