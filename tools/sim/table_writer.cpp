/*
 * Writes the ratings as a long table, then the item list and the command that reads both,
 * finishing each file before opening the next. Whether pair_mode is empty decides the header, the
 * mode column and the estimator together, so the three stay consistent.
 */
#include "table_writer.hpp"

#include <cerrno>
#include <cstring>

#include "cli.hpp"
#include "text_io.hpp"
#include "writers.hpp"

using namespace hrm;

namespace {

// The single puts are not checked here, so each file must end in this call for a write error to be
// noticed.
void close_or_fail(OutFile& f) {
    if (!close_out(f))
        fail(kProgram, kExitWriteFailed, f.path + ": write failed (" + std::strerror(f.error) + ")");
}

OutFile open_or_fail(const std::string& path) {
    OutFile f;
    if (!open_out(f, path, 0666))
        fail(kProgram, kExitOutputOpen, path + ": cannot create (" + std::strerror(errno) + ")");
    return f;
}

}  // namespace

void write_table_form(const SimOptions& o, int nresp, int nquest, int nrater, const std::vector<int>& scores,
                      const std::vector<int>& pair_mode) {
    const bool modes = !pair_mode.empty();
    OutFile t = open_or_fail(o.out + "/ratings.csv");
    put_line(t, modes ? "examinee,item,rater,score,mode" : "examinee,item,rater,score");
    for (int e = 0; e < nresp; ++e)
        for (int q = 0; q < nquest; ++q)
            for (int k = 0; k < nrater; ++k) {
                // The cast makes the whole index std::size_t. With 4 items and 10 raters, examinee
                // 2, item 1, rater 3 is at (2 * 4 + 1) * 10 + 3 = 93.
                const int s = scores[(static_cast<std::size_t>(e) * nquest + q) * nrater + k];
                put_all(t, "e", e, ",q", q, ",r", k, ",");
                // Relies on o.categories having one count per item, as parse_command_line leaves
                // it. For an item with 5 categories a stored 5 becomes NA.
                if (s == o.categories[static_cast<std::size_t>(q)])
                    put(t, "NA");
                else
                    put(t, s);
                // The mode belongs to the (item, rater) pair, so NA rows carry it too.
                if (modes)
                    put_all(t, ",", pair_mode[static_cast<std::size_t>(q) * nrater + k]);
                end_line(t);
            }
    close_or_fail(t);
    OutFile items = open_or_fail(o.out + "/items.csv");
    put_line(items, "item,categories");
    for (int q = 0; q < nquest; ++q)
        put_line(items, "q", q, ",", o.categories[static_cast<std::size_t>(q)]);
    close_or_fail(items);
    OutFile c = open_or_fail(o.out + "/table_command.txt");
    if (modes)
        put_line(c, "gradex --table ratings.csv --items items.csv ", o.sweeps);
    else
        put_line(c, "gradex-mc --table ratings.csv --items items.csv ", o.mc_items, " ", o.covariates + 1, " ", o.sweeps);
    close_or_fail(c);
}
