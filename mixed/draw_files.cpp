#include "draw_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

std::string in_folder(const char* name) { return std::string(kOutputDir) + "/" + name; }

std::vector<OutFile*> all(RunFiles& f) { return {&f.log, &f.eta, &f.tau, &f.theta, &f.gamma, &f.beta, &f.mu_sig}; }

[[noreturn]] void fail_write(const OutFile& out) {
    fail(kProgram, kExitWriteFailed, out.path + ": write failed: " + std::strerror(out.error));
}

}  // namespace

RunFiles create_run_files() {
    if (!is_directory(kOutputDir))
        fail(kProgram, kExitOutputOpen, std::string(kOutputDir) + ": no such directory (create it before the run)");
    RunFiles f;
    const OutputSpec outputs[] = {
        {&f.log, in_folder("log.out")},     {&f.eta, in_folder("eta.out")},     {&f.tau, in_folder("tau.out")},
        {&f.theta, in_folder("theta.out")}, {&f.gamma, in_folder("gamma.out")}, {&f.beta, in_folder("beta.out")},
        {&f.mu_sig, in_folder("mu_sig.out")}};
    const int failed = open_outputs(outputs, 7, 0664);
    const int err = errno;
    if (failed >= 0)
        fail(kProgram, kExitOutputOpen, outputs[failed].path + ": cannot create: " + std::strerror(err));
    return f;
}

void write_run_head(RunFiles& files, const RunSize& size, std::time_t start) {
    put(files.log, "Program started at ");
    put(files.log, std::ctime(&start));  // carries its own newline
    end_line(files.log);
    write_run_summary(files.log, size);
}

void write_theta_line(OutFile& out, const std::vector<double>& theta) {
    const long n = static_cast<long>(theta.size());
    bool first = true;
    for (int e : kMixedFormat.monitored) {
        if (e >= n)
            continue;
        if (!first)
            put(out, " ");
        put(out, theta[static_cast<std::size_t>(e)]);
        first = false;
    }
    end_line(out);
}

void write_gamma_line(OutFile& out, const Quest& item) {
    for (int j = 0; j < item.ncat - 1; ++j) {
        put_all(out, item.gamma[j], "\t");
    }
    end_line(out);
}

void stop_if_write_failed(const OutFile& out) {
    if (out.error != 0)
        fail_write(out);
}

void stop_if_write_failed(RunFiles& files) {
    for (OutFile* f : all(files))
        stop_if_write_failed(*f);
}

int write_run_end(RunFiles& files, std::time_t start) {
    const std::time_t end = std::time(nullptr);
    put(files.log, "Program lasted for ");
    put(files.log, std::difftime(end, start) / 60.0, 3);
    put_all(files.log, " minutes and ended at ", std::ctime(&end));
    for (OutFile* f : all(files))
        if (!close_out(*f))
            fail_write(*f);
    return kExitOk;
}

}  // namespace mixed
