/*
 * Builds the whole JSON text in memory and then writes it in one call; an entry's position in its
 * array is the index the run uses, so the arrays must keep the table's order.
 */
#include "labels_json.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "cli.hpp"
#include "printable.hpp"

namespace hrm {

std::string labels_json(const RatingTable& t, const std::vector<std::string>& more_items) {
    nlohmann::ordered_json j;
    j["table"] = t.path;
    j["examinees"] = t.examinees.names;
    std::vector<std::string> items = t.items.names;
    items.insert(items.end(), more_items.begin(), more_items.end());
    j["items"] = items;
    j["raters"] = t.raters.names;
    // Entry 0 stands for no mode, so a mode code indexes the array directly: nmode 2 gives none,
    // 1, 2.
    std::vector<std::string> modes{"none"};
    for (int m = 1; m <= t.nmode; ++m)
        modes.push_back(std::to_string(m));
    j["modes"] = modes;
    // Made an array explicitly, so that a table with no codings gives [] and not null.
    nlohmann::ordered_json cats = nlohmann::ordered_json::array();
    for (const ItemCoding& c : t.coding)
        cats.push_back({{"lowest", c.lowest}, {"count", c.categories}});
    j["categories"] = cats;
    // The table's bytes were checked to be UTF-8, so dumping cannot throw.
    return j.dump(2) + "\n";
}

void write_labels(const char* program, const std::string& folder, const RatingTable& table,
                  const std::vector<std::string>& more_items) {
    const std::string path = folder + "/labels.json";
    const std::string text = labels_json(table, more_items);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        fail(program, kExitOutputOpen, printable(path) + ": cannot create: " + std::strerror(errno));
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Kept now because fclose may change errno before the message is built.
    const int err = errno;
    if (std::fclose(f) != 0 || !ok)
        fail(program, kExitWriteFailed, printable(path) + ": write failed: " + std::strerror(ok ? errno : err));
}

}  // namespace hrm
