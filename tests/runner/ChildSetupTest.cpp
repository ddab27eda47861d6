// What a script's process sets up between the fork and the exec, each in a forked child of the
// test: its end with a parent that is already gone, and the close-on-exec marks on every
// descriptor above the standard ones, with close_range's flag and, where close_range fails as on
// kernels before 5.11, the way without it, which must not need /proc.
#include "runner/InheritedDescriptors.h"
#include "runner/ParentDeath.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/TempDir.h"
#include "tests/runner/CloseRangeRefusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const int CARRIED_ON = 7; // the child's exit status when the call returned

struct ParentCase {
    const char* name;
    bool givesItsParent;
    std::string end;
};

void PrintTo(const ParentCase& c, std::ostream* out)
{
    *out << c.name;
}

const ParentCase parentCases[] = {
    {"ParentAliveCarriesOn", true, exitedWith(CARRIED_ON)},
    // The parent taken before the fork has gone in between: the child's parent is another.
    {"ParentGoneEndsAtOnce", false, exitedWith(0)},
};

class EndWithParent : public testing::TestWithParam<ParentCase>
{
};

TEST_P(EndWithParent, EndsTheChildOnlyWhenItsParentIsGone)
{
    const pid_t parent = getpid();
    const bool givesItsParent = GetParam().givesItsParent;
    EXPECT_EQ(GetParam().end, runInChild([&] {
                  endWithParent(givesItsParent ? parent : getpid());
                  _exit(CARRIED_ON);
              }));
}

// A child forked after the call has its parent-death signal as fork returns there, before the
// code that forked runs on; the check with the forking process's pid lets it carry on.
TEST(EndChildrenWithThisProcess, TiesEveryLaterChildAsForkReturns)
{
    EXPECT_EQ(exitedWith(0), runInChild([] {
                  endChildrenWithThisProcess();
                  const pid_t child = fork();
                  if (child == 0) {
                      int signal_number = 0;
                      prctl(PR_GET_PDEATHSIG, &signal_number);
                      _exit(signal_number == SIGKILL ? CARRIED_ON : 1);
                  }
                  int status = 0;
                  const bool carriedOn = child > 0 && waitpid(child, &status, 0) == child &&
                                         WIFEXITED(status) && WEXITSTATUS(status) == CARRIED_ON;
                  _exit(carriedOn ? 0 : 1);
              }));
}

INSTANTIATE_TEST_SUITE_P(ParentDeath, EndWithParent, testing::ValuesIn(parentCases),
                         [](const testing::TestParamInfo<ParentCase>& info) {
                             return std::string(info.param.name);
                         });

// Puts an empty file system over /proc in a mount namespace of this process's own (which needs
// CAP_SYS_ADMIN). True when /proc shows nothing afterwards.
bool hideProc()
{
    if (unshare(CLONE_NEWNS) == 0 && mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0)
        mount("none", "/proc", "tmpfs", 0, nullptr);
    return access("/proc/self", F_OK) != 0;
}

