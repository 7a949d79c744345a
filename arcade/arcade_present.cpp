// The arcade program's picture in its window and its frame dumps.
#include <cstdio>
#include <string>

#include "arcade/arcade_host.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_window.h"
#include "runtime/board/program_exit.h"

int32_t scale_mode;

void arcade_present_frame()
{
    if (host_options.dummy_video) return;
    const SDL_Rect source = {0, 0, host_frame_centre_width, host_frame_rows};
    if (!draw_texture_in_window(host_texture, source, host_frame_centre_width, scale_mode, false)) return;
    present_drawn_picture();
}

void arcade_dump_video_frame_bmp(uint64_t frame)
{
    for (int dumps = take_video_dumps_of_frame(frame); dumps > 0; --dumps) {
        const std::string path = dump_file_path(video_dir, video_dump_name(frame).c_str());
        // A dump asked for that cannot be written ends the run.
        if (const std::string error = write_frame_bmp(frame_upload_buffer, path.c_str()); !error.empty())
            stop_run(1, "%s\n", error.c_str());
    }
}
