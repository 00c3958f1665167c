#include "std_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hrm {

void ensure_std_streams_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open returns the lowest free descriptor, which is this one; if it
        // is not (or /dev/null is missing), there is nothing better to do.
        const int got = ::open("/dev/null", O_RDONLY);
        if (got >= 0 && got != fd)
            ::close(got);
    }
}

}  // namespace hrm
