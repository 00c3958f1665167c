#include "input.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cli.hpp"
#include "data_warnings.hpp"
#include "token_reader.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// The place of a value: its block, examinee, item and rater.
std::string where(int block, int r, int q, int k) {
    return std::string(block == 1 ? "scores" : "mode codes") + ", examinee " + std::to_string(r) + ", item " +
           std::to_string(q) + ", rater " + std::to_string(k);
}

// A mode code out of range is often a count given wrongly, which moved
// scores into the mode-code block: when the file's length says so, tell how
// many values it holds against what the counts need.
std::string length_note(const std::string& path, long total) {
    const long held = count_values(path);
    if (held == total || held < 0)
        return "";
    return "; the file holds " + std::to_string(held) + " values, the counts need " + std::to_string(total);
}

// The warnings every form of the data shares, and the layouts the moves
// read, built from the ratings.
void finish_rater_data(const RunSize& size, RaterData& data, Storage& storage) {
    std::vector<int> highest(static_cast<std::size_t>(size.nquest), -1);  // largest score given on each item
    for (const Rating& g : data.ratings.given)
        highest[g.item] = std::max(highest[g.item], g.score);
    warn_unused_top_categories(kProgram, size.filename, size.ncat, highest);
    std::vector<bool> mode_given(static_cast<std::size_t>(size.nmode) + 1, false);
    for (const int m : data.mode_by_item)
        mode_given[static_cast<std::size_t>(m)] = true;
    for (int m = 1; m <= size.nmode; ++m)
        if (!mode_given[static_cast<std::size_t>(m)])
            warn(kProgram, size.filename + ": mode " + std::to_string(m) + " is given to no (item, rater) pair: " +
                               "its shift and spread are drawn from their prior alone" +
                               (size.table ? std::string(" (the table's codes go up to ") + std::to_string(size.nmode) + ")"
                                           : " (is NMODE " + std::to_string(size.nmode) + " right?)"));

    data.rater_ratings = make_rater_tables(data.ratings, storage);
    data.rated_rows = make_rated_rows(data.ratings);
}

// The table's ratings; the table reader checks every value.
RaterData rater_data_from_table(const RunSize& size, Storage& storage) {
    RaterData data;
    data.mode_by_item = pair_modes(*size.table);
    data.ratings = ratings_from(size.table, true);
    finish_rater_data(size, data, storage);
    return data;
}

// A pair's later codes that contradict its mode: a rater scores an item
// in one mode, so a file that gives a pair two modes is most often read
// with NRESP and NRATER (or other counts of an equal product) confused,
// which runs on silently otherwise. Only codes of present scores count.
struct ModeConflicts {
    std::vector<int> first;  // per pair, the examinee whose code set its mode (-1: none yet)
    long count = 0;
    int r = 0, q = 0, k = 0, code = 0;  // the first conflict met
};

// A code unlike its pair's mode: a conflict when the score it goes with
// is present (ratings are in file order, so a binary search finds it; the
// search runs only for such codes, which a consistent file has none of).
void note_conflict(ModeConflicts& c, const std::vector<Rating>& given, int r, int q, int k, int code) {
    const auto at = std::lower_bound(given.begin(), given.end(), std::array<int, 3>{r, q, k},
                                     [](const Rating& g, const std::array<int, 3>& p) {
                                         return std::array<int, 3>{g.examinee, g.item, g.rater} < p;
                                     });
    if (at == given.end() || at->examinee != r || at->item != q || at->rater != k)
        return;
    if (c.count++ == 0)
        c.r = r, c.q = q, c.k = k, c.code = code;
}

