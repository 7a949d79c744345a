#include "arcade/arcade_options.h"

#include <cstring>
#include <vector>

#include "runtime/host/hash_lines.h"
#include "runtime/host/named_files.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/board/program_exit.h"

const char arcade_title[] = "The Quorbles Arcade Game";
const char arcade_usage_text[] =
    "Usage: \"The Quorbles Arcade Game\" [--game ROMSET] [--prepare] [--script FILE [--fast]] [--hashes FILE] "
    "[--video-hashes FILE] [--sound-hashes FILE] [--service] [--assets FOLDER|PACK] "
    "[--video-dump FRAME ... --video-dir DIR] [--eeprom FILE] [--slow MS] [--no-vsync]";

// Opens a hash file for writing; false (logged) when it cannot be.
static bool open_hash_file(const char* path, std::FILE** file)
{
    if (*file) std::fclose(*file);
    *file = std::fopen(path, "w");
    name_hash_file(*file, path);
    if (*file) return true;
    log_printf("%s: cannot be written\n", path);
    return false;
}

void close_arcade_hash_files(ArcadeOptions* options)
{
    std::FILE** files[] = {&options->hashes_file, &options->video_hashes_file, &options->sound_hashes_file};
    for (std::FILE** file : files) {
        if (*file) std::fclose(*file);
        *file = nullptr;
    }
}

namespace {

// A hash option as it stood: which file and its path.
struct HashOption {
    std::FILE** file;
    const char* option;
    const char* path;
};

const char* const hash_option_names[3] = {"--hashes", "--video-hashes", "--sound-hashes"};

// The files the options name, as same_file_message takes them.
std::vector<NamedFile> named_files(const ArcadeOptions& options, const std::vector<HashOption>& hashes)
{
    std::vector<NamedFile> files;
    if (options.eeprom) files.push_back({"--eeprom", options.eeprom, true});
    if (options.script_path) files.push_back({"--script", options.script_path, false});
    if (options.assets_path) files.push_back({"--assets", options.assets_path, false});
    for (const HashOption& hash : hashes) files.push_back({hash.option, hash.path, true});
    for (int i = 0; i < options.video_dump_count; ++i)
        files.push_back(
            {"--video-dump", dump_file_path(options.video_dir, video_dump_name(options.video_dump_frames[i]).c_str()),
             true});
    return files;
}

}  // namespace

ArcadeParseResult parse_arcade_options(int argc, char** argv, ArcadeOptions* options)
{
    *options = ArcadeOptions{};
    options->video_dir = ".";
    std::vector<HashOption> hashes;
    ArcadeParseResult result = arcade_options_ok;
    for (int i = 1; i < argc && result == arcade_options_ok; ++i) {
        const char* a = argv[i];
        auto is = [a](const char* name) { return std::strcmp(a, name) == 0; };
        // An option with a value matches only when the value follows it.
        auto value = [&]() { return take_option_value(argc, argv, &i); };
        const char* v = nullptr;
        if (is("--script") && (v = value())) {
            options->script_path = v;
            options->scripted_run = 1;
        } else if (is("--fast")) {
            options->fast_mode = 1;
        } else if ((is("--hashes") || is("--video-hashes") || is("--sound-hashes")) && i + 1 < argc) {
            const int which = is("--hashes") ? 0 : is("--video-hashes") ? 1 : 2;
            std::FILE** files[3] = {&options->hashes_file, &options->video_hashes_file, &options->sound_hashes_file};
            hashes.push_back({files[which], hash_option_names[which], value()});
            options->scripted_run = 1;
        } else if (is("--service")) {
            options->service = 1;
        } else if (is("--slow") && (v = value())) {
            options->slow_ms = read_decimal_i32(v);
        } else if (is("--no-vsync")) {
            options->no_vsync = 1;
        } else if (is("--assets") && (v = value())) {
            options->assets_path = v;
        } else if (is("--video-dir") && (v = value())) {
            options->video_dir = v;
        } else if (is("--video-dump") && i + 1 < argc) {
            // The frame numbers up to the next option; once 64 are stored a
            // further number is read as an option (and ends in the usage).
            // Like every valued option it needs an argument after it.
            while (i + 1 < argc && argv[i + 1][0] != '-' && options->video_dump_count < video_dump_capacity) {
                options->video_dump_frames[options->video_dump_count++] = read_decimal_u64(argv[++i]);
                options->scripted_run = 1;
            }
        } else if (is("--game") && (v = value())) {
            options->game = v;
        } else if (std::strncmp(a, "--game=", 7) == 0 && a[7] != 0) {
            options->game = a + 7;
        } else if (is("--prepare")) {
            options->prepare = 1;
        } else if (is("--eeprom") && (v = value())) {
            options->eeprom = v;
        } else {
            result = arcade_options_usage;
        }
    }
    options->same_file = same_file_message(named_files(*options, hashes));
    if (!options->same_file.empty()) return arcade_options_same_file;
    for (const HashOption& hash : hashes)
        if (!open_hash_file(hash.path, hash.file)) return arcade_options_file_failed;
    return result;
}
