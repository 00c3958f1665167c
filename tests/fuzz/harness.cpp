/*
 * Turns raw fuzz bytes into sizes, files and checks for the fuzz targets. A refusal made through
 * fail() unwinds as a Refused exception, while a broken property or a failed scratch file
 * operation aborts the process. The scratch path is the one piece of shared state:
 * enter_scratch_folder() must run before put_file() is given relative names, or they land in the
 * starting directory.
 */
#include "harness.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli.hpp"
#include "printable.hpp"

namespace hrm {

void fail(const char* program, int status, const std::string& message) {
    (void)program;
    throw Refused{status, message};
}

}  // namespace hrm

bool split_sizes(const std::uint8_t* data, std::size_t size, std::size_t max_sizes, SizedInput& input) {
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', size));
    if (eol == nullptr)
        return false;
    input.sizes.clear();
    while (p < eol) {
        while (p < eol && *p == ' ')
            ++p;
        if (p == eol)
            break;
        long v = 0;
        int digits = 0;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        // Nine digits at most keep the value within a 32-bit long and a later cast to int. A tenth
        // digit stays unread and, not being a blank, is refused below: "1234567890" stops at the
        // 0.
        while (p < eol && *p >= '0' && *p <= '9' && digits < 9) {
            v = v * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        if (digits == 0 || (p < eol && *p != ' ') || input.sizes.size() == max_sizes)
            return false;
        input.sizes.push_back(negative ? -v : v);
    }
    input.rest.assign(eol + 1, end);
    return true;
}

bool category_counts(const std::vector<long>& sizes, long nquest, long max, std::vector<int>& ncat, int& maxncat) {
    ncat.clear();
    maxncat = 0;
    for (long q = 0; q < nquest; ++q) {
        // The index is unchecked, so the caller must first make sure that sizes holds at least
        // nquest + 2 entries.
        const long n = sizes[static_cast<std::size_t>(q) + 2];
        if (n < 2 || n > max)
            return false;
        ncat.push_back(static_cast<int>(n));
        maxncat = std::max(maxncat, static_cast<int>(n));
    }
    return true;
}

namespace {

std::string scratch;

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void enter_scratch_folder() {
    if (!scratch.empty())
        return;
    // mkdtemp writes the chosen name over the X's, so the templates are writable arrays.
    char shm[] = "/dev/shm/gradex-fuzz-XXXXXX";
    char tmp[] = "/tmp/gradex-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(shm);
    if (dir == nullptr)
        dir = ::mkdtemp(tmp);
    if (dir == nullptr || ::chdir(dir) != 0) {
        std::perror("fuzz harness: scratch folder");
        std::abort();
    }
    scratch = dir;
    std::atexit(remove_scratch_folder);
}

void put_file(const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    // Output is buffered, so a write error may show only at fclose.
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

void require(bool ok, const char* property, const std::string& detail) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz harness: %s: %s\n", property, detail.c_str());
    std::abort();
}

void require_one_line(const Refused& r) {
    require(r.message.find('\n') == std::string::npos, "a refusal is one line", r.message);
}

void require_printable_line(const std::string& message) {
    require(message.find('\n') == std::string::npos, "a message is one line", message);
    require(hrm::printable(message) == message, "a message is printable", hrm::printable(message));
}
