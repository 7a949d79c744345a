// The ways a change of one of the player's files whose write failed reaches
// the file at last, which the tests of the settings, the high scores and
// the EEPROM image go through one by one.
#pragma once

enum class PendingRetry {
    after_the_spacing,   // the 300th frame after the failure
    at_the_runs_end,     // whatever the spacing
    after_a_lan_game,    // not while it runs, its end included
    at_a_new_change,     // the file's next change
};

inline const char* pending_retry_name(PendingRetry retry)
{
    switch (retry) {
    case PendingRetry::after_the_spacing: return "after the spacing";
    case PendingRetry::at_the_runs_end: return "at the run's end";
    case PendingRetry::after_a_lan_game: return "after a LAN game";
    case PendingRetry::at_a_new_change: return "at a new change";
    }
    return "";
}
