// When a rotated stream is copied and emptied, what the copy is called and holds, and what the
// log holds afterwards.
#include "RotationFixture.h"

#include "support/VSemaphore.h"
#include "support/VSemaphoreImpl.h"
#include "tests/common/LogText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Formats a time as two-digit day, month and year, an underscore, then hours, minutes and seconds;
// the test expects this text in a copy's name, between the stem and the extension.
std::string stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("ddMMyy_hhmmss")).toStdString();
}

} // namespace

TEST_F(RotationTest, FileLargerThanTheSizeIsCopiedAndEmptiedAfterItsLine)
{
    const std::string before(megabyte - lineLength("x") - 1, 'a');
    writeFile(logs.file("app.log"), before + "\n");
    chmod(logs.file("app.log").c_str(), 0640);
    const VDebug::StreamId id = openLog("app.log");

    writeLine(id, "x");
    EXPECT_EQ(megabyte, static_cast<long>(fs::file_size(logs.file("app.log"))));
    EXPECT_TRUE(copies("app.log").empty());

    // Reading the clock before and after the rotating write lets the copy's stamp be either second
    // if the clock ticks over in between.
    const QDateTime start = QDateTime::currentDateTime();
    writeLine(id, "y");
    const QDateTime end = QDateTime::currentDateTime();
    const std::vector<std::string> rotated = copies("app.log");
    ASSERT_EQ(1u, rotated.size());
    EXPECT_TRUE(rotated[0] == "app_" + stamp(start) + ".log" ||
                rotated[0] == "app_" + stamp(end) + ".log")
        << rotated[0];
    // The copy holds "y" as well, so the line is written before the copy is made; the log is then
    // emptied and starts afresh with "z".
    EXPECT_EQ(before + "\n[t <TS> ERROR] x \n[t <TS> ERROR] y \n", readLog(logs.file(rotated[0])));
    EXPECT_EQ(fs::perms(0640), fs::status(logs.file(rotated[0])).permissions());
    EXPECT_EQ("", readFile(logs.file("app.log")));

    writeLine(id, "z");
    EXPECT_EQ("[t <TS> ERROR] z \n", readLog(logs.file("app.log")));
}

TEST_F(RotationTest, CopyNameKeepsEveryDotAfterTheTimeStamp)
{
    struct Case {
        std::string logName;
        std::string semaphoreKey;
        const char* copyName;
    };
    // The stem is the name up to its first dot, and everything after it follows the stamp.
    // "a.b.log" gives "a_<stamp>.b.log" and shares the semaphore key of "a.log". A name with no
    // dot gets a trailing dot.
    const Case cases[] = {
        {"a.log", "vsemfile_a_rotationSem", R"(a_\d{6}_\d{6}\.log)"},
        {"a.b.log", "vsemfile_a_rotationSem", R"(a_\d{6}_\d{6}\.b\.log)"},
        {"b", "vsemfile_b_rotationSem", R"(b_\d{6}_\d{6}\.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logName);
        const VDebug::StreamId id = openLog(c.logName);
        writeLine(id, "x");
        // Rotation is called directly here, rather than through the size check after a write.
        EXPECT_TRUE(sink(id).rotateLogFile());
        const std::vector<std::string> rotated = copies(c.logName);
        ASSERT_EQ(1u, rotated.size());
        // The pattern is anchored, so the whole name must match, not just a part of it.
        const QRegularExpression copyName(QRegularExpression::anchoredPattern(c.copyName));
        EXPECT_TRUE(copyName.match(QString::fromStdString(rotated[0])).hasMatch()) << rotated[0];
        EXPECT_TRUE(fs::exists(semaphores.file(c.semaphoreKey)));
        // The stream, the log and its copy are removed so that each case starts without the
        // previous case's files.
        VDebug::unregisterStream(id);
        fs::remove(logs.file(c.logName));
        fs::remove(logs.file(rotated[0]));
    }
}

TEST_F(RotationTest, RelativePathIsCopiedBesideTheFile)
{
    const fs::path home = fs::current_path();
    fs::create_directory(logs.file("sub"));
    // The working directory is changed so that "sub/a.log" is a relative path. It is restored
    // before any assertion, because a failing ASSERT would return and leave the process in the
    // logs directory.
    fs::current_path(logs.path());
    const VDebug::StreamId id = VDebug::registerStream("t", "sub/a.log");
    VDebug::setRotationSize(id, 1);
    writeLine(id, "x");
    const bool rotated = sink(id).rotateLogFile();
    fs::current_path(home);

    EXPECT_TRUE(rotated);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(logs.file("sub")))
        names.push_back(entry.path().filename());
    // The two entries are the emptied log and its copy, both in "sub": the copy is placed beside
    // the file, not in the working directory.
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("", readFile(logs.file("sub/a.log")));
}

TEST_F(RotationTest, SecondRotationWithinTheSameSecondDoesNothing)
{
    const VDebug::StreamId id = openLog("app.log");
    for (;;) {
        // A fresh second: no copy has its name yet, and the two rotations most likely share it.
        const std::string previous = stamp(QDateTime::currentDateTime());
        // Spinning until the stamp changes starts the attempt at the beginning of a second.
        while (stamp(QDateTime::currentDateTime()) == previous)
            usleep(1000);
        const std::string start = stamp(QDateTime::currentDateTime());
        writeLine(id, "x");
        const bool first = sink(id).rotateLogFile();
        writeLine(id, "y");
        const bool second = sink(id).rotateLogFile();
        // If the second changed, the second rotation could have found a free copy name and
        // succeeded, so the result proves nothing.
        if (start != stamp(QDateTime::currentDateTime()))
            continue; // the clock moved on in between: try again
        EXPECT_TRUE(first);
        // The copy name for this second is already taken, so the second rotation fails and leaves
        // "y" in the log. The copy keeps only "x".
        EXPECT_FALSE(second);
        EXPECT_EQ("[t <TS> ERROR] y \n", readLog(logs.file("app.log")));
        EXPECT_EQ("[t <TS> ERROR] x \n", readLog(logs.file("app_" + start + ".log")));
        break;
    }
}

TEST_F(RotationTest, StreamWhoseSemaphoreIsTakenSkipsTheCheck)
{
    // The file is already at the size before the stream opens, so any line written takes it past
    // the size.
    writeFile(logs.file("app.log"), std::string(megabyte, 'a'));
    const VDebug::StreamId id = openLog("app.log");
    VSemaphore other(1, "app_rotationSem");
    // Holding the rotation semaphore named after the stem keeps the stream from rotating. "x" is
    // written without a copy even though the file is over the size.
    ASSERT_TRUE(other.impl->tryAcquire(1));

    writeLine(id, "x");
    EXPECT_TRUE(copies("app.log").empty());

    ASSERT_TRUE(other.impl->release(1));
    writeLine(id, "y");
    EXPECT_EQ(1u, copies("app.log").size());
    // A count back at 1 shows that the stream gave the semaphore back after rotating.
    EXPECT_EQ(1, other.impl->getCurrentCount());
}
