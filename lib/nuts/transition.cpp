#include "transition.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "chain_stream.hpp"
#include "random.hpp"

namespace hrm {

namespace {

constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

double log_sum_exp(double a, double b) {
    if (a == kMinusInf)
        return b;
    if (b == kMinusInf)
        return a;
    const double m = a > b ? a : b;
    return m + std::log(std::exp(a - m) + std::exp(b - m));
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

std::vector<double> sum(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> s(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        s[i] = a[i] + b[i];
    return s;
}

void add_to(std::vector<double>& a, const std::vector<double>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
}

// The generalised no-U-turn criterion of a trajectory with summed momentum
// rho and velocities v_minus, v_plus at its ends: both ends still move
// apart along rho.
bool keeps_going(const std::vector<double>& v_minus, const std::vector<double>& v_plus, const std::vector<double>& rho) {
    return dot(v_minus, rho) > 0.0 && dot(v_plus, rho) > 0.0;
}

// Whether the newer part's proposal replaces the current one, in
// proportion to the weights: without a uniform when the newer part
// outweighs the whole, otherwise one uniform.
bool take_newer(double log_weight_newer, double log_weight_whole) {
    return log_weight_newer > log_weight_whole || draw_uniform() < std::exp(log_weight_newer - log_weight_whole);
}

// What a tree's building shares: the target, metric, step and start energy,
// and the totals over every point made.
struct Builder {
    const NutsTarget& target;
    const Metric& inv_metric;
    double eps;  // signed by the direction of the doubling
    double h0;
    double max_energy_error;
    int leapfrog_steps = 0;
    double sum_accept = 0.0;
    bool divergent = false;
};

// The ends of a (sub)tree as the criterion reads them: momentum and
// velocity at its first and last point in the direction of integration.
struct Ends {
    std::vector<double> p_first, v_first, p_last, v_last;
};

// The ends of a followed by b (a's first point, b's last).
Ends joined(const Ends& a, const Ends& b) { return {a.p_first, a.v_first, b.p_last, b.v_last}; }

Ends reversed(const Ends& e) { return {e.p_last, e.v_last, e.p_first, e.v_first}; }

// The criterion over two neighbouring parts a then b with summed momenta
// rho_a and rho_b: across the whole, and across each part extended by the
// neighbouring point of the other (which catches a U-turn that falls
// between the two).
bool joined_keeps_going(const Ends& a, const std::vector<double>& rho_a, const Ends& b,
                        const std::vector<double>& rho_b, const std::vector<double>& rho_whole) {
    return keeps_going(a.v_first, b.v_last, rho_whole) && keeps_going(a.v_first, b.v_first, sum(rho_a, b.p_first)) &&
           keeps_going(a.v_last, b.v_last, sum(rho_b, a.p_last));
}

// Builds a tree of 2^depth points from z onwards (z ends at its last point):
// its proposal, log summed weight, summed momentum and ends. False when the
// tree is to be thrown away (a divergence, or a U-turn within it).
bool build_tree(Builder& b, int depth, PhasePoint& z, PhasePoint& propose, double& log_weight,
                std::vector<double>& rho, Ends& ends) {
    if (depth == 0) {
        leapfrog(b.target, z, b.inv_metric, b.eps);
        ++b.leapfrog_steps;
        const double h = hamiltonian(z, b.inv_metric);
        if (h - b.h0 > b.max_energy_error)
            b.divergent = true;
        log_weight = log_sum_exp(log_weight, b.h0 - h);
        b.sum_accept += b.h0 - h > 0.0 ? 1.0 : std::exp(b.h0 - h);
        propose = z;
        add_to(rho, z.p);
        ends.p_first = z.p;
        ends.p_last = z.p;
        ends.v_first = velocity(z.p, b.inv_metric);
        ends.v_last = ends.v_first;
        return !b.divergent;
    }
    const std::size_t n = z.q.size();
    double log_weight_init = kMinusInf;
    std::vector<double> rho_init(n, 0.0);
    Ends init;
    if (!build_tree(b, depth - 1, z, propose, log_weight_init, rho_init, init))
        return false;
    PhasePoint propose_final = z;
    double log_weight_final = kMinusInf;
    std::vector<double> rho_final(n, 0.0);
    Ends final_half;
    if (!build_tree(b, depth - 1, z, propose_final, log_weight_final, rho_final, final_half))
        return false;
    // Multinomial choice between the halves' proposals.
    const double log_weight_subtree = log_sum_exp(log_weight_init, log_weight_final);
    log_weight = log_sum_exp(log_weight, log_weight_subtree);
    if (take_newer(log_weight_final, log_weight_subtree))
        propose = propose_final;
    const std::vector<double> rho_subtree = sum(rho_init, rho_final);
    add_to(rho, rho_subtree);
    ends = joined(init, final_half);
    return joined_keeps_going(init, rho_init, final_half, rho_final, rho_subtree);
}

}  // namespace

TransitionInfo nuts_transition(const NutsTarget& target, PhasePoint& state, const Metric& inv_metric,
                               double eps, const NutsSettings& settings) {
    draw_momentum(state, inv_metric);
    Builder b{target, inv_metric, eps, hamiltonian(state, inv_metric), settings.max_energy_error};
    // The trajectory's two ends: the last point made backwards and forwards.
    PhasePoint back = state;
    PhasePoint front = state;
    Ends whole;  // first: the backward end, last: the forward end
    whole.p_first = state.p;
    whole.p_last = state.p;
    whole.v_first = velocity(state.p, inv_metric);
    whole.v_last = whole.v_first;
    std::vector<double> rho = state.p;
    double log_weight = 0.0;  // the start point, with weight exp(0)
    PhasePoint sample = state;
    int depth = 0;
    while (depth < settings.max_depth) {
        const bool forward = draw_uniform() > 0.5;
        b.eps = forward ? eps : -eps;
        PhasePoint propose;
        double log_weight_subtree = kMinusInf;
        std::vector<double> rho_subtree(state.q.size(), 0.0);
        Ends sub;
        PhasePoint& edge = forward ? front : back;
        const bool valid = build_tree(b, depth, edge, propose, log_weight_subtree, rho_subtree, sub);
        if (!valid)
            break;
        ++depth;
        if (take_newer(log_weight_subtree, log_weight))
            sample = propose;
        log_weight = log_sum_exp(log_weight, log_weight_subtree);
        // In time order: the backward part, then the forward part. A
        // subtree built backwards ends (in time) where its building began.
        const Ends back_part = forward ? whole : reversed(sub);
        const Ends front_part = forward ? sub : whole;
        const std::vector<double> rho_back = forward ? rho : rho_subtree;
        const std::vector<double> rho_front = forward ? rho_subtree : rho;
        rho = sum(rho_back, rho_front);
        whole = joined(back_part, front_part);
        if (!joined_keeps_going(back_part, rho_back, front_part, rho_front, rho))
            break;
    }
    TransitionInfo info;
    info.step_size = eps;
    info.depth = depth;
    info.leapfrog_steps = b.leapfrog_steps;
    info.divergent = b.divergent;
    info.accept_stat = b.leapfrog_steps > 0 ? b.sum_accept / b.leapfrog_steps : 0.0;
    state = sample;
    info.energy = hamiltonian(state, inv_metric);
    return info;
}

}  // namespace hrm
