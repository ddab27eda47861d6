// print_backtrace and the segmentation-fault handler, run in forked children whose standard error
// the test reads.
#include "host/backtrace.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/Crash.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

using testing::Each;
using testing::HasSubstr;

namespace
{

const char* const OPENING_BANNER = "==== Backtrace ====";
const char* const CLOSING_BANNER = "===================";
// print_backtrace writes this many frames between the banners.
const size_t TRACE_DEPTH = 10;

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads fd until what was read ends with marker (never, for an empty one), the writers close it,
// or nothing comes for 30 s.
std::string readUntil(int fd, const std::string& marker)
{
    std::string text;
    pollfd readable{fd, POLLIN, 0};
    while (marker.empty() || !endsWith(text, marker)) {
        // A poll error or 30000 ms without data ends the reading.
        if (poll(&readable, 1, 30000) <= 0)
            break;
        char buffer[4096];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        // Zero means every writer has closed the pipe.
        if (count <= 0)
            break;
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

TEST(PrintBacktrace, WritesTheTenInnermostFramesBetweenBanners)
{
    TempDir dir;
    const std::string errors = dir.file("stderr");
    const int errorsFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errorsFd, 0);
    // Fifteen frames deep, more than TRACE_DEPTH, so every frame after print_backtrace's own is a
    // callAtDepth frame.
    EXPECT_EQ(runInChild([] { callAtDepth(15, print_backtrace); }, errorsFd), exitedWith(0));
    close(errorsFd);

    const std::string text = readFile(errors);
    const std::vector<std::string> lines = splitLines(text);
    // Ten frames plus the two banners: 12 lines.
    ASSERT_EQ(lines.size(), TRACE_DEPTH + 2) << text;
    EXPECT_EQ(lines.front(), OPENING_BANNER);
    EXPECT_TRUE(endsWith(text, std::string(CLOSING_BANNER) + "\n"));
    const std::vector<std::string> frames(lines.begin() + 1, lines.end() - 1);
    // Frames before index BACKTRACE_INTERCEPTOR_FRAMES are not checked; the one at that index is
    // print_backtrace itself.
    EXPECT_THAT(frames[BACKTRACE_INTERCEPTOR_FRAMES], HasSubstr("print_backtrace"));
    EXPECT_THAT(
        std::vector<std::string>(frames.begin() + BACKTRACE_INTERCEPTOR_FRAMES + 1, frames.end()),
        Each(HasSubstr("callAtDepth")));
}

void writePastFileSizeLimit(const std::string& path)
{
    // A soft limit of 1024 bytes with an unlimited hard limit.
    const rlimit limit{1024, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(4096, 'x');
    // The first write stops at the limit; the next one starts beyond it.
    while (write(fd, block.data(), block.size()) > 0) {
    }
}

// The name labels the test; fault gets a file in the test's temporary directory.
struct FaultCase {
    const char* name;
    void (*fault)(const std::string& scratchFile);
};

// Names the case in test output.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class SegvHandler : public testing::TestWithParam<FaultCase>
{
};

TEST_P(SegvHandler, ReportsTheFaultAndWaitsForADebugger)
{
    TempDir dir;
    int errorsPipe[2];
    ASSERT_EQ(pipe(errorsPipe), 0);
    // The child's standard error is the pipe's write end.
    const pid_t child = startChild(
        [&] {
            close(errorsPipe[0]);
            install_segv_handler();
            GetParam().fault(dir.file("scratch"));
        },
        errorsPipe[1]);
    // The parent's copy is closed, so the final read sees end of file once the child is gone.
    close(errorsPipe[1]);

    std::string text = readUntil(errorsPipe[0], std::string(CLOSING_BANNER) + "\n");
    // Still running after the closing banner means the handler is waiting and did not exit.
    const bool waiting = isRunning(child);
    // The waiting handler never ends on its own, so it is killed.
    kill(child, SIGKILL);
    EXPECT_EQ(waitForEnd(child), killedBy(SIGKILL));
    EXPECT_TRUE(waiting);
    // Everything the child wrote, so a handler that returned and ran again would show.
    text += readUntil(errorsPipe[0], "");
    close(errorsPipe[0]);

    const std::vector<std::string> lines = splitLines(text);
    // The fault line, two banners and ten frames: 13 lines.
    ASSERT_EQ(lines.size(), TRACE_DEPTH + 3) << text;
    EXPECT_EQ(lines[0],
              "Segmentation Fault in " + std::to_string(child) + ", waiting for debugger");
    EXPECT_EQ(lines[1], OPENING_BANNER);
    EXPECT_EQ(lines.back(), CLOSING_BANNER);
    // The offset of 2 skips the fault line and the opening banner.
    EXPECT_THAT(lines[2 + BACKTRACE_INTERCEPTOR_FRAMES], HasSubstr("print_backtrace"));
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Faults, SegvHandler,
    testing::Values(FaultCase{"Segv", [](const std::string&) { writeToProtectedPage(); }},
                    FaultCase{"FileSizeLimit", writePastFileSizeLimit}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
