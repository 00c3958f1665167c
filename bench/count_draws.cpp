// Counts a program's drand48 calls: loaded with LD_PRELOAD, it stands in
// front of the C library's drand48, counts each call and passes it on, and
// at exit writes the count to the file named by DRAW_COUNT_FILE.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned long long calls = 0;

using Drand48 = double (*)();

Drand48 real_drand48() {
    static Drand48 real = reinterpret_cast<Drand48>(dlsym(RTLD_NEXT, "drand48"));
    return real;
}

struct Report {
    ~Report() {
        if (const char* path = std::getenv("DRAW_COUNT_FILE"))
            if (std::FILE* f = std::fopen(path, "w")) {
                std::fprintf(f, "%llu\n", calls);
                std::fclose(f);
            }
    }
} report;

}  // namespace

extern "C" double drand48() {
    ++calls;
    return real_drand48()();
}
