/*
 * Splits an estimator's argv into options and positional words, ending the run itself for help,
 * version or a usage error.
 */
#include "estimator_cli.hpp"

#include <cstdio>
#include <cstdlib>

#include "cli.hpp"

namespace hrm {

CommandLine read_command_line(const ProgramText& text, int argc, char** argv, std::span<const OptionSpec> options) {
    const ParsedOptions parsed = parse_options(text.name, argc, argv, options);
    // Tested before version, so help wins when both are set.
    if (parsed.options.help) {
        std::fputs(text.synopsis, stdout);
        std::fputs(options_help(options).c_str(), stdout);
        std::exit(kExitOk);
    }
    if (parsed.options.version) {
        std::printf("%s %s\n", text.name, GRADEX_VERSION);
        std::exit(kExitOk);
    }
    CommandLine line;
    line.options = parsed.options;
    // The stored pointers are argv's own, so the result must not outlive argv.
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

}  // namespace hrm
