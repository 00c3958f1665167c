// Runs on several threads draw what the one-thread run draws, bit for bit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "random.hpp"
#include "state_helpers.hpp"
#include "sweep.hpp"
#include "worker_pool.hpp"

using namespace hrm;
using namespace ratermode;

namespace {

// Every parameter, latent rating and acceptance count after `sweeps` sweeps
// of a run on `threads` threads.
std::vector<double> run(const Fixture& f, int threads, int sweeps) {
    rnorm_reset_cache();
    Sampler s(f);
    SamplerState& st = s.state;
    st.work.examinees.pool = make_worker_pool(threads);
    RunFiles files = null_files();
    for (int it = 0; it < sweeps; ++it)
        sweep(it, s.size, s.data, st, files);
    std::vector<double> v(st.par.theta);
    for (const Quest& q : st.par.items) {
        v.push_back(q.beta);
        v.insert(v.end(), q.gamma, q.gamma + q.ncat - 1);
    }
    v.insert(v.end(), st.par.phi.begin(), st.par.phi.end());
    v.insert(v.end(), st.par.psi.begin(), st.par.psi.end());
    v.insert(v.end(), st.par.mode_shift.begin(), st.par.mode_shift.end());
    v.insert(v.end(), st.par.mode_spread.begin(), st.par.mode_spread.end());
    v.push_back(st.par.pop_mean);
    v.push_back(st.par.pop_var);
    for (int e = 0; e < st.par.latmat.nrow * st.par.latmat.ncol; ++e)
        v.push_back(st.par.latmat.elem[e]);
    v.push_back(drand48());  // the generator's state after the run
    return v;
}

struct Case {
    const char* name;
    Fixture f;
};

std::vector<Case> cases() {
    Fixture plain;  // every eleventh examinee has no score on item 0
    Fixture unused;
    unused.nmode = 3;  // mode 3 is given to no pair
    unused.used_modes = 2;
    unused.unscored_every = 3;
    Fixture tiny;  // fewer examinees than threads
    tiny.nresp = 5;
    Fixture odd;  // blocks of unequal size
    odd.nresp = 997;
    odd.ncat = {4, 2, 6, 3};
    odd.nrater = 11;
    return {{"missing scores", plain}, {"unused mode", unused}, {"5 examinees", tiny}, {"997 examinees", odd}};
}

TEST(RatermodeThreads, EveryDrawHasTheBitsOfTheOneThreadRun) {
    for (const Case& c : cases()) {
        const std::vector<double> one = run(c.f, 1, 4);
        for (int threads : {2, 3, 8}) {
            const std::vector<double> many = run(c.f, threads, 4);
            ASSERT_EQ(many.size(), one.size());
            for (std::size_t i = 0; i < one.size(); ++i)
                ASSERT_EQ(many[i], one[i]) << c.name << ", " << threads << " threads, value " << i;
        }
    }
}

}  // namespace
