#include "line_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace summary {

namespace {

constexpr std::size_t kChunk = 1 << 20;

// Reads more after the unread bytes, which are moved to the front; the
// buffer grows only while one line does not fit. False at the end of the
// file or on a read error.
bool refill(LineReader& r) {
    if (r.eof)
        return false;
    const std::size_t tail = r.end - r.begin;
    if (r.begin > 0 && tail > 0)
        std::memmove(r.buf.get(), r.buf.get() + r.begin, tail);
    r.begin = 0;
    r.end = tail;
    if (r.end == r.size) {
        const std::size_t grown = std::min(r.size * 2, r.max_line + 1);
        std::unique_ptr<char[]> more(new char[grown]);
        std::memcpy(more.get(), r.buf.get(), r.end);
        r.buf = std::move(more);
        r.size = grown;
    }
    for (;;) {
        const ssize_t n = ::read(r.fd, r.buf.get() + r.end, r.size - r.end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.error = errno;
            return false;
        }
        if (n == 0) {
            r.eof = true;
            return false;
        }
        r.end += static_cast<std::size_t>(n);
        return true;
    }
}

}  // namespace

LineReader::~LineReader() { close_reader(*this); }

bool open_reader(LineReader& r, const std::string& path, std::size_t max_line) {
    r.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (r.fd < 0)
        return false;
    r.max_line = max_line;
    r.size = std::min(kChunk, max_line + 1);
    r.buf.reset(new char[r.size]);
    return true;
}

void close_reader(LineReader& r) {
    if (r.fd >= 0)
        ::close(r.fd);
    r.fd = -1;
}

Line next_line(LineReader& r, const char*& first, const char*& last) {
    std::size_t searched = 0;  // bytes of the pending line already searched for a newline
    for (;;) {
        const char* b = r.buf.get() + r.begin;
        const std::size_t pending = r.end - r.begin;
        const char* nl = static_cast<const char*>(std::memchr(b + searched, '\n', pending - searched));
        if (nl != nullptr) {
            if (static_cast<std::size_t>(nl - b) > r.max_line)
                return Line::too_long;
            first = b;
            last = nl;
            r.begin = static_cast<std::size_t>(nl - r.buf.get()) + 1;
            return Line::ok;
        }
        if (pending > r.max_line)
            return Line::too_long;
        searched = pending;
        if (!refill(r))
            return Line::end;
    }
}

LineCount count_rest(LineReader& r) {
    // The buffer never holds more than max_line + 1 bytes, so only a line
    // that runs over from one read into the next can be too long.
    LineCount c;
    std::size_t line = 0;  // bytes of the line running over
    for (;;) {
        const char* b = r.buf.get() + r.begin;
        const char* e = r.buf.get() + r.end;
        const char* nl = static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(e - b)));
        line += static_cast<std::size_t>((nl != nullptr ? nl : e) - b);
        if (line > r.max_line) {
            c.too_long = true;
            return c;
        }
        if (nl != nullptr) {
            c.lines += std::count(nl, e, '\n');
            const char* tail = e;
            while (tail[-1] != '\n')
                --tail;
            line = static_cast<std::size_t>(e - tail);
        }
        r.begin = r.end;  // counted: nothing of it is kept
        if (!refill(r))
            break;
    }
    c.cut_tail = line;
    return c;
}

std::string size_text(std::size_t bytes) {
    constexpr std::size_t kKiB = std::size_t{1} << 10;
    constexpr std::size_t kMiB = kKiB << 10;
    if (bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    return bytes % kKiB == 0 ? std::to_string(bytes / kKiB) + " KiB" : std::to_string(bytes) + " bytes";
}

}  // namespace summary
