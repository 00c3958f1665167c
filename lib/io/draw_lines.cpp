/*
 * Formats the lines that logs and draw files share, appending each to an OutFile. Nothing is
 * returned: a failed write is recorded in the OutFile for its owner to check. write_pair and
 * write_tab_entry leave the line open, so their caller has to end it.
 */
#include "draw_lines.hpp"

namespace hrm {

void write_start_line(OutFile& log, std::time_t start) {
    put(log, "Program started at ");
    put(log, std::ctime(&start));  // carries its own newline
    end_line(log);
}

void write_summary_head(OutFile& out, const std::string& filename, int nresp) {
    put_line(out, "Data in ", filename);
    put_line(out, nresp, " Responses on");
}

void write_progress_line(OutFile& log, int sweep) {
    // Sweeps count from 0, so sweep 9 writes 10 and sweep 19 writes 20.
    if (sweep % 10 == 9) {
        put_line(log, sweep + 1);
    }
}

void write_run_time_line(OutFile& log, std::time_t start, int precision) {
    const std::time_t end = std::time(nullptr);
    put(log, "Program lasted for ");
    put(log, std::difftime(end, start) / 60.0, precision);
    // No end_line here: ctime's text already ends the line, and another would add an empty one.
    put_all(log, " minutes and ended at ", std::ctime(&end));
}

void write_steps_line(OutFile& out, std::span<const double> steps) {
    for (const double g : steps) {
        put_all(out, g, "\t");
    }
    end_line(out);
}

void write_pair(OutFile& out, double a, double b) { put_all(out, a, " ", b, " "); }

void write_tab_entry(OutFile& out, double v) { put_all(out, v, "\t"); }

void write_monitored_line(OutFile& out, const std::vector<double>& theta, std::span<const int> monitored) {
    const long n = static_cast<long>(theta.size());
    bool first = true;
    for (int e : monitored) {
        if (e >= n)
            continue;
        // A flag rather than the position in the list, because the first monitored entries may be
        // skipped.
        if (!first)
            put(out, " ");
        put(out, theta[static_cast<std::size_t>(e)]);
        first = false;
    }
    end_line(out);
}

}  // namespace hrm
