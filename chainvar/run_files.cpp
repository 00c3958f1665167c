/*
 * Opens the run's outputs, writes the closing time line and closes everything. Write failures are
 * reported in close_run_files, so it has to come last.
 */
#include "run_files.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli.hpp"

using namespace hrm;

RunFiles create_run_files(const char* program) {
    RunFiles files;
    const OutputSpec outputs[] = {
        {&files.tmp, "output/tmp.out"}, {&files.logvar, "output/logvar.out"}, {&files.var, "output/var.out"}};
    const int failed = open_outputs(outputs, 3, 0664);
    // Saved at once, because building the message may change errno.
    const int err = errno;
    if (failed >= 0)
        fail(program, kExitOutputOpen, outputs[failed].path + ": cannot create: " + std::strerror(err));
    files.screen = stream_out(stdout, "standard output");
    return files;
}

void write_run_time(RunFiles& files, std::time_t start) {
    const std::time_t end = std::time(nullptr);
    // ctime returns a static buffer that later calls overwrite, so the text is copied.
    const std::string when = std::ctime(&end);  // 24 characters and a newline
    put_line(files.logvar, "Program lasted for ", std::difftime(end, start) / 60.0, " minutes and ended at ",
             when.substr(0, when.size() - 1));
}

void close_run_files(const char* program, RunFiles& files) {
    const OutFile* failed = nullptr;
    // Closing goes on after a failure, so the remaining files are still closed; the first failure
    // in this order is the one reported.
    for (OutFile* f : {&files.tmp, &files.logvar, &files.var, &files.screen})
        if (!close_out(*f) && failed == nullptr)
            failed = f;
    if (failed != nullptr)
        fail(program, kExitWriteFailed, failed->path + ": write failed: " + std::strerror(failed->error));
}
