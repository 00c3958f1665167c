#include "draw_files.hpp"

#include <string>

#include "draw_lines.hpp"
#include "output_files.hpp"

namespace ratermode {

using namespace hrm;

namespace {

std::string in_folder(const char* name) { return std::string(kOutputDir) + "/" + name; }

void put_rates(OutFile& o, const std::vector<int>& moves, int from, int nsim) {
    for (std::size_t i = static_cast<std::size_t>(from); i < moves.size(); ++i) {
        put_all(o, static_cast<double>(moves[i]) / nsim, "  ");
    }
    end_line(o);
}

}  // namespace

RunFiles create_run_files(const RunSize& size, std::time_t start) {
    require_output_dir(kProgram, kOutputDir);
    RunFiles f;
    f.start = start;
    f.out = stream_out(stdout, "standard output");
    const OutputSpec outputs[] = {{&f.log, in_folder("log.out")},
                                  {&f.theta, in_folder("theta.out")},
                                  {&f.gamma, in_folder("gamma.out")},
                                  {&f.beta, in_folder("beta.out")},
                                  {&f.mu_sig_rater, in_folder("mu_sig_rater.out")},
                                  {&f.mode, in_folder("mode.out")}};
    create_outputs(kProgram, outputs, 6);
    write_start_line(f.log, start);
    write_run_summary(f.log, size);
    return f;
}

void stop_if_write_failed(const RunFiles& f) {
    stop_on_write_failure(kProgram, {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out});
}

void write_run_end(RunFiles& f, const SamplerState& state, const RunSize& size) {
    const MoveCounts& moves = state.counts;
    put_rates(f.out, moves.phi, 0, size.nsim);
    end_line(f.out);
    put_rates(f.out, moves.psi, 0, size.nsim);
    end_line(f.out);
    put_rates(f.out, moves.shift, 1, size.nsim);
    end_line(f.out);
    put_rates(f.out, moves.spread, 1, size.nsim);
    write_run_time_line(f.log, f.start, 3);
    close_outputs(kProgram, {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out});
}

}  // namespace ratermode
