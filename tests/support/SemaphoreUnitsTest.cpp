// Taking and giving back units, in one process and across processes, and the lines written when
// the semaphore cannot work.
#include "VDebug/debug.h"
#include "support/VSemaphore.h"
#include "support/VSemaphoreImpl.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/Polling.h"
#include "tests/common/SemaphoreDir.h"
#include "tests/common/StderrCapture.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/sem.h>
#include <unistd.h>

namespace
{

// Every test shows the stderr stream's DBG1 lines too.
class SemaphoreUnits : public ::testing::Test
{
protected:
    // DBG1 is enabled on stderr so that err captures the DBG1 lines the semaphore writes.
    SemaphoreUnits() { VDebug::setDebugLevel(VDebug::STDERR, VDebug::DBG1); }

    SemaphoreDir dir;
    // Declared after dir, so it is built after dir and destroyed before it.
    StderrCapture err;
};

} // namespace

// A unit is taken only once, even within one process. A second process cannot take it either until
// it is released.
TEST_F(SemaphoreUnits, CountOneIsTakenOnceAcrossProcessesUntilReleased)
{
    VSemaphore semaphore(1, "one");
    EXPECT_TRUE(semaphore.impl->tryAcquire(1));
    EXPECT_FALSE(semaphore.impl->tryAcquire(1));
    EXPECT_EQ(exitedWith(0), runInChild([] {
                  VSemaphore other(1, "one");
                  // The child exits with 0 when its tryAcquire is refused.
                  _exit(other.impl->tryAcquire(1) ? 1 : 0);
              }));
    EXPECT_TRUE(semaphore.impl->release(1));
    EXPECT_TRUE(semaphore.impl->tryAcquire(1));
    EXPECT_EQ("", err.text());
}

TEST_F(SemaphoreUnits, UnitCountsAtTheEdges)
{
    VSemaphore one(1, "edges");
    // A request for zero units is refused by both calls and changes nothing.
    EXPECT_FALSE(one.impl->tryAcquire(0));
    EXPECT_FALSE(one.impl->acquire(0));
    EXPECT_EQ(1, one.impl->getCurrentCount());
    // release is not bounded by the initial count: 1 + 3 = 4.
    EXPECT_TRUE(one.impl->release(3));
    EXPECT_EQ(4, one.impl->getCurrentCount());
    // Five units are more than the four there; the test expects the count to read 0 afterwards.
    EXPECT_FALSE(one.impl->tryAcquire(5));
    EXPECT_EQ(0, one.impl->getCurrentCount());
    EXPECT_EQ("", err.text());

    // A count of 0 makes a set with nothing to take until a release.
    VSemaphore empty(0, "empty");
    EXPECT_EQ(0, empty.impl->getCurrentCount());
    EXPECT_FALSE(empty.impl->tryAcquire(1));
    EXPECT_TRUE(empty.impl->release(1));
    EXPECT_TRUE(empty.impl->tryAcquire(1));
    EXPECT_EQ("", err.text());
}

// A release must ask for 1 to 32767 units; starting from 1, releasing 32766 reaches 32767. Each
// refusal writes one DBG1 line with EINVAL.
TEST_F(SemaphoreUnits, ReleaseOutsideOneTo32767IsRefused)
{
    VSemaphore semaphore(1, "range");
    EXPECT_FALSE(semaphore.impl->release(0));
    EXPECT_FALSE(semaphore.impl->release(32768));
    EXPECT_TRUE(semaphore.impl->release(32766));
    EXPECT_EQ(32767, semaphore.impl->getCurrentCount());
    EXPECT_EQ("[<TS> DBG1] VSemaphoreImpl::release :  Invalid argument \n"
              "[<TS> DBG1] VSemaphoreImpl::release :  Invalid argument \n",
              err.text());
}

// The child takes the only unit and kills itself while holding it. Afterwards the value is back to
// 1, and the unit can be taken here.
TEST_F(SemaphoreUnits, ProcessThatDiesHoldingAUnitGivesItBack)
{
    VSemaphore semaphore(1, "dies");
    EXPECT_EQ(killedBy(SIGKILL), runInChild([] {
                  VSemaphore holder(1, "dies");
                  if (holder.impl->tryAcquire(1))
                      raise(SIGKILL);
              }));
    EXPECT_EQ(1, semaphore.impl->getCurrentCount());
    EXPECT_TRUE(semaphore.impl->tryAcquire(1));
}

