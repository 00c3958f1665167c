#include "diagnostics_file.hpp"

namespace hrm {

void write_nuts_line(OutFile& out, const TransitionInfo& info) {
    // Ten digits: E-BFMI reads differences of energies that may be large.
    put(out, info.step_size, 10);
    put(out, " ");
    put(out, info.depth);
    put(out, " ");
    put(out, info.leapfrog_steps);
    put(out, " ");
    put(out, info.divergent ? 1 : 0);
    put(out, " ");
    put(out, info.energy, 10);
    put(out, " ");
    put(out, info.accept_stat, 10);
    end_line(out);
}

}  // namespace hrm
