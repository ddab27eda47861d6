// The runner's life: one load of the scripts list from the configuration directory, then a tick
// a second running the due scripts through the product's PHP executable. The loop runs in a
// forked child, as in the module, which the test kills once it has seen enough.
#include "runner/VScriptRunner.h"

#include "engine/configuration.h"
#include "tests/common/LogText.h"
#include "tests/common/Polling.h"
#include "tests/common/TempDir.h"
#include "tests/runner/ModuleLog.h"
#include "tests/runner/PhpInstall.h"
#include "tests/runner/RunnerChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Each test gets a fresh temporary directory holding a PHP install, the conf directory and the
// record file, plus a module log kept at DBG3 and a runner built from a one-element argv. Members
// are initialised in declaration order, so dir must stay above every member that takes a path from
// it.
class TickLoop : public testing::Test
{
protected:
    // Only the directory is made here; each test writes or shapes the list itself before start().
    TickLoop() { std::filesystem::create_directory(conf); }

    // Sets the product directives that are still wanted in php.ini, then forks the runner child.
    RunnerChild start(void (*prepare)(VScriptRunner&) = nullptr)
    {
        // A cleared flag leaves the directive out, so the runner builds its paths from the root,
        // as InstallDirSetNowhere and ConfDirSetNowhere expect.
        if (confDirSet)
            vorl_configuration_set("vorl.conf_dir", conf.c_str());
        if (installDirSet)
            vorl_configuration_set("vorl.install_dir", php.directory().c_str());
        // The directives are already set at this point, so the runner child starts with them in
        // place.
        return RunnerChild(runner, prepare);
    }

    // The list lives in the conf directory under the file name the runner loads.
    void writeList(const std::string& xml) const { writeFile(listPath, xml); }

    // A script that appends its mark to the record file, then prints nothing.
    std::string recorder(const std::string& name, const std::string& mark) const
    {
        // The script appends mark and a newline with FILE_APPEND, so each run adds one line and
        // records() lists the runs in order. recordPath and mark go unescaped into PHP string
        // literals and must hold no quotes. Returns the script's path.
        return php
            .script(name, "<?php file_put_contents('" + recordPath + "', \"" + mark +
                              "\\n\", FILE_APPEND);")
            .toStdString();
    }

    // One entry per recorded run.
    std::vector<std::string> records() const { return splitLines(readFile(recordPath)); }

    std::string pidLine(pid_t pid) const
    {
        // The runner's first log line, carrying the pid of the process that runs the loop.
        return logLine("DBG1", "PID:  " + std::to_string(pid) + " ");
    }

    TempDir dir;
    PhpInstall php{dir.file("install")};
    const std::string conf = dir.file("conf");
    const std::string listPath = conf + "/vorl_tarvish_scripts.xml";
    const std::string recordPath = dir.file("record");
    // DBG3 so that the per-tick request and interval lines reach the log.
    ModuleLog log{dir.path(), VDebug::DBG3};
    int argc = 1;
    char dummy[6] = "dummy";
    // argv points into dummy, which is a member, so the array the runner gets stays valid for the
    // fixture's life.
    char* argv[1] = {dummy};
    VScriptRunner runner{argc, argv};
    // Tests clear these before start() to leave the matching directive unset.
    bool confDirSet = true;
    bool installDirSet = true;
};

std::string scriptElement(const std::string& path, int interval)
{
    // Path and interval are pasted unescaped, so they must hold no double quote.
    return "<Script path=\"" + path + "\" interval=\"" + std::to_string(interval) + "\"/>";
}

