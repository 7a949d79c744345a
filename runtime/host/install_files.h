// The files of the install beside the program that the programs read: the
// pictures and the controller mappings that every build puts there, and
// both programs themselves. Each reader takes its file's name from here,
// and the start refuses any output or file of its own that would replace
// one of them (add_own_files_of_both_programs): a file added to the install
// is added here, once.
#pragma once

#if defined(_WIN32)
#define QUORBLES_PROGRAM_FILE_SUFFIX ".exe"
#else
#define QUORBLES_PROGRAM_FILE_SUFFIX ""
#endif

// The programs' names, for their logs ("quorbles.log") and their files.
constexpr const char* quorbles_program_stem = "quorbles";
constexpr const char* arcade_program_stem = "quorbles-arcade";

// The font of the programs' own pages.
constexpr const char* font_picture_name = "font.bmp";
// The controls' pictures.
constexpr const char* prompt_pictures_name = "input_prompts.bmp";
// The game controllers' mappings.
constexpr const char* controller_mappings_name = "gamecontrollerdb.txt";

struct InstallFile {
    const char* name;
    const char* what;   // in a message: "the font picture"
};

constexpr InstallFile install_files[] = {
    {font_picture_name, "the font picture"},
    {prompt_pictures_name, "the controls' pictures"},
    {controller_mappings_name, "the controller mappings"},
    {"quorbles" QUORBLES_PROGRAM_FILE_SUFFIX, "the program quorbles"},
    {"quorbles-arcade" QUORBLES_PROGRAM_FILE_SUFFIX, "the program quorbles-arcade"},
};
