#include "support/VMutex.h"
#include "support/VException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(VMutex, HolderLocksAgainAndOthersWaitForTheLastUnlock)
{
    VMutex mutex;
    mutex.lock();
    mutex.lock();

    std::atomic<bool> acquired{false};
    std::thread other([&] {
        mutex.lock();
        acquired = true;
        mutex.unlock();
    });

    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(acquired) << "the other thread got the mutex while it was still held once";

    mutex.unlock();
    other.join();
    EXPECT_TRUE(acquired);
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

TEST(VMutex, DestroyingAHeldMutexReportsAndDoesNotThrow)
{
    testing::internal::CaptureStderr();
    {
        VMutex mutex;
        mutex.lock();
    }
    const std::string reported = testing::internal::GetCapturedStderr();
    // glibc may or may not refuse to destroy a held mutex; when it does, the text is fixed.
    if (!reported.empty()) {
        EXPECT_EQ(reported, "pthread_mutex_destroy() failed: EBUSY\n");
    }
}
