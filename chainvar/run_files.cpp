#include "run_files.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli.hpp"

static OutFile create(const char* program, const char* path) {
    OutFile out;
    if (!open_out(out, path, 0664))
        fail(program, kExitOutputOpen, std::string(path) + ": cannot create (" + std::strerror(errno) + ")");
    return out;
}

RunFiles create_run_files(const char* program) {
    RunFiles files;
    files.tmp = create(program, "output/tmp.out");
    files.logvar = create(program, "output/logvar.out");
    files.var = create(program, "output/var.out");
    files.screen = stream_out(stdout, "standard output");
    return files;
}

void write_run_time(RunFiles& files, std::time_t start) {
    const std::time_t end = std::time(nullptr);
    const std::string when = std::ctime(&end);  // 24 characters and a newline
    put_line(files.logvar, "Program lasted for ", std::difftime(end, start) / 60.0, " minutes and ended at ",
             when.substr(0, when.size() - 1));
}

void close_run_files(const char* program, RunFiles& files) {
    const OutFile* failed = nullptr;
    for (OutFile* f : {&files.tmp, &files.logvar, &files.var, &files.screen})
        if (!close_out(*f) && failed == nullptr)
            failed = f;
    if (failed != nullptr)
        fail(program, kExitWriteFailed, failed->path + ": write failed (" + std::strerror(failed->error) + ")");
}
