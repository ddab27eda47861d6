// The creator, the runner child and 8 worker processes writing one log file at the highest
// verbosity, end to end through vorl-host: every line in the file is whole and none is lost.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

const int workers = 8;
const std::string program = "install/gui/lighttpd/sbin/php";

// The body of every line, after its header; empty for a line without a whole header or
// without the blank that ends its last item.
std::vector<std::string> bodiesOf(const std::string& log)
{
    static const std::regex header(
        R"(\[Vorl Tarvish <TS> (ERROR|WARNING|NOTICE|DBG1|DBG2|DBG3)\] )");
    std::vector<std::string> bodies;
    for (const std::string& line : splitLines(log)) {
        std::smatch match;
        const bool whole =
            std::regex_search(line, match, header, std::regex_constants::match_continuous) &&
            line.back() == ' ';
        bodies.push_back(whole ? match.suffix().str() : std::string());
    }
    return bodies;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The runner child's lines of one tick that runs every script.
std::vector<std::string> tickLines(const std::vector<ScriptEntry>& scripts,
                                   const std::vector<std::string>& outputs)
{
    std::vector<std::string> lines{"VScriptRunner::request() "};
    for (size_t i = 0; i < scripts.size(); ++i) {
        const std::string path = "scripts/" + scripts[i].name;
        lines.push_back("script.getInterval(): 1 ");
        lines.push_back("Running script " + path + " ");
        lines.push_back("Executing: " + program + " -c install/gui/lighttpd/etc/php-fcgi.ini -f " +
                        path + " ");
        lines.push_back(program + " result: " + outputs[i] + " ");
    }
    return lines;
}

TEST(ConcurrentWriters, EveryLineWholeNoneLost)
{
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 5\n");
    // Three scripts due at every tick, with outputs of different lengths (one many times a
    // stdio buffer) and no line breaks, so that each result stays one line of the log.
    std::vector<ScriptEntry> scripts;
    std::vector<std::string> outputs;
    for (int length : {10, 3000, 100000}) {
        const std::string name = "out" + std::to_string(length) + ".php";
        scripts.push_back(
            {name, "<?php echo '" + name + "', str_repeat('x', " + std::to_string(length) + ");\n",
             1});
        outputs.push_back(name + std::string(length, 'x'));
    }
    installation.writeScripts(scripts);

    const std::string logFile = installation.file("logs/vorl_tarvish.log");
    HostProcess host(installation.path(),
                     Installation::hostArguments({"--workers", std::to_string(workers)}));
    // The last line of a tick, three times: three whole ticks are written.
    const std::string endOfATick = program + " result: " + outputs.back() + " \n";
    EXPECT_TRUE(waitUntil([&] { return occurrences(readFile(logFile), endOfATick) >= 3; }, 60))
        << host.errors();
    host.signal(SIGTERM);
    ASSERT_EQ(exitedWith(0), host.waitForExit(60)) << host.errors();

    const std::string raw = readFile(logFile);
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ('\n', raw.back());
    EXPECT_EQ(std::string::npos, raw.find('\0'));
    const std::vector<std::string> bodies = bodiesOf(maskTimestamps(raw));

    // The runner child's lines in the order in which it writes them: the list's load, then
    // whole ticks, but for the last, which the creator's SIGKILL may cut short.
    const std::string runner = bodies[0].substr(std::string("PID:  ").size());
    std::vector<std::string> expected{
        "PID:  " + runner,
        "Opening XML file conf/vorl_tarvish_scripts.xml ",
        "Loading XML file conf/vorl_tarvish_scripts.xml ",
    };
    for (const ScriptEntry& script : scripts)
        expected.push_back("Adding path scripts/" + script.name + " with interval 1 ");
    const size_t loadLines = expected.size();
    const std::vector<std::string> tick = tickLines(scripts, outputs);

    const std::string notCreator =
        "MSHUTDOWN called. This process is not the creator of the VorlTarvish " + runner;
    const std::string creator =
        "MSHUTDOWN called. Signaling VorlTarvish child process to terminate [PID: " + runner + "] ";
    int workerLines = 0;
    int creatorLines = 0;
    size_t runnerLines = 0;
    for (const std::string& body : bodies) {
        ASSERT_FALSE(body.empty()) << "a line that is not whole:\n" << raw;
        if (body == notCreator) {
            ++workerLines;
        } else if (body == creator) {
            ++creatorLines;
        } else {
            if (runnerLines == expected.size())
                expected.insert(expected.end(), tick.begin(), tick.end());
            ASSERT_EQ(expected[runnerLines], body) << "line " << runnerLines << " of the runner";
            ++runnerLines;
        }
    }
    EXPECT_EQ(workers, workerLines);
    EXPECT_EQ(1, creatorLines);
    EXPECT_GE(runnerLines, loadLines + 3 * tick.size()) << "three whole ticks at least";
}

} // namespace