// The intervals are 1, 3, 2 and 2, with c listed twice. A script runs on the ticks that are
// multiples of its interval, in list order: tick 1 runs a; tick 2 runs a c c; tick 3 runs a b;
// tick 4 runs a c c; tick 5 runs a; tick 6 runs a b c c. That gives 1+3+2+3+1+4 = 14 records.
TEST_F(TickLoop, IntervalsCountTicksAndDueScriptsRunInListOrder)
{
    const std::string a = recorder("a.php", "a");
    const std::string b = recorder("b.php", "b");
    const std::string c = recorder("c.php", "c");
    writeList("<jobs>" + scriptElement(a, 1) + scriptElement(b, 3) + scriptElement(c, 2) +
              scriptElement(c, 2) + "</jobs>");

    RunnerChild child = start();
    // Six ticks a second apart plus one PHP start per record; the 40 seconds leave room for a slow
    // machine.
    ASSERT_TRUE(waitUntil([&] { return records().size() >= 14; }, 40));
    // Killed before comparing so the file stops growing. Runs after the 14th may already be
    // recorded, so only the first 14 are checked.
    EXPECT_TRUE(child.kill());

    const std::vector<std::string> sixTicks = {"a", "a", "c", "c", "a", "b", "a",
                                               "c", "c", "a", "a", "b", "c", "c"};
    const std::vector<std::string> recorded = records();
    EXPECT_EQ(std::vector<std::string>(recorded.begin(), recorded.begin() + 14), sixTicks);

    const std::string program = php.program().toStdString();
    // The runner hands PHP this ini under the install directory, so both paths in the Executing
    // line derive from the install directory.
    const std::string ini = php.directory() + "/gui/lighttpd/etc/php-fcgi.ini";
    auto request = logLine("DBG3", "VScriptRunner::request() ");
    auto interval = [](int n) {
        return logLine("DBG3", "script.getInterval(): " + std::to_string(n) + " ");
    };
    auto ran = [&](const std::string& script) {
        return logLine("DBG3", "Running script " + script + " ") +
               logLine("DBG1", "Executing: " + program + " -c " + ini + " -f " + script + " ") +
               logLine("DBG1", program + " result:  ");
    };
    // After the pid line, the load logs open, load and one Adding line per element, the duplicate
    // included. Each tick then logs request and one interval line per entry. A due entry adds its
    // Running, Executing and result lines right after its interval line.
    const std::string threeTicks =
        pidLine(child.pid()) + logLine("DBG1", "Opening XML file " + listPath + " ") +
        logLine("DBG1", "Loading XML file " + listPath + " ") +
        logLine("DBG1", "Adding path " + a + " with interval 1 ") +
        logLine("DBG1", "Adding path " + b + " with interval 3 ") +
        logLine("DBG1", "Adding path " + c + " with interval 2 ") +
        logLine("DBG1", "Adding path " + c + " with interval 2 ") +
        // tick 1
        request + interval(1) + ran(a) + interval(3) + interval(2) + interval(2) +
        // tick 2
        request + interval(1) + ran(a) + interval(3) + interval(2) + ran(c) + interval(2) + ran(c) +
        // tick 3
        request + interval(1) + ran(a) + interval(3) + ran(b) + interval(2) + interval(2);
    // Compared as a prefix, since ticks go on logging until the kill.
    EXPECT_EQ(log.text().substr(0, threeTicks.size()), threeTicks);
}

TEST_F(TickLoop, ListWithoutEntriesOnlyTicks)
{
    // An empty root element loads as a list with no entries.
    writeList("<jobs/>");
    RunnerChild child = start();
    const std::string request = logLine("DBG3", "VScriptRunner::request() ");
    const std::string loaded = pidLine(child.pid()) +
                               logLine("DBG1", "Opening XML file " + listPath + " ") +
                               logLine("DBG1", "Loading XML file " + listPath + " ");
    // Exact equality with two request lines shows two things: a tick with nothing due logs only
    // its request line, and ticks still come.
    ASSERT_TRUE(waitUntil([&] { return log.text() == loaded + request + request; }, 10))
        << log.text();
    EXPECT_TRUE(child.kill());
}

// Without the install directive, the program and ini paths start at the root, so exec fails and
// the runner logs the execvp error. The first tick is searched for rather than matched as a
// prefix, since the pid and load lines come before it.
TEST_F(TickLoop, InstallDirSetNowhereGivesPathsFromTheRoot)
{
    installDirSet = false;
    writeList("<jobs>" + scriptElement("job.php", 1) + "</jobs>");
    RunnerChild child = start();
    const std::string firstTick =
        logLine("DBG3", "VScriptRunner::request() ") + logLine("DBG3", "script.getInterval(): 1 ") +
        logLine("DBG3", "Running script job.php ") +
        logLine("DBG1", "Executing: /gui/lighttpd/sbin/php -c /gui/lighttpd/etc/php-fcgi.ini -f "
                        "job.php ") +
        logLine("ERROR", "Unable to start /gui/lighttpd/sbin/php : execvp: No such file or "
                         "directory ");
    ASSERT_TRUE(waitUntil([&] { return log.text().find(firstTick) != std::string::npos; }, 10))
        << log.text();
    EXPECT_TRUE(child.kill());
}

