#include "runtime/host/host_command_line.h"

#include <cstring>
#include <string>

#include "runtime/host/frame_dump.h"
#include "runtime/host/host_startup_without_sdl.h"

const char* const quorbles_usage_text =
    "Usage: \"The Quorbles Vexton Edition\" [--game ROMSET] [--prepare] [--assets FOLDER|PACK] [--script FILE] "
    "[--fast] [--actions FILE] [--video-dump FRAME ... --video-dir DIR] [--wide KIND] [--wide-check] "
    "[--arcade-start] [--stereo] [--scores FILE] [--state FILE [--state-save FRAME] [--state-load]] "
    "[--lan-name NAME] [--lan-hashes FILE] [--settings FILE] [--slow MS] [--no-vsync]";

const char* const wide_option_message = "WIDE is one of off, 16:10, 16:9, 20:9, auto (or 0-4).";

int32_t wide_kind_of_argument(const char* text)
{
    static const char* const names[5] = {"off", "16:9", "20:9", "16:10", "auto"};
    for (int32_t kind = 0; kind < 5; ++kind)
        if (std::strcmp(text, names[kind]) == 0) return kind;
    if (text[0] >= '0' && text[0] <= '4' && text[1] == 0) return text[0] - '0';
    return -1;
}

static bool is(const char* argument, const char* option)
{
    return std::strcmp(argument, option) == 0;
}

// The options that take one value: where the value goes.
static const char** value_target(const char* argument, QuorblesCommandLine* out)
{
    if (is(argument, "--script")) return &out->script_path;
    if (is(argument, "--assets")) return &out->assets_path;
    if (is(argument, "--video-dir")) return &out->video_dir;
    if (is(argument, "--game")) return &out->game;
    if (is(argument, "--lan-name")) return &out->lan_name;
    if (is(argument, "--scores")) return &out->scores_path;
    if (is(argument, "--settings")) return &out->settings_path;
    if (is(argument, "--state")) return &out->state_path;
    return nullptr;
}

const char* const option_file_names[5] = {"--hashes", "--video-hashes", "--sound-hashes", "--lan-hashes",
                                          "--actions"};

// The options that name a file the start-up opens or reads.
static int32_t file_kind(const char* argument)
{
    for (int32_t kind = 0; kind < 5; ++kind)
        if (is(argument, option_file_names[kind])) return kind;
    return -1;
}

// One option at argv[*i]; false when it is not recognised (or lacks its
// value). *i ends on the option's last argument.
static bool read_option(int argc, char* const* argv, int* i, QuorblesCommandLine* out)
{
    const char* argument = argv[*i];
    if (const char** target = value_target(argument, out)) {
        const char* value = take_option_value(argc, argv, i);
        if (!value) return false;
        *target = value;
        return true;
    }
    const int32_t kind = file_kind(argument);
    if (kind >= 0) {
        const char* value = take_option_value(argc, argv, i);
        if (!value) return false;
        out->files.push_back({kind, value});
        return true;
    }
    if (is(argument, "--fast")) return out->fast_mode = 1, true;
    if (is(argument, "--service")) return out->service = 1, true;
    if (is(argument, "--no-vsync")) return out->no_vsync = 1, true;
    if (is(argument, "--prepare")) return out->prepare = 1, true;
    if (is(argument, "--wide-check")) return out->wide_check = 1, true;
    if (is(argument, "--arcade-start")) return out->arcade_start = 1, true;
    if (is(argument, "--stereo")) return out->stereo = 1, true;
    if (is(argument, "--state-load")) return out->state_load_requested = 1, true;
    if (is(argument, "--slow") || is(argument, "--state-save")) {
        const char* value = take_option_value(argc, argv, i);
        if (!value) return false;
        if (is(argument, "--slow"))
            out->slow_ms = read_decimal_i32(value);
        else
            out->state_save_frame = read_decimal_u64(value);
        return true;
    }
    if (is(argument, "--video-dump")) {
        int taken = 0;
        while (*i + 1 < argc && argv[*i + 1][0] != '-' && out->video_dump_count < command_line_dump_capacity) {
            *i += 1;
            out->video_dump_frames[out->video_dump_count++] = read_decimal_u64(argv[*i]);
            ++taken;
        }
        return taken > 0;
    }
    if (std::strncmp(argument, "--game=", 7) == 0 && argument[7]) {
        out->game = argument + 7;
        return true;
    }
    if (is(argument, "--wide")) {
        const char* value = take_option_value(argc, argv, i);
        if (!value) return false;
        out->wide = wide_kind_of_argument(value);
        if (out->wide < 0) out->error = wide_option_message;
        return true;
    }
    return false;
}

void read_quorbles_command_line(int argc, char* const* argv, QuorblesCommandLine* out)
{
    *out = QuorblesCommandLine{};
    out->wide = -1;
    for (int i = 1; i < argc && !out->error; ++i)
        if (!read_option(argc, argv, &i, out)) out->error = quorbles_usage_text;
}

bool command_line_is_scripted(const QuorblesCommandLine& line)
{
    if (line.script_path || line.video_dump_count > 0) return true;
    for (const OptionFile& file : line.files)
        if (file.kind != option_file_lan_hashes) return true;
    return false;
}

std::vector<NamedFile> command_line_named_files(const QuorblesCommandLine& line)
{
    std::vector<NamedFile> files;
    const struct {
        const char* option;
        const char* path;
        bool written;
    } single[] = {
        {"--scores", line.scores_path, true}, {"--settings", line.settings_path, true},
        {"--state", line.state_path, true},   {"--script", line.script_path, false},
        {"--assets", line.assets_path, false},
    };
    for (const auto& s : single)
        if (s.path) files.push_back({s.option, s.path, s.written});
    for (const OptionFile& file : line.files)
        files.push_back({option_file_names[file.kind], file.path, file.kind != option_file_actions});
    for (int i = 0; i < line.video_dump_count; ++i)
        files.push_back(
            {"--video-dump", dump_file_path(line.video_dir, video_dump_name(line.video_dump_frames[i]).c_str()), true});
    return files;
}
