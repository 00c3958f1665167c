/*
 * Checks the exact bytes of the text output by writing lines to a file in a scratch directory,
 * closing it, then comparing what is read back. The calendar-time lines vary from run to run, so
 * their fixed wording and lengths are checked instead.
 */
#include "draw_lines.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "process.hpp"
#include "records.hpp"

using namespace hrm;

namespace {

TEST(DrawLines, EachLineHasItsBytes) {
    ScratchDir dir;
    const std::string path = (dir.path / "out").string();
    OutFile out;
    ASSERT_TRUE(open_out(out, path));
    double steps[3] = {0.25, -1.0 / 3.0, 2.0};
    const Quest item{4, steps, 0.5};
    // Each step is followed by a tab, the last included, at six significant digits: -1/3 becomes
    // -0.333333.
    write_steps_line(out, steps_of(item));
    write_tab_entry(out, item.beta);
    write_pair(out, 1.5, -2e-7);
    end_line(out);
    const std::vector<double> theta{0.1, 0.2, 0.3};
    const int monitored[] = {2, 7, 0};  // 7 does not exist and is left out
    // Values follow the order of the indices, not of theta: 2 then 0 gives "0.3 0.1".
    write_monitored_line(out, theta, monitored);
    // With an empty theta only the newline remains.
    write_monitored_line(out, {}, monitored);
    // Of sweeps 0 to 20 only 10 and 20 print; 0 is silent.
    for (int sweep = 0; sweep < 21; ++sweep)
        write_progress_line(out, sweep);
    ASSERT_TRUE(close_out(out));
    EXPECT_EQ(read_file(path), "0.25\t-0.333333\t2\t\n0.5\t1.5 -2e-07 \n0.3 0.1\n\n10\n20\n");
}

TEST(DrawLines, LogStartsAndEndsWithTheCalendarTime) {
    ScratchDir dir;
    const std::string path = (dir.path / "log").string();
    OutFile log;
    ASSERT_TRUE(open_out(log, path));
    const std::time_t start = 0;
    write_start_line(log, start);
    write_run_time_line(log, std::time(nullptr), 3);
    ASSERT_TRUE(close_out(log));
    const std::vector<std::string> lines = split_lines(read_file(path));
    ASSERT_EQ(lines.size(), 3u);
    // ctime gives 24 characters before its newline.
    EXPECT_EQ(lines[0], std::string("Program started at ") + std::string(std::ctime(&start)).substr(0, 24));
    EXPECT_EQ(lines[1], "");
    // The minutes at 3 significant digits: 0, or 0.0167 when a second passed.
    const std::string& end = lines[2];
    const std::string tail = " minutes and ended at ";
    EXPECT_EQ(end.rfind("Program lasted for ", 0), 0u) << end;
    const std::size_t at = end.find(tail);
    ASSERT_NE(at, std::string::npos) << end;
    // 19 is the length of "Program lasted for ".
    const std::string minutes = end.substr(19, at - 19);
    EXPECT_TRUE(minutes == "0" || minutes == "0.0167") << minutes;
    EXPECT_EQ(end.size(), at + tail.size() + 24);
}

}  // namespace
