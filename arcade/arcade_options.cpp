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
    std::vector<NamedFile> files;
    if (options.eeprom) files.push_back({"--eeprom", options.eeprom, true});
    if (options.game) files.push_back(read_path_entry("--game", options.game, named_folder_files));
    if (options.script_path) files.push_back({"--script", options.script_path, false});
    if (options.assets_path) files.push_back(read_path_entry("--assets", options.assets_path, named_folder_tree));
    for (const OptionFile& file : options.files)
        files.push_back({option_file_names[file.kind], file.path, true, false, named_file_itself, true});
    for (int i = 0; i < options.video_dump_count; ++i)
        files.push_back(
            {"--video-dump", dump_file_path(options.video_dir, video_dump_name(options.video_dump_frames[i]).c_str()),
             true});
    const bool writes = !options.prepare && !options.scripted_run;
    PlayerFilesOfTheRun player = {};
    player.written[player_controls] = writes;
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
    options->video_dir = ".";
    CommandLineReader reader = command_line_reader(argc, argv);
    for (; reading_goes_on(reader); reader_next(&reader)) read_option(&reader, options);
    if (!reader.fault.empty()) {
        options->error = command_line_fault_message(reader, arcade_usage_text);
        return arcade_options_fault;
    }
    if (reader.help) return arcade_options_help;
    options->scripted_run = options->script_path || !options->files.empty() || options->video_dump_count > 0;
    options->named_files = named_files(*options, program_folder);
    options->error = same_file_message(options->named_files);
    return options->error.empty() ? arcade_options_ok : arcade_options_fault;
}

std::vector<OptionInput> arcade_inputs(const ArcadeOptions& options)
{
    std::vector<OptionInput> inputs;
    if (options.prepare) return inputs;
    if (options.script_path) inputs.push_back({options.script_path, false});
    if (options.assets_path) inputs.push_back({options.assets_path, true});
    return inputs;
}
