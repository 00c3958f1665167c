// The warm-up's schedule for the diagonal metric (the windowed adaptation
// of Stan's manual): a fast first buffer where only the step size adapts,
// slow windows of doubling length (25, 50, 100, ...; the last stretched to
// the buffer) whose draws' variances become the inverse metric at each
// window's end, and a fast last buffer. Warm-ups too short for the default
// buffers (75 + 25 + 50) take 15% first, 10% last and the rest as windows.
// The metric's dense block (metric.hpp) takes the window's covariances.
#pragma once

#include <vector>

#include "metric.hpp"

namespace hrm {

struct MetricWindows {
    int warmup = 0;
    int init_buffer = 75;
    int term_buffer = 50;
    int window_size = 25;
    int next_window_end = 0;  // iteration (from 0) that closes the current window
    int iteration = 0;
    bool adapts = false;  // warm-ups below 20 iterations keep the unit metric
    // Welford's running moments of the current window's draws.
    int n = 0;
    std::vector<double> mean;
    std::vector<double> m2;
    int dense_from = 0;
    std::vector<double> cross;  // co-moments of the coordinates from dense_from on, k x k
};

MetricWindows plan_metric_windows(int warmup, int dim, int dense_from);

// Takes iteration's draw q. True when a window closed: inv_metric then
// holds the window's regularised variances (shrunk towards 1e-3 as
// (n / (n + 5)) var + 1e-3 * 5 / (n + 5)), its dense block the covariances
// shrunk alike (n / (n + 5)) cov + 1e-3 * 5 / (n + 5) I.
bool learn_metric(MetricWindows& w, const std::vector<double>& q, Metric& inv_metric);

}  // namespace hrm
