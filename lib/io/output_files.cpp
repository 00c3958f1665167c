/*
 * Checks, creates and closes a run's output files, turning each failure into an exit with a
 * message that names the path. The two require functions change nothing on disk and can run before
 * create_outputs, which empties the files. Later failures are read from each OutFile's error
 * field, where the writing functions leave them.
 */
#include "output_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli.hpp"

namespace hrm {

void require_output_dir(const char* program, const std::string& dir) {
    if (!is_directory(dir))
        fail(program, kExitOutputOpen, dir + ": no such directory (create it before the run)");
}

void require_creatable(const char* program, const std::string& path) {
    // An existing file must open for writing (a directory does not); a
    // missing one needs a folder that takes new files. Nothing is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    // The open used neither O_CREAT nor O_TRUNC, so an existing file keeps its contents.
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno == ENOENT) {
        const std::size_t slash = path.rfind('/');
        // "runs/a.txt" is judged by the folder runs, and a bare "a.txt" by the current one.
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        if (::access(dir.c_str(), W_OK | X_OK) == 0)
            return;
    }
    fail(program, kExitOutputOpen, path + ": cannot create: " + std::strerror(errno));
}

void create_outputs(const char* program, const OutputSpec* outputs, int n) {
    const int failed = open_outputs(outputs, n, 0664);
    // Saved at once, because building the message may change errno.
    const int err = errno;
    if (failed >= 0)
        fail(program, kExitOutputOpen, outputs[failed].path + ": cannot create: " + std::strerror(err));
}

void stop_on_write_failure(const char* program, std::initializer_list<const OutFile*> files) {
    for (const OutFile* f : files)
        if (f->error != 0)
            fail(program, kExitWriteFailed, f->path + ": write failed: " + std::strerror(f->error));
}

void close_outputs(const char* program, std::initializer_list<OutFile*> files) {
    // All files are closed before any error is looked at, so one failed file does not keep the
    // others from being flushed.
    for (OutFile* f : files)
        close_out(*f);
    for (const OutFile* f : files)
        if (f->error != 0)
            fail(program, kExitWriteFailed, f->path + ": write failed: " + std::strerror(f->error));
}

}  // namespace hrm
