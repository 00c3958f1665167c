/*
 * Estimates how many bytes the process can still allocate: the system's available memory, lowered
 * to what the address-space limit leaves. A source that cannot be read is replaced or ignored, so
 * a number always comes back.
 */
#include "available_memory.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace hrm {

namespace {

// The value in kB of a "Name:   1234 kB" line of a /proc file, in bytes;
// negative when the file or the line is missing.
double proc_kb_field(const char* path, const char* name) {
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return -1.0;
    char line[256];
    double bytes = -1.0;
    const std::size_t len = std::strlen(name);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        double kb = 0.0;
        // Requiring the colon right after the name keeps a longer field with the same beginning
        // from matching.
        if (std::strncmp(line, name, len) == 0 && line[len] == ':' && std::sscanf(line + len + 1, "%lf", &kb) == 1) {
            bytes = kb * 1024.0;
            break;
        }
    }
    std::fclose(f);
    return bytes;
}

}  // namespace

double available_memory_bytes() {
    double limit = proc_kb_field("/proc/meminfo", "MemAvailable");
    if (limit < 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long page_size = sysconf(_SC_PAGE_SIZE);
        // Infinity stands for an unknown amount, so the minimum below still lets an address-space
        // limit apply.
        limit = pages > 0 && page_size > 0 ? static_cast<double>(pages) * static_cast<double>(page_size) : HUGE_VAL;
    }
    rlimit as{};
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        // A missing VmSize comes back as -1 and counts as nothing mapped. With a 4 GiB limit and 1
        // GiB mapped, 3 GiB remain.
        const double mapped = std::max(0.0, proc_kb_field("/proc/self/status", "VmSize"));
        limit = std::min(limit, std::max(0.0, static_cast<double>(as.rlim_cur) - mapped));
    }
    return limit;
}

std::string gib_text(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g GiB", bytes / (1024.0 * 1024.0 * 1024.0));
    return text;
}

}  // namespace hrm
