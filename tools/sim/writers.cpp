/*
 * Writes a drawn set into its folder as the estimator's input files, the true parameters and the
 * command to run. The folder must exist first, which make_output_folder sees to; each set writer
 * then probes all its files before filling any. Each file lives in an Output whose scope ends
 * before the next one opens, so its close is checked in turn. The optional table comes last and
 * reads the same scores.
 */
#include "writers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "cli.hpp"
#include "table_writer.hpp"
#include "text_io.hpp"

using namespace hrm;

namespace {

// Owns one open file from constructor to destructor. Write errors are looked at only in the
// destructor, so an Output should go out of scope as soon as its file is complete.
struct Output {
    OutFile file;

    Output(const std::string& dir, const char* name) {
        const std::string path = dir + "/" + name;
        if (!open_out(file, path, 0666))
            fail(kProgram, kExitOutputOpen, path + ": cannot create (" + std::strerror(errno) + ")");
    }
    ~Output() {
        if (!close_out(file))
            fail(kProgram, kExitWriteFailed, file.path + ": write failed (" + std::strerror(file.error) + ")");
    }
    // A copy would close the same file a second time.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
};

// Opens every file of the set for writing without emptying any (a missing
// one is created empty), so that a file that cannot be created stops the
// run before the earlier set in the folder is touched.
void require_creatable(const std::string& dir, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string path = dir + "/" + name;
        // O_TRUNC is left out to keep old contents, and the umask narrows 0666. If a later name
        // fails, files newly created by earlier rounds stay behind empty.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            fail(kProgram, kExitOutputOpen, path + ": cannot create (" + std::strerror(errno) + ")");
        ::close(fd);
    }
}

// Integers separated by single blanks, one line.
void put_ints(OutFile& f, const int* v, int n) {
    // The blank goes before each value but the first, so none trails. The line is left open for
    // the caller to end; n = 0 writes nothing.
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            put(f, " ");
        put(f, v[i]);
    }
}

// Reals at full precision, a matrix row per line.
void put_matrix(const std::string& dir, const char* name, const std::vector<double>& m, int nrow, int ncol) {
    Output out(dir, name);
    for (int i = 0; i < nrow; ++i) {
        for (int j = 0; j < ncol; ++j) {
            if (j > 0)
                put(out.file, " ");
            // 17 significant digits are enough to read a double back unchanged.
            put(out.file, m[static_cast<std::size_t>(i) * ncol + j], 17);
        }
        end_line(out.file);
    }
}

// An empty index list gives just name and value, as for pop_mean; {2, 0} with "gamma" gives "gamma
// 2 0 value".
void truth_line(OutFile& f, const char* name, std::initializer_list<int> index, double value) {
    put(f, name);
    for (int i : index) {
        put_all(f, " ", i);
    }
    put(f, " ");
    put(f, value, 17);
    end_line(f);
}

// All locations come before all steps. The inner loop follows each item's own number of steps,
// since category counts may differ between items.
void truth_items(OutFile& f, const std::vector<SimItem>& items) {
    for (std::size_t q = 0; q < items.size(); ++q)
        truth_line(f, "beta", {static_cast<int>(q)}, items[q].beta);
    for (std::size_t q = 0; q < items.size(); ++q)
        for (std::size_t s = 0; s < items[q].gamma.size(); ++s)
            truth_line(f, "gamma", {static_cast<int>(q), static_cast<int>(s)}, items[q].gamma[s]);
}

void truth_examinees(OutFile& f, const std::vector<double>& theta) {
    for (std::size_t e = 0; e < theta.size(); ++e)
        truth_line(f, "theta", {static_cast<int>(e)}, theta[e]);
}

// k runs over all raters in one numbering, the same as in the score columns.
void truth_raters(OutFile& f, const std::vector<double>& phi, const std::vector<double>& psi) {
    for (std::size_t k = 0; k < phi.size(); ++k)
        truth_line(f, "phi", {static_cast<int>(k)}, phi[k]);
    for (std::size_t k = 0; k < psi.size(); ++k)
        truth_line(f, "psi", {static_cast<int>(k)}, psi[k]);
}

