/*
 * Works out how a fit's chains share numbers, folders and threads, and derives what each chain
 * needs to run by itself. plan_fit settles the numbers, and check_fit_options tests them before
 * anything is run. For chain i, chain_options gives the settings used in the process and
 * chain_command_line the matching words; both rely on the same FitPlan, so they agree on number,
 * folder and threads.
 */
#include "fit_plan.hpp"

#include <cstring>

#include "cli.hpp"
#include "output_folder.hpp"

namespace hrm {

FitPlan plan_fit(const RunOptions& o) {
    FitPlan fit;
    fit.folder = o.out_dir.value_or("");
    fit.first = o.chain.value_or(0);
    fit.count = o.chains.value_or(1);
    fit.threads = o.threads.value_or(fit.count);
    fit.at_once = fit.threads < fit.count ? fit.threads : fit.count;
    // The remainder goes to the first chains: 10 threads for 4 chains give 3, 3, 2, 2. With 3
    // threads for 4 chains each gets 1 and at_once is 3.
    for (int i = 0; i < fit.count; ++i)
        fit.chain_threads.push_back(fit.threads <= fit.count ? 1
                                                             : fit.threads / fit.count + (i < fit.threads % fit.count));
    return fit;
}

void check_fit_options(const char* program, const RunOptions& o) {
    if (!o.out_dir)
        fail(program, kExitBadArgument, "--chains K needs --out DIR (the chains' folders are made in it)");
    const FitPlan fit = plan_fit(o);
    // Chain numbers start at first, so first 2 and count 3 end at 4, not 5.
    const int last = fit.first + fit.count - 1;
    if (last > kMaxChain)
        fail(program, kExitBadArgument,
             "--chains K: chains " + std::to_string(fit.first) + " to " + std::to_string(last) + " go past " +
                 std::to_string(kMaxChain) + " (--chain F names the first)");
    // If DIR does not exist yet, no chain folder can be in the way.
    if (is_directory(fit.folder))
        for (int i = 0; i < fit.count; ++i)
            check_output_folder(program, chain_folder(fit, i));
}

std::string chain_folder_name(const FitPlan& fit, int i) { return "chain" + std::to_string(fit.first + i); }

std::string chain_folder(const FitPlan& fit, int i) {
    return output_path(fit.folder, chain_folder_name(fit, i).c_str());
}

RunOptions chain_options(const RunOptions& fit_options, const FitPlan& fit, int i) {
    RunOptions o = fit_options;
    // Without this the copy would still ask for a whole fit instead of one chain.
    o.chains.reset();
    o.chain = fit.first + i;
    o.out_dir = chain_folder(fit, i);
    o.threads = fit.chain_threads[static_cast<std::size_t>(i)];
    o.quiet = true;  // the fit draws one line for all its chains
    return o;
}

std::vector<std::string> chain_command_line(const char* program, int argc, char** argv, const FitPlan& fit, int i) {
    const ParsedOptions parsed = parse_options(program, argc, argv, kEstimatorOptions);
    // The chain's own options go in front, ahead of any lone -- that would end the options. For
    // --chain 2 --chains 3 --threads 7, chain i = 1 gets --chain 3 and --threads 2.
    std::vector<std::string> words{argv[0], "--chain", std::to_string(fit.first + i), "--out", chain_folder(fit, i)};
    const int threads = fit.chain_threads[static_cast<std::size_t>(i)];
    if (threads > 1) {
        words.push_back("--threads");
        words.push_back(std::to_string(threads));
    }
    for (int w = 1; w < parsed.first_positional;) {
        const char* word = argv[w];
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : kEstimatorOptions)
            if (std::strcmp(s.name, word) == 0)
                spec = &s;
        // An option with a value takes two words, which are kept or dropped together; otherwise a
        // value could be mistaken for an option.
        const int used = spec != nullptr && spec->value != nullptr ? 2 : 1;
        // These four describe the fit as a whole; their values for this chain are already in
        // words.
        const bool dropped = spec != nullptr && (std::strcmp(word, "--chains") == 0 || std::strcmp(word, "--chain") == 0 ||
                                                 std::strcmp(word, "--out") == 0 || std::strcmp(word, "--threads") == 0);
        if (!dropped)
            for (int k = 0; k < used; ++k)
                words.push_back(argv[w + k]);
        w += used;
    }
    for (int w = parsed.first_positional; w < argc; ++w)
        words.push_back(argv[w]);
    return words;
}

}  // namespace hrm
