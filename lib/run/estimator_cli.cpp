/*
 * Turns argv into options and a list of positional words, then reads counts out of that list.
 * read_command_line comes first, since the other readers index its args by position, with the
 * program word at 0. Positional runs take their item count through read_item_count, while --table
 * runs use read_table_counts. A command line too short for a positional run gets the usage line,
 * and a bad table count gets a message naming it.
 */
#include "estimator_cli.hpp"

#include <cstdio>
#include <cstdlib>

#include "cli.hpp"
#include "output_files.hpp"
#include "printable.hpp"

namespace hrm {

CommandLine read_command_line(const ProgramText& text, int argc, char** argv, std::span<const OptionSpec> options) {
    const ParsedOptions parsed = parse_options(text.name, argc, argv, options);
    if (parsed.options.help)
        answer_and_exit(text.name, std::string(text.synopsis) +
                                       "\n"
                                       "Exit status: 0 done, 2 bad option or count, 3 an input file unreadable, 4 bad\n"
                                       "input, 5 output not creatable, 6 write failed, 99 command line too short,\n"
                                       "130/143 stopped by SIGINT/SIGTERM after a whole sweep.\n"
                                       "\n"
                                       "Options (before FILENAME; a lone -- ends them):\n" +
                                       options_help(options, text.estimator));
    if (parsed.options.version)
        answer_and_exit(text.name, std::string(text.name) + " " + GRADEX_VERSION + "\n");
    CommandLine line;
    line.options = parsed.options;
    // The options are cut out and the program word kept: if they fill argv[1] and argv[2],
    // first_positional is 3 and argv[3] becomes args[1].
    line.args.push_back(argv[0]);
    for (int i = parsed.first_positional; i < argc; ++i)
        line.args.push_back(argv[i]);
    return line;
}

void usage_exit(const ProgramText& text) {
    std::fputs(text.usage, stdout);
    std::fflush(stdout);
    std::exit(kExitUsage);
}

int read_item_count(const ProgramText& text, const CommandLine& line, int words_besides_items) {
    // args[3] exists only from four words on, so this test must come before the count is read.
    if (line.count() < 4)
        usage_exit(text);
    const int nquest = arg_int(line.args[3]);
    // With nquest 10 and 6 other words, 16 are needed. A negative nquest can pass here; the caller
    // checks its least value, as read_positional does.
    if (static_cast<long>(line.count()) < static_cast<long>(nquest) + words_besides_items)
        usage_exit(text);
    return nquest;
}

std::vector<int> read_table_counts(const ProgramText& text, const CommandLine& line,
                                   std::initializer_list<const char*> names, const char* form) {
    std::vector<int> counts;
    // The file was given with the option, so the first count is args[1].
    std::size_t i = 1;
    for (const char* name : names) {
        if (i >= line.args.size())
            fail(text.name, kExitBadArgument,
                 std::string("--table FILE: ") + name + " is missing (" + form + ")");
        // The upper limit is the largest 32-bit int, so the cast loses nothing.
        counts.push_back(static_cast<int>(option_whole(text.name, "--table FILE", name, line.args[i], 0, 2147483647)));
        ++i;
    }
    // After the loop i is the first word no name claimed, and the message quotes it.
    if (i < line.args.size())
        fail(text.name, kExitBadArgument,
             "--table FILE: \"" + printable(line.args[i]) + "\" follows the counts; the table gives the data and its sizes (" +
                 form + ")");
    return counts;
}

std::string argument_name(const std::string& name, int position) {
    return name + " (argument " + std::to_string(position) + ")";
}

}  // namespace hrm
