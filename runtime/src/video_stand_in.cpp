// Stand-in until the tile layers, sprites and mixer are built: a board frame
// composes as a black picture.
#include <cstring>

#include "runtime/src/video.h"

void reset_video() {}

void render_board_frame(uint32_t* picture)
{
    if (picture) std::memset(picture, 0, sizeof(uint32_t) * board_picture_width * board_picture_height);
}

void video_state_sections(StateSerializer*) {}
