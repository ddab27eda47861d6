// A bounded differential fuzz run of the engine's ini parser against real PHP 8.2: COUNT random
// ini files (tests/engine/IniGenerator.h, seeded with SEED), each read by both as
// parse_ini_file reads it and, when PHP finds a syntax error in it (and for every fifth file), as
// php.ini; every tenth file's lines are also read as -d definitions of PHP's command line. A file
// on which the two differ is saved in FINDINGS_DIR with both readings beside it, and makes the
// run fail.
// Usage: ini_differential_fuzz COUNT SEED FINDINGS_DIR
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/engine/IniDump.h"
#include "tests/engine/IniGenerator.h"
#include "tests/engine/PhpReference.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr size_t phpRuns = 4;

// parse_ini_file of every file by PHP, the files shared out among parallel runs.
std::vector<std::string> phpReadings(const std::vector<std::string>& paths)
{
    std::vector<std::vector<std::string>> parts(phpRuns);
    std::vector<std::thread> runs;
    const size_t share = (paths.size() + phpRuns - 1) / phpRuns;
    for (size_t run = 0; run < phpRuns; ++run) {
        const size_t begin = std::min(paths.size(), run * share);
        const size_t end = std::min(paths.size(), begin + share);
        runs.emplace_back([&parts, &paths, run, begin, end] {
            if (begin < end)
                parts[run] = phpParseIniFiles({paths.begin() + begin, paths.begin() + end});
        });
    }
    std::vector<std::string> readings;
    for (size_t run = 0; run < phpRuns; ++run) {
        runs[run].join();
        readings.insert(readings.end(), parts[run].begin(), parts[run].end());
    }
    return readings;
}

void saveFinding(const std::string& findings, const std::string& name, const std::string& input,
                 const std::string& php, const std::string& engine)
{
    writeFile(findings + "/" + name + ".ini", input);
    writeFile(findings + "/" + name + ".readings",
              "PHP 8.2:\n" + php + "\nthe engine's parser:\n" + engine);
}

// A start-up of PHP that a file makes, and how the two read it.
struct StartupComparison {
    size_t file;
    std::string kind; // "php-ini" or "definitions"
    PhpStartup startup;
    std::string php;
    std::string engine;
};

// The file's lines as -d definitions: those that a command line can hold (no NUL byte) and that
// are not empty.
std::vector<std::string> linesAsDefinitions(const std::string& input)
{
    std::vector<std::string> definitions;
    for (const std::string& line : splitLines(input))
        if (!line.empty() && line.find('\0') == std::string::npos)
            definitions.push_back(line);
    return definitions;
}

// Both readings of every start-up, shared out among parallel runs.
void compareStartups(std::vector<StartupComparison>& comparisons)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> runs;
    for (size_t run = 0; run < phpRuns; ++run) {
        runs.emplace_back([&comparisons, &next] {
            for (size_t i; (i = next++) < comparisons.size();) {
                comparisons[i].php = phpStartedUp(comparisons[i].startup);
                comparisons[i].engine = dumpAsStartedUp(comparisons[i].startup);
            }
        });
    }
    for (std::thread& run : runs)
        run.join();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s COUNT SEED FINDINGS_DIR\n", argv[0]);
        return 2;
    }
    const size_t count = strtoul(argv[1], nullptr, 10);
    const unsigned seed = static_cast<unsigned>(strtoul(argv[2], nullptr, 10));
    const std::string findings = argv[3];
    std::filesystem::create_directories(findings);
    for (const auto& [name, value] : IniGenerator::variables())
        setenv(name.c_str(), value.c_str(), 1);

    TempDir dir;
    IniGenerator generator(seed);
    std::vector<std::string> paths;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < count; ++i) {
        paths.push_back(dir.file("fuzz" + std::to_string(i) + ".ini"));
        inputs.push_back(generator.file());
        writeFile(paths.back(), inputs.back());
    }
    const std::vector<std::string> php = phpReadings(paths);
    if (php.size() != count) {
        fprintf(stderr, "PHP 8.2 could not read the files\n");
        return 1;
    }

    size_t differences = 0;
    size_t syntaxErrors = 0;
    std::vector<StartupComparison> startups;
    auto name = [seed](size_t i) {
        return "ini_differential-" + std::to_string(seed) + "-" + std::to_string(i);
    };
    for (size_t i = 0; i < count; ++i) {
        const std::string engine = dumpAsParseIniFile(paths[i]);
        const bool syntaxError = ("\n" + php[i]).find("\nfalse\n") != std::string::npos;
        syntaxErrors += syntaxError;
        if (engine != php[i]) {
            saveFinding(findings, name(i), inputs[i], php[i], engine);
            ++differences;
            continue;
        }
        if (syntaxError || i % 5 == 0)
            startups.push_back({i, "php-ini", {paths[i], {}, paths[i]}, {}, {}});
        if (i % 10 == 5)
            startups.push_back(
                {i, "definitions", {"", linesAsDefinitions(inputs[i]), paths[i]}, {}, {}});
    }
    compareStartups(startups);
    for (const StartupComparison& startup : startups) {
        if (startup.php != startup.engine) {
            saveFinding(findings, name(startup.file) + "-" + startup.kind, inputs[startup.file],
                        startup.php, startup.engine);
            ++differences;
        }
    }
    printf("ini differential fuzz, seed %u: %zu files (%zu with a syntax error), %zu differ%s\n",
           seed, count, syntaxErrors, differences,
           differences ? ("; inputs saved in " + findings).c_str() : "");
    return differences ? 1 : 0;
}
