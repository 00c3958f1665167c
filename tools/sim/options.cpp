/*
 * Turns argv into a ParsedCommand in passes: a scan for help and version, then the kind of set and
 * its options one by one, then the checks that tie several options together. Parser collects the
 * options and the first error; its converters return 0 or a list holding 0 after a failure, so
 * their values must not be used once failed is set. The result starts as error and becomes run
 * only in the last step, so an early return that sets just a message already reports an error.
 */
#include "options.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The defaults and limits here are typed by hand. They repeat the initializers of SimOptions, the
// limits in options.hpp and the 5 categories filled in by parse_command_line, so a change there
// needs the same change here.
const char kHelp[] =
    "Usage: gradex-sim rater --out DIR [options]   a set for gradex (data.txt)\n"
    "       gradex-sim mixed --out DIR [options]   a set for gradex-mc (cr.txt, s1*)\n"
    "Draws a data set from the model with known true parameters and writes it,\n"
    "truth.txt and command.txt (the estimator command to run inside DIR) to DIR.\n"
    "Options (default):\n"
    "  --out DIR               output folder, created if missing (required)\n"
    "  --examinees N           examinees (500)\n"
    "  --items N               rated items (4)\n"
    "  --categories LIST       category counts, one per item or one for all (5)\n"
    "  --raters N              raters (10; rater sets need at least 8)\n"
    "  --raters-per-answer N   raters scoring each answer, 1..raters (2)\n"
    "  --seed N                seed of the random stream (1)\n"
    "  --sweeps N              sweeps written into the estimator command (1000)\n"
    "  --table                 the ratings also as a table: ratings.csv (names\n"
    "                          e0.., q0.., r0..), items.csv, table_command.txt\n"
    "rater sets only:\n"
    "  --modes N               rating modes (2)\n"
    "mixed sets only:\n"
    "  --mc-items N            multiple-choice items (10)\n"
    "  --mc-missing P          rate of missing multiple-choice answers, 0..1 (0.05)\n"
    "  --covariates N          columns besides the intercept, 0..500, < raters-1 (2)\n"
    "  -h, --help, --version\n";

struct Parser {
    ParsedCommand cmd;
    bool failed = false;

    // Keeps the first message and drops later ones: list goes on converting after a bad field, and
    // the user should see the field that failed first.
    void error(const std::string& message) {
        if (!failed) {
            failed = true;
            cmd.message = message;
        }
    }

    // A whole decimal integer in lo..hi.
    // low_reason, when given, says why values below lo are refused.
    int integer(const char* name, const char* text, long long lo, long long hi, const char* low_reason = nullptr) {
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(text, &end, 10);
        // strtoll skips leading blanks and stops quietly at the first character it cannot use, so
        // both ends are checked: " 5", "5x" and "" are refused. A sign is accepted, so "-3" gets
        // through here and is left to the range check.
        if (*text == '\0' || *end != '\0' || errno == ERANGE || std::strchr(" \t\n", *text) != nullptr) {
            error(std::string(name) + ": \"" + text + "\" is not an integer");
            return 0;
        }
        // With a lower bound of 8 and a reason, 7 gives "7 is below 8 (reason)"; a value above hi
        // still gets the plain range message.
        if (v < lo && low_reason != nullptr) {
            error(std::string(name) + ": " + text + " is below " + std::to_string(lo) + " (" + low_reason + ")");
            return 0;
        }
        if (v < lo || v > hi) {
            error(std::string(name) + ": " + text + " is out of range (" + std::to_string(lo) + ".." +
                  std::to_string(hi) + ")");
            return 0;
        }
        // The cast loses nothing as long as callers keep lo and hi within int; the largest hi
        // passed below is 1000000000.
        return static_cast<int>(v);
    }

