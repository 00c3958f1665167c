#include "draw_files.hpp"

#include <string>

#include "draw_lines.hpp"
#include "output_files.hpp"

namespace mixed {

using namespace hrm;

namespace {

std::string in_folder(const char* name) { return std::string(kOutputDir) + "/" + name; }

}  // namespace

RunFiles create_run_files(const RunSize& size, std::time_t start) {
    require_output_dir(kProgram, kOutputDir);
    RunFiles f;
    f.start = start;
    const OutputSpec outputs[] = {
        {&f.log, in_folder("log.out")},     {&f.eta, in_folder("eta.out")},     {&f.tau, in_folder("tau.out")},
        {&f.theta, in_folder("theta.out")}, {&f.gamma, in_folder("gamma.out")}, {&f.beta, in_folder("beta.out")},
        {&f.mu_sig, in_folder("mu_sig.out")}};
    create_outputs(kProgram, outputs, 7);
    write_start_line(f.log, start);
    write_run_summary(f.log, size);
    return f;
}

void write_regression(RunFiles& files, const RegressionDraw& r) {
    for (std::size_t i = 0; i < r.eta.size(); ++i) {
        put_all(files.eta, r.eta[i], " ");
        put_all(files.tau, r.tau[i], " ");
    }
    put_line(files.eta, r.eta_var);
    put_line(files.tau, r.tau_var);
}

void stop_if_write_failed(const RunFiles& f) {
    stop_on_write_failure(kProgram, {&f.log, &f.eta, &f.tau, &f.theta, &f.gamma, &f.beta, &f.mu_sig});
}

void write_run_end(RunFiles& f, const SamplerState& /*state*/, const RunSize& /*size*/) {
    write_run_time_line(f.log, f.start, 3);
    close_outputs(kProgram, {&f.log, &f.eta, &f.tau, &f.theta, &f.gamma, &f.beta, &f.mu_sig});
}

}  // namespace mixed
