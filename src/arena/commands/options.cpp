#include "arena/commands/options.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/option_table.h"
#include "arena/transport/mpi_ranks.h"

namespace arena {
namespace {

constexpr std::size_t usageColumn = 20;  // an option's help starts after it, unless it is longer
constexpr std::size_t usageWidth = 100;

// Each verb's word, as the first argument names it; a run has none.
constexpr std::pair<Command, std::string_view> verbWords[] = {
    {Command::MERGE, "merge"}, {Command::COMPARE, "compare"}, {Command::TUNE, "tune"}, {Command::EXPLAIN, "explain"},
    {Command::SENSITIVITY, "sensitivity"}};

Command commandOf(const std::vector<std::string>& arguments) {
    for (const auto& [command, word] : verbWords) {
        if (!arguments.empty() && arguments.front() == word) return command;
    }
    return Command::RUN;
}

std::string commandName(Command command) {
    for (const auto& [verb, word] : verbWords) {
        if (verb == command) return std::string(word);
    }
    return "kelvaro-arena";
}

// The rows a verb takes, the help left out, in the table's order.
std::vector<const OptionRow*> rowsTakenBy(Command command) {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : optionTable()) {
        if (row.verbs.contains(command) && row.names.front() != "--help") rows.push_back(&row);
    }
    return rows;
}

// What a verb says of an option it does not take.
UsageError refusal(Command command, const std::string& argument, const std::string& name, const OptionRow* row) {
    if (row != nullptr && row->refusedBy.contains(command)) {
        return UsageError(fmt::format("{} takes no {}: {}", commandName(command), name, row->refusedBy.at(command)));
    }
    if (command != Command::MERGE) return UsageError(fmt::format("unknown option \"{}\"", argument));
    std::vector<std::string> names;
    for (const OptionRow* taken : rowsTakenBy(Command::MERGE)) names.push_back(taken->names.front());
    const std::string last = names.back();
    names.pop_back();
    return UsageError(fmt::format("merge takes records files, {} and {}, not \"{}\": the run's options come from the "
                                  "files",
                                  fmt::join(names, ", "), last, argument));
}

// The values of the option at `at`, which is moved past them.
OptionValues valuesOf(const OptionRow& row, const std::vector<std::string>& arguments, std::size_t& at) {
    const std::string& argument = arguments[at];
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (row.values == 0) {
        if (equals != std::string::npos) throw UsageError(name + " takes no value");
        return {};
    }
    if (equals != std::string::npos) {
        if (row.values > 1) throw UsageError(fmt::format("unknown option \"{}\"", argument));
        return {argument.substr(equals + 1)};
    }
    if (at + static_cast<std::size_t>(row.values) >= arguments.size()) {
        throw UsageError(row.missing.empty() ? name + " expects a value" : row.missing);
    }
    OptionValues values(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                        arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1 + row.values);
    at += static_cast<std::size_t>(row.values);
    return values;
}

void readOption(Options& options, const std::vector<std::string>& arguments, std::size_t& at) {
    const std::string& argument = arguments[at];
    const std::string name = argument.substr(0, argument.find('='));
    const OptionRow* row = optionNamed(options.command, name);
    if (row == nullptr || !row->verbs.contains(options.command)) throw refusal(options.command, argument, name, row);
    row->read(options, valuesOf(*row, arguments, at));
}

// A verb's checks of its options together.
void checkTogether(Options& options) {
    if (options.command == Command::MERGE && options.mergedFiles.empty() && !options.help) {
        throw UsageError("merge expects records files");
    }
    if (options.command == Command::COMPARE && !options.help) checkCompare(options);
    if (options.command == Command::TUNE && !options.help) checkTune(options);
    if (options.command == Command::EXPLAIN && !options.help) checkExplain(options);
    if (options.command == Command::SENSITIVITY && !options.help) checkSensitivity(options);
    for (const auto& [index, path] : options.run.saved.files) {
        if (index >= options.run.fights) {
            throw UsageError(fmt::format("--save-fight {}: the run has fights 0 to {}", index, options.run.fights - 1));
        }
    }
}

// An option's lines in the usage: its help beside it when it is short, else below it.
std::string usageLines(const std::string& usage, const std::string& help) {
    const std::string indent(usageColumn + 3, ' ');
    std::istringstream lines(help);
    std::string line;
    std::getline(lines, line);
    std::string text = "  " + usage;
    text += usage.size() <= usageColumn ? std::string(usageColumn + 1 - usage.size(), ' ') : "\n" + indent;
    text += line + "\n";
    while (std::getline(lines, line)) text += indent + line + "\n";
    return text;
}

std::string optionLines(Command section) {
    std::string text;
    for (const OptionRow& row : optionTable()) {
        if (row.section == section && !row.usage.empty()) text += usageLines(row.usage, row.help);
    }
    return text;
}

// Names listed as a run's, the last line's help beside them.
std::string listedLines(const std::vector<std::string>& names, const std::string& help) {
    std::string text;
    std::size_t width = 1;  // of the line so far, its indent's first space included
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string word = names[k] + (k + 1 < names.size() ? "," : "");
        if (width + 1 + word.size() > usageWidth) {
            text += '\n';
            width = 1;
        }
        text += (width == 1 ? "  " : " ") + word;
        width += 1 + word.size();
    }
    const std::size_t used = width - 2;
    return text + std::string(used <= usageColumn ? usageColumn + 1 - used : 1, ' ') + help + "\n";
}

