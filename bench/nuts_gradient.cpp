// Time of one log density and gradient of the rater-mode posterior (the
// gradient sampler's unit of work) on a data set, per thread count:
//   nuts_gradient [--threads N] DATA NRESP NQUEST NCAT... NRATER NMODE NSIM
// takes the estimator's command line (NSIM is read but unused) and prints,
// for the centred and the non-centred form, microseconds per gradient.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "nuts_density.hpp"
#include "state.hpp"

namespace {

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median over 7 rounds of at least 0.2 s each of the time per call.
double time_per_gradient(const hrm::CollapsedDensity& d, const std::vector<double>& q) {
    std::vector<double> g(q.size());
    double sink = 0.0;
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        long calls = 0;
        const double t0 = seconds_now();
        double t1 = t0;
        while (t1 - t0 < 0.2) {
            for (int i = 0; i < 50; ++i)
                sink += hrm::collapsed_log_density_gradient(&d, q.data(), g.data());
            calls += 50;
            t1 = seconds_now();
        }
        rounds.push_back((t1 - t0) / calls);
    }
    std::sort(rounds.begin(), rounds.end());
    if (sink == 0.123456789)
        std::printf("\n");  // keeps the calls
    return rounds[rounds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const ratermode::RunSize size = ratermode::parse_command_line(argc, argv);
    ratermode::Run run;
    ratermode::set_up_run(size, run);
    hrm::WorkerPool& pool = *run.state.work.examinees.pool;
    for (bool noncentred : {false, true}) {
        const hrm::CollapsedDensity d = ratermode::make_nuts_density(size, run.data, noncentred, &pool);
        std::vector<double> q(d.at.dim);
        ratermode::to_unconstrained(d, run.state, q.data());
        std::printf("%s: %d coordinates, %d threads: %.2f us per gradient\n", noncentred ? "non-centred" : "centred",
                    d.at.dim, pool.threads, 1e6 * time_per_gradient(d, q));
    }
    return 0;
}
