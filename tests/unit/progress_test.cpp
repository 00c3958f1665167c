/*
 * Tests the progress line: its text, how often it is redrawn, and when it stays off. Redrawing is
 * driven by explicit times counted from p.start and written to a memory stream, so no test has to
 * wait. A null stream in Progress means nothing is drawn.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "progress.hpp"

using namespace hrm;
using namespace std::chrono_literals;

TEST(Progress, LineText) {
    EXPECT_EQ(progress_text(0, 500, 0.0), "sweep 0 of 500");
    // 120 sweeps in 3 s is 40 a second, so the other 4880 take 122 s.
    EXPECT_EQ(progress_text(120, 5000, 3.0), "sweep 120 of 5000, 40 sweeps/s, 2m02s left");
    EXPECT_EQ(progress_text(10, 20, 5.0), "sweep 10 of 20, 2 sweeps/s, 5s left");
    EXPECT_EQ(progress_text(1, 100001, 1.0), "sweep 1 of 100001, 1 sweeps/s, 27h46m left");
    EXPECT_EQ(progress_text(20, 20, 5.0), "sweep 20 of 20, 4 sweeps/s, 0s left");
}

TEST(Progress, RedrawnInPlaceAtMostFourTimesASecondThenErased) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    ASSERT_NE(f, nullptr);
    Progress p = start_progress_on(f, 100);
    const auto t0 = p.start;
    show_progress_at(p, 1, t0 + 100ms);   // too soon: nothing
    show_progress_at(p, 2, t0 + 250ms);   // drawn
    // Only 150 ms after the draw at 250 ms; the call at 500 ms is exactly 250 ms after it and
    // draws.
    show_progress_at(p, 3, t0 + 400ms);   // too soon after the last
    show_progress_at(p, 4, t0 + 500ms);   // drawn
    end_progress(p);
    // Closing the stream brings text and size up to date; the buffer is then the caller's to free.
    std::fclose(f);
    const std::string out(text, size);
    std::free(text);
    EXPECT_EQ(out,
              "\rsweep 2 of 100, 8 sweeps/s, 12s left\033[K"
              "\rsweep 4 of 100, 8 sweeps/s, 12s left\033[K"
              "\r\033[K");
}

TEST(Progress, QuietOrNotATerminalDrawsNothing) {
    // Under ctest standard error is a pipe or a file, never a terminal.
    Progress quiet = start_progress(10, true);
    EXPECT_EQ(quiet.to, nullptr);
    if (!isatty(2)) {
        Progress p = start_progress(10, false);
        EXPECT_EQ(p.to, nullptr);
    }
    show_progress(quiet, 5);  // harmless
    end_progress(quiet);
}
