// The crash handler and vPrintTrace. Every crash happens in a forked child; the test reads the
// log the child wrote and how the child ended.
#include "VDebug/debug.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/Crash.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::Each;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace
{

const size_t TRACE_DEPTH = 20;

// A previous disposition that tells the test which signal number it was called with.
void exitWithSignalNumber(int sig)
{
    _exit(100 + sig);
}

// Crashes by sig from a call chain deeper than the stack trace reaches.
void crashWith(int sig)
{
    callAtDepth(TRACE_DEPTH + 5, sig == SIGSEGV ? writeToProtectedPage : abort);
}

// Dispositions as a process normally starts with them (the address sanitizer puts its own
// SIGSEGV handler in place).
void restoreDefaultDispositions()
{
    signal(SIGSEGV, SIG_DFL);
    signal(SIGABRT, SIG_DFL);
}

// The log of one crash: its lines and, apart, its frame lines.
struct CrashLog {
    std::vector<std::string> lines;
    std::vector<std::string> frames;
};

// Reads a log and takes its frame lines from where they follow the opening three lines.
CrashLog readCrashLog(const std::string& path)
{
    CrashLog log{splitLines(readLog(path)), {}};
    if (log.lines.size() >= 3 + TRACE_DEPTH)
        log.frames.assign(log.lines.begin() + 3, log.lines.begin() + 3 + TRACE_DEPTH);
    return log;
}

// The start of a line header on a stream named streamName (empty for the standard streams).
std::string headerOpening(const std::string& streamName)
{
    return "[" + (streamName.empty() ? "" : streamName + " ") + "<TS> ";
}

// A frame line: the header, then the frame's text as backtrace_symbols() gives it.
std::string framePattern(const std::string& streamName)
{
    return "\\" + headerOpening(streamName) + R"(SYSTEM\] .*\[0x[0-9a-f]+\] )";
}

// The lines that a crash by sig of process pid writes on a stream named streamName, around the
// frame lines actually written.
std::vector<std::string> expectedLines(const std::string& streamName, int sig, pid_t pid,
                                       const std::vector<std::string>& frames, bool withNotice)
{
    const std::string opening = headerOpening(streamName);
    const std::string location = "[ VDebug/debug : ";
    std::vector<std::string> lines = {
        opening + "ERROR] " + location + "341 ( sig_handler ) ] Got SIG " + std::to_string(sig) +
            " at pid " + std::to_string(pid) + " ! ",
        opening + "ERROR] " + location + "342 ( sig_handler ) ] The stack trace follows: ",
        opening + "SYSTEM] Obtained 20 stack frames ",
    };
    lines.insert(lines.end(), frames.begin(), frames.end());
    if (withNotice)
        lines.push_back(opening + "NOTICE] " + location +
                        "345 ( sig_handler ) ] calling original crash handler... ");
    return lines;
}

class CrashHandler : public testing::Test
{
protected:
    // In a child: opens the log stream "Crash" on name in the temporary directory.
    VDebug::StreamId openStream(const std::string& name = "crash.log")
    {
        return VDebug::registerStream("Crash", dir.file(name).c_str());
    }

    TempDir dir;
};

struct CrashCase {
    const char* name;
    int signal;
    int verbosity;         // -1: the stream's default
    void (*previous)(int); // the disposition in place before registration
    bool withNotice;
    std::string expectedEnd;
};

// Names the case in test output.
void PrintTo(const CrashCase& c, std::ostream* out)
{
    *out << c.name;
}

class CrashCases : public CrashHandler, public testing::WithParamInterface<CrashCase>
{
};

TEST_P(CrashCases, LogsTheCrashWithTheTwentyInnermostFramesAndHandsTheSignalOn)
{
    const CrashCase& c = GetParam();
    const pid_t child = startChild([&] {
        restoreDefaultDispositions();
        signal(c.signal, c.previous);
        const VDebug::StreamId id = openStream();
        if (c.verbosity >= 0)
            VDebug::setDebugLevel(id, c.verbosity);
        VDebug::registerCrashHandler(id);
        crashWith(c.signal);
    });
    EXPECT_EQ(waitForEnd(child), c.expectedEnd);

    const CrashLog log = readCrashLog(dir.file("crash.log"));
    EXPECT_EQ(log.lines, expectedLines("Crash", c.signal, child, log.frames, c.withNotice));
    EXPECT_THAT(log.frames, Each(MatchesRegex(framePattern("Crash"))));
    // The innermost frames: first vPrintTrace's own, last those of the deep call chain.
    ASSERT_EQ(log.frames.size(), TRACE_DEPTH);
    EXPECT_THAT(log.frames[BACKTRACE_INTERCEPTOR_FRAMES], HasSubstr("vPrintTrace"));
    EXPECT_THAT(std::vector<std::string>(log.frames.end() - 10, log.frames.end()),
                Each(HasSubstr("callAtDepth")));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashCases,
    testing::Values(
        CrashCase{"SegvDefault", SIGSEGV, -1, SIG_DFL, false, killedBy(SIGSEGV)},
        CrashCase{"AbortDefault", SIGABRT, -1, SIG_DFL, false, killedBy(SIGABRT)},
        CrashCase{"SegvIgnored", SIGSEGV, -1, SIG_IGN, false, killedBy(SIGSEGV)},
        CrashCase{"SegvAtNotice", SIGSEGV, VDebug::NOTICE, SIG_DFL, true, killedBy(SIGSEGV)},
        CrashCase{"AbortAtNotice", SIGABRT, VDebug::NOTICE, SIG_DFL, true, killedBy(SIGABRT)},
        CrashCase{"SegvPreviousHandler", SIGSEGV, -1, exitWithSignalNumber, false,
                  exitedWith(100 + SIGSEGV)},
        CrashCase{"AbortPreviousHandler", SIGABRT, -1, exitWithSignalNumber, false,
                  exitedWith(100 + SIGABRT)}),
    [](const testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

TEST_F(CrashHandler, SecondRegistrationChangesOnlyTheStream)
{
    const pid_t child = startChild([&] {
        restoreDefaultDispositions();
        signal(SIGSEGV, exitWithSignalNumber);
        VDebug::registerCrashHandler(openStream("first.log"));
        VDebug::registerCrashHandler(openStream("second.log"));
        crashWith(SIGSEGV);
    });
    EXPECT_EQ(waitForEnd(child), exitedWith(100 + SIGSEGV));

    EXPECT_EQ(readFile(dir.file("first.log")), "");
    const CrashLog log = readCrashLog(dir.file("second.log"));
    EXPECT_EQ(log.lines, expectedLines("Crash", SIGSEGV, child, log.frames, false));
}

TEST_F(CrashHandler, CrashBeforeRegistrationLogsNothing)
{
    EXPECT_EQ(runInChild([&] {
                  restoreDefaultDispositions();
                  openStream();
                  writeToProtectedPage();
              }),
              killedBy(SIGSEGV));
    EXPECT_EQ(readFile(dir.file("crash.log")), "");
}

TEST_F(CrashHandler, StreamWithoutSinkWritesOnStandardError)
{
    const std::string errors = dir.file("stderr");
    const int errorsFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errorsFd, 0);
    const pid_t child = startChild(
        [] {
            restoreDefaultDispositions();
            VDebug::registerCrashHandler(VDebug::StreamId(30));
            crashWith(SIGSEGV);
        },
        errorsFd);
    close(errorsFd);
    EXPECT_EQ(waitForEnd(child), killedBy(SIGSEGV));

    const CrashLog log = readCrashLog(errors);
    EXPECT_EQ(log.lines, expectedLines("", SIGSEGV, child, log.frames, false));
    EXPECT_THAT(log.frames, Each(MatchesRegex(framePattern(""))));
}

} // namespace
