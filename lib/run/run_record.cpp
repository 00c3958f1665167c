/*
 * Builds the text of run.json by appending member after member to one string, which
 * write_run_record puts into the output file in a single call. Free text goes through json_string
 * and rates through json_number, so that unusual names and non-finite rates still give valid JSON.
 * A value that was not set is either written as null or its member is left out. Nothing is
 * computed about the run here: the end time, the sweeps done and the rates must be in the record
 * beforehand.
 */
#include "run_record.hpp"

#include <cmath>
#include <csignal>
#include <cstdio>

#include "utf8.hpp"

namespace hrm {

namespace {

// Ten significant digits: 1/3 becomes 0.3333333333.
std::string json_number(double v) {
    if (!std::isfinite(v))
        return "null";  // JSON has no NaN or infinity
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The result carries its own quotes, because null has to stay bare; it must not go through
// json_string again.
std::string signal_name(int signal) {
    if (signal == 0)
        return "null";
    if (signal == SIGINT)
        return "\"SIGINT\"";
    if (signal == SIGTERM)
        return "\"SIGTERM\"";
    return "\"signal " + std::to_string(signal) + "\"";
}

std::string json_optional(const std::optional<int>& v) { return v ? std::to_string(*v) : "null"; }

}  // namespace

std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // char may be signed: a byte such as 0xe9 would then be negative and pass the test for
        // control characters below.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                char buf[8];
                if (u < 0x20) {
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
                    out += buf;
                } else if (u < 0x80) {
                    out += c;
                } else if (const std::size_t n = utf8_length(s, i); n > 0) {
                    out.append(s.substr(i, n));
                    // The loop's own ++i takes the last byte: for a three-byte character i moves
                    // by 2 here and by 1 there.
                    i += n - 1;
                } else if (c1_control_at(s, i)) {
                    // A C1 control: valid UTF-8, written as its code point.
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(s[++i])));
                    out += buf;
                } else {
                    // A byte outside UTF-8 cannot be held by JSON text: it is
                    // written as the four characters \xfe, as messages show it.
                    std::snprintf(buf, sizeof buf, "\\\\x%02x", static_cast<unsigned>(u));
                    out += buf;
                }
            }
        }
    }
    return out + "\"";
}

std::string utc_time(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string run_record_json(const RunRecord& r) {
    std::string j = "{\n";
    j += "  \"program\": " + json_string(r.program) + ",\n";
    j += "  \"version\": " + json_string(r.version) + ",\n";
    j += "  \"command_line\": [";
    for (std::size_t i = 0; i < r.command_line.size(); ++i)
        j += (i ? ", " : "") + json_string(r.command_line[i]);
    j += "],\n";
    // 48-bit states are exact in a JSON number (below 2^53).
    j += "  \"seed\": " + std::to_string(r.seed) + ",\n";
    j += "  \"chain\": " + std::to_string(r.chain) + ",\n";
    j += "  \"start_state\": " + std::to_string(r.start_state) + ",\n";
    j += "  \"start_time\": " + json_string(utc_time(r.start_time)) + ",\n";
    j += "  \"end_time\": " + json_string(utc_time(r.end_time)) + ",\n";
    j += "  \"sweeps_planned\": " + std::to_string(r.sweeps_planned) + ",\n";
    j += "  \"sweeps_done\": " + std::to_string(r.sweeps_done) + ",\n";
    j += "  \"interrupted_by\": " +
         signal_name(r.interrupted_by) +
         ",\n";
    j += "  \"scores_burnin\": " + json_optional(r.scores_burnin) + ",\n";
    j += "  \"adaptation_sweeps\": " + json_optional(r.adaptation_sweeps) + ",\n";
    // Optional members can end in a comma like the others, since "acceptance" always follows them.
    if (r.table)
        j += "  \"table\": " + json_string(*r.table) + ",\n";
    // The divergence counts depend on the sampler's name alone: without it they are dropped even
    // when they are not 0.
    if (r.sampler) {
        j += "  \"sampler\": " + json_string(*r.sampler) + ",\n";
        j += "  \"divergences\": " + std::to_string(r.divergences) + ",\n";
        j += "  \"warmup_divergences\": " + std::to_string(r.warmup_divergences) + ",\n";
    }
    j += "  \"acceptance\": {";
    for (std::size_t g = 0; g < r.acceptance.size(); ++g) {
        // The separator goes in front of each group but the first, so no comma trails after the
        // last, which JSON forbids.
        j += (g ? ",\n    " : "\n    ") + json_string(r.acceptance[g].name) + ": [";
        for (std::size_t i = 0; i < r.acceptance[g].rates.size(); ++i)
            j += (i ? ", " : "") + json_number(r.acceptance[g].rates[i]);
        j += "]";
    }
    // Without groups the braces close on the same line, as {}.
    j += r.acceptance.empty() ? "}\n" : "\n  }\n";
    return j + "}\n";
}

void write_run_record(OutFile& out, const RunRecord& r) { put(out, run_record_json(r)); }

}  // namespace hrm
