// A scripts-list file that is missing, unreadable, no regular file, invalid or very long, end to
// end through vorl-host: the right ERROR line, or a working list, and the host stays up.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/faults/Unprivileged.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class ScriptsListFaults : public ::testing::Test
{
protected:
    void SetUp() override { installation.writePhpIni("vorl_tarvish.log_verbosity_level = 0\n"); }

    std::string listFile() const { return installation.file("conf/vorl_tarvish_scripts.xml"); }

    // The log holds the line alone; for a while after it the host and its idle runner child
    // stay up and nothing more is logged, and shutdown ends the host normally.
    void expectLineAndHostUp(const std::string& line)
    {
        HostProcess host(installation.path(), Installation::hostArguments());
        EXPECT_TRUE(waitUntil([&] { return installation.log() == line; }))
            << installation.log() << host.errors();
        EXPECT_TRUE(holdsFor(
            [&] {
                return installation.log() == line && host.waitForExit(0) == "still running" &&
                       childrenOf(host.pid()).size() == 1;
            },
            std::chrono::milliseconds(1500)))
            << installation.log() << host.errors();
        EXPECT_EQ("still running", host.waitForExit(0));
        EXPECT_EQ(1u, childrenOf(host.pid()).size()) << "the runner child";
        host.signal(SIGTERM);
        EXPECT_EQ(exitedWith(0), host.waitForExit());
        EXPECT_EQ(line, installation.log());
    }

    Installation installation;
};

TEST_F(ScriptsListFaults, MissingFile)
{
    unlink(listFile().c_str());
    expectLineAndHostUp("[Vorl Tarvish <TS> ERROR] Failed to find XML file "
                        "conf/vorl_tarvish_scripts.xml . \n");
}

TEST_F(ScriptsListFaults, InvalidContent)
{
    writeFile(listFile(), "<scripts><Script path=\"scripts/ok.php\" interval=\"1\"></scripts>");
    expectLineAndHostUp(
        "[Vorl Tarvish <TS> ERROR] Invalid XML content in vorl_tarvish_scripts.xml \n");
}

TEST_F(ScriptsListFaults, UnreadableFile)
{
    chmod(listFile().c_str(), 0);
    const Unprivileged unprivileged(installation.path());
    if (!unprivileged.possible())
        GTEST_SKIP() << Unprivileged::impossible;
    expectLineAndHostUp("[Vorl Tarvish <TS> ERROR] Failed to open XML file "
                        "conf/vorl_tarvish_scripts.xml . Permission denied \n");
}

// A FIFO would block the runner child until something writes to it.
TEST_F(ScriptsListFaults, FifoInItsPlace)
{
    unlink(listFile().c_str());
    ASSERT_EQ(0, mkfifo(listFile().c_str(), 0600));
    expectLineAndHostUp("[Vorl Tarvish <TS> ERROR] Failed to open XML file "
                        "conf/vorl_tarvish_scripts.xml . Not a regular file \n");
}

// 99,999 entries that are never due, then one that is due at every tick and leaves a mark.
TEST_F(ScriptsListFaults, HundredThousandEntriesWork)
{
    writeFile(installation.file("scripts/mark.php"), "<?php touch('mark');\n");
    std::string list = "<scripts>\n";
    for (int i = 0; i < 99999; ++i)
        list += "<Script path=\"scripts/never.php\" interval=\"2147483647\"/>\n";
    writeFile(listFile(),
              list + "<Script path=\"scripts/mark.php\" interval=\"1\"/>\n</scripts>\n");

    HostProcess host(installation.path(), Installation::hostArguments());
    EXPECT_TRUE(waitUntil([&] { return access(installation.file("mark").c_str(), F_OK) == 0; }, 90))
        << host.errors();
    EXPECT_EQ("still running", host.waitForExit(0));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", installation.log());
}

} // namespace
