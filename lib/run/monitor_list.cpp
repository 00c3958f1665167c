/*
 * Turns the text of --monitor into examinee indices and writes such a list to a file. The text is
 * cut at its commas, and each word is resolved to an index, checked against those already taken
 * and appended, so the result keeps the order given. A word that fails ends the run before any
 * index is returned.
 */
#include "monitor_list.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli.hpp"
#include "printable.hpp"

namespace hrm {

std::vector<int> resolve_monitor(const char* program, const std::optional<std::string>& spec, int nresp,
                                 const NameIndex* names) {
    std::vector<int> chosen;
    if (!spec)
        return chosen;
    // Only the whole text counts as the keyword: within a longer list, "all" is looked up as an
    // examinee's name.
    if (*spec == "all") {
        for (int e = 0; e < nresp; ++e)
            chosen.push_back(e);
        return chosen;
    }
    std::vector<bool> taken(static_cast<std::size_t>(nresp), false);
    std::string_view rest = *spec;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string word(rest.substr(0, comma));
        int e = -1;
        // Names win over indices, so an examinee named 7 is chosen by that word whatever its own
        // index. The limit of ten digits keeps stol from overflowing where long has 64 bits.
        if (names != nullptr && names->index.count(word)) {
            e = names->index.at(word);
        } else if (!word.empty() && word.size() <= 10 && word.find_first_not_of("0123456789") == std::string::npos &&
                   std::stol(word) < nresp) {
            e = static_cast<int>(std::stol(word));
        }
        if (e < 0)
            fail(program, kExitBadArgument,
                 "--monitor LIST: \"" + printable(word) + "\" is no examinee (" +
                     (names != nullptr ? "a name of the table or " : "") + "an index 0 to " + std::to_string(nresp - 1) +
                     ", or all)");
        // Compared by index, so a name and a number that mean the same examinee also clash.
        if (taken[static_cast<std::size_t>(e)])
            fail(program, kExitBadArgument, "--monitor LIST: examinee \"" + printable(word) + "\" is given twice");
        taken[static_cast<std::size_t>(e)] = true;
        chosen.push_back(e);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return chosen;
}

void write_monitored_file(const char* program, const std::string& folder, const std::vector<int>& monitored) {
    const std::string path = folder + "/" + kMonitoredFile;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        fail(program, kExitOutputOpen, printable(path) + ": cannot create: " + std::strerror(errno));
    bool ok = true;
    // The blank goes before each index but the first, so 4 and 0 give "4 0" with none trailing.
    for (std::size_t i = 0; i < monitored.size(); ++i)
        ok &= std::fprintf(f, i == 0 ? "%d" : " %d", monitored[i]) > 0;
    ok &= std::fputc('\n', f) != EOF;
    if (std::fclose(f) != 0 || !ok)
        fail(program, kExitWriteFailed, printable(path) + ": write failed: " + std::strerror(errno));
}

}  // namespace hrm
