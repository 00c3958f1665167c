// The summary's outputs checked against its inputs before anything is
// written: an output that is one of the chains' files would destroy the
// chain, and two outputs on one file would lose one of them.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"

namespace summary {

struct NamedOutput {
    const char* option;  // "--csv FILE"
    std::string path;
};

// Status 0, or status 2 and the message when an output is, by its path or
// as the same file (device and inode, through any link), one of the files
// the summary reads in a chain's folder or another output.
ReadResult check_outputs(const std::vector<NamedOutput>& outputs, const std::vector<std::string>& dirs);

}  // namespace summary
