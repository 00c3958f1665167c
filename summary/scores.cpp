#include "scores.hpp"

#include "parallel_for.hpp"

#include <charconv>
#include <cmath>
#include <fstream>

#include "cli.hpp"

using namespace hrm;

namespace summary {

namespace {

bool parse_number(const std::string& tok, double& v) {
    const char* b = tok.data();
    const char* e = b + tok.size();
    const auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

ReadResult read_one(const std::string& path, ChainScores& s) {
    ReadResult r;
    std::ifstream in(path);
    if (!in) {
        r.status = kExitInputOpen;
        r.message = path + ": cannot open (run the estimator with --scores to write it)";
        return r;
    }
    std::string line;
    long number = 0;
    auto bad = [&](const std::string& what) {
        r.status = kExitInputData;
        r.message = path + ": line " + std::to_string(number) + ": " + what;
        return r;
    };
    if (!std::getline(in, line) || fields(line) != std::vector<std::string>{"examinee", "eap", "psd", "sweeps"}) {
        number = 1;
        return bad("expected the header \"examinee eap psd sweeps\"");
    }
    number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (in.eof())
            break;  // a last line without its newline: cut short by an interrupted run
        const std::vector<std::string> f = fields(line);
        if (f.size() != 4)
            return bad(std::to_string(f.size()) + " values, expected 4 (examinee eap psd sweeps)");
        double v[4];
        for (int k = 0; k < 4; ++k)
            if (!parse_number(f[static_cast<std::size_t>(k)], v[k]))
                return bad("column " + std::to_string(k + 1) + ": \"" + f[static_cast<std::size_t>(k)] +
                           "\" is not a number");
        if (v[0] != std::floor(v[0]) || v[3] != std::floor(v[3]) || v[3] < 1)
            return bad("the examinee and the sweeps must be whole numbers, the sweeps 1 or more");
        s.examinee.push_back(static_cast<long>(v[0]));
        s.eap.push_back(v[1]);
        s.psd.push_back(v[2]);
        s.sweeps.push_back(static_cast<long>(v[3]));
    }
    return r;
}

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
    auto path_of = [&](std::size_t c) {
        const std::string& d = dirs[c];
        return (!d.empty() && d.back() == '/' ? d : d + "/") + "scores.out";
    };
    std::vector<ReadResult> read(dirs.size());
    for_each_index(dirs.size(), threads, [&](std::size_t c) { read[c] = read_one(path_of(c), chains[c]); });
    for (std::size_t c = 0; c < dirs.size(); ++c) {
        const std::string path = path_of(c);
        ReadResult r = read[c];
        if (r.status != 0)
            return r;
        if (c > 0 && chains[c].examinee != chains[0].examinee) {
            r.status = kExitInputData;
            r.message = path + ": lists other examinees than " + dirs[0] + "/scores.out";
            return r;
        }
    }
    if (!chains.empty() && chains[0].examinee.empty()) {
        ReadResult r;
        r.status = kExitInputData;
        r.message = dirs[0] + "/scores.out: no examinees";
        return r;
    }
    return {};
}

ScoreTable pool_scores(const std::vector<ChainScores>& chains) {
    ScoreTable t;
    t.nchain = static_cast<int>(chains.size());
    const std::size_t n = chains.empty() ? 0 : chains[0].examinee.size();
    std::vector<double> eaps;
    long double mean_var = 0.0L;
    for (std::size_t e = 0; e < n; ++e) {
        PooledScore p;
        p.examinee = chains[0].examinee[e];
        long double total = 0.0L;
        long double sum = 0.0L;
        for (const ChainScores& c : chains) {
            total += c.sweeps[e];
            sum += static_cast<long double>(c.sweeps[e]) * c.eap[e];
        }
        const long double mean = sum / total;
        // Within: (n_c - 1) s_c^2; between: n_c (m_c - m)^2.
        long double ss = 0.0L;
        long double within = 0.0L;
        for (const ChainScores& c : chains) {
            const double s2 = c.sweeps[e] > 1 ? c.psd[e] * c.psd[e] : 0.0;
            ss += (c.sweeps[e] - 1) * static_cast<long double>(s2) +
                  c.sweeps[e] * (c.eap[e] - mean) * (c.eap[e] - mean);
            within += s2;
        }
        p.eap = static_cast<double>(mean);
        p.sweeps = static_cast<long>(total);
        p.psd = total > 1 ? static_cast<double>(std::sqrt(ss / (total - 1))) : NAN;
        p.rhat = NAN;
        if (chains.size() >= 2) {
            // Classic R-hat with the mean chain length: W the mean within
            // variance, B / n the variance of the chain means.
            const double m = static_cast<double>(chains.size());
            const double len = static_cast<double>(total) / m;
            const double w = static_cast<double>(within) / m;
            long double cm = 0.0L;
            for (const ChainScores& c : chains)
                cm += c.eap[e];
            cm /= m;
            long double bss = 0.0L;
            for (const ChainScores& c : chains)
                bss += (c.eap[e] - cm) * (c.eap[e] - cm);
            const double b_over_n = static_cast<double>(bss / (m - 1.0));
            p.rhat = std::sqrt(((len - 1.0) / len * w + b_over_n) / w);
        }
        eaps.push_back(p.eap);
        mean_var += static_cast<long double>(p.psd) * p.psd;
        t.rows.push_back(p);
    }
    const double var_eap = n > 1 ? sample_variance(eaps) : NAN;
    const double mean_psd2 = static_cast<double>(mean_var / static_cast<long double>(n));
    t.reliability = var_eap / (var_eap + mean_psd2);
    return t;
}

}  // namespace summary
