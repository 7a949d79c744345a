// The arcade program's events and inputs with SDL's virtual game
// controllers: controllers take their slots as they are plugged in, Back
// inserts the slot's coin, and Back with Start held for 118 frames (not
// 117) quits, saving a pending EEPROM image first.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "arcade/arcade_eeprom.h"
#include "arcade/arcade_host.h"
#include "arcade/arcade_ports.h"
#include "runtime/board/board.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_input.h"
#include "runtime/host/host_options.h"
#include "runtime/board/program_exit.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/virtual_controller.h"

namespace {

// One host frame's events and inputs; the exit code when it quit (the run
// ended as the program's main ends it), else -1.
int frame()
{
    try {
        arcade_pump_events();
        arcade_read_inputs();
    } catch (const ProgramLeave& leave) {
        return end_run(leave.exit_code);
    }
    return -1;
}

TEST(ArcadeControllers, BackAndStartHeld118FramesQuit)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    host_options = HostOptions{};
    read_controls_text("", 0, sdl_control_names());
    quit_chord_frames = 0;
    // A remote plugged in first ends behind the pad plugged in after it.
    ASSERT_GE(attach_controller("TV Remote"), 0) << SDL_GetError();
    ASSERT_GE(attach_controller("Pad"), 0) << SDL_GetError();
    testing::internal::CaptureStderr();
    ASSERT_EQ(frame(), -1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Joystick 0: TV Remote, GUID "), std::string::npos) << log;
    EXPECT_NE(log.find(", a game controller: "), std::string::npos) << log;
    EXPECT_EQ(slot_name(0), "Pad");
    EXPECT_EQ(slot_name(1), "TV Remote");

    // A pending EEPROM image is saved before anything is closed: here a
    // change whose save failed at the last frame's end, which the frames
    // would try again only after their spacing.
    arcade_support::TempFolder temp;
    const std::string nv = temp / "quorbles.nv";
    ASSERT_EQ(set_eeprom_path(nv.c_str()), nullptr);
    eeprom_written_hook();
    note_pending_write(&eeprom_pending, false);
    // The run's end writes, as the program's start sets them.
    run_end_writes = save_eeprom_file_at_run_end;

    SDL_Joystick* pad = SDL_GameControllerGetJoystick(open_game_controllers[0]);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
    for (int n = 1; n <= 117; ++n) ASSERT_EQ(frame(), -1) << n;
    EXPECT_EQ(board.coin_port, 0xFE) << "Back inserts player 1's coin";
    EXPECT_EQ(board.player_ports[0], static_cast<uint8_t>(~input_start));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 0);
    ASSERT_EQ(frame(), -1);
    EXPECT_EQ(board.coin_port, 0xFF);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);
    for (int n = 1; n <= 117; ++n) ASSERT_EQ(frame(), -1) << n;
    EXPECT_FALSE(std::filesystem::exists(nv));
    EXPECT_EQ(frame(), 0) << "the 118th frame quits";
    EXPECT_EQ(arcade_support::read_file(nv).size(), 128u);
    EXPECT_EQ(SDL_WasInit(0), 0u) << "SDL is shut down";
    for (int s = 0; s < 4; ++s) open_game_controllers[s] = nullptr;   // closed with SDL
    set_eeprom_path(nullptr);
    eeprom_pending = PendingWrite{};
}

}  // namespace
