#include "climb.hpp"

#include <cmath>
#include <deque>

namespace hrm {

namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

struct Pair {
    std::vector<double> s, y;  // step and change of the (negated) gradient
    double rho;                // 1 / (y . s)
};

// The ascent direction from the gradient g and the stored pairs (the
// two-loop recursion on the negated log density).
std::vector<double> direction(const std::vector<double>& g, const std::deque<Pair>& pairs) {
    std::vector<double> d = g;  // -grad of -log p
    std::vector<double> alpha(pairs.size());
    for (std::size_t k = pairs.size(); k-- > 0;) {
        alpha[k] = pairs[k].rho * dot(pairs[k].s, d);
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] -= alpha[k] * pairs[k].y[i];
    }
    if (!pairs.empty()) {
        const Pair& last = pairs.back();
        const double gamma = dot(last.s, last.y) / dot(last.y, last.y);
        for (double& v : d)
            v *= gamma;
    } else {
        // First step: at most 1 in the largest coordinate.
        double most = 0.0;
        for (double v : d)
            most = std::fmax(most, std::fabs(v));
        if (most > 1.0)
            for (double& v : d)
                v /= most;
    }
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const double beta = pairs[k].rho * dot(pairs[k].y, d);
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] += (alpha[k] - beta) * pairs[k].s[i];
    }
    return d;
}

}  // namespace

int climb_to_mode(const NutsTarget& target, std::vector<double>& q, int iterations) {
    const std::size_t n = q.size();
    std::vector<double> g(n), g_new(n), q_new(n);
    double lp = target.log_density_gradient(target.model, q.data(), g.data());
    if (!std::isfinite(lp))
        return 0;
    std::deque<Pair> pairs;
    int steps = 0;
    for (; steps < iterations; ++steps) {
        const std::vector<double> d = direction(g, pairs);
        const double slope = dot(g, d);
        if (!(slope > 0.0))
            break;  // not an ascent direction: the curvature pairs misled it
        // Backtracking until the gain is at least 1e-4 of the slope's.
        double t = 1.0, lp_new = 0.0;
        bool found = false;
        for (int tries = 0; tries < 40 && !found; ++tries, t *= 0.5) {
            for (std::size_t i = 0; i < n; ++i)
                q_new[i] = q[i] + t * d[i];
            lp_new = target.log_density_gradient(target.model, q_new.data(), g_new.data());
            found = std::isfinite(lp_new) && lp_new >= lp + 1e-4 * t * slope;
            if (found)
                break;
        }
        if (!found)
            break;
        Pair p{std::vector<double>(n), std::vector<double>(n), 0.0};
        for (std::size_t i = 0; i < n; ++i) {
            p.s[i] = q_new[i] - q[i];
            p.y[i] = g[i] - g_new[i];
        }
        const double ys = dot(p.y, p.s);
        const double gain = lp_new - lp;
        q.swap(q_new);
        g.swap(g_new);
        lp = lp_new;
        if (ys > 0.0) {
            p.rho = 1.0 / ys;
            pairs.push_back(std::move(p));
            if (pairs.size() > 6)
                pairs.pop_front();
        }
        if (gain < 1e-8 * std::fabs(lp))
            break;
    }
    return steps;
}

}  // namespace hrm
