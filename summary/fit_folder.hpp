// A fit's folder (an estimator's --chains K --out DIR) given in place of its
// chains: DIR/run.json lists them ("chain_folders", in chain order), each a
// folder in DIR. A folder of chains without that record (chain0, chain1, ...
// made by separate runs) gives its chainN folders in the order of N.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"

namespace summary {

// The chain folder names a fit record lists, from the text of its run.json:
// true with names set when it is a fit's record; false with why empty when
// the text is a record of one chain (or no JSON object); false with why set
// (one line) when "chain_folders" is not a non-empty list of plain folder
// names (no "/", not "." or "..").
bool fit_chain_folders(const std::string& json, std::vector<std::string>& names, std::string& why);

// dirs with every fit's folder replaced by its chains' folders. A folder
// that holds draw files, or neither a fit record nor chainN folders, stays
// as it is (the reader then names what it lacks). A bad fit record fails
// with status 4.
ReadResult expand_fit_folders(std::vector<std::string>& dirs);

}  // namespace summary
