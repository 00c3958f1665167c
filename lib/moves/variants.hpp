// Everything in which the two estimators differ that the shared library or
// both main routines need to know, in one place.
#pragma once

#include <array>
#include <cstdint>

#include "records.hpp"
#include "updates.hpp"

namespace hrm {

// The tuning of the proficiency and step moves every estimator runs (each
// estimator's Tuning holds its values).
struct StepTuning {
    double theta_scale;     // normal random walk of a proficiency
    double step_scale;      // normal random walk of an item step
    double step_prior_var;  // normal(0, v) prior of a moved step
};

// The tuning of an item location move: normal walk, normal(0, prior_var) prior.
struct LocationTuning {
    double scale;
    double prior_var;
};

// The tuning of the rater moves: phi by a normal walk, psi by a log-normal
// walk, normal(0, prior_var) priors on phi and on log psi.
struct RaterTuning {
    double phi_scale;
    double psi_scale;
    double prior_var;
};

// What the fast-mixing mode adds to an estimator's tuning: proficiency
// walks per examinee and sweep, and the starting scales of its level move
// and of the move's slope.
struct FastTuning {
    int proficiency_moves;
    double level_scale;
    double level_slope;
};

// The program's own seed: a state it always seeds with (gradex), or none
// (gradex-mc never seeds by default; glibc then starts from state 0).
struct DefaultSeed {
    bool seeds;
    std::uint64_t state;
};

struct EstimatorVariant {
    AssertSite storage_site;      // header and lines the storage assertion's message names (its text only)
    PopulationPrior population;   // population step
    double pop_var_start;         // starting population variance
    std::array<int, 5> monitored; // examinees written to theta.out, in order
    const char* folder;           // where the files go without --out
    DefaultSeed seed;             // the stream's start without --seed
};

// gradex: its storage assertion names "PCM.hpp", lines 20 and 101; mean
// and variance drawn, inverse-gamma(1, 1) prior on the variance, normal(0,
// 10) on the mean; its files in outputr; its own seed is seed48's
// {10, 26, 91} (low word first) as one 48-bit state.
inline constexpr EstimatorVariant kRaterMode{
    {"PCM.hpp", 20, 101}, {1.0, true, 10.0, 1.0}, 5.0, {419, 394, 285, 367, 51}, "outputr", {true, 390843727882}};

// gradex-mc: its storage assertion names "PCMMC.hpp", lines 16 and 99;
// variance only, inverse-gamma(3, 1) prior; the mean stays 0;
// its files in linout; it never seeds drand48 unless --seed or --chain asks:
// the C library's own start (state 0 with glibc) is its stream.
inline constexpr EstimatorVariant kMixedFormat{
    {"PCMMC.hpp", 16, 99}, {3.0, false, 10.0, 1.0}, 0.444, {0, 1, 13, 3796, 128}, "linout", {false, 0}};

}  // namespace hrm