    std::uint64_t seed(const char* text) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(text, &end, 10);
        // The first character must be a digit because strtoull accepts a minus sign and wraps:
        // "-1" would become 2^64 - 1. The same test refuses an empty text, a plus sign and leading
        // blanks; ERANGE catches 2^64 and above.
        if (*text < '0' || *text > '9' || *end != '\0' || errno == ERANGE) {
            error(std::string("--seed: \"") + text + "\" is not a non-negative integer below 2^64");
            return 0;
        }
        return v;
    }

    double rate(const char* name, const char* text) {
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(text, &end);
        // strtod also reads hexadecimal numbers, "inf" and "nan"; the letters x, i and n rule
        // these out while "1e-3" still passes.
        if (end == text || *end != '\0' || errno == ERANGE || std::strpbrk(text, "xXiInN") != nullptr ||
            std::strchr(" \t\n", *text) != nullptr) {
            error(std::string(name) + ": \"" + text + "\" is not a number");
            return 0.0;
        }
        // Written as a negated range so that a NaN, for which both comparisons are false, would be
        // refused too.
        if (!(v >= 0.0 && v <= 1.0)) {
            error(std::string(name) + ": " + text + " is not a rate between 0 and 1");
            return 0.0;
        }
        return v;
    }

    std::vector<int> list(const char* text) {
        std::vector<int> counts;
        std::string s(text);
        std::size_t start = 0;
        // Runs at least once, so the list is never empty; parse_command_line relies on that to
        // read an empty categories as "option not given". "3,,5" and "3," produce an empty field,
        // which integer refuses.
        while (true) {
            const std::size_t comma = s.find(',', start);
            const std::string field = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            counts.push_back(integer("--categories", field.c_str(), 2, kMaxCategories));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        return counts;
    }
};

}  // namespace

const char* help_text() { return kHelp; }

