// An in-process sampler on a hand-made fixture, for tests of the steps.
#pragma once

#include <cstdlib>
#include <memory>

#include "data_file.hpp"
#include "fixture.hpp"
#include "process.hpp"
#include "run_files.hpp"
#include "sampler_state.hpp"
#include "variants.hpp"

struct Sampler {
    ScratchDir dir;
    ratermode::RunSize size;
    hrm::Storage storage{hrm::kRaterMode.storage_site};
    ratermode::RaterData data;
    ratermode::SamplerState state;

    explicit Sampler(const Fixture& f) {
        size.filename = (dir.path / "data.txt").string();
        write_file(size.filename, f.data());
        size.nresp = f.nresp;
        size.nquest = f.nquest();
        size.ncat = f.ncat;
        size.nrater = f.nrater;
        size.nmode = f.nmode;
        size.nsim = f.nsim;
        for (int c : f.ncat)
            size.maxncat = c > size.maxncat ? c : size.maxncat;
        data = load_rater_data(size, storage);
        unsigned short seed[3] = {10, 26, 91};
        seed48(seed);
        state = initial_state(size, data, storage);
    }
};

// Draw files that go nowhere.
inline ratermode::RunFiles null_files() {
    ratermode::RunFiles f;
    for (hrm::OutFile* o : {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out})
        open_out(*o, "/dev/null");
    return f;
}
