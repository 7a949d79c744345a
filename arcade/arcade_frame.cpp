// The arcade program's host frame hook and its quitting.
#include <SDL.h>

#include "arcade/arcade_eeprom.h"
#include "arcade/arcade_host.h"
#include "runtime/board/board.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/host/input_script.h"
#include "runtime/host/presentation.h"
#include "runtime/board/runtime.h"

// Starts at 1 so that the first frame is shown before any decision exists; later values are set at
// the end of the preceding frame.
uint8_t present_this_frame = 1;
HostFrame frame_upload_buffer;

// Decides for frame + 1, not for the frame just finished: at the end of frame 41 it asks whether
// 42 is among the dumps. With --fast pace_frame is skipped, so the frame_late just cleared reaches
// the decision as false.
NextFrame arcade_pacing_step(uint64_t frame)
{
    pacing.frame_late = 0;
    const bool fast = host_options.fast_mode != 0;
    if (!fast) pace_frame();
    return decide_next_frame(!fast, pacing.frame_late != 0, fast, false, frame + 1, frame_in_video_dumps(frame + 1),
                             host_options.video_hashes_file != nullptr);
}

void arcade_apply_next_frame(NextFrame next)
{
    set_draw_this_frame(next.draw);
    present_this_frame = next.present;
}

void arcade_host_frame()
{
    const uint64_t frame = board.board_frame;
    slow_motion_step(host_options.slow_ms, present_this_frame != 0, frame);
    arcade_pump_events();
    if (host_options.active_script)
        script_apply_frame(host_options.active_script, frame);
    else
        arcade_read_inputs();
    run_sound_to_frame_time();
    uint32_t stereo_frames = 0;
    const int16_t* samples = fetch_frame_sound(&stereo_frames);
    // Volume 5 is the samples as they come.
    queue_audio_frame(samples, stereo_frames, 5, host_options.fast_mode != 0);
    write_hash_lines(host_options.hashes_file, host_options.video_hashes_file, host_options.sound_hashes_file, frame);
    if (present_this_frame) {
        // The board's picture goes to the texture as it stands; the upload
        // buffer keeps a copy of it only for the frame dumps.
        if (video_dump_count > 0)
            fill_host_frame(&frame_upload_buffer, board_frame_pixels(), nullptr, host_frame_centre_width, 0);
        if (host_texture)
            SDL_UpdateTexture(host_texture, nullptr, board_frame_pixels(), host_frame_centre_width * 4);
        arcade_present_frame();
    }
    // Has to follow the block above: the bitmap is written from frame_upload_buffer, which is
    // filled only there, on a presented frame.
    arcade_dump_video_frame_bmp(frame);
    save_eeprom_file();
    pacing.frame_late = 0;
    // Tested after the hash lines, the dump and the EEPROM save, so the last frame's output is not
    // lost: with an end frame of 600, frame 600 is still written before the run quits. 0 means no
    // end frame.
    if (host_options.script_end_frame != 0 && frame >= host_options.script_end_frame) quit_program();
    arcade_apply_next_frame(arcade_pacing_step(frame));
}
