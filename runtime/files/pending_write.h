// A change of one of the player's files (the settings, the high scores, the
// EEPROM image) that is still to be written. One rule for all of them:
// - a change is written at the next step of its writer (once a frame);
// - a write that fails leaves the change pending: it is tried again every
//   pending_write_retry_frames steps (not at every frame: a folder that
//   stays unwritable costs one failed write every five seconds or so), and
//   once more when the run ends, whichever way it ends (a quit or an error
//   exit: the host's run_end_writes), so that a folder made writable again
//   later in the run loses nothing;
// - a new change is tried at its next step, whatever the spacing;
// - only a write that succeeded ends it.
// Whether the write is refused or said on the log is the writer's own
// (write_own_file keeps an unread or unwritable file and says each cause
// once).
#pragma once

#include <cstdint>

// The steps between two tries of a change whose write failed: about five
// seconds of the board's 59.19 frames a second.
constexpr uint32_t pending_write_retry_frames = 300;

struct PendingWrite {
    uint8_t pending;        // a change is not in the file yet
    uint32_t retry_wait;    // steps still to wait before the next try
};

// A change was made: it is due at the next step.
inline void note_pending_change(PendingWrite* change)
{
    change->pending = 1;
    change->retry_wait = 0;
}

// One step of the writer (run_ends: the run's last one): true when the
// write is to be tried now. Each step that waits counts down the spacing.
inline bool pending_write_due(PendingWrite* change, bool run_ends)
{
    if (!change->pending) return false;
    if (run_ends) return true;
    if (change->retry_wait > 0 && --change->retry_wait > 0) return false;
    return true;
}

// What the try gave: a change written ends; a failed one waits its spacing.
inline void note_pending_write(PendingWrite* change, bool written)
{
    if (written) {
        *change = PendingWrite{};
        return;
    }
    change->retry_wait = pending_write_retry_frames;
}

// The step: tries write_file() (which says whether the file was written) when
// it is due, and notes what it gave.
template <typename Write>
void write_when_due(PendingWrite* change, bool run_ends, Write&& write_file)
{
    if (pending_write_due(change, run_ends)) note_pending_write(change, write_file());
}
