// gradex-summary's reader of labels.json: the whole input is the file. The
// table it labels holds every family's rows (theta, beta, gamma, phi, psi,
// a mode's, a derived one). Every input gives labels or one line of
// refusal with status 4, both readers agree, and an accepted file's
// examinee names are those a full JSON parse of the document finds.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness.hpp"
#include "labels.hpp"

using namespace summary;

namespace {

SummaryTable small_table() {
    SummaryTable t;
    const char* rows[][2] = {{"theta[0]", "theta"}, {"theta[2]", "theta"},  {"beta[1]", "beta"},
                             {"gamma[0,1]", "gamma"}, {"gamma[5,0]", "gamma"}, {"phi[0]", "phi"},
                             {"psi[1]", "psi"},     {"mu[1]", "mu"}};
    for (const auto& r : rows)
        t.rows.push_back(SummaryRow{r[0], r[1], "", false, {}});
    t.rows.push_back(SummaryRow{"theta[9]", "theta", "", true, {}});  // derived: never labelled
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    put_file("labels.json", text);
    SummaryTable table = small_table();
    std::string message, names_message;
    const int status = attach_labels(".", table, message);
    std::vector<std::string> names;
    const int names_status = examinee_names(".", names, names_message);
    for (const auto& [s, m] : {std::pair{status, message}, std::pair{names_status, names_message}}) {
        require(s == 0 || s == 4, "a bad file gives status 4", m);
        if (s != 0)
            require_printable_line(m);
    }
    // examinee_names does not check the table's indices: it refuses only
    // what attach_labels refuses too.
    if (names_status != 0)
        require(status != 0 && names_message == message, "both readers refuse a document alike", message);
    if (names_status == 0) {
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        require(!doc.is_discarded() && doc.is_object(), "an accepted file is a JSON object", "");
        std::vector<std::string> expected;
        if (doc.contains("examinees"))
            expected = doc["examinees"].get<std::vector<std::string>>();
        require(names == expected, "the document's examinee names", std::to_string(names.size()));
    }
    if (status == 0) {
        require(table.rows[0].label == names.at(0) && table.rows[1].label == names.at(2),
                "theta[i] is labelled with the i-th examinee", table.rows[0].label);
        require(table.rows.back().label.empty(), "a derived row has no label", table.rows.back().label);
        require(table.rows[7].label.empty(), "a mode is its code", table.rows[7].label);
    }
    return 0;
}
