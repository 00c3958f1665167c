/*
 * Builds a fit's progress text from the sweeps done by each chain and draws it when progress_due
 * allows, so the text is not built on every call.
 */
#include "fit_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hrm {

std::string fit_progress_text(const std::vector<int>& done, int total, double seconds) {
    const int slowest = done.empty() ? 0 : *std::min_element(done.begin(), done.end());
    double all = 0.0;
    for (const int d : done)
        all += d;
    std::string text = "sweep " + std::to_string(slowest) + " of " + std::to_string(total) + " in " +
                       std::to_string(done.size()) + " chains";
    // With no sweep or no time yet there is no rate, and the division below would be by zero.
    if (all <= 0.0 || seconds <= 0.0)
        return text;
    const double rate = all / seconds;
    char buf[64];
    std::snprintf(buf, sizeof buf, ", %.3g sweeps/s", rate);
    // Sweeps of all chains together: 4 chains of 1000 with 500 done in 10 s leave 3500 at 50 a
    // second, so 70 s.
    const double left = static_cast<double>(total) * static_cast<double>(done.size()) - all;
    return text + buf + ", " + duration_text(left / rate) + " left";
}

void show_fit_progress(Progress& p, const std::vector<int>& done, std::chrono::steady_clock::time_point now) {
    if (progress_due(p, now))
        draw_progress(p, fit_progress_text(done, p.total, std::chrono::duration<double>(now - p.start).count()));
}

}  // namespace hrm
