/*
 * Reads the scores.out of every chain and pools the chains into one table of examinee scores.
 * read_scores runs read_one for each folder, possibly in parallel, with one shared atomic total of
 * the memory asked for, then checks in folder order that all chains list the same examinees.
 * pool_scores relies on that check, since it uses one row index for all chains. Chains that
 * counted no sweep are read and compared but take no part in the pooling.
 */
#include "scores.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "cli.hpp"
#include "line_reader.hpp"
#include "memory_check.hpp"
#include "parallel_for.hpp"
#include "printable.hpp"
#include "text_io.hpp"

using namespace hrm;

namespace summary {

namespace {

// A line of scores.out is four numbers: a longer line is refused, not held.
constexpr std::size_t kMaxScoresLine = std::size_t{64} << 10;
// The examinee and the sweeps are counts of the estimators, which are ints.
constexpr double kMostCount = 2147483647.0;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The blank-separated words of a line; at most `most` + 1 of them are kept,
// enough to tell that there are too many.
std::vector<std::string_view> fields(const char* p, const char* e, std::size_t most, std::size_t& count) {
    // count goes on past the words kept, so an error message can give the true number of values on
    // the line.
    std::vector<std::string_view> out;
    count = 0;
    while (p < e) {
        while (p < e && is_blank(*p))
            ++p;
        const char* t = p;
        while (p < e && !is_blank(*p))
            ++p;
        if (p > t) {
            if (out.size() <= most)
                out.emplace_back(t, static_cast<std::size_t>(p - t));
            ++count;
        }
    }
    return out;
}

bool parse_number(std::string_view tok, double& v) {
    // from_chars ignores the locale and accepts "nan", which the psd column holds when no sweep
    // was counted. Requiring the end pointer at the end of the token refuses trailing characters
    // such as in "1.5x".
    const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    return r.ec == std::errc() && r.ptr == tok.data() + tok.size();
}

// NaN fails the first comparison and infinity the second, so a value that passes can be cast to
// long without leaving its range.
bool whole_count(double v) { return v >= 0.0 && v <= kMostCount && v == std::floor(v); }

// Two passes over the file: the first counts the lines, the second parses them. Both lambdas fill
// r and return it, and bad reports whatever number holds at the time, so number must be kept up to
// date before each call.
ReadResult read_one(const std::string& path, ChainScores& s, std::atomic<double>& held) {
    ReadResult r;
    long number = 0;
    auto bad = [&](const std::string& what) {
        r.status = kExitInputData;
        r.message = path + ": line " + std::to_string(number) + ": " + what;
        return r;
    };
    auto cannot = [&](const char* what, int error) {
        r.status = kExitInputOpen;
        r.message = path + ": " + what + ": " + std::strerror(error);
        return r;
    };
    // The lines are counted first, so that the examinees' room is asked of
    // the memory before it is taken.
    long lines = 0;
    {
        LineReader count;
        if (!open_reader(count, path, kMaxScoresLine)) {
            r.status = kExitInputOpen;
            r.message = path + ": cannot open (run the estimator with --scores to write it)";
            return r;
        }
        const LineCount c = count_rest(count);
        if (count.error != 0)
            return cannot("cannot read", count.error);
        if (c.too_long) {
            // The lines before the overlong one were counted, so that line is the next.
            number = c.lines + 1;
            return bad("longer than " + size_text(kMaxScoresLine) + ", the longest line scores.out may have");
        }
        lines = c.lines;
    }
    // The room of every chain's scores together (chains are read side by
    // side, each adding its own).
    const double own = static_cast<double>(lines) * (2 * sizeof(long) + 2 * sizeof(double));
    // fetch_add returns the total before this chain, hence the second + own. With an 8-byte long a
    // row takes 32 bytes, so 1000 lines add 32000. Chains never give their share back, because all
    // the vectors are alive together once reading ends.
    const double bytes = held.fetch_add(own) + own;
    const std::string shortfall = memory_shortfall(bytes);
    if (!shortfall.empty()) {
        r.status = kExitBadArgument;
        r.message = path + ": the scores of " + std::to_string(lines) + " lines need " + gigabytes(bytes) + ", " +
                    shortfall;
        return r;
    }
    LineReader in;
    if (!open_reader(in, path, kMaxScoresLine))
        return cannot("cannot open", errno);
    const char* first = nullptr;
    const char* last = nullptr;
    std::size_t count = 0;
    number = 1;
    if (next_line(in, first, last) != Line::ok) {
        if (in.error != 0)
            return cannot("cannot read", in.error);
        return bad("expected the header \"examinee eap psd sweeps\"");
    }
    // At most five words are kept, and count is tested first so that head[0] to head[3] exist when
    // they are compared.
    const std::vector<std::string_view> head = fields(first, last, 4, count);
    if (count != 4 || head[0] != "examinee" || head[1] != "eap" || head[2] != "psd" || head[3] != "sweeps")
        return bad("expected the header \"examinee eap psd sweeps\"");
    // One of the lines is the header. The floor at 0 keeps a count of 0 from becoming a huge size
    // when converted to an unsigned type.
    s.examinee.reserve(static_cast<std::size_t>(std::max(0L, lines - 1)));
    s.eap.reserve(s.examinee.capacity());
    s.psd.reserve(s.examinee.capacity());
    s.sweeps.reserve(s.examinee.capacity());
    // Lines up to the counted ones: a last line without its newline was cut
    // short by an interrupted run and is left out.
    while (number < lines && next_line(in, first, last) == Line::ok) {
        ++number;
        const std::vector<std::string_view> f = fields(first, last, 4, count);
        if (count != 4)
            return bad(std::to_string(count) + " values, expected 4 (examinee eap psd sweeps)");
        double v[4];
        for (int k = 0; k < 4; ++k)
            if (!parse_number(f[static_cast<std::size_t>(k)], v[k]))
                return bad("column " + std::to_string(k + 1) + ": " +
                           hrm::quoted(shown_token(f[static_cast<std::size_t>(k)])) + " is not a number");
        if (!whole_count(v[0]) || !whole_count(v[3]))
            return bad("the examinee and the sweeps must be whole numbers from 0 to 2147483647");
        // One run counts the same sweeps for every examinee, none when it
        // stopped before its --scores burn-in.
        if (!s.sweeps.empty() && (v[3] == 0) != (s.sweeps[0] == 0))
            return bad(std::to_string(static_cast<long>(v[3])) + " sweeps, but line 2 has " +
                       std::to_string(s.sweeps[0]) + ": no sweep counted for some examinees only");
        s.examinee.push_back(static_cast<long>(v[0]));
        s.eap.push_back(v[1]);
        s.psd.push_back(v[2]);
        s.sweeps.push_back(static_cast<long>(v[3]));
    }
    if (in.error != 0)
        return cannot("cannot read", in.error);
    // The loop can stop before the counted number of lines only if the file no longer matches the
    // first pass.
    if (number < lines) {
        number = lines;
        return bad("ended early (the file changed while it was read)");
    }
    // The first row can speak for all of them, because rows that mix zero and nonzero sweeps were
    // refused above.
    s.counted = !s.sweeps.empty() && s.sweeps[0] > 0;
    return r;
}

// Needs at least two values, as the divisor is n - 1; pool_scores calls it only then. Values 1, 2,
// 3 have mean 2 and squares summing to 2, giving 1.
double sample_variance(const std::vector<double>& x) {
    const double n = static_cast<double>(x.size());
    long double m = 0.0L;
    for (double v : x)
        m += v;
    m /= n;
    long double ss = 0.0L;
    for (double v : x)
        ss += (v - m) * (v - m);
    return static_cast<double>(ss / (n - 1.0));
}

}  // namespace

ReadResult read_scores(const std::vector<std::string>& dirs, std::vector<ChainScores>& chains, int threads) {
    chains.assign(dirs.size(), {});
    std::vector<std::string> warnings;
    std::atomic<double> held{0.0};
    auto path_of = [&](std::size_t c) {
        const std::string& d = dirs[c];
        return (!d.empty() && d.back() == '/' ? d : d + "/") + "scores.out";
    };
    std::vector<ReadResult> read(dirs.size());
    // Each call writes only its own read[c] and chains[c]; held is the one object the calls change
    // together.
    for_each_index(dirs.size(), threads, [&](std::size_t c) { read[c] = read_one(path_of(c), chains[c], held); });
    // Results are examined in folder order after all reads are done, so when several chains fail,
    // the first in the list is reported, whichever thread finished first.
    for (std::size_t c = 0; c < dirs.size(); ++c) {
        const std::string path = path_of(c);
        ReadResult r = read[c];
        if (r.status != 0)
            return r;
        if (!chains[c].examinee.empty() && !chains[c].counted)
            warnings.push_back(path + ": no sweep counted (the run stopped before its --scores burn-in); "
                                      "left out of the pooled scores");
        // The vectors are compared element by element, so the same examinees in another order are
        // refused too; pooling by row index depends on this.
        if (c > 0 && chains[c].examinee != chains[0].examinee) {
            r.status = kExitInputData;
            r.message = path + ": lists other examinees than " + dirs[0] + "/scores.out";
            return r;
        }
    }
    // Every chain has matched chain 0 by now, so looking at chain 0 is enough.
    if (!chains.empty() && chains[0].examinee.empty()) {
        ReadResult r;
        r.status = kExitInputData;
        r.message = dirs[0] + "/scores.out: no examinees";
        return r;
    }
    ReadResult r;
    r.warnings = std::move(warnings);
    return r;
}

bool any_counted(const std::vector<ChainScores>& chains) {
    return std::any_of(chains.begin(), chains.end(), [](const ChainScores& c) { return c.counted; });
}

// Expects chains that passed read_scores: the examinees come from chain 0 and row e must be the
// same person in all of them.
ScoreTable pool_scores(const std::vector<ChainScores>& chains) {
    ScoreTable t;
    // Counts all chains given, including those left out of the pooling.
    t.nchain = static_cast<int>(chains.size());
    const std::size_t n = chains.empty() ? 0 : chains[0].examinee.size();
    // A chain that counted no sweep has no scores to pool.
    std::vector<const ChainScores*> used;
    for (const ChainScores& c : chains)
        if (c.counted)
            used.push_back(&c);
    std::vector<double> eaps;
    long double mean_var = 0.0L;
    for (std::size_t e = 0; e < n; ++e) {
        PooledScore p;
        p.examinee = chains[0].examinee[e];
        long double total = 0.0L;
        long double sum = 0.0L;
        for (const ChainScores* c : used) {
            total += c->sweeps[e];
            sum += static_cast<long double>(c->sweeps[e]) * c->eap[e];
        }
        // Chains of 100 and 300 sweeps with means 1.0 and 2.0 give 700 / 400 = 1.75. With no chain
        // to use, total is 0 and the mean is NaN.
        const long double mean = total > 0 ? sum / total : NAN;
        // Within: (n_c - 1) s_c^2; between: n_c (m_c - m)^2.
        long double ss = 0.0L;
        long double within = 0.0L;
        for (const ChainScores* c : used) {
            // The psd of a single sweep is NaN; taking 0 keeps it from spoiling the sums, where
            // its weight is 0 anyway.
            const double s2 = c->sweeps[e] > 1 ? c->psd[e] * c->psd[e] : 0.0;
            ss += (c->sweeps[e] - 1) * static_cast<long double>(s2) +
                  c->sweeps[e] * (c->eap[e] - mean) * (c->eap[e] - mean);
            within += s2;
        }
        p.eap = static_cast<double>(mean);
        p.sweeps = static_cast<long>(total);
        // The within and between sums together are the sum of squares of all draws about the
        // pooled mean. For the two chains above with psd 0.5 each, ss is 99.5 + 75 = 174.5, and
        // the psd is sqrt(174.5 / 399), about 0.66.
        p.psd = total > 1 ? static_cast<double>(std::sqrt(ss / (total - 1))) : NAN;
        p.rhat = NAN;
        // The variance of the chain means divides by m - 1, so one chain leaves R-hat at NaN.
        if (used.size() >= 2) {
            // Classic R-hat with the mean chain length: W the mean within
            // variance, B / n the variance of the chain means.
            const double m = static_cast<double>(used.size());
            // In the same example len is 200 and w is 0.25. The plain mean of the chain means, cm,
            // is 1.5, not the sweep-weighted 1.75, so b_over_n is 0.5 and R-hat is sqrt((0.995 *
            // 0.25 + 0.5) / 0.25), about 1.73.
            const double len = static_cast<double>(total) / m;
            const double w = static_cast<double>(within) / m;
            long double cm = 0.0L;
            for (const ChainScores* c : used)
                cm += c->eap[e];
            cm /= m;
            long double bss = 0.0L;
            for (const ChainScores* c : used)
                bss += (c->eap[e] - cm) * (c->eap[e] - cm);
            const double b_over_n = static_cast<double>(bss / (m - 1.0));
            p.rhat = std::sqrt(((len - 1.0) / len * w + b_over_n) / w);
        }
        eaps.push_back(p.eap);
        // A single examinee with a NaN psd makes this sum, and with it the reliability, NaN.
        mean_var += static_cast<long double>(p.psd) * p.psd;
        t.rows.push_back(p);
    }
    const double var_eap = n > 1 ? sample_variance(eaps) : NAN;
    const double mean_psd2 = static_cast<double>(mean_var / static_cast<long double>(n));
    // A variance of 0.9 between the eaps and a mean squared psd of 0.1 give 0.9.
    t.reliability = var_eap / (var_eap + mean_psd2);
    return t;
}

}  // namespace summary
