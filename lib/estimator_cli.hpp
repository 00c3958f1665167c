// The command line every estimator shares: leading options read by a table,
// --help and --version, then the positional words, whose too short form
// prints the estimator's usage line (status 99).
#pragma once

#include <span>
#include <vector>

#include "run_options.hpp"

namespace hrm {

// What an estimator says about its command line.
struct ProgramText {
    const char* name;      // the program word of every message: "gradex"
    const char* synopsis;  // the --help text in front of the options list
    const char* usage;     // the line (with its newline) a too short command line prints
};

struct CommandLine {
    RunOptions options;
    // args[0] is the program word and args[i] the i-th positional word, as
    // if no option had been given; args.size() counts them like argc.
    std::vector<char*> args;
    int count() const { return static_cast<int>(args.size()); }
};

// Reads the options at the front of argv by the table (the first word that
// does not start with "--", or a lone "--", ends them). --help or -h prints
// the synopsis and the options list and --version "<name> <version>", each
// on standard output with status 0, whatever follows them; a bad option ends
// the run with status 2 before anything reaches standard output.
CommandLine read_command_line(const ProgramText& text, int argc, char** argv, std::span<const OptionSpec> options);

// Prints text.usage on standard output and ends the run with status 99.
[[noreturn]] void usage_exit(const ProgramText& text);

}  // namespace hrm
