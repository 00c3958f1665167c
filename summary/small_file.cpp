/*
 * Reads a whole file into memory up to a given bound, with system calls so that an error of open
 * or read can be told apart and reported. Only a path that does not exist leaves found false;
 * other failures set a status and a message.
 */
#include "small_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli.hpp"
#include "line_reader.hpp"

namespace summary {

SmallFile read_small_file(const std::string& path, std::size_t most, const std::string& what) {
    SmallFile f;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return f;
    f.found = true;
    if (fd < 0) {
        f.status = hrm::kExitInputOpen;
        f.message = path + ": cannot open: " + std::strerror(errno);
        return f;
    }
    int error = 0;
    char chunk[1 << 16];
    // The text may pass most by up to one chunk before the loop stops; that excess is what marks
    // the file as too large.
    while (f.text.size() <= most) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        f.text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (error != 0) {
        f.status = hrm::kExitInputOpen;
        f.message = path + ": cannot read: " + std::strerror(error);
    } else if (f.text.size() > most) {
        f.status = hrm::kExitInputData;
        f.message = path + ": larger than " + size_text(most) + ", which no " + what + " reaches";
    }
    if (f.status != 0)
        f.text = std::string();
    return f;
}

}  // namespace summary