// Lists that do not load leave the child idle: it only sleeps, and never ticks.
struct IdleCase {
    // Test name suffix, also printed by PrintTo.
    const char* name;
    // Copied into the fixture before start().
    bool confDirSet;
    // Shapes what lies at the list path before the child starts; it is given the list's path.
    void (*prepare)(const std::string& list);
    // Expected lines after the "PID: " line; "@" stands for the list's path.
    std::string log;
};

// Lets gtest show a failing case by its name rather than by the struct's bytes.
void PrintTo(const IdleCase& c, std::ostream* out)
{
    *out << c.name;
}

// A list that would load, so in its case the failure comes only from where the runner looks.
void writeGoodList(const std::string& list)
{
    writeFile(list, "<jobs><Script path=\"a.php\" interval=\"1\"/></jobs>");
}

// A listening socket's file at the path, as a local server would leave it.
void bindSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sun_path's size minus one bytes are copied. The zeroed address keeps the last byte
    // as the terminator, so a longer path is cut.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int socketFile = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file at the path, and the file stays after close, which is all the
    // case needs.
    bind(socketFile, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(socketFile);
}

std::vector<IdleCase> idleCases()
{
    // "@" marks where the test puts the list's path.
    const std::string opening = logLine("DBG1", "Opening XML file @ ");
    const std::string loading = logLine("DBG1", "Loading XML file @ ");
    // Each case leaves the list path in one of these states: nothing there; a directory; a FIFO; a
    // link to /dev/zero, which is a character device once followed; a bound socket file, whose
    // open fails with ENXIO; a file with an unclosed element, which is echoed after its error
    // line; or a good list the runner never looks for.
    return {
        {"ListMissing", true, [](const std::string&) {},
         logLine("ERROR", "Failed to find XML file @ . ")},
        {"ListCannotBeOpened", true,
         [](const std::string& list) { std::filesystem::create_directory(list); },
         opening + logLine("ERROR", "Failed to open XML file @ . file to open is a directory ")},
        // Anything but a regular file is refused without blocking: a FIFO would wait for a
        // writer, a device could give bytes without end.
        {"ListIsAFifo", true, [](const std::string& list) { mkfifo(list.c_str(), 0600); },
         opening + logLine("ERROR", "Failed to open XML file @ . Not a regular file ")},
        {"ListIsADevice", true,
         [](const std::string& list) { std::filesystem::create_symlink("/dev/zero", list); },
         opening + logLine("ERROR", "Failed to open XML file @ . Not a regular file ")},
        {"ListIsASocket", true, bindSocket,
         opening + logLine("ERROR", "Failed to open XML file @ . No such device or address ")},
        {"ListIsNotXml", true, [](const std::string& list) { writeFile(list, "<jobs>"); },
         opening + loading + logLine("ERROR", "Invalid XML content in vorl_tarvish_scripts.xml ") +
             logLine("DBG1", "vorl_tarvish_scripts.xml XML content was: ") + "<jobs> \n"},
        {"BadEntryAfterGoodOne", true,
         [](const std::string& list) {
             // Interval 0 is refused after a.php was already added, yet the list still counts as
             // not loaded and no tick follows.
             writeFile(list, "<jobs><Script path=\"a.php\" interval=\"1\"/>"
                             "<Script path=\"b.php\" interval=\"0\"/></jobs>");
         },
         opening + loading + logLine("DBG1", "Adding path a.php with interval 1 ") +
             logLine("ERROR", "Wrong interval in XML file - 0 ")},
        // The list in the configuration directory is never found: the runner looks in "/".
        {"ConfDirSetNowhere", false, writeGoodList,
         logLine("ERROR", "Failed to find XML file /vorl_tarvish_scripts.xml . ")},
    };
}

// The TickLoop fixture, run once per IdleCase.
class IdleChild : public TickLoop, public testing::WithParamInterface<IdleCase>
{
};

TEST_P(IdleChild, LogsTheFailureAndNeverTicks)
{
    // Runs before start(), so the child's single load sees the prepared path.
    GetParam().prepare(listPath);
    confDirSet = GetParam().confDirSet;
    RunnerChild child = start();
    std::string expected = pidLine(child.pid()) + GetParam().log;
    // Replaces every "@" with the list's path.
    for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at))
        expected.replace(at, 1, listPath);

    // Reaching the text is not enough: holdsFor then checks that it stays unchanged for 1.5 s,
    // longer than the one second before a first tick.
    EXPECT_TRUE(waitUntil([&] { return log.text() == expected; }, 10)) << log.text();
    // A tick would come a second after the load.
    EXPECT_TRUE(holdsFor([&] { return log.text() == expected; }, std::chrono::milliseconds(1500)))
        << log.text();
    EXPECT_TRUE(child.kill());
}

