#include "run_json.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli.hpp"
#include "small_file.hpp"

using namespace hrm;
using json = nlohmann::json;

namespace summary {

namespace {

const char* const kKey = "adaptation_sweeps";

// Takes the parser's events without building the document: only the value
// of the top object's "adaptation_sweeps" is kept, so that memory holds no
// more than the text and its longest token.
struct AdaptationSax {
    int depth = 0;              // objects and arrays open around the current event
    bool object = false;        // the top value is an object
    bool at_key = false;        // the last event was the top object's key "adaptation_sweeps"
    bool found = false;
    bool bad = false;           // its value is not null or a whole number of sweeps
    long sweeps = 0;
    std::size_t error_at = 0;   // byte where the text stops being JSON
    std::string error;          // the parser's reason
    bool failed = false;

    bool value(bool whole, std::uint64_t v) {
        if (at_key) {
            found = true;
            bad = !whole || v > static_cast<std::uint64_t>(std::numeric_limits<long>::max());
            sweeps = bad ? 0 : static_cast<long>(v);
        }
        at_key = false;
        return true;
    }
    bool null() {
        if (at_key) {
            found = true;
            bad = false;
            sweeps = 0;
        }
        at_key = false;
        return true;
    }
    bool boolean(bool) { return value(false, 0); }
    bool number_integer(json::number_integer_t v) {
        return value(v >= 0, v >= 0 ? static_cast<std::uint64_t>(v) : 0);
    }
    bool number_unsigned(json::number_unsigned_t v) { return value(true, v); }
    bool number_float(json::number_float_t, const json::string_t&) { return value(false, 0); }
    bool string(json::string_t&) { return value(false, 0); }
    bool binary(json::binary_t&) { return value(false, 0); }
    bool start_object(std::size_t) {
        if (depth == 0)
            object = true;
        value(false, 0);
        ++depth;
        return true;
    }
    bool key(json::string_t& k) {
        at_key = depth == 1 && k == kKey;
        return true;
    }
    bool end_object() {
        --depth;
        return true;
    }
    bool start_array(std::size_t) {
        value(false, 0);
        ++depth;
        return true;
    }
    bool end_array() {
        --depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failed = true;
        error_at = position;
        error = e.what();
        return false;
    }
};

// "line L, column C" of a byte offset (both from 1).
std::string position_text(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    const std::string_view before = text.substr(0, at);
    const long line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t nl = before.rfind('\n');
    const std::size_t column = nl == std::string_view::npos ? at + 1 : at - nl;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's reason without its code, its own position and the token it
// read last (which may be long).
std::string reason_text(const std::string& what) {
    std::string r = what;
    const std::size_t colon = r.find(": ");
    if (r.rfind("[json.exception", 0) == 0 && colon != std::string::npos)
        r = r.substr(colon + 2);
    const std::size_t last_read = r.find("; last read:");
    if (last_read != std::string::npos)
        r.resize(last_read);
    return r;
}

RecordedAdaptation refused(int status, std::string message) {
    RecordedAdaptation a;
    a.status = status;
    a.message = std::move(message);
    return a;
}

}  // namespace

RecordedAdaptation adaptation_of(const std::string& path, std::string_view text) {
    AdaptationSax sax;
    json::sax_parse(text.begin(), text.end(), &sax);
    if (sax.failed)
        return refused(kExitInputData, path + ": " + position_text(text, sax.error_at - (sax.error_at > 0)) +
                                           ": not JSON (" + reason_text(sax.error) + ")");
    if (!sax.object)
        return refused(kExitInputData, path + ": not a run record: the text is no JSON object");
    if (sax.bad)
        return refused(kExitInputData, path + ": \"adaptation_sweeps\" is not a whole number of sweeps or null");
    RecordedAdaptation a;
    a.sweeps = sax.found ? sax.sweeps : 0;
    return a;
}

RecordedAdaptation read_adaptation(const std::string& path) {
    const SmallFile f = read_small_file(path, kMaxRunJson, "run record of the estimators");
    if (!f.found)
        return {};
    if (f.status != 0)
        return refused(f.status, f.message);
    return adaptation_of(path, f.text);
}

}  // namespace summary
