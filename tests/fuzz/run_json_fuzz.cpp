// gradex-summary's reader of run.json: the whole input is the file. Every
// input gives an adaptation length or one line of refusal, and the length
// is the one a full JSON parse of the document finds.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "harness.hpp"
#include "run_json.hpp"

using namespace summary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    put_file("run.json", text);
    const RecordedAdaptation read = read_adaptation("run.json");
    const RecordedAdaptation parsed = adaptation_of("run.json", text);
    require(read.status == parsed.status && read.message == parsed.message && read.sweeps == parsed.sweeps,
            "the file reads as its text parses", read.message + " / " + parsed.message);
    if (read.status != 0) {
        require(read.status == 4, "a bad record gives status 4", read.message);
        require_printable_line(read.message);
    }
    // What the document holds, by the parser's own document.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    long expected = 0;
    bool valid = !doc.is_discarded() && doc.is_object();
    if (valid && doc.contains("adaptation_sweeps")) {
        const nlohmann::json& a = doc["adaptation_sweeps"];
        valid = a.is_null() || (a.is_number_integer() && a.get<long double>() >= 0 &&
                                a.get<long double>() <= static_cast<long double>(9223372036854775807LL));
        expected = valid && !a.is_null() ? a.get<long>() : 0;
    }
    require((read.status == 0) == valid, "refused exactly when the document is no valid record", read.message);
    if (valid)
        require(read.sweeps == expected, "the document's adaptation length", std::to_string(read.sweeps));
    return 0;
}