void warn_mode_conflicts(const RunSize& size, const ModeConflicts& c, const std::vector<int>& mode_by_item) {
    if (c.count == 0)
        return;
    const std::size_t pair = static_cast<std::size_t>(c.q) * size.nrater + c.k;
    warn(kProgram, size.filename + ": " + where(2, c.r, c.q, c.k) + ": mode code " + std::to_string(c.code) +
                       ", but examinee " + std::to_string(c.first[pair]) + " gives item " + std::to_string(c.q) +
                       " and rater " + std::to_string(c.k) + " mode " + std::to_string(mode_by_item[pair]) + " (" +
                       std::to_string(c.count) + (c.count == 1 ? " code differs" : " codes differ") +
                       " from their pair's first; a rater scores an item in one mode: are NRESP " +
                       std::to_string(size.nresp) + " and NRATER " + std::to_string(size.nrater) + " right?)");
}

}  // namespace

RaterData load_rater_data(const RunSize& size, Storage& storage) {
    if (size.table)
        return rater_data_from_table(size, storage);
    TokenFile in;
    open_or_fail(kProgram, in, size.filename);
    const int nq = size.nquest;
    const int nr = size.nrater;
    const long total = 2L * size.nresp * nq * nr;
    auto bad = [&](int block, int r, int q, int k, const std::string& what) {
        fail(kProgram, kExitInputData, size.filename + ": " + where(block, r, q, k) + ": " + what);
    };

    RaterData data;
    Ratings& given = data.ratings;
    given.nexaminee = size.nresp;
    given.nrater = nr;
    given.nmode = size.nmode + 1;
    given.ncat = size.ncat;
    // Every table grows with the numbers read, never ahead of them from the
    // counts, so that a file that ends early is found short within the
    // memory its own numbers take.
    for (int r = 0; r < size.nresp; ++r) {
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const int x = read_int_or_fail(kProgram, in, total, [&] { return where(1, r, q, k); });
                if (x < 0 || x > size.ncat[q])
                    bad(1, r, q, k,
                        "score " + std::to_string(x) + " is outside 0.." + std::to_string(size.ncat[q]) + " (" +
                            std::to_string(size.ncat[q]) + " means no score)");
                if (x != size.ncat[q])
                    given.given.push_back({r, q, k, x, 0});
            }
        }
    }
    // The mode of a pair is its first nonzero code in examinee order; later
    // codes of the pair are checked for range only.
    data.mode_by_item.assign(static_cast<std::size_t>(nq) * nr, 0);
    ModeConflicts conflicts;
    conflicts.first.assign(data.mode_by_item.size(), -1);
    for (int r = 0; r < size.nresp; ++r) {
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const int code = read_int_or_fail(kProgram, in, total, [&] { return where(2, r, q, k); });
                if (code < 0 || code > size.nmode)
                    bad(2, r, q, k,
                        "mode code " + std::to_string(code) + " is outside 0.." + std::to_string(size.nmode) +
                            length_note(size.filename, total));
                int& mode = data.mode_by_item[q * nr + k];
                if (mode == 0) {
                    mode = code;
                    conflicts.first[q * nr + k] = r;
                } else if (code != 0 && code != mode) {
                    note_conflict(conflicts, given.given, r, q, k, code);
                }
            }
        }
    }
    const long extra = values_left(in);
    close_in(in);

    // Mode 0 must never apply to a score that is present: of the pairs
    // without a mode, the first in item and rater order, at its first
    // examinee with a score, is the fault.
    const Rating* unmoded = nullptr;
    for (Rating& g : given.given) {
        g.mode = data.mode_of(g.item, g.rater);
        if (g.mode == 0 && (unmoded == nullptr || g.item * nr + g.rater < unmoded->item * nr + unmoded->rater))
            unmoded = &g;
    }
    if (unmoded != nullptr)
        bad(1, unmoded->examinee, unmoded->item, unmoded->rater,
            "score " + std::to_string(unmoded->score) + " is present but no examinee has a nonzero mode code for item " +
                std::to_string(unmoded->item) + " and rater " + std::to_string(unmoded->rater));

    // Read without error, but probably not what was meant.
    warn_values_left(kProgram, size.filename, total, extra);
    warn_mode_conflicts(size, conflicts, data.mode_by_item);
    finish_rater_data(size, data, storage);
    return data;
}

}  // namespace ratermode
