/*
 * Writes the naming files that apply to this run and returns the table's path and the monitored
 * examinees.
 */
#include "name_files.hpp"

#include "labels_json.hpp"
#include "monitor_list.hpp"

namespace hrm {

NamedRun write_name_files(const char* program, const std::string& folder, const RatingTable* table,
                          const std::vector<std::string>& more_items, const std::vector<int>& chosen,
                          std::span<const int> fixed) {
    NamedRun n;
    if (table != nullptr) {
        write_labels(program, folder, *table, more_items);
        n.table = table->path;
    }
    if (!chosen.empty()) {
        write_monitored_file(program, folder, chosen);
        n.monitored = chosen;
    } else {
        // No file is written in this case, but the caller still learns which examinees the draws
        // belong to.
        n.monitored.assign(fixed.begin(), fixed.end());
    }
    return n;
}

}  // namespace hrm
