// gradex-sim: draws a data set with known true parameters for one of the
// two estimators and writes it, its truth and the command to run on it.
#include <cstdio>

#include "cli.hpp"
#include "mixed_set.hpp"
#include "options.hpp"
#include "output_files.hpp"
#include "rater_set.hpp"
#include "std_streams.hpp"
#include "writers.hpp"

using namespace hrm;

int main(int argc, char** argv) {
    ensure_std_streams_open();  // a closed descriptor 0-2 must not become an output file
    const ParsedCommand cmd = parse_command_line(argc, argv);
    switch (cmd.result) {
        case ParseResult::help:
            answer_and_exit(kProgram, help_text());
        case ParseResult::version:
            answer_and_exit(kProgram, "gradex-sim " GRADEX_VERSION "\n");
        case ParseResult::usage:
            std::fputs(help_text(), stdout);
            return kExitUsage;
        case ParseResult::error:
            fail(kProgram, kExitBadArgument, cmd.message);
        case ParseResult::run:
            break;
    }
    const SimOptions& o = cmd.options;
    RandomStream rs(o.seed);
    if (o.kind == SetKind::rater) {
        const RaterSet set = draw_rater_set(o, rs);
        make_output_folder(o.out);
        write_rater_set(o, set);
    } else {
        const MixedSet set = draw_mixed_set(o, rs);
        make_output_folder(o.out);
        write_mixed_set(o, set);
    }
    std::puts(estimator_command(o).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail(kProgram, kExitWriteFailed, "standard output: write failed");
    return kExitOk;
}
