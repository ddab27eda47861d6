// What a script's process sets up between the fork and the exec, each in a forked child of the
// test: its end with a parent that is already gone, and the close-on-exec marks on every
// descriptor above the standard ones, both with close_range's flag and the one-at-a-time way of
// older kernels, which must not need /proc.
#include "runner/InheritedDescriptors.h"
#include "runner/ParentDeath.h"
#include "tests/common/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <ostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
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

INSTANTIATE_TEST_SUITE_P(ParentDeath, EndWithParent, testing::ValuesIn(parentCases),
                         [](const testing::TestParamInfo<ParentCase>& info) {
                             return std::string(info.param.name);
                         });

// Puts an empty file system over /proc in a mount namespace of this process's own, where the
// process may (as root).
void hideProcWherePossible()
{
    if (unshare(CLONE_NEWNS) == 0 && mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0)
        mount("none", "/proc", "tmpfs", 0, nullptr);
}

bool closedOnExec(int descriptor)
{
    return (fcntl(descriptor, F_GETFD) & FD_CLOEXEC) != 0;
}

struct MarkingCase {
    const char* name;
    void (*mark)(int limit);
};

void PrintTo(const MarkingCase& c, std::ostream* out)
{
    *out << c.name;
}

const MarkingCase markingCases[] = {
    {"CloseRangeWhereTheKernelHasIt", markInheritedDescriptorsCloseOnExec},
    {"OneByOneWithoutProc", markDescriptorsCloseOnExecOneByOne},
};

class MarkDescriptors : public testing::TestWithParam<MarkingCase>
{
};

// Descriptors open without the mark: a pipe, a file, and one at the highest number that the
// descriptor limit allows. Afterwards these carry the mark and 0 to 2 do not.
TEST_P(MarkDescriptors, EveryDescriptorAboveTheStandardOnesAndNoneBelow)
{
    const auto mark = GetParam().mark;
    EXPECT_EQ(exitedWith(0), runInChild([mark] {
                  const rlimit small{256, 256};
                  setrlimit(RLIMIT_NOFILE, &small);
                  int channel[2];
                  if (pipe(channel) != 0)
                      _exit(1);
                  const int file = open("/dev/null", O_RDONLY);
                  const int highest = dup2(file, descriptorLimit() - 1);
                  for (int standard = 0; standard <= 2; ++standard)
                      fcntl(standard, F_SETFD, 0);
                  hideProcWherePossible();

                  mark(descriptorLimit());
                  for (int standard = 0; standard <= 2; ++standard)
                      if (closedOnExec(standard))
                          _exit(2);
                  for (int opened : {channel[0], channel[1], file, highest})
                      if (!closedOnExec(opened))
                          _exit(3);
              }));
}

INSTANTIATE_TEST_SUITE_P(InheritedDescriptors, MarkDescriptors, testing::ValuesIn(markingCases),
                         [](const testing::TestParamInfo<MarkingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
