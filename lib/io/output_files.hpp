// Creating a run's output files, and stopping on the first failed write,
// the same way in every program.
#pragma once

#include <initializer_list>
#include <string>

#include "text_io.hpp"

namespace hrm {

// Ends the run with status 5 unless the folder dir exists:
// "<dir>: no such directory (create it before the run)". Creates nothing.
void require_output_dir(const char* program, const std::string& dir);

// Ends the run with status 5 unless path could be created: an existing
// file opens for writing, or a missing one's folder takes new files
// ("<path>: cannot create: <system error>"). Creates and empties nothing,
// so that a program can refuse before it prints anything.
void require_creatable(const char* program, const std::string& path);

// Creates or truncates every file with permission bits 0664 less the umask,
// after checking that each can be created (open_outputs): a file that
// cannot be created ends the run with status 5 before any earlier result
// is emptied: "<path>: cannot create: <system error>".
void create_outputs(const char* program, const OutputSpec* outputs, int n);

// Ends the run with status 6 when a write to any of the files has failed so
// far: "<path>: write failed: <system error>".
void stop_on_write_failure(const char* program, std::initializer_list<const OutFile*> files);

// Closes every file in order; then ends the run with status 6 for the first
// whose writes failed, as stop_on_write_failure says it.
void close_outputs(const char* program, std::initializer_list<OutFile*> files);

}  // namespace hrm
