/*
 * Reads the data file into each examinee's scores and one mode per pair of item and rater, ending
 * the program at the first value that breaks a rule. The file is read once from front to back, so
 * the loops must ask for values in the order they are stored: all scores, then all mode codes,
 * both by examinee, item and rater. While the scores go by, the first examinee scored is noted for
 * each pair. After the codes, that table tells which pairs need a mode and which position to name
 * in the message.
 */
#include "data_file.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli.hpp"
#include "text_io.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Block is 1 for scores and 2 for mode codes; examinee, item and rater count from 0, and messages
// print them that way.
struct Position {
    int block, examinee, item, rater;
};

std::string where(const RunSize& size, Position p) {
    return size.filename + ": block " + std::to_string(p.block) + (p.block == 1 ? " (scores)" : " (mode codes)") +
           ", examinee " + std::to_string(p.examinee) + ", item " + std::to_string(p.item) + ", rater " +
           std::to_string(p.rater);
}

// The next integer of the file, or the end of the program with a message.
int read_value(TokenFile& in, const RunSize& size, Position p, long total) {
    int v = 0;
    // The end and bad cases need no break because fail does not return. Only a read error leaves
    // the switch, and it is reported with the system's reason from errno.
    switch (next_int(in, v)) {
        case Token::ok:
            return v;
        case Token::end:
            fail(kProgram, kExitInputData,
                 size.filename + ": ended after " + std::to_string(in.tokens) + " of " + std::to_string(total) +
                     " integers (block " + std::to_string(p.block) + ", examinee " + std::to_string(p.examinee) +
                     ")");
        case Token::bad:
            fail(kProgram, kExitInputData, where(size, p) + ": \"" + in.last + "\" is not an integer");
        case Token::error:
            break;
    }
    fail(kProgram, kExitInputOpen, size.filename + ": read error: " + std::strerror(errno));
}

}  // namespace

RaterData load_rater_data(const RunSize& size, Storage& storage) {
    TokenFile in;
    if (!open_in(in, size.filename))
        fail(kProgram, kExitInputOpen, size.filename + ": cannot open: " + std::strerror(errno));
    const int nq = size.nquest;
    const int nr = size.nrater;
    // Both blocks together; the leading 2L makes every multiplication a long one. With 1000
    // examinees, 10 items and 8 raters it is 160000.
    const long total = 2L * size.nresp * nq * nr;

    RaterData data;
    data.resp.resize(static_cast<std::size_t>(size.nresp));
    // First examinee with a present score for each (item, rater), -1 if none.
    std::vector<int> first_scored(static_cast<std::size_t>(nq) * nr, -1);
    for (int r = 0; r < size.nresp; ++r) {
        Resp& e = data.resp[r];
        e.nquest = nq;
        e.nrater = nr;
        e.raters.resize(static_cast<std::size_t>(nr));
        e.ratings.Mat2(storage, nq, nr);
        e.lat.assign(static_cast<std::size_t>(nq), 0);
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const Position p{1, r, q, k};
                const int x = read_value(in, size, p, total);
                // A value equal to the category count passes as the mark for no score: with 4
                // categories, 0 to 3 are scores, 4 means none and 5 ends the run.
                if (x < 0 || x > size.ncat[q])
                    fail(kProgram, kExitInputData,
                         where(size, p) + ": score " + std::to_string(x) + " is outside 0.." +
                             std::to_string(size.ncat[q]) + " (" + std::to_string(size.ncat[q]) + " means no score)");
                e.ratings.elem[q * nr + k] = x;
                // Examinees come in rising order, so the first one stored is the lowest and later
                // ones leave it alone.
                if (x < size.ncat[q] && first_scored[q * nr + k] < 0)
                    first_scored[q * nr + k] = r;
            }
        }
        for (int k = 0; k < nr; ++k)
            e.raters[k] = k;
    }

    // The mode of a pair is its first nonzero code in examinee order; later
    // codes of the pair are checked for range only.
    data.mode_by_item.assign(static_cast<std::size_t>(nq) * nr, 0);
    for (int r = 0; r < size.nresp; ++r) {
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const Position p{2, r, q, k};
                const int code = read_value(in, size, p, total);
                if (code < 0 || code > size.nmode)
                    fail(kProgram, kExitInputData,
                         where(size, p) + ": mode code " + std::to_string(code) + " is outside 0.." +
                             std::to_string(size.nmode));
                // If a pair's codes over three examinees are 0, 2, 1, the table keeps 2.
                if (data.mode_by_item[q * nr + k] == 0)
                    data.mode_by_item[q * nr + k] = code;
            }
        }
    }
    close_in(in);

    // Mode 0 must never apply to a score that is present.
    for (int q = 0; q < nq; ++q) {
        for (int k = 0; k < nr; ++k) {
            // A pair that nobody scored still has -1 here and may keep mode 0.
            const int r = first_scored[q * nr + k];
            if (r >= 0 && data.mode_by_item[q * nr + k] == 0)
                fail(kProgram, kExitInputData,
                     where(size, Position{1, r, q, k}) + ": score " +
                         std::to_string(data.resp[r].ratings.elem[q * nr + k]) + " is present but no examinee has " +
                         "a nonzero mode code for item " + std::to_string(q) + " and rater " + std::to_string(k));
        }
    }

    data.mode_by_rater.assign(static_cast<std::size_t>(nr) * nq, 0);
    // Transposes the table so that each rater's modes lie side by side: with 3 items and 2 raters,
    // item 2 of rater 0 moves from index 4 to index 2.
    for (int q = 0; q < nq; ++q)
        for (int k = 0; k < nr; ++k)
            data.mode_by_rater[k * nq + q] = data.mode_by_item[q * nr + k];
    return data;
}

}  // namespace ratermode
