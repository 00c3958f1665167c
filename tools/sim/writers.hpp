// Writing a drawn set into its output folder. Every file is created or
// truncated only after the options passed their checks and every file of
// the set was found creatable; a file that cannot be created or written
// ends the run with its own status and message.
#pragma once

#include <string>

#include "mixed_set.hpp"
#include "options.hpp"
#include "rater_set.hpp"

// Creates the output folder (its last component only) unless it exists.
void make_output_folder(const std::string& dir);

// The estimator command line for the set, to be run inside its folder.
std::string estimator_command(const SimOptions& o);

// data.txt, truth.txt, command.txt.
void write_rater_set(const SimOptions& o, const RaterSet& s);
// cr.txt, s1MCQRX.txt, s1designfull.txt, s1dXTX.txt, s1dXTXI.txt,
// s1dCDXTXI.txt, truth.txt, command.txt.
void write_mixed_set(const SimOptions& o, const MixedSet& s);

inline constexpr const char* kProgram = "gradex-sim";
