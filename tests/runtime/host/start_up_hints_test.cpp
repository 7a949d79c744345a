// SDL started with the hints of both programs' start-ups installs no signal
// handlers of its own, whatever SDL_NO_SIGNAL_HANDLERS the environment
// holds: SIGINT and SIGTERM keep what they had until the program takes
// them. (SDL's own would turn them into a quit event, and a signal in the
// moments between SDL's start and the program's taking of the signals
// would end the run with exit code 0 and no word in the log.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "runtime/host/host_startup_sdl.h"
#include "tests/kit/kept_signals.h"

namespace {

TEST(StartUpHints, SdlStartedWithThemLeavesTheSignalsAlone)
{
    const char* const kept_environment = std::getenv("SDL_NO_SIGNAL_HANDLERS");
    const std::string kept_value = kept_environment ? kept_environment : "";
    // Unset, and "0", which asks SDL for its handlers, and "1".
    for (const char* environment : {static_cast<const char*>(nullptr), "0", "1"}) {
        SCOPED_TRACE(environment ? environment : "(unset)");
        if (environment)
            setenv("SDL_NO_SIGNAL_HANDLERS", environment, 1);
        else
            unsetenv("SDL_NO_SIGNAL_HANDLERS");
        const int signal_numbers[] = {SIGINT, SIGTERM};
        const KeptSignals kept({SIGINT, SIGTERM});
        kept.set_defaults();
        set_start_up_hints();
        const int started = SDL_Init(SDL_INIT_EVENTS);
        SignalHandler after_start[2] = {};
        for (int i = 0; i < 2; ++i) after_start[i] = signal_handler_now(signal_numbers[i]);
        if (started == 0) SDL_Quit();
        SDL_ResetHints();
        ASSERT_EQ(started, 0) << SDL_GetError();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(after_start[i], SIG_DFL) << signal_numbers[i];
    }
    if (kept_environment)
        setenv("SDL_NO_SIGNAL_HANDLERS", kept_value.c_str(), 1);
    else
        unsetenv("SDL_NO_SIGNAL_HANDLERS");
}

}  // namespace
