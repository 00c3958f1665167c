// gradex-mc: the mixed-format estimator. Reads the command line and six
// input files, then runs the sampler sweep by sweep, writing every sweep's
// draws to the files in "linout".
#include "command_line.hpp"
#include "draw_files.hpp"
#include "estimator_run.hpp"
#include "run_memory.hpp"
#include "state.hpp"
#include "sweep.hpp"

int main(int argc, char** argv) {
    return hrm::run_estimator<mixed::Run>(mixed::kProgram, mixed::parse_command_line, argc, argv);
}