ParsedCommand parse_command_line(int argc, const char* const* argv) {
    Parser p;
    SimOptions& o = p.cmd.options;
    // Help and version win over every error and are found at any position, even where an option's
    // value would stand; the first of them in argv decides.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            p.cmd.result = ParseResult::help;
            return p.cmd;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            p.cmd.result = ParseResult::version;
            return p.cmd;
        }
    }
    if (argc < 2) {
        p.cmd.result = ParseResult::usage;
        return p.cmd;
    }
    const std::string kind = argv[1];
    if (kind == "rater")
        o.kind = SetKind::rater;
    else if (kind == "mixed")
        o.kind = SetKind::mixed;
    else {
        p.cmd.message = "\"" + kind + "\" is not a kind of set (rater or mixed)";
        return p.cmd;
    }
    const bool rater = o.kind == SetKind::rater;

    // o.items already holds its default, so its value cannot tell whether --items was given; the
    // category checks below need to know.
    bool have_items = false;
    bool have_out = false;
    for (int i = 2; i < argc && !p.failed; ++i) {
        std::string name = argv[i];
        std::string value;
        bool have_value = false;
        const std::size_t eq = name.find('=');
        // Splits at the first '=' only, so "--out=a=b" names the folder "a=b". A repeated option
        // overwrites the earlier value.
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            have_value = true;
        }
        // A switch without a value: "--table=1" is not taken here and ends up as an unknown
        // option, since --table is not in the list below.
        if (name == "--table" && !have_value) {
            o.table = true;
            continue;
        }
        // Names are checked before a value is fetched, so a misspelt last option is called unknown
        // rather than said to lack a value. A new option needs an entry here and a branch in the
        // chain below; without the branch its value would be dropped silently.
        static const char* const known[] = {"--out",    "--examinees", "--items",    "--categories",
                                            "--raters", "--raters-per-answer",       "--seed",
                                            "--sweeps", "--modes",     "--mc-items", "--mc-missing",
                                            "--covariates"};
        bool is_known = false;
        for (const char* k : known)
            is_known = is_known || name == k;
        if (!is_known) {
            p.error("unknown option " + name + " (gradex-sim --help lists the options)");
            break;
        }
        if (rater && (name == "--mc-items" || name == "--mc-missing" || name == "--covariates")) {
            p.error(name + " applies to mixed sets only");
            break;
        }
        if (!rater && name == "--modes") {
            p.error(name + " applies to rater sets only");
            break;
        }
        if (!have_value) {
            if (i + 1 >= argc) {
                p.error(name + " needs a value");
                break;
            }
            // The next argument is taken as it is, even when it starts with a dash, and the extra
            // increment keeps the loop from reading it as an option.
            value = argv[++i];
        }
        const char* v = value.c_str();
        const char* n = name.c_str();
        if (name == "--out") {
            if (value.empty())
                p.error("--out: empty folder name");
            o.out = value;
            have_out = true;
        } else if (name == "--examinees")
            o.examinees = p.integer(n, v, 1, kMaxCount);
        else if (name == "--items") {
            o.items = p.integer(n, v, 1, kMaxCount);
            have_items = true;
        } else if (name == "--categories")
            o.categories = p.list(v);
        else if (name == "--raters")
            o.raters = p.integer(n, v, rater ? kMinRaterRaters : 2, kMaxCount,
                                 rater ? "gradex has the rater groups 0..6 and 7..raters-1" : nullptr);
        else if (name == "--raters-per-answer")
            o.raters_per_answer = p.integer(n, v, 1, kMaxCount);
        else if (name == "--seed")
            o.seed = p.seed(v);
        else if (name == "--sweeps")
            o.sweeps = p.integer(n, v, 1, 1000000000);
        else if (name == "--modes")
            o.modes = p.integer(n, v, 1, 1000);
        else if (name == "--mc-items")
            o.mc_items = p.integer(n, v, 0, kMaxCount);
        else if (name == "--mc-missing")
            o.mc_missing = p.rate(n, v);
        else if (name == "--covariates")
            o.covariates = p.integer(n, v, 0, kMaxCovariates);
    }
    // Past this point the values are usable. The chain below leaves exactly one category count per
    // item: "--categories 3" with 4 items becomes 3,3,3,3, while "--categories 3,4,5" sets items
    // to 3 unless --items was given, in which case the two must agree.
    if (p.failed)
        return p.cmd;

    // Checks that tie options together.
    if (!have_out)
        p.error("--out DIR is required");
    else if (o.categories.empty())
        o.categories.assign(o.items, 5);
    else if (o.categories.size() == 1)
        o.categories.assign(o.items, o.categories[0]);
    else if (!have_items)
        o.items = static_cast<int>(o.categories.size());
    else if (static_cast<int>(o.categories.size()) != o.items)
        p.error("--categories: " + std::to_string(o.categories.size()) + " counts for " +
                std::to_string(o.items) + " items");
    // Compared only now because the two options may come in either order.
    if (!p.failed && o.raters_per_answer > o.raters)
        p.error("--raters-per-answer " + std::to_string(o.raters_per_answer) + " exceeds --raters " +
                std::to_string(o.raters));
    // The design has covariates + 1 columns and one row per rater: 2 covariates make 3 columns and
    // need at least 4 raters.
    if (!p.failed && !rater && o.covariates > o.raters - 2)
        p.error("--covariates " + std::to_string(o.covariates) + " needs --raters of at least " +
                std::to_string(o.covariates + 2) + " (the design needs more rows than columns)");
    // The cast comes first so that the product is formed in long long: three factors of at most
    // 10^6 give 10^18, which still fits. The limit also keeps score indices within int, which
    // RaterSet::at computes in.
    if (!p.failed && static_cast<long long>(o.examinees) * o.items * o.raters > kMaxScores)
        p.error("examinees x items x raters exceeds " + std::to_string(kMaxScores));
    if (!p.failed && !rater && static_cast<long long>(o.raters) * (o.covariates + 1) > kMaxDesignCells)
        p.error("raters x (covariates + 1) exceeds " + std::to_string(kMaxDesignCells) + " (the size of the design)");
    // The added 1 counts the label that write_mixed_set puts before each examinee's answers.
    if (!p.failed && !rater && static_cast<long long>(o.examinees) * (o.mc_items + 1) > kMaxScores)
        p.error("examinees x multiple-choice items exceeds " + std::to_string(kMaxScores));
    if (!p.failed)
        p.cmd.result = ParseResult::run;
    return p.cmd;
}
