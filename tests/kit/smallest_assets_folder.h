// The smallest assets folder that loads: its lists name no picture,
// sample, program piece or song; the sound region holds the two tables the
// loader asks for (note_lengths and music_pcm_transpositions, all 0), and
// eeprom.txt the EEPROM's 128 bytes (all 0). A start takes it and says
// "Assets: PATH", though the game itself finds too little in it to start.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Writes the folder's files into `folder` (made where it is not), over any
// that stand there; false when one of them cannot be written.
inline bool write_smallest_assets_folder(const std::string& folder)
{
    std::string eeprom = "u8";
    for (int i = 0; i < 128; ++i) eeprom += " 00";
    std::string note_lengths = "u8";
    for (int i = 0; i < 32; ++i) note_lengths += " 00";
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"tiles/tiles.txt", ""},
        {"sprites/sprites.txt", ""},
        {"sounds/samples.txt", ""},
        {"data/structures.txt", ""},
        {"data/layout.txt", ""},
        {"sound_data/layout.txt", "note_lengths 100 32 tables\nmusic_pcm_transpositions 140 2 tables\n"},
        {"sound_data/tables.txt", "[note_lengths]\n" + note_lengths + "\n[music_pcm_transpositions]\nu8 00 00\n"},
        {"sound_data/music/music.txt", ""},
        {"eeprom.txt", eeprom + "\n"},
    };
    for (const auto& file : files) {
        const std::filesystem::path path = std::filesystem::path(folder) / file.name;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.text;
        if (!out) return false;
    }
    return true;
}
