// An in-process sampler on a hand-made fixture, for tests of the steps.
#pragma once

#include <cstdlib>
#include <memory>

#include "draw_files.hpp"
#include "fixture.hpp"
#include "input.hpp"
#include "process.hpp"
#include "state.hpp"
#include "variants.hpp"

// The run is set up by the program's own set-up.
struct Sampler {
    ScratchDir dir;
    ratermode::RunSize size;
    ratermode::Run run;
    hrm::Storage& storage = run.storage;
    ratermode::RaterData& data = run.data;
    ratermode::SamplerState& state = run.state;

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
        set_up_run(size, run);
    }
};

// Draw files that go nowhere.
inline ratermode::RunFiles null_files() {
    ratermode::RunFiles f;
    for (hrm::OutFile* o : {&f.log, &f.theta, &f.gamma, &f.beta, &f.mu_sig_rater, &f.mode, &f.out})
        open_out(*o, "/dev/null");
    return f;
}
