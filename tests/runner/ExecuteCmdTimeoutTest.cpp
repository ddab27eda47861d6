// A script that outlives the finish time-out of two minutes, run for real.
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/runner/ExposedRunner.h"
#include "tests/runner/ModuleLog.h"
#include "tests/runner/PhpInstall.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace
{

// The one real run into the finish time-out: the script blocks on its standard input, which
// the runner never writes to nor closes.
TEST(ExecuteCmdTimeout, ScriptReadingStandardInputTimesOutAndIsKilled)
{
    TempDir dir;
    PhpInstall php(dir.path());
    ModuleLog log(dir.path(), VDebug::ERROR);
    const std::string pidFile = dir.file("script.pid");
    const QString script = php.script(
        "reader.php", "<?php file_put_contents('" + pidFile +
                          "', getmypid()); echo \"waiting\\n\"; fgets(STDIN); echo 'never';");

    EXPECT_FALSE(ExposedRunner().executeCmd(php.program(), php.arguments(script)));

    EXPECT_EQ(log.text(),
              logLine("ERROR", php.program().toStdString() +
                                   " exited abnormally: Process operation timed out ") +
                  logLine("ERROR", "Above cmd returned the following output: waiting\n "));
    const pid_t scriptPid = std::stoi(readFile(pidFile));
    EXPECT_EQ(kill(scriptPid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
