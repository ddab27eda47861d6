// Arming rotation: which streams can be rotated, switching it off, and the failures that leave a
// log as it is.
#include "RotationFixture.h"

#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/StderrCapture.h"

#include <filesystem>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Two runs, one with size 0 alone and one with 1 then 0. Either way a 2 MB log takes a line
// without being copied, and rotationSize reads 0.
TEST_F(RotationTest, SizeZeroLeavesOrTurnsRotationOff)
{
    for (const std::vector<int>& sizes : {std::vector<int>{0}, std::vector<int>{1, 0}}) {
        SCOPED_TRACE(sizes.size());
        // The file is already past a megabyte, so any armed rotation would act on the next line.
        writeFile(logs.file("app.log"), std::string(2 * megabyte, 'a'));
        const VDebug::StreamId id = openLog("app.log", 0);
        for (int size : sizes)
            VDebug::setRotationSize(id, size);
        writeLine(id, "x");
        EXPECT_EQ(0, sink(id).rotationSize);
        EXPECT_TRUE(copies("app.log").empty());
        // Unregistering lets the second run rewrite and reopen the same file.
        VDebug::unregisterStream(id);
    }
}

// STDOUT, STDERR, the STDERR id returned by a failed registration and the unused id 40 all ignore
// a rotation size, and no semaphore file appears.
TEST_F(RotationTest, BuiltInStreamsNeverRotate)
{
    const VDebug::StreamId fellBack = VDebug::registerStream("t", logs.file("no/app.log").c_str());
    ASSERT_EQ(VDebug::STDERR, fellBack);
    for (const VDebug::StreamId id :
         {VDebug::STDOUT, VDebug::STDERR, fellBack, VDebug::StreamId(40)})
        VDebug::setRotationSize(id, 1);
    for (const VDebug::StreamId id : {VDebug::STDOUT, VDebug::STDERR}) {
        EXPECT_FALSE(sink(id).rotatable);
        EXPECT_EQ(0, sink(id).rotationSize);
        EXPECT_EQ(nullptr, sink(id).rotationSemaphore);
    }
    EXPECT_TRUE(fs::is_empty(semaphores.path()));
}

// A space in the file name makes the derived semaphore name invalid. The VException text reaches
// stderr and the size is still recorded, but without a semaphore the oversized log is never
// copied.
TEST_F(RotationTest, RefusedSemaphoreNameIsPrintedAndTheLogNeverRotates)
{
    writeFile(logs.file("my app.log"), std::string(2 * megabyte, 'a'));
    StderrCapture err;
    const VDebug::StreamId id = openLog("my app.log");
    EXPECT_EQ("VSemaphore: invalid semaphore name my app_rotationSem\n", err.text());
    EXPECT_TRUE(sink(id).rotatable);
    EXPECT_EQ(megabyte, sink(id).rotationSize);
    EXPECT_EQ(nullptr, sink(id).rotationSemaphore);

    writeLine(id, "x");
    EXPECT_TRUE(copies("my app.log").empty());
}

TEST_F(RotationTest, FailedTruncationRemovesTheCopy)
{
    // Only root can drop the child to uid and gid 65534 while the stream opened by the parent
    // stays usable.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    writeFile(logs.file("app.log"), std::string(2 * megabyte, 'a'));
    // The world-writable directory lets the unprivileged child create a copy, while the read-only
    // log cannot be reopened for truncation.
    chmod(logs.path().c_str(), 0777);
    chmod(logs.file("app.log").c_str(), 0444);
    const VDebug::StreamId id = openLog("app.log");
    semid_ds set{};
    set.sem_perm.mode = 0666;
    // Opening the semaphore set to all users lets the unprivileged child take it.
    semctl(semaphoreSetId(semaphores.file("vsemfile_app_rotationSem")), 0, IPC_SET, &set);

    // The stream stays open for appending, but the file can no longer be opened for writing.
    EXPECT_EQ(exitedWith(0), runInChild([&] {
                  if (setgid(65534) != 0 || setuid(65534) != 0)
                      _exit(2);
                  writeLine(id, "x");
                  // Success means no copy is left and the log holds its old 2 MB plus the one new
                  // line.
                  _exit(copies("app.log").empty() &&
                                fs::file_size(logs.file("app.log")) ==
                                    static_cast<uintmax_t>(2 * megabyte + lineLength("x"))
                            ? 0
                            : 1);
              }));
}