// Whether the descriptor is open and marked. fcntl gives -1 for a closed one, which has every bit.
bool closedOnExec(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

// Whether the kernel knows close_range's close-on-exec flag (Linux 5.11 on), asked to mark the
// highest descriptor there can be, which changes nothing.
bool kernelMarksRanges()
{
    return close_range(~0U, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
}

enum class CloseRange {
    AsTheKernelHasIt, // markInheritedDescriptorsCloseOnExec on this kernel
    Refused,          // markInheritedDescriptorsCloseOnExec where close_range fails as on 5.10
    Bypassed,         // the way without close_range, called itself
};

// Where the test puts copies of its descriptors: 3, the first to be marked (taken already in a
// test process that ctest starts, free in one started alone), MIDDLE, and a case's highest: most
// take the highest that a limit of 4096 allows. A case's limit of 16384 with that highest leaves
// the descriptor table ending far below the limit, as it does in most processes; a limit lowered
// to 1024 once the descriptors are open leaves the table reaching past it, up to a table of 4096
// entries or, with a copy at the top of a limit of 16384, of 16384.
const int FIRST = 3;
const int MIDDLE = 2048;

struct MarkingCase {
    const char* name;
    CloseRange closeRange;
    bool withoutProc;
    rlim_t limit;     // while the descriptors are opened
    rlim_t loweredTo; // afterwards, when not 0
    int highest = 4095;
};

void PrintTo(const MarkingCase& c, std::ostream* out)
{
    *out << c.name;
}

const MarkingCase markingCases[] = {
    {"CloseRangeWhereTheKernelHasIt", CloseRange::AsTheKernelHasIt, false, 4096, 0},
    {"FallbackWhereCloseRangeLacksTheFlag", CloseRange::Refused, false, 4096, 0},
    {"FallbackBelowAFarHigherLimit", CloseRange::Refused, false, 16384, 0},
    {"FallbackAboveALimitLoweredSince", CloseRange::Refused, false, 4096, 1024},
    {"FallbackAboveALimitLoweredSinceInALargerTable", CloseRange::Refused, false, 16384, 1024,
     16383},
    {"OneByOneWithoutProc", CloseRange::Bypassed, true, 4096, 0},
};

// How the child that marks its descriptors ends, by its exit status.
const char* const outcomes[] = {
    "0 to 2 not marked, every other descriptor open and marked",
    "the descriptors could not be opened",
    "one of 0 to 2 marked",
    "one above 2 closed instead of marked",
    "one above 2 not marked",
    "no seccomp filter",
    "/proc still there",
    "the hard limit below the case's",
};
enum Outcome {
    AS_EXPECTED,
    NOT_OPENED,
    STANDARD_MARKED,
    CLOSED,
    NOT_MARKED,
    NO_FILTER,
    PROC_SHOWN,
    HARD_LIMIT_LOWER
};

std::string outcomeOf(const std::string& end)
{
    for (int status = AS_EXPECTED; status <= HARD_LIMIT_LOWER; ++status)
        if (end == exitedWith(status))
            return outcomes[status];
    return end;
}

class MarkDescriptors : public testing::TestWithParam<MarkingCase>
{
protected:
    TempDir directory;
};

// Descriptors open without the mark: both ends of a pipe, a regular file, a directory opened with
// O_PATH (for its place in the file system only, which poll and select do not look at), and
// copies of the two at FIRST, MIDDLE and the case's highest. Afterwards these are still open and
// carry the mark, and 0 to 2 do not.
TEST_P(MarkDescriptors, EveryDescriptorAboveTheStandardOnesAndNoneBelow)
{
    const MarkingCase marking = GetParam();
    if (marking.closeRange == CloseRange::AsTheKernelHasIt && !kernelMarksRanges())
        GTEST_SKIP() << "this kernel's close_range has no close-on-exec flag";
    const std::string path = directory.file("regular");
    const std::string end = runInChild([&] {
        if (marking.closeRange == CloseRange::Refused && !refuseCloseRange())
            _exit(NO_FILTER);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = marking.limit;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            _exit(HARD_LIMIT_LOWER);
        // The copy at FIRST before anything else is opened: it may be the file itself.
        const int file = open(path.c_str(), O_RDWR | O_CREAT, 0600);
        const int first = file < 0 ? -1 : dup2(file, FIRST);
        int channel[2];
        const int place = open(directory.path().c_str(), O_PATH | O_DIRECTORY);
        if (first < 0 || pipe(channel) != 0 || place < 0)
            _exit(NOT_OPENED);
        const int middle = dup2(place, MIDDLE);
        const int highest = dup2(file, marking.highest);
        if (middle < 0 || highest < 0)
            _exit(NOT_OPENED);
        limit.rlim_cur = marking.loweredTo;
        if (marking.loweredTo != 0 && setrlimit(RLIMIT_NOFILE, &limit) != 0)
            _exit(NOT_OPENED);
        for (int standard = 0; standard <= 2; ++standard)
            fcntl(standard, F_SETFD, 0);
        if (marking.withoutProc && !hideProc())
            _exit(PROC_SHOWN);

        if (marking.closeRange == CloseRange::Bypassed)
            markDescriptorsCloseOnExecOneByOne(descriptorLimit());
        else
            markInheritedDescriptorsCloseOnExec(descriptorLimit());
        for (int standard = 0; standard <= 2; ++standard)
            if (closedOnExec(standard))
                _exit(STANDARD_MARKED);
        for (int opened : {first, channel[0], channel[1], file, place, middle, highest}) {
            if (fcntl(opened, F_GETFD) < 0)
                _exit(CLOSED);
            if (!closedOnExec(opened))
                _exit(NOT_MARKED);
        }
    });
    if (end == exitedWith(NO_FILTER))
        GTEST_SKIP() << "no seccomp filter can be installed here to make close_range fail";
    if (end == exitedWith(PROC_SHOWN))
        GTEST_SKIP() << "/proc cannot be hidden here: that needs CAP_SYS_ADMIN";
    if (end == exitedWith(HARD_LIMIT_LOWER))
        GTEST_SKIP() << "the hard limit on descriptors is below " << marking.limit << " here";
    EXPECT_EQ(outcomes[AS_EXPECTED], outcomeOf(end));
}

INSTANTIATE_TEST_SUITE_P(InheritedDescriptors, MarkDescriptors, testing::ValuesIn(markingCases),
                         [](const testing::TestParamInfo<MarkingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
