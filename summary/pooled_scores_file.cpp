/*
 * Loads the examinee names, checks them against the examinees of the first chain's scores, and
 * writes the pooled table as blank-separated text. score_names must succeed before its names go to
 * write_pooled_scores, because the writer uses the examinee number as an index without a check of
 * its own.
 */
#include "pooled_scores_file.hpp"

#include "cli.hpp"
#include "labels.hpp"
#include "text_io.hpp"

using namespace hrm;

namespace summary {

namespace {

// The name 5" tall comes out as "5"" tall".
std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (const char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace

int score_names(const std::string& dir, const std::vector<ChainScores>& scores, std::vector<std::string>& names,
                std::string& message) {
    if (const int status = examinee_names(dir, names, message); status != 0)
        return status;
    if (names.empty() || scores.empty())
        return 0;
    // With 200 names the valid examinees are 0 to 199.
    for (const long examinee : scores[0].examinee)  // every chain lists these
        if (examinee < 0 || examinee >= static_cast<long>(names.size())) {
            message = (dir.empty() || dir.back() != '/' ? dir + "/" : dir) + "labels.json: names " + std::to_string(names.size()) +
                      " examinees, but scores.out holds examinee " + std::to_string(examinee) +
                      " (labels of another run?)";
            return kExitInputData;
        }
    return 0;
}

void write_pooled_scores(OutFile& out, const ScoreTable& t, const std::vector<std::string>& names) {
    const bool named = !names.empty();
    put(out, t.nchain >= 2 ? "examinee eap psd sweeps rhat" : "examinee eap psd sweeps");
    put_line(out, named ? " name" : "");
    for (const PooledScore& p : t.rows) {
        put_all(out, p.examinee, " ");
        put(out, p.eap, 10);
        put(out, " ");
        put(out, p.psd, 10);
        put_all(out, " ", p.sweeps);
        // The same condition as in the header line, so that fields and column titles agree.
        if (t.nchain >= 2) {
            put(out, " ");
            put(out, p.rhat, 10);
        }
        if (named)
            put_all(out, " ", quoted(names[static_cast<std::size_t>(p.examinee)]));
        end_line(out);
    }
}

}  // namespace summary
