/*
 * Hands out malloc blocks that their owner frees together in its destructor, and ends the process
 * with an assertion-style message on request.
 */
#include "records.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" char* program_invocation_short_name;  // glibc; the name assert() prints

namespace hrm {

Storage::~Storage() {
    for (void* p : blocks)
        std::free(p);
}

void* storage_take(Storage& s, std::size_t count, std::size_t size) {
    // Dividing tests the product without forming it; a wrapped product would yield too small a
    // block.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    const std::size_t bytes = count * size;
    // malloc(0) may return null, which Mat2 and SetNcat would take for exhausted storage.
    void* p = std::malloc(bytes > 0 ? bytes : 1);
    if (p != nullptr)
        s.blocks.push_back(p);
    return p;
}

void fail_assertion(const char* expr, const char* header, int line, const char* op) {
    // abort need not flush buffered output, so it is flushed first.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s:%d: %s: Assertion `%s' failed.\n", program_invocation_short_name, header, line, op,
                 expr);
    std::abort();
}

}  // namespace hrm
