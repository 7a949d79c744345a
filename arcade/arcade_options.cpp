/*
 * Turns the argument list into one ArcadeOptions record and decides whether the start may go on.
 * parse_arcade_options passes each argument to read_option, which tries the arcade's own option
 * before the shared ones, and then has the files of the run listed by named_files and checked
 * against each other. Any fault ends up as text in the record's error. arcade_inputs later picks
 * from the finished record the inputs to be tried.
 */
#include "arcade/arcade_options.h"

#include <cstring>
#include <iterator>
#include <vector>

const char arcade_title[] = "The Quorbles Arcade Game";
const char arcade_usage_text[] =
    "Usage: \"The Quorbles Arcade Game\" [--help|-h] [--game ROMSET] [--prepare] [--script FILE] [--fast] "
    "[--hashes FILE] [--video-hashes FILE] [--sound-hashes FILE] [--service] [--assets FOLDER|PACK] "
    "[--video-dump FRAME ...] [--video-dir DIR] [--eeprom FILE] [--slow MS] [--no-vsync]";

namespace {

// The files of the run, as same_file_message takes them.
std::vector<NamedFile> named_files(const ArcadeOptions& options, const char* program_folder)
{
    // Relies on scripted_run being already set in the options, since it decides below whether the
    // player's own files count as written.
    std::vector<NamedFile> files;
    if (options.eeprom) files.push_back({.option = "--eeprom", .path = options.eeprom, .written = true});
    if (options.game) files.push_back(read_path_entry("--game", options.game, GuardedReach::folder_files));
    if (options.script_path) files.push_back({.option = "--script", .path = options.script_path});
    if (options.assets_path)
        files.push_back(read_path_entry("--assets", options.assets_path, GuardedReach::folder_tree));
    add_option_files(&files, options.files);
    add_dump_files(&files, options.video_dir, options.video_dump_frames, options.video_dump_count);
    const bool writes = !options.prepare && !options.scripted_run;
    PlayerFilesOfTheRun player = {};
    player.written[player_controls] = writes;
    // With --eeprom the image goes to the named file, already listed above, so the player's own
    // image is not marked as written.
    player.written[player_eeprom] = writes && !options.eeprom;
    player.option_path[player_eeprom] = options.eeprom;
    add_own_files_of_both_programs(&files, program_folder, options.prepare != 0, options.assets_path != nullptr,
                                   player);
    return files;
}

// The option being read; a fault ends the reading.
void read_option(CommandLineReader* reader, ArcadeOptions* options)
{
    const TextOption eeprom[] = {{"--eeprom", &options->eeprom, "FILE"}};
    if (read_text_option(reader, eeprom, std::size(eeprom))) return;
    // The pointers are matched by position, so their order must stay that of the record
    // read_option_of_both takes. An argument that neither reader accepts is refused.
    if (!read_option_of_both(reader, {&options->script_path, &options->assets_path, &options->video_dir,
                                      &options->game, &options->fast_mode, &options->service, &options->no_vsync,
                                      &options->prepare, &options->slow_ms, options->video_dump_frames,
                                      &options->video_dump_count, &options->files}))
        refuse_argument(reader);
}

}  // namespace

ArcadeParseResult parse_arcade_options(int argc, char** argv, const char* program_folder, ArcadeOptions* options)
{
    *options = ArcadeOptions{};
    // Set after the record is cleared and before the reading, so that --video-dir can replace it.
    options->video_dir = ".";
    CommandLineReader reader = command_line_reader(argc, argv);
    for (; reading_goes_on(reader); reader_next(&reader)) read_option(&reader, options);
    // Tested before help, so a recorded fault wins over a help request; the files are not compared
    // in either case.
    if (!reader.fault.empty()) {
        options->error = command_line_fault_message(reader, arcade_usage_text);
        return arcade_options_fault;
    }
    if (reader.help) return arcade_options_help;
    // Must come before named_files, which reads it.
    options->scripted_run = scripting_option(options->script_path, options->files, options->video_dump_count) != nullptr;
    options->named_files = named_files(*options, program_folder);
    options->error = same_file_message(options->named_files);
    return options->error.empty() ? arcade_options_ok : arcade_options_fault;
}

std::vector<OptionInput> arcade_inputs(const ArcadeOptions& options)
{
    std::vector<OptionInput> inputs;
    // With --prepare the list is empty, even if a script or assets were named.
    if (options.prepare) return inputs;
    if (options.script_path) inputs.push_back({options.script_path, false});
    if (options.assets_path) inputs.push_back({options.assets_path, true});
    return inputs;
}
