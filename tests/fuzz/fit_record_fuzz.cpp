// The fit record gradex-summary reads to find a fit's chains (run.json's
// "chain_folders"): any bytes are either a fit's record, with every name a
// plain folder name, or not one, with a one-line reason when it names
// chain folders badly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fit_folder.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    std::string why;
    if (summary::fit_chain_folders(text, names, why)) {
        require(!names.empty() && why.empty(), "a fit's record lists its chains", "");
        for (const std::string& n : names)
            require(!n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos, "a chain folder is a plain name", n);
    } else {
        require(names.empty(), "a refused record gives no names", "");
        require_printable_line(why);
    }
    return 0;
}