std::string usageOf(Command command, const std::string& name) { return optionNamed(command, name)->usage; }

std::string arenaUsage() {
    std::string merged;
    for (const OptionRow* row : rowsTakenBy(Command::MERGE)) merged += " [" + row->usage + "]";
    return "usage: kelvaro-arena [options]\n"
           "       kelvaro-arena merge RECORDS..." + merged + "\n"
           "       kelvaro-arena compare [--baseline DIR] [--candidate DIR] [--set ...] [options]\n"
           "       kelvaro-arena tune --param ... --target ... [options]  (kelvaro-arena tune --help)\n"
           "       kelvaro-arena explain [--candidate DIR] [--set ...] --seed S [--fight N | --top K] [options]\n"
           "       kelvaro-arena sensitivity [--measure ...] [options]  (kelvaro-arena sensitivity --help)\n"
           "Runs fights between the starting population's two fighters, headless, and prints statistics.\n"
           "\n" +
           optionLines(Command::RUN) +
           "\n"
           "\n"
           "compare runs the baseline and the candidate and prints every measure's difference with its 95%\n"
           "interval, Holm's correction within families of measures that share the level 0.05, and the smallest\n"
           "change the fights could have detected; --set, --world, --time-limit, --skill-a/-b, --seed, --fights\n"
           "apply to both sides unless a candidate option says otherwise (--set changes the candidate only):\n" +
           optionLines(Command::COMPARE) +
           "\n"
           "explain runs both sides' fights, takes the --top K the change moved most on --primary (or --fight N),\n"
           "and runs each again with its random draws traced: the first draw that came out otherwise, the content\n"
           "value that made it, both narrations from there, the outcomes, and the commands that save and watch both:\n" +
           optionLines(Command::EXPLAIN) + listedLines(explainSideOptions(), "as for compare") +
           "\n"
           "merge reads the records files of a run's shards and prints the run's report, as one process would.\n"
           "Under mpirun or srun, the ranks share the fights and rank 0 prints the report.\n" +
           mpiStatus() + "\n";
}

std::string tuneUsage() {
    return "usage: kelvaro-arena tune " + usageOf(Command::TUNE, "--param") + " | " + usageOf(Command::TUNE, "--scale") +
           " ...\n"
           "                          " + usageOf(Command::TUNE, "--target") + " ... [options]\n"
           "Finds the content values at which the fights meet the targets, checks them on fresh fights, and\n"
           "compares the tuned content with the starting one.\n"
           "\n" +
           optionLines(Command::TUNE) + listedLines(tuneRunOptions(), "as for a run") +
           "Exits with 0 when every target is met on the fresh fights, 3 when one is not, 2 on bad input.\n";
}

std::string sensitivityUsage() {
    return "usage: kelvaro-arena sensitivity [" + usageOf(Command::SENSITIVITY, "--measure") + "]... [" +
           usageOf(Command::SENSITIVITY, "--scope") + "]... [options]\n"
           "Ranks content values by what a step of each does to the measures, on fights paired by seed: groups\n"
           "of values first, then each value alone, until each is placed or shown to do less than the precision.\n"
           "\n" +
           optionLines(Command::SENSITIVITY) + listedLines(tuneRunOptions(), "as for a run") +
           "Exits with 0 when every value is decided, 3 when the fights ran out first, 2 on bad input.\n";
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    options.command = commandOf(arguments);
    for (std::size_t at = options.command == Command::RUN ? 0 : 1; at < arguments.size(); ++at) {
        if (options.command == Command::MERGE && !arguments[at].starts_with("-")) {
            options.mergedFiles.push_back(arguments[at]);
        } else {
            readOption(options, arguments, at);
        }
    }
    checkTogether(options);
    return options;
}

std::string usageText(Command command) {
    if (command == Command::TUNE) return tuneUsage();
    return command == Command::SENSITIVITY ? sensitivityUsage() : arenaUsage();
}

}  // namespace arena
