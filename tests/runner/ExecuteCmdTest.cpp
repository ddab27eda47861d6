// Running one script through the real PHP 8.2 CLI: the command line, the result, and every line
// of the success and failure paths, compared byte for byte.
#include "tests/common/TempDir.h"
#include "tests/runner/ExposedRunner.h"
#include "tests/runner/ModuleLog.h"
#include "tests/runner/PhpInstall.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// One parameterised run: name becomes the test's name, scriptName is the file written under the
// scripts directory, verbosity is the level the log stream is set to, and result is what
// executeCmd must return.
struct ExecuteCase {
    const char* name;
    const char* scriptName;
    std::string code;
    VDebug::debug_level_t verbosity;
    bool result;
    // "$P" stands for the program, "$A" for the joined arguments.
    std::string log;
};

// Lets gtest show the case's name in failure messages instead of a byte dump of the struct.
void PrintTo(const ExecuteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Logged at DBG1 before every run, so it appears in each case at DBG3 and in none at ERROR; the
// blank after the joined arguments is the one that ends each logged item.
const std::string EXECUTING = logLine("DBG1", "Executing: $P $A ");

std::vector<ExecuteCase> executeCases()
{
    // Worked counts for the NUL cases: "ab\0cd" is five bytes, two show and three are counted;
    // "ab\0cd\0ef" is eight, two show and six are counted; "\0reason" is seven, none show, so the
    // output line is left out. Standard error never reaches the log, so the stderr case has no
    // output line. The crash script turns core dumps off and sleeps, so the signal ends it rather
    // than a normal exit. In the NUL success case the line has no blank before its newline, so it
    // is spelled out instead of built with logLine.
    return {
        {"PrintsAndExitsZero", "hello.php", "<?php echo 'hello';", VDebug::DBG3, true,
         EXECUTING + logLine("DBG1", "$P result: hello ")},
        {"SilentAndExitsZero", "silent.php", "<?php exit(0);", VDebug::DBG3, true,
         EXECUTING + logLine("DBG1", "$P result:  ")},
        {"SeveralLinesInOneEntry", "lines.php", "<?php echo \"one\\ntwo\";", VDebug::DBG3, true,
         EXECUTING + logLine("DBG1", "$P result: one\ntwo ")},
        {"ExitsThreeWithNewlineEndingOutput", "three.php", "<?php echo \"oops\\n\"; exit(3);",
         VDebug::DBG3, false,
         EXECUTING + logLine("ERROR", "$P  exited with status 3 ") +
             logLine("ERROR", "Above cmd returned the following output: oops\n ")},
        {"WritesOnlyToStandardError", "stderr.php", "<?php fwrite(STDERR, \"secret\\n\"); exit(1);",
         VDebug::DBG3, false, EXECUTING + logLine("ERROR", "$P  exited with status 1 ")},
        // A log line ends at its first NUL: a further line counts what the log does not show.
        {"FailureOutputEndsAtNul", "nul.php", "<?php echo \"ab\\0cd\"; exit(2);", VDebug::DBG3,
         false,
         EXECUTING + logLine("ERROR", "$P  exited with status 2 ") +
             logLine("ERROR", "Above cmd returned the following output: ab ") +
             logLine("ERROR", "Output truncated: 3 bytes not logged ")},
        {"FailureOutputEndsInNul", "nullast.php", "<?php echo \"ab\\0\"; exit(2);", VDebug::DBG3,
         false,
         EXECUTING + logLine("ERROR", "$P  exited with status 2 ") +
             logLine("ERROR", "Above cmd returned the following output: ab ") +
             logLine("ERROR", "Output truncated: 1 bytes not logged ")},
        // Everything from the first NUL on is counted, further NULs and what follows them too.
        {"FailureOutputWithTwoNuls", "twonuls.php", "<?php echo \"ab\\0cd\\0ef\"; exit(2);",
         VDebug::DBG3, false,
         EXECUTING + logLine("ERROR", "$P  exited with status 2 ") +
             logLine("ERROR", "Above cmd returned the following output: ab ") +
             logLine("ERROR", "Output truncated: 6 bytes not logged ")},
        // Nothing of the output shows, but that there was some.
        {"FailureOutputStartsWithNul", "nulfirst.php", "<?php echo \"\\0reason\"; exit(2);",
         VDebug::DBG3, false,
         EXECUTING + logLine("ERROR", "$P  exited with status 2 ") +
             logLine("ERROR", "Output truncated: 7 bytes not logged ")},
        // The success line holds the raw bytes; the line write ends at the NUL.
        {"SuccessOutputEndsAtNul", "nulok.php", "<?php echo \"ab\\0cd\";", VDebug::DBG3, true,
         EXECUTING + "[Vorl Tarvish <TS> DBG1] $P result: ab\n" +
             logLine("DBG1", "Output truncated: 3 bytes not logged ")},
        // Latin-1 and UTF-8 on one line: the log takes bytes, not characters.
        {"FailureOutputKeepsItsBytes", "bytes.php",
         "<?php echo \"caf\\xe9 caf\\xc3\\xa9\\n\"; exit(1);", VDebug::DBG3, false,
         EXECUTING + logLine("ERROR", "$P  exited with status 1 ") +
             logLine("ERROR", "Above cmd returned the following output: caf\xe9 caf\xc3\xa9\n ")},
        {"SuccessOutputKeepsItsBytes", "bytesok.php", "<?php echo \"caf\\xe9 caf\\xc3\\xa9\\n\";",
         VDebug::DBG3, true, EXECUTING + logLine("DBG1", "$P result: caf\xe9 caf\xc3\xa9\n ")},
        {"CrashIsAFailure", "crash.php",
         "<?php posix_setrlimit(POSIX_RLIMIT_CORE, 0, 0); echo 'before';"
         " posix_kill(posix_getpid(), SIGSEGV); sleep(5);",
         VDebug::DBG3, false,
         EXECUTING + logLine("ERROR", "$P terminated by signal 11 ") +
             logLine("ERROR", "Above cmd returned the following output: before ")},
        {"DefaultVerbosityShowsOnlyFailures", "quiet.php", "<?php echo 'x'; exit(4);",
         VDebug::ERROR, false,
         logLine("ERROR", "$P  exited with status 4 ") +
             logLine("ERROR", "Above cmd returned the following output: x ")},
        {"DefaultVerbositySuccessIsSilent", "quietok.php", "<?php echo 'x';", VDebug::ERROR, true,
         ""},
    };
}

// Replaces every occurrence of token; the search resumes after the inserted value, so a value that
// itself contains the token is not expanded again. Example: token "$P" and value "/t/php" found at
// 0 leaves the next search starting at 6.
std::string substitute(std::string text, const std::string& token, const std::string& value)
{
    for (size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// dir is declared before php because members are built in declaration order, and PhpInstall builds
// its tree inside the directory that TempDir provides.
class ExecuteTest : public testing::TestWithParam<ExecuteCase>
{
protected:
    TempDir dir;
    PhpInstall php{dir.path()};
};

TEST_P(ExecuteTest, ResultAndLog)
{
    const ExecuteCase& c = GetParam();
    // Registers the stream on a file in this test's own directory, so lines from earlier tests
    // cannot reach it.
    ModuleLog log(dir.path(), c.verbosity);
    const QStringList arguments = php.arguments(php.script(c.scriptName, c.code));

    // Nothing that the runner or the script writes may reach the test process's standard error,
    // not even the stderr case's text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExposedRunner().executeCmd(php.program(), arguments), c.result);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // $P is substituted before $A, and the arguments are joined with single blanks, the way the
    // Executing line shows them.
    const std::string expected = substitute(substitute(c.log, "$P", php.program().toStdString()),
                                            "$A", arguments.join(" ").toStdString());
    EXPECT_EQ(log.text(), expected);
}

// The case name becomes the test name, for example
// ExecuteCmd/ExecuteTest.ResultAndLog/CrashIsAFailure, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(ExecuteCmd, ExecuteTest, testing::ValuesIn(executeCases()),
                         [](const testing::TestParamInfo<ExecuteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ExecuteCmd, MissingProgramIsUnableToStart)
{
    TempDir dir;
    ModuleLog log(dir.path(), VDebug::DBG3);
    // A path inside the temporary directory at which no file is ever created, so starting the
    // program fails; the error line carries the execvp message, and no result line follows it.
    const QString program = QString::fromStdString(dir.file("no-such-php"));

    EXPECT_FALSE(ExposedRunner().executeCmd(program, {"-f", "job.php"}));
    EXPECT_EQ(log.text(), logLine("DBG1", "Executing: " + program.toStdString() + " -f job.php ") +
                              logLine("ERROR", "Unable to start " + program.toStdString() +
                                                   " : execvp: No such file or directory "));
}

TEST(ExecuteCmd, ArgumentWithBlankArrivesAsOneArgument)
{
    TempDir dir;
    PhpInstall php(dir.path());
    ModuleLog log(dir.path(), VDebug::DBG3);
    // The script's own name holds a blank too; a count($argv) of 2 shows that both the script path
    // and "two words" arrived as single arguments rather than being split.
    const QString script =
        php.script("my job.php", "<?php echo count($argv), '|', $argv[0], '|', $argv[1];");

    QStringList arguments = php.arguments(script);
    arguments << "two words";
    EXPECT_TRUE(ExposedRunner().executeCmd(php.program(), arguments));
    const std::string lines = log.text();
    // The match ends with the item's blank and the newline, so "two words" must be the whole last
    // argument.
    EXPECT_NE(lines.find(" result: 2|" + script.toStdString() + "|two words \n"), std::string::npos)
        << lines;
}

// The runner child inherits whatever the server had open (its log file, its listening sockets);
// a script sees none of it. The listing leaves out what PHP opens itself: the script file and
// the listing's own directory handle.
TEST(ExecuteCmd, ScriptInheritsOnlyStandardDescriptors)
{
    TempDir dir;
    PhpInstall php(dir.path());
    ModuleLog log(dir.path(), VDebug::DBG1);
    // Opened without O_CLOEXEC, so it reaches the script unless the runner closes it itself.
    const int file = open(dir.file("held-open").c_str(), O_WRONLY | O_CREAT, 0600);
    const int listener = socket(AF_INET, SOCK_STREAM, 0); // listen() binds it to a free port
    ASSERT_GE(file, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(0, listen(listener, 1));
    const QString script = php.script(
        "fds.php", "<?php $listing = opendir('/proc/self/fd');\n"
                   "$own = ['/proc/' . getmypid() . '/fd', realpath(__FILE__)];\n"
                   "while (($fd = readdir($listing)) !== false) {\n"
                   "  $target = @readlink(\"/proc/self/fd/$fd\");\n"
                   "  if (ctype_digit($fd) && $fd > 2 && !in_array($target, $own)) echo \"$fd \";\n"
                   "}\n");

    EXPECT_TRUE(ExposedRunner().executeCmd(php.program(), php.arguments(script)));
    // Both descriptors stay open through the whole run and are closed only afterwards, since the
    // test checks what the script sees while they are held.
    close(listener);
    close(file);
    // An empty result means that the script printed no descriptor number, so no descriptor above 2
    // reached it apart from its own.
    EXPECT_EQ(log.text(), logLine("DBG1", "Executing: " + php.program().toStdString() + " " +
                                              php.arguments(script).join(" ").toStdString() + " ") +
                              logLine("DBG1", php.program().toStdString() + " result:  "));
}

} // namespace
