#include "runtime/host/hash_lines.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "runtime/board/board.h"
#include "runtime/board/end_signal.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "runtime/files/file_failure.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/file_read.h"
#include "runtime/host/host_options.h"
#include "sound/sound_board.h"

#if defined(_WIN32)
#include "runtime/files/windows_api.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

namespace {

// The paths the hash files were opened with, the latest last, whether a
// failure to write one was said, and whether each line goes to it whole.
struct NamedHashFile {
    std::FILE* file;
    char path[host_path_size];
    bool failure_said;
    // The error of the first write that failed (0: none), for the close to
    // say: a failed write may leave the stream nothing to write again.
    int write_error;
    // A pipe, a FIFO or a device (/dev/stdout) may be shared with other
    // outputs and read while the run goes on: each line reaches it in one
    // write of its own, which no other output's line can cut. A regular
    // file takes the lines in blocks.
    bool whole_lines;
    // The start made the file, and has not gone through yet; the file's
    // identity when it was made, and (POSIX) the folder it was made in,
    // held open, and its name there: the file is removed again from that
    // folder, whatever its path leads to by then.
    bool made_new;
    FileId identity;
    int made_in;
    char made_name[host_path_size];
};
constexpr int named_hash_file_capacity = 16;
NamedHashFile named_hash_files[named_hash_file_capacity];
int named_hash_file_count;

NamedHashFile* named_hash_file(std::FILE* file)
{
    for (int i = named_hash_file_count - 1; i >= 0; --i)
        if (named_hash_files[i].file == file) return &named_hash_files[i];
    return nullptr;
}

const char* hash_file_name(std::FILE* file)
{
    const NamedHashFile* named = named_hash_file(file);
    return named ? named->path : "a hash file";
}

// A failure to write the file, said once: the failed line ends the run,
// and the close that follows meets the same failure.
bool failure_said_before(std::FILE* file)
{
    NamedHashFile* named = named_hash_file(file);
    if (!named) return false;
    const bool said = named->failure_said;
    named->failure_said = true;
    return said;
}

// "PATH cannot be written: REASON" for the write that failed with `error`.
// A pipe, FIFO or socket that an end signal made non-blocking fails with
// EAGAIN where its reader left no room: that reader had stopped taking
// lines, which is said instead of the system's words.
std::string unwritten_message(std::FILE* file, int error)
{
    const char* path = hash_file_name(file);
    if ((error == EAGAIN || error == EWOULDBLOCK) && outputs_unblocked_by_end_signal())
        return std::string(path) + " cannot be written: its reader took no more lines before the run ended";
    return file_cannot_be_written(path, errno_file_failure(error));
}

// The step that has just failed on the file, a line not written whole. With
// an end signal pending the run ends on the signal, as at a safe point: the
// signal has made the run's pipes non-blocking so that a reader that takes
// no lines holds it no more, and the line its reader left no room for is
// the file's failure, which the close at the run's end says (exit code 1).
// Otherwise the run stops here with the reason.
[[noreturn]] void line_not_written(std::FILE* file)
{
    const int error = errno;
    NamedHashFile* named = named_hash_file(file);
    if (named && named->write_error == 0) named->write_error = error;
    if (end_signal_pending()) end_run_on_signal();
    failure_said_before(file);
    stop_run(1, "%s\n", unwritten_message(file, error).c_str());
}

void write_checked(std::FILE* file, const char* line, int length)
{
    if (std::fwrite(line, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length) || std::ferror(file))
        line_not_written(file);
    const NamedHashFile* named = named_hash_file(file);
    if (named && named->whole_lines && std::fflush(file) != 0) line_not_written(file);
}

// A file the start made, once closed: removed when it is still that very
// file (the identity the open gave) and still empty. POSIX: found again at
// its name in the folder it was made in, held open since, whatever the
// path leads to by now. Windows keeps the path form, its links followed (a
// link that reached nothing before the start stays, and the file made at
// its end goes): the file at the path is opened, and removed through that
// open handle only when it is the one made, so that no other file put at
// the path in between can go.
void remove_if_still_new(const NamedHashFile& named)
{
#if defined(_WIN32)
    const HANDLE file = CreateFileW(std::filesystem::path(named.path).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info;
    const bool made = GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                      info.nFileSizeHigh == 0 && info.nFileSizeLow == 0 &&
                      FileId{info.dwVolumeSerialNumber, (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow} ==
                          named.identity;
    // Marked for deletion through the handle that was looked at: the file
    // goes when its last handle closes.
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    if (made) SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    CloseHandle(file);
#else
    if (named.made_in < 0) return;
    FileId id;
    uint64_t size = 0;
    if (file_standing_in(named.made_in, named.made_name, &id, &size) == FileStanding::regular_file && size == 0 &&
        id == named.identity)
        unlinkat(named.made_in, named.made_name, 0);
#endif
}

// Flushes and closes the file: false when any of its lines did not reach it.
bool close_checked(std::FILE** file)
{
    if (!*file) return true;
    const NamedHashFile* named = named_hash_file(*file);
    bool written = std::fflush(*file) == 0 && !std::ferror(*file);
    // A write that failed before is the reason (the stream may have had
    // nothing left to write again, and errno is then another step's).
    int error = !written && named && named->write_error != 0 ? named->write_error : errno;
#if !defined(_WIN32)
    forget_unblocked_output(fileno(*file));
#endif
    if (std::fclose(*file) != 0 && written) {
        error = errno;
        written = false;
    }
    if (!written && !failure_said_before(*file)) log_printf("%s\n", unwritten_message(*file, error).c_str());
    *file = nullptr;
    return written;
}

// Lets go of the folder a file was made in.
void let_go_of_made_in(NamedHashFile* named)
{
#if !defined(_WIN32)
    if (named->made_in >= 0) close(named->made_in);
#endif
    named->made_in = -1;
}

// close_checked, then the file removed again when the start made it and has
// not gone through; the folder it was made in is let go of either way.
bool close_and_undo_if_new(std::FILE** file)
{
    NamedHashFile* named = *file ? named_hash_file(*file) : nullptr;
    const bool written = close_checked(file);
    if (named) {
        if (named->made_new) remove_if_still_new(*named);
        named->made_new = false;
        let_go_of_made_in(named);
    }
    return written;
}

}  // namespace

void name_hash_file(std::FILE* file, const char* path, bool made_new, [[maybe_unused]] const Landing* made_in)
{
    if (!file || !path) return;
    if (named_hash_file_count == named_hash_file_capacity) {
        let_go_of_made_in(&named_hash_files[0]);
        std::memmove(named_hash_files, named_hash_files + 1, sizeof named_hash_files - sizeof named_hash_files[0]);
        --named_hash_file_count;
    }
    NamedHashFile& named = named_hash_files[named_hash_file_count++];
    named.file = file;
    std::snprintf(named.path, sizeof named.path, "%s", path);
    named.failure_said = false;
    named.write_error = 0;
    named.whole_lines = !open_file_is_regular(file);
    // The file the open made, whatever its path reaches by now.
    named.made_new = made_new && open_file_standing(file, &named.identity) == FileStanding::regular_file;
    named.made_in = -1;
    named.made_name[0] = 0;
#if !defined(_WIN32)
    // Where the start made it; or, not told, the folder its path lands in
    // now, while the name there stands for the file made. A file that no
    // folder is held for is never removed.
    Landing found;
    FileId standing;
    if (named.made_new && !made_in && land_write(path, &found, nullptr) &&
        standing_at(found, &standing) == FileStanding::regular_file && standing == named.identity)
        made_in = &found;
    if (named.made_new && made_in && made_in->folder.is_open() && made_in->name.size() < sizeof named.made_name) {
        named.made_in = fcntl(made_in->folder.descriptor(), F_DUPFD_CLOEXEC, 3);
        std::snprintf(named.made_name, sizeof named.made_name, "%s", made_in->name.c_str());
    }
    if (named.made_in < 0) named.made_new = false;
#endif
}

void keep_new_hash_files()
{
    for (int i = 0; i < named_hash_file_count; ++i) {
        named_hash_files[i].made_new = false;
        let_go_of_made_in(&named_hash_files[i]);
    }
}

void note_outputs_for_end_signals()
{
#if !defined(_WIN32)
    unblock_at_end_signal(STDOUT_FILENO);
    unblock_at_end_signal(STDERR_FILENO);
    for (std::FILE* file : {host_options.hashes_file, host_options.video_hashes_file, host_options.sound_hashes_file,
                            host_options.lan_hashes_file})
        if (file) unblock_at_end_signal(fileno(file));
#endif
}

int close_hash_files(int exit_code)
{
    bool written = close_and_undo_if_new(&host_options.hashes_file);
    written = close_and_undo_if_new(&host_options.video_hashes_file) && written;
    written = close_and_undo_if_new(&host_options.sound_hashes_file) && written;
    written = close_and_undo_if_new(&host_options.lan_hashes_file) && written;
    block_outputs_again();
    return !written && exit_code == 0 ? 1 : exit_code;
}

void write_hash_lines(std::FILE* hashes, std::FILE* video_hashes, std::FILE* sound_hashes, uint64_t frame)
{
    char line[80];
    if (hashes) write_checked(hashes, line, format_hash_line(line, sizeof line, frame, board_state_hash()));
    if (video_hashes)
        write_checked(video_hashes, line,
                      format_hash_line(line, sizeof line, frame, video_frame_hash(board_frame_pixels())));
    if (sound_hashes)
        write_checked(sound_hashes, line,
                      format_sound_hash_line(line, sizeof line, frame, sound_stream_hash(), sound_ram_hash()));
}

void write_lan_hash_line(std::FILE* lan_hashes, uint32_t lan_frame)
{
    if (!lan_hashes) return;
    char line[64];
    write_checked(lan_hashes, line, format_lan_hash_line(line, sizeof line, lan_frame, board_state_hash()));
    if (std::fflush(lan_hashes) != 0) line_not_written(lan_hashes);
}
