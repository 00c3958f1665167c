// Counts a program's random draws: loaded with LD_PRELOAD, it reads the
// drand48 state at the program's exit and counts the steps of the
// recurrence x <- 0x5DEECE66D x + 0xB mod 2^48 from the start state given in
// DRAW_COUNT_FROM to it, then writes the count to the file named by
// DRAW_COUNT_FILE. Counting states rather than calls also counts the draws
// the library makes on its own copy of the stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Report {
    ~Report() {
        const char* path = std::getenv("DRAW_COUNT_FILE");
        const char* from = std::getenv("DRAW_COUNT_FROM");
        if (path == nullptr || from == nullptr)
            return;
        unsigned short probe[3] = {0, 0, 0};
        const unsigned short* old = seed48(probe);
        const std::uint64_t end = std::uint64_t{old[2]} << 32 | std::uint64_t{old[1]} << 16 | old[0];
        std::uint64_t x = std::strtoull(from, nullptr, 10);
        unsigned long long steps = 0;
        const unsigned long long limit = 1ull << 36;  // far beyond any benchmark run
        while (x != end && steps < limit) {
            x = (0x5DEECE66DULL * x + 0xBULL) & ((1ULL << 48) - 1);
            ++steps;
        }
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%llu\n", x == end ? steps : 0ull);
            std::fclose(f);
        }
    }
} report;

}  // namespace
