/*
 * Decides which warm-up draws estimate the inverse metric and when the estimate is replaced. After
 * plan_metric_windows sets the schedule, learn_metric must be called once per iteration, in order,
 * because it advances the iteration count itself. Draws inside a window update running moments; at
 * the window's end these become the metric and are cleared, so that no estimate mixes two windows.
 */
#include "metric_windows.hpp"

#include <algorithm>

namespace hrm {

MetricWindows plan_metric_windows(int warmup, int dim, int dense_from) {
    MetricWindows w;
    w.warmup = warmup;
    w.adapts = warmup >= 20;
    // A warm-up of 100 is shorter than 150, so it gets buffers of 15 and 10 and a single window of
    // 75 that closes at iteration 89.
    if (w.init_buffer + w.window_size + w.term_buffer > warmup) {
        w.init_buffer = static_cast<int>(0.15 * warmup);
        w.term_buffer = static_cast<int>(0.1 * warmup);
        w.window_size = warmup - (w.init_buffer + w.term_buffer);
    }
    w.next_window_end = w.init_buffer + w.window_size - 1;
    w.mean.assign(static_cast<std::size_t>(dim), 0.0);
    w.m2.assign(static_cast<std::size_t>(dim), 0.0);
    w.dense_from = dense_from;
    const auto k = static_cast<std::size_t>(dim - dense_from);
    w.cross.assign(k * k, 0.0);
    return w;
}

namespace {

bool in_window(const MetricWindows& w) {
    return w.iteration >= w.init_buffer && w.iteration < w.warmup - w.term_buffer;
}

// The end of the next window: twice as long as the last, or stretched to
// the last buffer when the one after it would not fit.
void next_window(MetricWindows& w) {
    const int last = w.warmup - w.term_buffer - 1;
    if (w.next_window_end == last)
        return;
    w.window_size *= 2;
    w.next_window_end = w.iteration + w.window_size;
    // With a warm-up of 1000 the windows end at 99, 149, 249, 449 and 949: the last would end at
    // 849, but 849 + 800 reaches past 950, so it is stretched.
    if (w.next_window_end != last && w.next_window_end + 2 * w.window_size >= w.warmup - w.term_buffer)
        w.next_window_end = last;
}

}  // namespace

bool learn_metric(MetricWindows& w, const std::vector<double>& q, Metric& inv_metric) {
    const auto from = static_cast<std::size_t>(w.dense_from);
    const std::size_t k = q.size() - from;
    if (!w.adapts || w.iteration >= w.warmup) {
        ++w.iteration;
        return false;
    }
    if (in_window(w)) {
        ++w.n;
        // Deviations from the old mean, saved before the next loop moves it; cross multiplies them
        // by deviations from the new mean, as m2 does.
        std::vector<double> before(k);
        for (std::size_t i = 0; i < k; ++i)
            before[i] = q[from + i] - w.mean[from + i];
        for (std::size_t i = 0; i < q.size(); ++i) {
            const double d = q[i] - w.mean[i];
            w.mean[i] += d / w.n;
            w.m2[i] += d * (q[i] - w.mean[i]);
        }
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t j = 0; j < k; ++j)
                w.cross[i * k + j] += before[i] * (q[from + j] - w.mean[from + j]);
    }
    bool closed = false;
    if (w.iteration == w.next_window_end) {
        next_window(w);
        const double n = static_cast<double>(w.n);
        for (std::size_t i = 0; i < q.size(); ++i) {
            const double var = w.n > 1 ? w.m2[i] / (n - 1.0) : 1.0;
            // For 25 draws of variance 1 this is 25/30 + 0.001 * 5/30, about 0.8335. The second
            // term keeps the entry positive when the variance is 0.
            inv_metric.diag[i] = (n / (n + 5.0)) * var + 1e-3 * (5.0 / (n + 5.0));
            w.mean[i] = 0.0;
            w.m2[i] = 0.0;
        }
        if (k > 0) {
            std::vector<double> cov(k * k);
            for (std::size_t i = 0; i < k; ++i)
                for (std::size_t j = 0; j < k; ++j) {
                    const double c = w.n > 1 ? w.cross[i * k + j] / (n - 1.0) : (i == j ? 1.0 : 0.0);
                    cov[i * k + j] = (n / (n + 5.0)) * c + (i == j ? 1e-3 * (5.0 / (n + 5.0)) : 0.0);
                }
            set_dense_block(inv_metric, cov);
            std::fill(w.cross.begin(), w.cross.end(), 0.0);
        }
        w.n = 0;
        closed = true;
    }
    ++w.iteration;
    return closed;
}

}  // namespace hrm
