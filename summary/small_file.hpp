// A small text file beside the draws (run.json, labels.json) read whole, up
// to a bound: a folder, a device or an endless file in its place is refused
// with a message instead of ending the program or filling the memory.
#pragma once

#include <cstddef>
#include <string>

namespace summary {

struct SmallFile {
    bool found = false;   // false: nothing at path, and nothing else is set
    int status = 0;       // 0, or an exit status of lib/cli.hpp
    std::string message;  // why, one line without the program name
    std::string text;     // the whole file when status is 0
};

// The text of path, refused past most bytes; what names the file's kind in
// that refusal ("run record of the estimators": "... which no run record of
// the estimators reaches").
SmallFile read_small_file(const std::string& path, std::size_t most, const std::string& what);

}  // namespace summary
