// Standard input, output and error as a program may rely on them.
#pragma once

namespace hrm {

// Makes sure descriptors 0, 1 and 2 are open, opening /dev/null read-only
// for any that is closed. Called first thing in main: otherwise the first
// file the run opens takes the closed descriptor, so that results meant for
// standard output, or messages meant for standard error, land in an output
// file. A read-only descriptor makes every write to a closed standard
// output fail, so the run reports it as a failed write (status 6).
void ensure_std_streams_open();

}  // namespace hrm
