// The EEPROM image file as outside input: the input is the file's bytes.
// They go through load_eeprom_file as the arcade program's start-up takes
// them (after start_program, over the factory image), then the translated
// game runs on the made-up data from its reset: the power-on test, the
// settings load and apply_settings_record, the main loop; a coin goes in at
// frame 10 and the run ends 60 frames later. The game uses the settings as
// it reads them, so an image may hand it values its own tables were not
// made for: a stop of the runtime (a guarded table read, a routine that went
// round too often) is the game's way with such data, not a fault here, and
// ends the input cleanly. Any other end than a stop or the run's own is.
//
// Most images would fail the power-on test's EEPROM sum, and the reset
// would go round its slow RAM tests without ever reading the settings; so
// bytes 126-127 of a 128-byte image are given the sum of bytes 0-125
// before the file is written, unless byte 0 (no use of the game's) is 0xA5:
// those images keep their own sum.
//
// With QUORBLES_EEPROM_STOPS naming a file, every stop met for the first
// time (its text up to the frame number) is added to it as a line: the
// exit code, the text, and the image's bytes in hex.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "arcade/arcade_eeprom.h"
#include "game/core/game_program.h"
#include "runtime/assets/assets_find.h"
#include "runtime/board/board.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/files/file_replace.h"
#include "runtime/host/pacing.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/test_folder.h"

namespace {

constexpr uint64_t coin_frame = 10;
constexpr uint64_t coin_frames = 4;   // held as long as a scripted press
constexpr uint64_t last_frame = coin_frame + 60;

std::string image_path;

bool prepare()
{
    // The pack and the image file in a folder of their own, gone with the
    // process.
    static const struct Folder {
        std::filesystem::path path = make_test_folder("eeprom_file_fuzz_");
        ~Folder()
        {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } folder;
    if (folder.path.empty()) return false;
    const std::string pack = (folder.path / "quorbles.assets").string();
    if (write_made_up_assets_pack(pack) || !load_assets_from_path(pack.c_str()).empty()) return false;
    image_path = (folder.path / "quorbles.nv").string();
    return set_eeprom_path(image_path.c_str()) == nullptr;
}

// The arcade host frame's part that the run needs: the coin switch, the
// sound board kept up with the main board, and the end. The run's last
// frame is drawn (the settings' flip reaches the picture).
void fuzz_host_frame()
{
    const uint64_t frame = board.board_frame;
    set_draw_this_frame(frame + 1 == last_frame ? 1 : 0);
    if (frame >= coin_frame && frame < coin_frame + coin_frames)
        board.coin_port &= static_cast<uint8_t>(~0x01u);
    else
        board.coin_port |= 0x01;
    run_sound_to_frame_time();
    uint32_t stereo_frames = 0;
    fetch_frame_sound(&stereo_frames);
    if (frame >= last_frame) leave_program(program_leave_exit, 0);
}

void note_stop(int code, const uint8_t* image, size_t size)
{
    static std::set<std::string> seen;
    std::string text = last_stop_text();
    const size_t frame = text.find("frame");
    if (frame != std::string::npos) text.resize(frame);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '(')) text.pop_back();
    if (!seen.insert(std::to_string(code) + text).second) return;
    const char* path = std::getenv("QUORBLES_EEPROM_STOPS");
    if (!path || !path[0]) return;
    std::FILE* file = std::fopen(path, "a");
    if (!file) return;
    std::fprintf(file, "exit %d | %s |", code, text.c_str());
    for (size_t i = 0; i < size; ++i) std::fprintf(file, " %02X", image[i]);
    std::fprintf(file, "\n");
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = prepare();
    if (!ready) std::abort();
    static uint8_t image[4096];
    if (size > sizeof image) return 0;
    if (size) std::memcpy(image, data, size);
    if (size == 128 && image[0] != 0xA5) {
        uint16_t sum = 0;
        for (int i = 0; i < 126; ++i) sum = static_cast<uint16_t>(sum + image[i]);
        image[126] = static_cast<uint8_t>(sum >> 8);
        image[127] = static_cast<uint8_t>(sum);
    }
    if (!write_file_replacing(image_path.c_str(), image, size)) std::abort();

    program_entries = game_program;
    host_frame_hook = fuzz_host_frame;
    int code = -1;
    try {
        if (start_program(false, false)) std::abort();
        load_eeprom_file();
        // A whole image is the chip's now; anything else left the factory's.
        const bool whole = size == 128;
        if (std::memcmp(board.eeprom, whole ? image : eeprom_region, sizeof board.eeprom) != 0) std::abort();
        run_program();
    } catch (const ProgramLeave& leave) {
        code = leave.kind == program_leave_exit ? leave.exit_code : -1;
    }
    host_frame_hook = nullptr;
    if (code == 3 || code == 4) {
        note_stop(code, image, size);
        return 0;
    }
    if (code != 0 || board.board_frame != last_frame) std::abort();
    return 0;
}
