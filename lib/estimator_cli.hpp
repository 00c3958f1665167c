// The command line every estimator shares: leading options read by a table,
// --help and --version, then the positional words, whose too short form
// prints the estimator's usage line (status 99).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "run_options.hpp"

namespace hrm {

// What an estimator says about its command line.
struct ProgramText {
    const char* name;      // the program word of every message: "gradex"
    const char* synopsis;  // the --help text in front of the options list, ending with its newline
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

// The item count nquest, read from positional argument 3 by strtol rules,
// of a command line that needs nquest + words_besides_items words (the
// program word counted). A line without argument 3, or shorter than that,
// ends with the usage line. The count is compared in long arithmetic, so a
// huge nquest does not wrap around.
int read_item_count(const ProgramText& text, const CommandLine& line, int words_besides_items);

// A positional argument as messages name it: "nresp (argument 2)".
std::string argument_name(const std::string& name, int position);

}  // namespace hrm
