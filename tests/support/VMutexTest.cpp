// The recursive mutex: a holder locks it again, other threads wait for its last unlock, and its
// failures name their error.
#include "support/VMutex.h"
#include "support/VException.h"
#include "tests/common/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <pthread.h>
#include <thread>

namespace
{

// A mutex that the test's thread and another one contend for, with what the other one reports.
// The other thread holds it too, so that it stays valid should that thread never finish.
struct Contended {
    VMutex mutex;
    std::atomic<bool> acquired{false};
    std::atomic<bool> finished{false}; // the other thread's last step
};

// Joins the other thread once it has finished, within the time given. One still running then
// (stuck on a mutex that was never released) is detached: the test has failed.
bool joinWithin(std::thread& other, const Contended& contended, int seconds)
{
    if (!waitUntil([&] { return contended.finished.load(); }, seconds)) {
        other.detach();
        return false;
    }
    other.join();
    return true;
}

} // namespace

TEST(VMutex, HolderLocksAgainAndOthersWaitForTheLastUnlock)
{
    const auto contended = std::make_shared<Contended>();
    VMutex& mutex = contended->mutex;
    mutex.lock();
    mutex.lock();

    std::thread other([contended] {
        contended->mutex.lock();
        contended->acquired = true;
        contended->mutex.unlock();
        contended->finished = true;
    });

    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(contended->acquired)
        << "the other thread got the mutex while it was still held once";

    mutex.unlock();
    ASSERT_TRUE(joinWithin(other, *contended, 10)) << "the other thread never got the mutex";
    EXPECT_TRUE(contended->acquired);
}

TEST(VMutex, UnlockByNonHolderThrowsEPERM)
{
    VMutex mutex;
    mutex.lock();
    std::string message;
    std::thread other([&] {
        try {
            mutex.unlock();
        } catch (const VException& e) {
            message = e.what();
        }
    });
    other.join();
    mutex.unlock();
    EXPECT_EQ(message, "failed to unlock() VMutex: EPERM");
}

TEST(VMutex, UnlockWithoutLockThrowsEPERM)
{
    VMutex mutex;
    EXPECT_THROW(
        {
            try {
                mutex.unlock();
            } catch (const VException& e) {
                EXPECT_STREQ(e.what(), "failed to unlock() VMutex: EPERM");
                throw;
            }
        },
        VException);
}

TEST(VMutex, ErrorNames)
{
    const std::pair<int, const char*> cases[] = {
        {1, "EPERM"},    {11, "EAGAIN"}, {12, "ENOMEM"}, {16, "EBUSY"}, {22, "EINVAL"},
        {35, "EDEADLK"}, {0, "0"},       {4, "4"},       {-1, "-1"},    {2147483647, "2147483647"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(VMutex::getErrorStr(code), QString::fromLatin1(name)) << code;
}

TEST(VMutex, DescribesItself)
{
    VMutex mutex;
    const VPrintable& printable = mutex;
    EXPECT_EQ(printable.toString(), QStringLiteral("instance of VMutex"));
}

namespace
{

// Whether this C library refuses to destroy a held mutex, as glibc does with EBUSY.
bool destroyingAHeldMutexFailsWithEbusy()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_t mutex;
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    pthread_mutex_lock(&mutex);
    const bool refused = pthread_mutex_destroy(&mutex) == EBUSY;
    if (refused) {
        pthread_mutex_unlock(&mutex);
        pthread_mutex_destroy(&mutex);
    }
    return refused;
}

} // namespace

TEST(VMutex, DestroyingAHeldMutexReportsAndDoesNotThrow)
{
    if (!destroyingAHeldMutexFailsWithEbusy())
        GTEST_SKIP() << "this C library destroys a held mutex without an error, so there is "
                        "nothing to report";
    testing::internal::CaptureStderr();
    {
        VMutex mutex;
        mutex.lock();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "pthread_mutex_destroy() failed: EBUSY\n");
}
