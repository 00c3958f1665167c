/*
 * Reads the header G and N, weighs the run's memory against the limit, and only then allocates and
 * fills the arrays. Failures are returned as a status with a message instead of ending the
 * program: bad_token words those of a single token, failure the rest. The size texts are shared,
 * so refusals for memory here and in the caller read alike.
 */
#include "chains.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "available_memory.hpp"
#include "cli.hpp"

using namespace hrm;

// For G = 11, N = 1000 and lag 20 this is 8 * (11000 + 22 * 121) = 109296 bytes. The lag term
// grows with the square of G, so a large lag can outweigh the draws.
double run_memory_bytes(int ngrid, int ndraw, long lag) {
    const double g = ngrid;
    return sizeof(double) * (g * ndraw + (static_cast<double>(lag) + 2.0) * g * g);
}

static std::string sizes_text(int ngrid, int ndraw) {
    return "G = " + std::to_string(ngrid) + ", N = " + std::to_string(ndraw);
}

std::string lag_memory_text(int ngrid, int ndraw, long lag) {
    return "lag " + std::to_string(lag) + " with " + sizes_text(ngrid, ndraw) + " needs " +
           gib_text(run_memory_bytes(ngrid, ndraw, lag)) + " for its lag matrices";
}

static std::string quoted(const std::string& s) { return "\"" + s + "\""; }


static ReadResult failure(int status, const std::string& message) { return ReadResult{status, message}; }

// The message for a token that could not be read as wanted. `what` names
// the place, `expected` the kind of number.
static ReadResult bad_token(const TokenFile& in, Token t, const std::string& what, const char* expected,
                            long total) {
    // A read error gets the status of an input that cannot be opened; a short file or a malformed
    // number counts as bad data.
    if (t == Token::error)
        return failure(kExitInputOpen, in.path + ": read error: " + std::strerror(errno));
    if (t == Token::end) {
        // A total of 0 means the header is still being read and the expected count is unknown, so
        // only the numbers seen are told.
        std::string m = in.path + ": ended after " + std::to_string(in.tokens);
        m += total > 0 ? " of " + std::to_string(total) + " numbers" : in.tokens == 1 ? " number" : " numbers";
        return failure(kExitInputData, m + " (expected " + what + ")");
    }
    return failure(kExitInputData, in.path + ": number " + std::to_string(in.tokens) + " (" + what +
                                       "): " + quoted(in.last) + " is not " + expected);
}

ReadResult read_chains(TokenFile& in, long lag, double memory_limit, Chains& chains) {
    int ngrid = 0;
    int ndraw = 0;
    Token t = next_int(in, ngrid);
    if (t != Token::ok)
        return bad_token(in, t, "the number of grid points G", "an integer", 0);
    t = next_int(in, ndraw);
    if (t != Token::ok)
        return bad_token(in, t, "the number of draws per grid point N", "an integer", 0);
    // With G = 1 the grid spacing would divide by G - 1 = 0.
    if (ngrid < 2)
        return failure(kExitInputData,
                       in.path + ": G = " + std::to_string(ngrid) + ": at least 2 grid points are needed");
    if (ndraw < 1)
        return failure(kExitInputData,
                       in.path + ": N = " + std::to_string(ndraw) + ": at least 1 draw per grid point is needed");

    const double at_lag0 = run_memory_bytes(ngrid, ndraw, 0);
    // When even lag 0 does not fit, no other lag can help and the file's sizes are refused as
    // data. Otherwise the lag is at fault and the status is that of a bad argument.
    if (run_memory_bytes(ngrid, ndraw, lag) > memory_limit) {
        if (at_lag0 > memory_limit)
            return failure(kExitInputData, in.path + ": " + sizes_text(ngrid, ndraw) + " needs " + gib_text(at_lag0) +
                                               " even at lag 0; this machine has " + gib_text(memory_limit) + " available");
        return failure(kExitBadArgument, lag_memory_text(ngrid, ndraw, lag) + "; this machine has " +
                                             gib_text(memory_limit) + " available (choose a lag small against N)");
    }

    // Two header numbers, then N draws and a mean for each grid point: G = 3 and N = 4 give 2 + 3
    // * 5 = 17. The casts widen before multiplying, since the product may exceed int.
    const long total = 2 + static_cast<long>(ngrid) * (static_cast<long>(ndraw) + 1);
    // Left uninitialised: a file that claims many draws but ends early
    // touches only the memory its numbers filled.
    std::unique_ptr<double[]> draws(new (std::nothrow) double[static_cast<std::size_t>(ngrid) * ndraw]);
    std::unique_ptr<double[]> means(new (std::nothrow) double[static_cast<std::size_t>(ngrid)]);
    if (draws == nullptr || means == nullptr)
        return failure(kExitInputData, in.path + ": " + sizes_text(ngrid, ndraw) + " needs " + gib_text(at_lag0) +
                                           ", which could not be allocated");
    for (int i = 0; i < ngrid; ++i) {
        // The file runs chain by chain but the store is draw-major, so successive numbers land
        // ngrid apart: with G = 3, grid point 1 fills elements 1, 4, 7 and so on.
        for (int s = 0; s < ndraw; ++s) {
            double v = 0.0;
            t = next_real(in, v);
            if (t != Token::ok)
                return bad_token(in, t, "grid point " + std::to_string(i) + ", draw " + std::to_string(s),
                                 "a decimal number", total);
            draws[static_cast<std::size_t>(s) * ngrid + i] = v;
        }
        t = next_real(in, means[i]);
        if (t != Token::ok)
            return bad_token(in, t, "grid point " + std::to_string(i) + ", chain mean", "a decimal number",
                             total);
    }
    // The caller's object changes only after the last number was read; an earlier return frees the
    // local arrays and leaves it as it was.
    chains.ngrid = ngrid;
    chains.ndraw = ndraw;
    chains.draws = std::move(draws);
    chains.means = std::move(means);
    return ReadResult{};
}
