// Building the assets pack from the player's ROM set, once: the set is read
// (a zip archive, a folder of loose files, or a 7z archive first taken out
// into a temporary folder beside the pack), its pieces are loaded into the
// regions and the pack is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/files/file_failure.h"
#include "runtime/files/held_names.h"
#include "runtime/files/longest_path.h"
#include "runtime/files/open_folder.h"

// Result codes of the 7z reading, with the numbers the 7z format's own
// reader library gives them; each has one message (seven_zip_error_text).
enum SevenZipResult : int {
    seven_zip_ok = 0,
    seven_zip_damaged_data = 1,   // any failure not listed below
    seven_zip_no_memory = 2,
    seven_zip_crc_error = 3,
    seven_zip_unsupported = 4,
    seven_zip_input_ends = 6,
    seven_zip_no_archive = 17,
};

constexpr int extracted_files_max = 64;
constexpr size_t extracted_name_max = 63;
// An extraction's folder is held as every path is: the longest the system gives.
constexpr size_t extracted_folder_max = path_size_max;

// The name of the mark an extraction writes first in its folder (a member
// of this name is passed over).
constexpr const char* extraction_mark_name = "quorbles-7z.mark";

// The files one 7z extraction wrote: the temporary folder (with its trailing
// separator; empty until it is made), what holds that folder while it is in
// use and its identity (the run's own folder to the guard of its files,
// runtime/files/file_guard.h, while it stands), and the members' own names
// with the identities of the files written for them. The folder it was made
// in (the pack's) and the folder itself are held open, every step made
// through them, and so is its mark, which lists each member before it is
// written. extract_7z_rom_set sets every field.
struct ExtractedFiles {
    char folder[extracted_folder_max];
    NameHold folder_hold;
    bool folder_known;
    uint64_t folder_device, folder_index;
    int count;
    char names[extracted_files_max][extracted_name_max + 1];
    FileId ids[extracted_files_max];
    OpenFolder parent;
    OpenFolder opened;
    std::string own_name;
    NameHold mark_hold;
};

// Builds the pack at pack_path from the ROM set at rom_set_path. True when
// the pack was written; else false with the message (also logged) in the
// caller's buffer. No temporary folder outlives the call. A pack that
// stands there but cannot be read is never written over: the build stops
// before the set is read, with assets_pack_unread's message. A pack, or a
// 7z archive's files, that cannot be written beside the pack give
// format_not_kept_message's message (the pack through
// format_pack_not_kept_message), the others format_not_the_set_message's.
bool build_assets_from_rom_set(const char* rom_set_path, const char* pack_path, char* message, size_t message_size);

// What a player is told to do about a pack the game cannot read: it keeps
// the pack as it is (it may be the only copy of the player's assets, and a
// new one would take its unreadable mode).
constexpr const char* unread_pack_advice =
    "Let the game read it, or move it away and start the game again to make a new one from the ROM set.";

// True when something stands at pack_path that cannot be read (no
// permission on it or on a folder on the way, a loop of links, an
// input/output error): then "The assets pack ", "PATH cannot be read:
// REASON", ". " and unread_pack_advice are logged and left in the buffer.
// False, the buffer untouched, when nothing stands there or it opens (or
// is something the pack's writer refuses in its own words, a folder).
bool assets_pack_unread(const char* pack_path, char* message, size_t message_size);

// What a player is told to do when the game cannot keep what it takes from
// the ROM set where it stands (a folder the player may not write, a full
// disk).
constexpr const char* not_kept_advice =
    "Put the game in a folder it can write to, or start it with --assets and a pack made elsewhere.";

// What a player is told when the pack's name is a link: the pack is
// written through it, to the file it leads to, so the game's own folder is
// not what stands in the way; without the link, or in another folder, the
// game writes its pack beside itself.
constexpr const char* link_not_kept_advice =
    "Remove the link, or put the game in another folder, or start it with --assets and a pack made elsewhere.";

// What (its words, "The assets pack "), then the failure ("PATH cannot be
// written: REASON"), ". " and not_kept_advice. The message is logged and
// left in the buffer.
void format_not_kept_message(const char* what, const char* unwritten, char* message, size_t message_size);

// The message of a pack at pack_path that cannot be written (unwritten:
// "PATH cannot be written: REASON"). Where a link stands at pack_path,
// "The assets pack ", the failure, ". It is a link to FILE. " (FILE the
// file it leads to, where that is known and the message has room for it,
// else ". It is a link. ") and link_not_kept_advice; else
// format_not_kept_message's. The message is logged and left in the buffer.
void format_pack_not_kept_message(const char* pack_path, const char* unwritten, char* message, size_t message_size);

// "Not the set: " when error begins with "no ", then the error, then ": "
// and path when one is given; a lowercase first letter is made uppercase.
// The message is logged and left in the buffer.
void format_not_the_set_message(const char* error, const char* path, char* message, size_t message_size);

// True when the path is longer than 3 characters and ends in ".7z" (either
// case of the z).
bool is_7z_path(const char* path);

// The base of the temporary folders of a pack path: the pack's folder
// followed by "quorbles-7z/".
std::string seven_zip_folder_of(const char* pack_path);

// Takes the usable members of a 7z archive out into a folder of this
// extraction's own, made here beside the base folder: the base's name (its
// trailing separators dropped) followed by "." and 16 hex digits, held for
// as long as the list holds it (list->folder), its mark written first
// (extraction_mark_name: what it is, the folder's name and inode, then each
// member's name, added before the member is written). Folders of that form
// that no live extraction holds and whose marks name them (their name and
// inode) are leftovers of builds that were cut short: the files their marks
// list are removed first (where the guard of the run's files lets them go),
// then, when nothing else is left in them, their marks and the folders
// themselves. Nothing else is ever removed: not a folder of that form
// without the mark (a player's), not a file the mark does not list, nor the
// folder of the base's own name (which builds once used). The members go
// in, each by its own name (the part after its last '/' or '\'), printable
// ASCII other than ':', at most 63 characters, other than the mark's name;
// directories and other names are passed over (their data read and
// dropped). A 65th usable member is
// refused, and so is an archive with a member, written or passed over, whose
// data runs past extracted_member_size_max ("the 7z archive is damaged (a
// file in it is larger than any ROM set file)"). Before libarchive reads it,
// the archive's database is walked with bounds (check_7z_file): counts and
// sizes it could not hold are refused with their message. Empty, or the
// error text; on an error every file written and the folder are removed, on
// success they stay. When the folder or a member's file cannot be written
// the text is "BASE cannot be written: REASON" (BASE: the base folder
// without its trailing separators) and *unwritten (when not null) says
// why; it is of kind none after every other outcome.
std::string extract_7z_rom_set(const char* archive_path, const char* folder, ExtractedFiles* list,
                               FileFailure* unwritten = nullptr);

// Removes every listed file that is still the one written, and the mark,
// lets go of the folder and removes it when it is still the one made and
// empty; the list is left empty.
void remove_extracted_files(ExtractedFiles* list);

// The message of a result code.
const char* seven_zip_error_text(int code);

// The most a member may unpack to, written or passed over: no file of a ROM
// set is near it.
constexpr unsigned long long extracted_member_size_max = 16ull << 20;
