// The name check of the handle and where the key file and the id file go.
#include "support/VException.h"
#include "support/VSemaphore.h"
#include "support/VSemaphoreImpl.h"
#include "tests/common/LogText.h"
#include "tests/common/SemaphoreDir.h"
#include "tests/common/StderrCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SemaphoreName, AcceptsLettersDigitsAndUnderscoreDotHyphen)
{
    // Letters of both cases, digits, "_", "." and "-" pass, even a name made only of dots.
    for (const char* name : {"a", "lock.1-x_Y", "..", "Z9"}) {
        SCOPED_TRACE(name);
        // A fresh directory per name, so each key file is checked alone.
        SemaphoreDir dir;
        VSemaphore semaphore(1, name);
        EXPECT_TRUE(semaphore.impl->isOk());
        // The key file is the name prefixed with vsemfile_.
        EXPECT_TRUE(fs::exists(dir.file(std::string("vsemfile_") + name)));
    }
}

TEST(SemaphoreName, RefusesEverythingElseWithoutCreatingAnything)
{
    // The refused names are empty, contain a space, a slash, a byte above 127, a newline, or an
    // asterisk.
    for (const char* name : {"", "a b", "a/b", "caf\xe9", "x\n", "a*"}) {
        SCOPED_TRACE(name);
        SemaphoreDir dir;
        try {
            VSemaphore semaphore(1, name);
            ADD_FAILURE() << "accepted";
        } catch (const VException& refused) {
            // The message ends with the refused name as given.
            EXPECT_EQ(std::string("VSemaphore: invalid semaphore name ") + name, refused.what());
        }
        // The check comes before any file is made.
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

// VORL_TMPDIR wins over TMPDIR, and TMPDIR serves when VORL_TMPDIR is unset. INSTALLATION_UID is
// appended to the key file name, so "x" with "7" gives vsemfile_x7.
TEST(SemaphoreKeyFile, DirectoryAndInstallationSuffixComeFromTheEnvironment)
{
    SemaphoreDir dir;
    const std::string other = dir.file("other");
    fs::create_directory(other);
    struct Case {
        const char* vorlTmpdir;
        const char* tmpdir;
        const char* installation;
        std::string keyFile;
    };
    const Case cases[] = {
        {dir.path().c_str(), nullptr, nullptr, dir.file("vsemfile_x")},
        {dir.path().c_str(), nullptr, "7", dir.file("vsemfile_x7")},
        {dir.path().c_str(), other.c_str(), "7", dir.file("vsemfile_x7")},
        {nullptr, other.c_str(), "7", other + "/vsemfile_x7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyFile);
        // Every case sets or unsets all three variables, so none carries over from the case
        // before.
        c.vorlTmpdir ? setenv("VORL_TMPDIR", c.vorlTmpdir, 1) : unsetenv("VORL_TMPDIR");
        c.tmpdir ? setenv("TMPDIR", c.tmpdir, 1) : unsetenv("TMPDIR");
        c.installation ? setenv("INSTALLATION_UID", c.installation, 1)
                       : unsetenv("INSTALLATION_UID");

        VSemaphore semaphore(1, "x");
        const int id = semaphoreSetId(c.keyFile);
        EXPECT_TRUE(semaphore.impl->isOk());
        EXPECT_GE(id, 0);
        // The id file takes the key file's name plus _semid and holds the set's id and a newline.
        EXPECT_EQ(std::to_string(id) + "\n", readFile(c.keyFile + "_semid"));
        // Removing the set and both files lets the next case create everything anew.
        semaphore.impl->remove();
        fs::remove(c.keyFile);
        fs::remove(c.keyFile + "_semid");
    }
    unsetenv("INSTALLATION_UID");
}

// An empty VORL_TMPDIR does not fall back to TMPDIR: the key file goes in the root. The pid in the
// name keeps parallel runs apart.
TEST(SemaphoreKeyFile, EmptyVorlTmpdirMeansTheRootDirectory)
{
    SemaphoreDir dir;
    setenv("VORL_TMPDIR", "", 1);
    const std::string name = "vorltest" + std::to_string(getpid());
    const std::string keyFile = "/vsemfile_" + name;
    StderrCapture err;

    VSemaphoreImpl semaphore(1, name.c_str());
    const bool created = fs::exists(keyFile);
    semaphore.remove();
    fs::remove(keyFile);
    fs::remove(keyFile + "_semid");
    // Without the right to write there, the refused open names the same path.
    EXPECT_TRUE(created || err.text() == "[<TS> WARNING] VSemaphoreImpl::constructor: failed to "
                                         "open file " +
                                             keyFile + " : Permission denied \n")
        << err.text();
    // Nothing went into the test's own directory.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
