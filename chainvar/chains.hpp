// The draws of a path-sampling run: one chain per grid point, each with the
// chain mean the run computed, read from one whitespace-separated file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "text_io.hpp"

struct Chains {
    int ngrid = 0;  // G, the number of grid points (2 or more)
    int ndraw = 0;  // N, the number of draws per grid point (1 or more)
    // Draw-major: draws[s * ngrid + i] is draw s of grid point i, so that one
    // draw of every chain sits together for the lag products.
    std::unique_ptr<double[]> draws;
    std::unique_ptr<double[]> means;  // one per grid point, as read (never recomputed)

    double& draw(int i, int s) { return draws[static_cast<std::size_t>(s) * ngrid + i]; }
    double draw(int i, int s) const { return draws[static_cast<std::size_t>(s) * ngrid + i]; }
};

// Bytes the run holds at once for G grid points, N draws and lag L: the
// draws and L + 2 matrices of G x G (the lag matrices and their weighted
// sum). Computed in floating point so that absurd sizes cannot overflow.
double run_memory_bytes(int ngrid, int ndraw, long lag);

// "lag L with G = g, N = n needs X GiB for its lag matrices": the start of
// every message that refuses a lag for its memory.
std::string lag_memory_text(int ngrid, int ndraw, long lag);

// Why reading stopped: status kExitOk when every number was read, otherwise
// an exit status of lib/io/cli.hpp and a one-line message without the program
// name.
struct ReadResult {
    int status = 0;
    std::string message;
};

// Reads G, N and then, grid point by grid point, N draws and the chain mean
// from an open file. Refuses G < 2, N < 1, a token that is not a number, a
// file that ends early, and sizes whose run would need more than
// memory_limit bytes (run_memory_bytes with the given lag). Nothing after
// the last mean is read.
ReadResult read_chains(hrm::TokenFile& in, long lag, double memory_limit, Chains& chains);
