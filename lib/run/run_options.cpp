/*
 * Turns the words in front of the positional arguments into a RunOptions, then refuses
 * combinations that cannot run. parse_options looks each word up in the caller's table, and
 * set_option stores its value through the entry's member pointer, so the type of that pointer
 * decides how the text is read. check_run_options has to come afterwards, because it compares
 * options with nsim, which is not an option itself. A refusal does not return, so the code behind
 * one may rely on the condition it tested. options_help prints from the same kind of table,
 * filtered by estimator.
 */
#include "run_options.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli.hpp"
#include "fit_plan.hpp"
#include "output_folder.hpp"
#include "printable.hpp"

namespace hrm {

namespace {

[[noreturn]] void refuse(const char* program, const std::string& message) {
    fail(program, kExitBadArgument, message);
}

std::int64_t whole_value(const char* program, const OptionSpec& spec, const char* text) {
    return option_whole(program, spec.name, spec.value, text, spec.least, spec.most);
}

// Stores the option's value (argv[i + 1] when it takes one); returns the
// number of words used.
int set_option(const char* program, const OptionSpec& spec, int i, int argc, char** argv, RunOptions& options) {
    // Only the end of argv counts as a missing value: the next word is taken as it stands, even
    // when it begins with "--".
    if (spec.value != nullptr && i + 1 >= argc)
        refuse(program, std::string(spec.name) + " needs a value " + spec.value);
    const char* text = spec.value != nullptr ? argv[i + 1] : nullptr;
    // One overload for each alternative of OptionField. std::visit does not compile unless all of
    // them are covered, so a new field type needs its overload here.
    struct Setter {
        const char* program;
        const OptionSpec& spec;
        const char* text;
        RunOptions& options;
        void operator()(bool RunOptions::*f) const { options.*f = true; }
        void operator()(std::optional<int> RunOptions::*f) const {
            // The cast narrows without a check of its own, so a table entry for an int field must
            // keep least and most within int.
            options.*f = static_cast<int>(whole_value(program, spec, text));
        }
        void operator()(std::optional<std::int64_t> RunOptions::*f) const {
            options.*f = whole_value(program, spec, text);
        }
        void operator()(std::optional<std::string> RunOptions::*f) const { options.*f = std::string(text); }
    };
    std::visit(Setter{program, spec, text, options}, spec.field);
    return spec.value != nullptr ? 2 : 1;
}

}  // namespace

ParsedOptions parse_options(const char* program, int argc, char** argv, std::span<const OptionSpec> table) {
    ParsedOptions parsed;
    // Indexed like the table. A repeat is noticed by entry, so giving the same value twice is
    // refused too.
    std::vector<bool> seen(table.size(), false);
    int i = 1;
    while (i < argc) {
        const char* word = argv[i];
        // Ends the reading at once: later words are not looked at, but a bad option in front has
        // already been refused.
        if (std::strcmp(word, "-h") == 0 || std::strcmp(word, "--help") == 0) {
            parsed.options.help = true;
            parsed.first_positional = i + 1;
            return parsed;
        }
        if (std::strcmp(word, "--version") == 0) {
            parsed.options.version = true;
            parsed.first_positional = i + 1;
            return parsed;
        }
        // Stepped over, so that a positional argument beginning with "--" can follow it.
        if (std::strcmp(word, "--") == 0) {
            ++i;
            break;
        }
        // A word with a single dash, such as "-5", also lands here and becomes the first
        // positional argument.
        if (std::strncmp(word, "--", 2) != 0)
            break;
        std::size_t k = 0;
        while (k < table.size() && std::strcmp(table[k].name, word) != 0)
            ++k;
        if (k == table.size())
            refuse_unknown_option(program, word);
        if (seen[k])
            refuse(program, std::string(word) + " is given twice");
        seen[k] = true;
        // Moves on by 1 for a flag and by 2 for an option with a value, so a value is never looked
        // up as an option.
        i += set_option(program, table[k], i, argc, argv, parsed.options);
    }
    parsed.first_positional = i;
    return parsed;
}

namespace {

void check_sampler_options(const char* program, const RunOptions& options, int nsim) {
    if (options.sampler && *options.sampler != "nuts")
        refuse(program, "--sampler NAME: \"" + printable(*options.sampler) + "\" is not a sampler (nuts)");
    // From here on a given sampler can only be "nuts", so its presence is all that is tested.
    if (options.warmup_sweeps && !options.sampler)
        refuse(program, "--warmup W needs --sampler nuts (the other samplers take --adapt W)");
    if (options.sampler && (options.adapt_sweeps || options.scales_file))
        refuse(program, std::string("--sampler nuts and ") + (options.adapt_sweeps ? "--adapt" : "--scales") +
                            " are two samplers: give one");
    // The default is held to the same limit as a given W: with --sampler nuts alone, nsim = 1000
    // is refused and 1001 keeps one sweep.
    const int warmup = options.warmup_sweeps.value_or(kDefaultNutsWarmup);
    if (options.sampler && warmup >= nsim)
        refuse(program, "--warmup W: " + std::to_string(warmup) + (options.warmup_sweeps ? "" : " (the default)") +
                            " is not below the sweeps (" + std::to_string(nsim) + "), so no sweep would be kept");
}

}  // namespace

void check_run_options(const char* program, const RunOptions& options, int nsim) {
    // Sweeps count from 0, so B = nsim - 1 still leaves one sweep to score, while B = nsim leaves
    // none.
    if (options.scores_burnin && *options.scores_burnin >= nsim)
        refuse(program, "--scores B: " + std::to_string(*options.scores_burnin) + " is not below the sweeps (" +
                            std::to_string(nsim) + "), so no sweep would be counted");
    if (options.adapt_sweeps && *options.adapt_sweeps >= nsim)
        refuse(program, "--adapt W: " + std::to_string(*options.adapt_sweeps) + " is not below the sweeps (" +
                            std::to_string(nsim) + "), so no sweep would be kept");
    check_sampler_options(program, options, nsim);
    if (options.out_dir)
        check_output_folder(program, *options.out_dir);
    if (options.chains)
        check_fit_options(program, options);
    if (options.items_file && !options.table_file)
        refuse(program, "--items FILE describes the items of a table: give the ratings with --table FILE");
}

std::string options_help(std::span<const OptionSpec> table, unsigned estimator) {
    std::string text;
    auto line = [&text](std::string left, const char* help) {
        // Help texts start at column 17: "--seed N" with its indent is 10 characters and is
        // padded, "--rater-table FILE" is 20 and gets two spaces instead.
        left = "  " + left;
        if (left.size() < 17)
            left.resize(17, ' ');
        else
            left += "  ";
        text += left + help + "\n";
    };
    for (const OptionSpec& spec : table)
        if ((spec.takers & estimator) != 0)
            line(spec.value != nullptr ? std::string(spec.name) + " " + spec.value : std::string(spec.name), spec.help);
    line("-h, --help", "show this text (--version: the version)");
    return text;
}

}  // namespace hrm