TEST_F(SemaphoreUnits, AcquireWaitsUntilAnotherProcessReleases)
{
    VSemaphore semaphore(1, "wait");
    // The unit is held here, so the child blocks in acquire.
    ASSERT_TRUE(semaphore.impl->tryAcquire(1));
    const pid_t waiter = startChild([] {
        VSemaphore other(1, "wait");
        _exit(other.impl->acquire(1) ? 0 : 1);
    });
    const int id = semaphoreSetId(dir.file("vsemfile_wait"));
    // GETNCNT counts the processes waiting for the value to rise, so 1 shows the child is blocked
    // before the release.
    EXPECT_TRUE(waitUntil([&] { return semctl(id, 0, GETNCNT) == 1; }, 10))
        << "the other process waits for the unit";
    EXPECT_TRUE(semaphore.impl->release(1));
    EXPECT_EQ(exitedWith(0), waitForEnd(waiter, 10));
    // The value is back to 1 after the waiter exits holding its unit, as when a holder dies.
    EXPECT_EQ(1, semaphore.impl->getCurrentCount());
    EXPECT_EQ("", err.text());
}

TEST_F(SemaphoreUnits, UnusableSemaphoreRefusesEveryOperation)
{
    // The key file's directory does not exist, so construction cannot open the key file and the
    // semaphore is unusable.
    setenv("VORL_TMPDIR", dir.file("missing").c_str(), 1);
    VSemaphore semaphore(1, "x");
    EXPECT_FALSE(semaphore.impl->isOk());
    EXPECT_EQ("No such file or directory", semaphore.impl->errorString().toStdString());
    EXPECT_FALSE(semaphore.impl->tryAcquire(1));
    // acquire waits for a unit of a working semaphore: here it has to refuse at once.
    const pid_t child = startChild([&] { _exit(semaphore.impl->acquire(1) ? 1 : 0); });
    EXPECT_EQ(exitedWith(0), waitForEnd(child, 10));
    EXPECT_FALSE(semaphore.impl->release(1));
    // Returns -1 with an EINVAL warning, since there is no set to read.
    EXPECT_EQ(-1, semaphore.impl->getCurrentCount());
    // remove on an unusable semaphore writes no line.
    semaphore.impl->remove();
    EXPECT_EQ("[<TS> WARNING] VSemaphoreImpl::constructor: failed to open file " +
                  dir.file("missing") +
                  "/vsemfile_x : No such file or directory \n"
                  "[<TS> DBG1] VSemaphoreImpl::acquire : invalid semaphore \n"
                  "[<TS> DBG1] VSemaphoreImpl::acquire : invalid semaphore \n"
                  "[<TS> DBG1] VSemaphoreImpl::release : invalid semaphore \n"
                  "[<TS> WARNING] VSemaphoreImpl::getCurrentCount: failed to get current value "
                  "for semaphore Invalid argument \n",
              err.text());
}

// The second remove writes nothing. After removal the handle still reports isOk, but each call
// fails in the kernel with EINVAL, and the acquire line shows the id as -1.
TEST_F(SemaphoreUnits, RemovedSetFailsInTheSystem)
{
    VSemaphore semaphore(1, "gone");
    const int id = semaphoreSetId(dir.file("vsemfile_gone"));
    semaphore.impl->remove();
    semaphore.impl->remove();
    // The kernel no longer knows the id.
    EXPECT_EQ(-1, semctl(id, 0, GETVAL));
    EXPECT_TRUE(semaphore.impl->isOk());
    EXPECT_FALSE(semaphore.impl->tryAcquire(1));
    EXPECT_FALSE(semaphore.impl->release(1));
    EXPECT_EQ(-1, semaphore.impl->getCurrentCount());
    EXPECT_EQ("[<TS> DBG1] " + std::to_string(getpid()) +
                  " : VSemaphoreImpl::acquire: semid:  -1  uid: " + std::to_string(getuid()) +
                  " gid:  " + std::to_string(getgid()) +
                  " Invalid argument \n"
                  "[<TS> DBG1] VSemaphoreImpl::release :  Invalid argument \n"
                  "[<TS> WARNING] VSemaphoreImpl::getCurrentCount: failed to get current value "
                  "for semaphore Invalid argument \n",
              err.text());
}