void comment(OutFile& f, const std::string& text) {
    put_line(f, "# ", text);
}

void write_command(const std::string& dir, const std::string& command) {
    Output out(dir, "command.txt");
    put_line(out.file, command);
}

}  // namespace

void make_output_folder(const std::string& dir) {
    // An existing folder is reused with whatever it holds. Otherwise mkdir makes one level only,
    // so a missing parent folder is an error.
    if (is_directory(dir))
        return;
    if (::mkdir(dir.c_str(), 0777) != 0)
        fail(kProgram, kExitOutputOpen, dir + ": cannot create the folder (" + std::strerror(errno) + ")");
}

// Builds the positional arguments, whose order carries their meaning. The defaults give "gradex
// data.txt 500 4 5 5 5 5 10 2 1000" for a rater set and "gradex-mc cr.txt 500 4 5 5 5 5 10 10 10 3
// 1000" for a mixed one. The category counts must already be expanded to one per item, or every
// later word would shift.
std::string estimator_command(const SimOptions& o) {
    std::vector<long long> words{o.examinees, o.items};
    words.insert(words.end(), o.categories.begin(), o.categories.end());
    words.push_back(o.raters);
    if (o.kind == SetKind::rater)
        words.push_back(o.modes);
    else {  // nmc, then the design's rows (one per rater) and columns
        words.push_back(o.mc_items);
        // The rater count appears a second time because the design has one row per rater.
        words.push_back(o.raters);
        words.push_back(o.covariates + 1);
    }
    words.push_back(o.sweeps);
    std::string c = o.kind == SetKind::rater ? "gradex data.txt" : "gradex-mc cr.txt";
    for (long long w : words) {
        c.push_back(' ');
        c.append(std::to_string(w));
    }
    return c;
}

void write_rater_set(const SimOptions& o, const RaterSet& s) {
    const std::string& dir = o.out;
    // Has to precede the first Output, and the table's files are probed here too although they are
    // written last; otherwise a failure there would come after the earlier set was replaced.
    require_creatable(dir, {"data.txt", "truth.txt", "command.txt"});
    if (o.table)
        require_creatable(dir, {"ratings.csv", "items.csv", "table_command.txt"});
    {
        // Block 1, the scores, then block 2, the mode codes: one line per
        // examinee each, items outer and raters inner.
        Output out(dir, "data.txt");
        // The scores of one examinee are contiguous: with 4 items and 10 raters a line has 40
        // entries and examinee 2 starts at 80.
        const int per_examinee = s.nquest * s.nrater;
        for (int e = 0; e < s.nresp; ++e) {
            put_ints(out.file, &s.score[static_cast<std::size_t>(e) * per_examinee], per_examinee);
            end_line(out.file);
        }
        // mode_code shares the layout of score, so the same offsets apply and both blocks have
        // equal line lengths.
        for (int e = 0; e < s.nresp; ++e) {
            put_ints(out.file, &s.mode_code[static_cast<std::size_t>(e) * per_examinee], per_examinee);
            end_line(out.file);
        }
    }
    {
        Output out(dir, "truth.txt");
        OutFile& f = out.file;
        comment(f, "gradex-sim rater set, seed " + std::to_string(o.seed) + ": true parameters");
        comment(f, "one per line: name, indices (from 0), value");
        comment(f, "pop_mean; pop_var; theta e; beta q; gamma q s; phi k; psi k;");
        comment(f, "mode_shift m and mode_spread m for m = 1.." + std::to_string(s.nmode) +
                       " (mode 0, no mode recorded, has shift 0 and spread 1)");
        truth_line(f, "pop_mean", {}, s.pop_mean);
        truth_line(f, "pop_var", {}, s.pop_var);
        truth_examinees(f, s.theta);
        truth_items(f, s.items);
        truth_raters(f, s.phi, s.psi);
        // Starts at 1 because entry 0 is the fixed mode 0, which the heading above describes
        // instead. Both vectors therefore need nmode + 1 entries.
        for (int m = 1; m <= s.nmode; ++m)
            truth_line(f, "mode_shift", {m}, s.mode_shift[m]);
        for (int m = 1; m <= s.nmode; ++m)
            truth_line(f, "mode_spread", {m}, s.mode_spread[m]);
    }
    // Names its data file without a folder, so the command works only when run inside the output
    // folder.
    write_command(dir, estimator_command(o));
    if (o.table)
        write_table_form(o, s.nresp, s.nquest, s.nrater, s.score, s.pair_mode);
}

