#include "input.hpp"

#include <string>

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

}  // namespace

RaterData load_rater_data(const RunSize& size, Storage& storage) {
    TokenFile in;
    open_or_fail(kProgram, in, size.filename);
    const int nq = size.nquest;
    const int nr = size.nrater;
    const long total = 2L * size.nresp * nq * nr;
    auto bad = [&](int block, int r, int q, int k, const std::string& what) {
        fail(kProgram, kExitInputData, size.filename + ": " + where(block, r, q, k) + ": " + what);
    };

    RaterData data;
    data.resp.resize(static_cast<std::size_t>(size.nresp));
    // First examinee with a present score for each (item, rater), -1 if none.
    std::vector<int> first_scored(static_cast<std::size_t>(nq) * nr, -1);
    std::vector<int> highest(static_cast<std::size_t>(nq), -1);  // largest score given on each item
    for (int r = 0; r < size.nresp; ++r) {
        Resp& e = data.resp[r];
        e.ratings.Mat2(storage, nq, nr);
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const int x = read_int_or_fail(kProgram, in, total, [&] { return where(1, r, q, k); });
                if (x < 0 || x > size.ncat[q])
                    bad(1, r, q, k,
                        "score " + std::to_string(x) + " is outside 0.." + std::to_string(size.ncat[q]) + " (" +
                            std::to_string(size.ncat[q]) + " means no score)");
                e.ratings.elem[q * nr + k] = x;
                if (x < size.ncat[q] && first_scored[q * nr + k] < 0)
                    first_scored[q * nr + k] = r;
                if (x < size.ncat[q] && x > highest[q])
                    highest[q] = x;
            }
        }
    }

    // The mode of a pair is its first nonzero code in examinee order; later
    // codes of the pair are checked for range only.
    data.mode_by_item.assign(static_cast<std::size_t>(nq) * nr, 0);
    for (int r = 0; r < size.nresp; ++r) {
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const int code = read_int_or_fail(kProgram, in, total, [&] { return where(2, r, q, k); });
                if (code < 0 || code > size.nmode)
                    bad(2, r, q, k,
                        "mode code " + std::to_string(code) + " is outside 0.." + std::to_string(size.nmode) +
                            length_note(size.filename, total));
                if (data.mode_by_item[q * nr + k] == 0)
                    data.mode_by_item[q * nr + k] = code;
            }
        }
    }
    const long extra = values_left(in);
    close_in(in);

    // Mode 0 must never apply to a score that is present.
    for (int q = 0; q < nq; ++q) {
        for (int k = 0; k < nr; ++k) {
            const int r = first_scored[q * nr + k];
            if (r >= 0 && data.mode_by_item[q * nr + k] == 0)
                bad(1, r, q, k,
                    "score " + std::to_string(data.resp[r].ratings.elem[q * nr + k]) +
                        " is present but no examinee has a nonzero mode code for item " + std::to_string(q) +
                        " and rater " + std::to_string(k));
        }
    }

    // Read without error, but probably not what was meant.
    warn_values_left(kProgram, size.filename, total, extra);
    warn_unused_top_categories(kProgram, size.filename, size.ncat, highest);
    std::vector<bool> mode_given(static_cast<std::size_t>(size.nmode) + 1, false);
    for (const int m : data.mode_by_item)
        mode_given[static_cast<std::size_t>(m)] = true;
    for (int m = 1; m <= size.nmode; ++m)
        if (!mode_given[static_cast<std::size_t>(m)])
            warn(kProgram, size.filename + ": mode " + std::to_string(m) + " is given to no (item, rater) pair: " +
                               "its shift and spread are drawn from their prior alone (is NMODE " +
                               std::to_string(size.nmode) + " right?)");

    // Every examinee lists every rater, so each rater's score matrix has a
    // row per examinee.
    data.rater_ratings.resize(static_cast<std::size_t>(nr));
    for (int k = 0; k < nr; ++k)
        data.rater_ratings[k].Mat2(storage, size.nresp, nq);
    for (int r = 0; r < size.nresp; ++r)
        for (int q = 0; q < nq; ++q)
            for (int k = 0; k < nr; ++k)
                data.rater_ratings[k].elem[r * nq + q] = data.resp[r].ratings.elem[q * nr + k];
    for (int k = 0; k < nr; ++k)
        data.rated_rows.push_back(make_rated_rows(data.rater_ratings[k], size.ncat.data()));
    return data;
}

}  // namespace ratermode
