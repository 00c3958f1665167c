// The command line every estimator shares: leading options read by a table,
// --help and --version, then the positional words, whose too short form
// prints the estimator's usage line (status 99).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "cli.hpp"
#include "run_options.hpp"

namespace hrm {

// What an estimator says about its command line.
struct ProgramText {
    const char* name;      // the program word of every message: "gradex"
    const char* synopsis;  // the --help text in front of the options list, ending with its newline
    const char* usage;     // the line (with its newline) a too short command line prints
    unsigned estimator;    // kGradexOnly or kGradexMcOnly: the options --help lists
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
// the synopsis and the options the estimator takes, and --version
// "<name> <version>", each on standard output with status 0, whatever
// follows them; a bad option ends the run with status 2 before anything
// reaches standard output.
CommandLine read_command_line(const ProgramText& text, int argc, char** argv, std::span<const OptionSpec> options);

// Prints text.usage on standard output and ends the run with status 99.
[[noreturn]] void usage_exit(const ProgramText& text);

// The item count nquest, read from positional argument 3 by strtol rules,
// of a command line that needs nquest + words_besides_items words (the
// program word counted). A line without argument 3, or shorter than that,
// ends with the usage line. The count is compared in long arithmetic, so a
// huge nquest does not wrap around.
int read_item_count(const ProgramText& text, const CommandLine& line, int words_besides_items);

// The counts that follow the options of a --table run (names: "NSIM", or
// "NMC", "DCOL", "NSIM"), each a whole number 0 to 2147483647; form is the
// command line's form for messages ("gradex [OPTIONS] --table FILE NSIM").
// A count missing, not a whole number, or a word too many is refused with
// status 2.
std::vector<int> read_table_counts(const ProgramText& text, const CommandLine& line,
                                   std::initializer_list<const char*> names, const char* form);

// A positional argument as messages name it: "nresp (argument 2)".
std::string argument_name(const std::string& name, int position);

// One count of an estimator's positional command line: the field of the
// estimator's RunSize it sets, its name and place, and its least value (with
// the reason, when there is one, for the message).
template <typename RunSize>
struct CountArg {
    const char* name;
    int place;         // its position, or with after_items its position less nquest
    bool after_items;  // it follows the nquest category counts
    int RunSize::*field;
    int least;
    const char* why = nullptr;
};

// The positional words every estimator's command line shares: FILENAME
// (argument 1), the counts of the table, nquest (argument 3, at least
// nquest_least, needing nquest + words_besides_items words) and the nquest
// category counts (arguments 4.., at least 2 each, their largest maxncat),
// each read by strtol rules. Checked in position order, the first value
// below its least is refused with status 2. RunSize has the fields options,
// filename, nquest, ncat and maxncat.
template <typename RunSize>
RunSize read_positional(const ProgramText& text, const CommandLine& line, int words_besides_items, int nquest_least,
                        std::span<const CountArg<RunSize>> counts) {
    RunSize size;
    size.options = line.options;
    size.nquest = read_item_count(text, line, words_besides_items);  // the later positions depend on it
    require_at_least(text.name, argument_name("nquest", 3), size.nquest, nquest_least);
    const int q = size.nquest;
    auto position = [q](const CountArg<RunSize>& c) { return c.after_items ? q + c.place : c.place; };
    size.filename = line.args[1];
    for (const CountArg<RunSize>& c : counts)
        size.*c.field = arg_int(line.args[position(c)]);
    size.ncat.assign(static_cast<std::size_t>(q), 0);
    size.maxncat = 0;
    for (int i = 0; i < q; ++i) {
        size.ncat[i] = arg_int(line.args[4 + i]);
        if (size.ncat[i] > size.maxncat)
            size.maxncat = size.ncat[i];
    }
    for (const CountArg<RunSize>& c : counts)
        if (!c.after_items)
            require_at_least(text.name, argument_name(c.name, position(c)), size.*c.field, c.least, c.why);
    for (int i = 0; i < q; ++i)
        require_at_least(text.name, argument_name("ncat of item " + std::to_string(i), 4 + i), size.ncat[i], 2);
    for (const CountArg<RunSize>& c : counts)
        if (c.after_items)
            require_at_least(text.name, argument_name(c.name, position(c)), size.*c.field, c.least, c.why);
    return size;
}

}  // namespace hrm