void write_mixed_set(const SimOptions& o, const MixedSet& s) {
    const std::string& dir = o.out;
    require_creatable(dir, {"cr.txt", "s1MCQRX.txt", "s1designfull.txt", "s1dXTX.txt", "s1dXTXI.txt",
                            "s1dCDXTXI.txt", "truth.txt", "command.txt"});
    if (o.table)
        require_creatable(dir, {"ratings.csv", "items.csv", "table_command.txt"});
    {
        // Scores only; unlike data.txt there is no second block, since a mixed set has no modes.
        Output out(dir, "cr.txt");
        const int per_examinee = s.nquest * s.nrater;
        for (int e = 0; e < s.nresp; ++e) {
            put_ints(out.file, &s.score[static_cast<std::size_t>(e) * per_examinee], per_examinee);
            end_line(out.file);
        }
    }
    {
        Output out(dir, "s1MCQRX.txt");
        for (int e = 0; e < s.nresp; ++e) {
            // The label is written outside the loop, so with no multiple-choice items the line
            // still holds it and the file keeps one line per examinee.
            put(out.file, s.label[e]);
            for (int i = 0; i < s.nmc; ++i) {
                put_all(out.file, " ", s.answer[static_cast<std::size_t>(e) * s.nmc + i]);
            }
            end_line(out.file);
        }
    }
    // The design has one row per rater; the three matrices after it are square in the design
    // columns, intercept included.
    put_matrix(dir, "s1designfull.txt", s.design, s.nrater, s.dcol);
    put_matrix(dir, "s1dXTX.txt", s.xtx, s.dcol, s.dcol);
    put_matrix(dir, "s1dXTXI.txt", s.xtx_inv, s.dcol, s.dcol);
    put_matrix(dir, "s1dCDXTXI.txt", s.xtx_inv_chol, s.dcol, s.dcol);
    {
        Output out(dir, "truth.txt");
        OutFile& f = out.file;
        comment(f, "gradex-sim mixed set, seed " + std::to_string(o.seed) + ": true parameters");
        comment(f, "one per line: name, indices (from 0), value");
        comment(f, "pop_mean; pop_var; theta e; beta q; gamma q s (items 0.." + std::to_string(s.nquest - 1) +
                       " rated, then the multiple-choice items);");
        comment(f, "phi k; psi k; eta i; tau i (i = design column, 0 the intercept); eta_var; tau_var");
        truth_line(f, "pop_mean", {}, s.pop_mean);
        truth_line(f, "pop_var", {}, s.pop_var);
        truth_examinees(f, s.theta);
        // s.items holds the rated items first and then the multiple-choice ones, so the latter
        // continue the numbering: with 4 rated items the first multiple-choice item is beta 4.
        truth_items(f, s.items);
        truth_raters(f, s.phi, s.psi);
        for (int i = 0; i < s.dcol; ++i)
            truth_line(f, "eta", {i}, s.eta[i]);
        for (int i = 0; i < s.dcol; ++i)
            truth_line(f, "tau", {i}, s.tau[i]);
        truth_line(f, "eta_var", {}, s.eta_var);
        truth_line(f, "tau_var", {}, s.tau_var);
    }
    write_command(dir, estimator_command(o));
    // The empty list stands for pair_mode and makes write_table_form leave out the mode column and
    // write the gradex-mc command.
    if (o.table)
        write_table_form(o, s.nresp, s.nquest, s.nrater, s.score, {});
}
