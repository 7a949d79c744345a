#include "runtime/host/hash_lines.h"

#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "sound/sound_board.h"

int format_hash_line(char* buffer, size_t size, uint64_t frame, uint64_t hash)
{
    return std::snprintf(buffer, size, "%llu %016llx\n", static_cast<unsigned long long>(frame),
                         static_cast<unsigned long long>(hash));
}

int format_sound_hash_line(char* buffer, size_t size, uint64_t frame, uint64_t stream_hash, uint64_t ram_hash)
{
    return std::snprintf(buffer, size, "%llu %016llx %016llx\n", static_cast<unsigned long long>(frame),
                         static_cast<unsigned long long>(stream_hash), static_cast<unsigned long long>(ram_hash));
}

int format_lan_hash_line(char* buffer, size_t size, uint32_t lan_frame, uint64_t hash)
{
    return std::snprintf(buffer, size, "%u %016llx\n", static_cast<unsigned>(lan_frame),
                         static_cast<unsigned long long>(hash));
}

void write_hash_lines(std::FILE* hashes, std::FILE* video_hashes, std::FILE* sound_hashes, uint64_t frame)
{
    char line[80];
    if (hashes) {
        int length = format_hash_line(line, sizeof line, frame, board_state_hash());
        std::fwrite(line, 1, static_cast<size_t>(length), hashes);
    }
    if (video_hashes) {
        int length = format_hash_line(line, sizeof line, frame, video_frame_hash(board_frame_pixels()));
        std::fwrite(line, 1, static_cast<size_t>(length), video_hashes);
    }
    if (sound_hashes) {
        int length = format_sound_hash_line(line, sizeof line, frame, sound_stream_hash(), sound_ram_hash());
        std::fwrite(line, 1, static_cast<size_t>(length), sound_hashes);
    }
}

void write_lan_hash_line(std::FILE* lan_hashes, uint32_t lan_frame)
{
    if (!lan_hashes) return;
    char line[64];
    int length = format_lan_hash_line(line, sizeof line, lan_frame, board_state_hash());
    std::fwrite(line, 1, static_cast<size_t>(length), lan_hashes);
    std::fflush(lan_hashes);
}
