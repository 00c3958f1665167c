// gradex: fits the hierarchical rater model with rating modes by Markov
// chain Monte Carlo and writes every sweep's draws to outputr.
#include "command_line.hpp"
#include "draw_files.hpp"
#include "estimator_run.hpp"
#include "run_memory.hpp"
#include "state.hpp"
#include "sweep.hpp"

int main(int argc, char** argv) {
    return hrm::run_estimator<ratermode::Run>(ratermode::kProgram, ratermode::parse_command_line, argc, argv);
}