// Test names come from IdleCase::name.
INSTANTIATE_TEST_SUITE_P(TickLoop, IdleChild, testing::ValuesIn(idleCases()),
                         [](const testing::TestParamInfo<IdleCase>& info) {
                             return std::string(info.param.name);
                         });

// The runner runs in this process, with no fork. Calling stop() before run() makes run() log only
// its pid line and the cleanup line, and no script runs.
TEST_F(TickLoop, StopBeforeRunReturnsWithoutReadingTheList)
{
    writeList("<jobs>" + scriptElement(recorder("a.php", "a"), 1) + "</jobs>");
    runner.stop();
    runner.run();
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(log.text(),
              pidLine(getpid()) +
                  logLine("DBG1", "Performing cleanup for script runner with pid " + pid + " "));
    EXPECT_TRUE(records().empty());
}

// A signal handler gets only the signal number, so the runner it stops is reached through this
// global.
VScriptRunner* signalledRunner = nullptr;

void stopOnSignal(int)
{
    // Set by stopOnSigusr1 before the signal can arrive.
    signalledRunner->stop();
}

void stopOnSigusr1(VScriptRunner& runner)
{
    signalledRunner = &runner;
    // Passed to start() as the prepare hook; from then on SIGUSR1 calls stop() instead of ending
    // the process.
    signal(SIGUSR1, stopOnSignal);
}

// The slow script writes start, sleeps 2 s and then writes end. SIGUSR1 is sent once start is
// recorded, inside tick 1. The tick still runs both scripts to completion before run() returns,
// giving exit status 0, cleanup as the last log line, and a single request line.
TEST_F(TickLoop, StopDuringATickFinishesTheTickThenReturns)
{
    const std::string slow =
        php.script("slow.php", "<?php file_put_contents('" + recordPath +
                                   "', \"start\\n\", FILE_APPEND); sleep(2); file_put_contents('" +
                                   recordPath + "', \"end\\n\", FILE_APPEND);")
            .toStdString();
    writeList("<jobs>" + scriptElement(slow, 1) + scriptElement(recorder("after.php", "after"), 1) +
              "</jobs>");

    RunnerChild child = start(stopOnSigusr1);
    // The first record means tick 1 is under way.
    ASSERT_TRUE(waitUntil([&] { return !records().empty(); }, 10));
    kill(child.pid(), SIGUSR1);
    // Returns the wait status; the 20 s cover the rest of the slow script.
    const int status = child.waitForExit(20);

    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(records(), (std::vector<std::string>{"start", "end", "after"}));
    const std::vector<std::string> lines = splitLines(log.text());
    EXPECT_EQ(lines.back() + "\n",
              logLine("DBG1", "Performing cleanup for script runner with pid " +
                                  std::to_string(child.pid()) + " "));
    // A single request line means no second tick started after the stop.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "[Vorl Tarvish <TS> DBG3] VScriptRunner::request() "),
              1);
}

// run() reaches the load and the tick through the virtual table.
class OneTickRunner : public VScriptRunner
{
public:
    using VScriptRunner::VScriptRunner;
    // Counts the request() calls made by run().
    int ticks = 0;

protected:
    // Reports a loaded list without reading any file.
    bool createScriptsList() override { return true; }
    // Stops after the first tick, so run() returns after exactly one request().
    void request() override
    {
        ++ticks;
        stop();
    }
};

// Runs in this process. Both overrides skip the base class's logging, so the log holds only the
// pid and cleanup lines. One counted tick shows that run() called the overrides.
TEST_F(TickLoop, RunLoadsAndTicksThroughTheVirtualTable)
{
    OneTickRunner oneTick(argc, argv);
    oneTick.run();
    EXPECT_EQ(oneTick.ticks, 1);
    EXPECT_EQ(log.text(),
              pidLine(getpid()) + logLine("DBG1", "Performing cleanup for script runner with pid " +
                                                      std::to_string(getpid()) + " "));
}

} // namespace
