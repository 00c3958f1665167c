// What a chain of a fit prints on standard output (the adaptation line, the
// acceptance rates), kept in memory while the chains run side by side, and
// printed chain by chain when all have ended.
#pragma once

#include <cstdio>
#include <string>

namespace hrm {

struct ChainOutput {
    std::string text;
    std::FILE* f = nullptr;  // writes append to text
    bool closed = false;     // the run closed f itself
};

// Opens o.f (status 5 when the system refuses).
void open_chain_output(const char* program, ChainOutput& o);
// Closes o.f unless the run has; o.text is then complete.
void close_chain_output(ChainOutput& o);

}  // namespace hrm
