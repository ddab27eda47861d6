// Creating and attaching the kernel set, and the key and id files in a shared directory.
#include "support/VSemaphore.h"
#include "support/VSemaphoreImpl.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/SemaphoreDir.h"
#include "tests/common/StderrCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Plants the link <dir>/<name> -> <dir>/target, where the target holds "keep" or does not exist.
void plantLink(const SemaphoreDir& dir, const std::string& name, bool targetExists)
{
    // The target is only written when it should exist, so otherwise the link dangles.
    if (targetExists)
        writeFile(dir.file("target"), "keep");
    fs::create_symlink(dir.file("target"), dir.file(name));
}

// The target must be as plantLink left it: holding "keep", or still absent.
void expectTargetUntouched(const SemaphoreDir& dir, bool targetExists)
{
    EXPECT_EQ(targetExists, fs::exists(dir.file("target")));
    EXPECT_EQ(targetExists ? "keep" : "", readFile(dir.file("target")));
}

} // namespace

// The creator takes one of its two units. A child constructing with count 5 attaches to the same
// set and sees value 1, so the count only sets the value when the set is made. getMaxCount reports
// each handle's own count: 5 in the child and 2 here.
TEST(SemaphoreSetup, SecondConstructionInAnotherProcessAttachesAndLeavesTheValue)
{
    SemaphoreDir dir;
    VSemaphore creator(2, "shared");
    ASSERT_TRUE(creator.impl->tryAcquire(1));
    const int id = semaphoreSetId(dir.file("vsemfile_shared"));

    EXPECT_EQ(exitedWith(0), runInChild([] {
                  VSemaphore attached(5, "shared");
                  // The child exits with 0 only if all three checks hold, since the parent reads
                  // nothing else from it.
                  _exit(attached.impl->isOk() && attached.impl->getMaxCount() == 5 &&
                                attached.impl->getCurrentCount() == 1
                            ? 0
                            : 1);
              }));
    // Attaching keeps the set's id and leaves the id file as it was.
    EXPECT_EQ(id, semaphoreSetId(dir.file("vsemfile_shared")));
    EXPECT_EQ(std::to_string(id) + "\n", readFile(dir.file("vsemfile_shared_semid")));
    EXPECT_EQ(2u, creator.impl->getMaxCount());
    EXPECT_EQ(1, creator.impl->getCurrentCount());
}

TEST(SemaphoreSetup, LinkPlantedAtTheKeyPathIsRefused)
{
    // Covers both a link to an existing file and a dangling link.
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists);
        SemaphoreDir dir;
        plantLink(dir, "vsemfile_x", targetExists);
        StderrCapture err;

        // The link at the key path is not followed: construction fails with ELOOP instead of
        // writing through it.
        VSemaphore semaphore(1, "x");
        EXPECT_FALSE(semaphore.impl->isOk());
        EXPECT_EQ("Too many levels of symbolic links", semaphore.impl->errorString().toStdString());
        EXPECT_EQ("[<TS> WARNING] VSemaphoreImpl::constructor: failed to open file " +
                      dir.file("vsemfile_x") + " : Too many levels of symbolic links \n",
                  err.text());
        expectTargetUntouched(dir, targetExists);
        // No id file is written once the key file is refused.
        EXPECT_FALSE(fs::exists(dir.file("vsemfile_x_semid")));
    }
}

TEST(SemaphoreSetup, LinkPlantedAtTheIdFilePathIsNotWritten)
{
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists);
        SemaphoreDir dir;
        plantLink(dir, "vsemfile_x_semid", targetExists);
        StderrCapture err;

        // A link at the id file's path neither stops the semaphore from working nor is written
        // through, and nothing goes to stderr.
        VSemaphore semaphore(1, "x");
        EXPECT_TRUE(semaphore.impl->isOk());
        EXPECT_EQ(1, semaphore.impl->getCurrentCount());
        expectTargetUntouched(dir, targetExists);
        EXPECT_EQ("", err.text());
        // The link is in the way of the usual clean-up, which reads the id file.
        semaphore.impl->remove();
    }
}

TEST(SemaphoreSetup, CountAboveTheSystemLimitLeavesAnUnusableSetWithValueZero)
{
    SemaphoreDir dir;
    StderrCapture err;

    // 40000 is above the system's limit for a semaphore's value, so setting the value fails with
    // ERANGE.
    VSemaphore tooLarge(40000, "big");
    EXPECT_FALSE(tooLarge.impl->isOk());
    EXPECT_EQ("[<TS> WARNING] VSemaphoreImpl::constructor: failed to initialize semaphore: "
              "Numerical result out of range \n",
              err.text());

    // The set made by the failed construction remains. A later construction attaches to it, works,
    // and finds value 0, so no unit can be taken.
    VSemaphore later(1, "big");
    EXPECT_TRUE(later.impl->isOk());
    EXPECT_EQ(0, later.impl->getCurrentCount());
    EXPECT_FALSE(later.impl->tryAcquire(1));
}

TEST(SemaphoreSetup, SetThatRefusesTheUserIsNotAttached)
{
    // Switching to another user requires root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to another user";
    SemaphoreDir dir;
    // Mode 0600 keeps the set to its owner.
    VSemaphoreImpl owners(1, "private", 0600);
    ASSERT_TRUE(owners.isOk());
    // The directory and key file are opened to everyone, so only the set's own mode can refuse the
    // other user.
    chmod(dir.path().c_str(), 0777);
    chmod(dir.file("vsemfile_private").c_str(), 0666);

    // Captured here, so that root removes the capture's file: the child ends with _exit.
    StderrCapture err;
    EXPECT_EQ(exitedWith(0), runInChild([] {
                  // The child exits with 2 if the user switch fails, and with 1 if the semaphore
                  // reports itself usable.
                  if (setgid(65534) != 0 || setuid(65534) != 0)
                      _exit(2);
                  VSemaphore other(1, "private");
                  _exit(other.impl->isOk() ? 1 : 0);
              }));
    // The refusal comes at the step that gets the set's id.
    EXPECT_EQ("[<TS> WARNING] VSemaphoreImpl::constructor: failed to get semaphore id: "
              "Permission denied \n",
              err.text());
}
