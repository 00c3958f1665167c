/*
 * Draws, redraws and erases a one-line status on a stream, with the rate and the time left worked
 * out from the sweeps done since the start. A Progress carries the state from start to end, and a
 * null stream in it makes the later calls draw nothing, so the caller needs no test of its own.
 */
#include "progress.hpp"

#include <unistd.h>

#include <cmath>

namespace hrm {

namespace {

std::string duration_text(double seconds) {
    // Rounded before the unit is chosen, so 59.7 seconds becomes 60 and reads 1m00s, not 60s.
    const long s = std::lround(seconds);
    char buf[48];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ldh%02ldm", s / 3600, s / 60 % 60);
    else if (s >= 60)
        std::snprintf(buf, sizeof buf, "%ldm%02lds", s / 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lds", s);
    return buf;
}

}  // namespace

Progress start_progress(int total, bool quiet) {
    if (quiet || ::isatty(STDERR_FILENO) == 0)
        return {};
    return start_progress_on(stderr, total);
}

Progress start_progress_on(std::FILE* to, int total) {
    Progress p;
    p.to = to;
    p.total = total;
    p.start = std::chrono::steady_clock::now();
    // Counting the first interval from the start means that a run shorter than kProgressInterval
    // draws no line.
    p.last = p.start;
    return p;
}

std::string progress_text(int done, int total, double seconds) {
    std::string text = "sweep " + std::to_string(done) + " of " + std::to_string(total);
    // Without a sweep or elapsed time there is no rate; beyond this test the rate is above 0 and
    // can divide.
    if (done <= 0 || seconds <= 0.0)
        return text;
    const double rate = done / seconds;
    char buf[64];
    std::snprintf(buf, sizeof buf, ", %.3g sweeps/s", rate);
    return text + buf + ", " + duration_text((total - done) / rate) + " left";
}

void show_progress(Progress& p, int done) { show_progress_at(p, done, std::chrono::steady_clock::now()); }

void show_progress_at(Progress& p, int done, std::chrono::steady_clock::time_point now) {
    if (p.to == nullptr || std::chrono::duration<double>(now - p.last).count() < kProgressInterval)
        return;
    p.last = now;
    const double seconds = std::chrono::duration<double>(now - p.start).count();
    // "\r" back to the line's start, the text, "\033[K" erases what a longer
    // earlier line left to the right.
    std::fprintf(p.to, "\r%s\033[K", progress_text(done, p.total, seconds).c_str());
    std::fflush(p.to);
    p.drawn = true;
}

void end_progress(Progress& p) {
    if (p.to != nullptr && p.drawn) {
        std::fputs("\r\033[K", p.to);
        std::fflush(p.to);
    }
    p.drawn = false;
}

}  // namespace hrm
