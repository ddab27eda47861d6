// Log statements: items, header and the write at endl, read back from real files.
#include "VDebug/debug.h"
#include "tests/common/LogText.h"
#include "tests/common/StderrCapture.h"
#include "tests/common/TempDir.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <pthread.h>
#include <regex>
#include <thread>
#include <unistd.h>

namespace
{

// Each test gets its own temporary directory and a stream writing to a file in it at level DBG3,
// so statements up to DBG3 are written. Headers carry the stream's name, "Vorl Tarvish".
class Statement : public testing::Test
{
protected:
    void SetUp() override
    {
        stream = VDebug::registerStream("Vorl Tarvish", log.c_str());
        VDebug::setDebugLevel(stream, VDebug::DBG3);
    }

    // This is the log file's whole content with each time stamp replaced by "<TS>".
    std::string written() const { return readLog(log); }

    // dir must stay declared before log: members are initialized in declaration order, and log's
    // initializer calls dir.file.
    TempDir dir;
    std::string log = dir.file("vorl_tarvish.log");
    VDebug::StreamId stream;
};

} // namespace

TEST_F(Statement, PidLineOnTheModuleStream)
{
    VDebug(stream, VDebug::DBG1) << "PID: " << 1234 << endl;
    // Every item is followed by a space. "PID: " plus its space, then "1234" plus its space, gives
    // two spaces after the colon and one before the newline.
    EXPECT_EQ(written(), "[Vorl Tarvish <TS> DBG1] PID:  1234 \n");
}

TEST_F(Statement, StderrStreamHasNoNameInItsHeader)
{
    StderrCapture captured;
    // The stderr stream's header has no name part: it is just the time stamp and the level.
    VDebug(VDebug::STDERR, VDebug::ERROR) << "fork() failed!:" << strerror(EAGAIN) << endl;
    EXPECT_EQ(captured.text(), "[<TS> ERROR] fork() failed!: Resource temporarily unavailable \n");
}

TEST_F(Statement, ProcessAndThreadIdsWhenAskedFor)
{
    // This is a global flag. It is reset before the assertion so that a failure cannot leave it on
    // for later tests. The thread id is pthread_self() printed as a signed 64-bit number.
    VDebug::_printProcessIdAndThreadId = true;
    VDebug(stream, VDebug::DBG1) << "PID: " << 1234 << endl;
    VDebug::_printProcessIdAndThreadId = false;
    const std::string ids =
        "p" + std::to_string(getpid()) + "/t" + std::to_string(static_cast<qint64>(pthread_self()));
    EXPECT_EQ(written(), "[Vorl Tarvish <TS> " + ids + " DBG1] PID:  1234 \n");
}

TEST_F(Statement, StringEndingInNewlineMakesTheNextItemOpenAHeader)
{
    VDebug(stream, VDebug::ERROR) << "a\n"
                                  << "b" << endl;
    // The separator space after "a\n" comes before the second header, which the item after the
    // newline opens.
    EXPECT_EQ(written(), "[Vorl Tarvish <TS> ERROR] a\n [Vorl Tarvish <TS> ERROR] b \n");
}

TEST_F(Statement, ItemsAfterEndlFormALineWithoutHeader)
{
    // Items streamed after the first endl form a second line, and the second endl writes them
    // without a header.
    const QByteArray xml("<jobs>\n<Script path=\"\"/>");
    VDebug(stream, VDebug::DBG1) << "vorl_tarvish_scripts.xml"
                                 << "XML content was:" << endl
                                 << xml << endl;
    EXPECT_EQ(written(), "[Vorl Tarvish <TS> DBG1] vorl_tarvish_scripts.xml XML content was: \n"
                         "<jobs>\n<Script path=\"\"/> \n");
}

TEST_F(Statement, WhatEachItemKindWrites)
{
    struct Case {
        const char* name;
        std::function<void(VDebug&)> items;
        const char* text;
    };
    // The sink's stdio stream is used to write text that is not a statement. The cases show that
    // this text lands in the file before the statement's line.
    FILE* const file = VDebug::_sinkList[stream]->getFStream();
    // Each case shows one kind of item. A null char pointer writes nothing but keeps its space.
    // U+00E9 is written as one Latin-1 byte and U+20AC as '?'. A NUL drops the rest of the line,
    // ending it with a newline and no trailing space. In hex mode a signed -1 is shown as all 64
    // bits set.
    const Case cases[] = {
        {"no items", [](VDebug&) {}, "\n"},
        {"stdio text before the line",
         [file](VDebug& s) {
             fputs("written through stdio\n", file);
             s << "x";
         },
         "written through stdio\n[Vorl Tarvish <TS> DBG1] x \n"},
        {"newline last", [](VDebug& s) { s << "line\n"; }, "[Vorl Tarvish <TS> DBG1] line\n \n"},
        {"inner newline",
         [](VDebug& s) {
             s << "one\ntwo"
               << "three";
         },
         "[Vorl Tarvish <TS> DBG1] one\ntwo three \n"},
        {"empty then newline",
         [](VDebug& s) {
             s << ""
               << "x";
         },
         "[Vorl Tarvish <TS> DBG1]  x \n"},
        {"null string", [](VDebug& s) { s << static_cast<const char*>(nullptr) << 1; },
         "[Vorl Tarvish <TS> DBG1]  1 \n"},
        {"latin1 and beyond",
         [](VDebug& s) { s << QString(QChar(0xE9)) << QString(QChar(0x20AC)); },
         "[Vorl Tarvish <TS> DBG1] \xe9 ? \n"},
        {"qstring newline", [](VDebug& s) { s << QStringLiteral("q\n") << "r"; },
         "[Vorl Tarvish <TS> DBG1] q\n [Vorl Tarvish <TS> DBG1] r \n"},
        {"NUL ends the line", [](VDebug& s) { s << QByteArray("ab\0cd", 5) << "lost"; },
         "[Vorl Tarvish <TS> DBG1] ab\n"},
        {"qstring NUL", [](VDebug& s) { s << QString(QChar(0)) << "lost"; },
         "[Vorl Tarvish <TS> DBG1] \n"},
        {"decimal numbers",
         [](VDebug& s) { s << -1 << 0 << 4294967295u << quint64(18446744073709551615ull); },
         "[Vorl Tarvish <TS> DBG1] -1 0 4294967295 18446744073709551615 \n"},
        {"int minimum", [](VDebug& s) { s << int(-2147483647 - 1); },
         "[Vorl Tarvish <TS> DBG1] -2147483648 \n"},
        {"null time stamp format",
         [](VDebug& s) {
             // The header comes out with an empty stamp, so it has two spaces between the name and
             // the level. The format is restored before endl, so the header is built when the
             // first item is streamed.
             VDebug::_timestampFormat = nullptr;
             s << "x";
             VDebug::_timestampFormat = VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS;
         },
         "[Vorl Tarvish  DBG1] x \n"},
        {"hexadecimal numbers",
         [](VDebug& s) {
             s.setHexMode(true);
             s << -1 << 0 << 255 << 4294967295u << quint64(18446744073709551615ull);
         },
         "[Vorl Tarvish <TS> DBG1] 0xffffffffffffffff 0x0 0xff 0xffffffff 0xffffffffffffffff \n"},
    };
    // The file is never emptied between cases, so each case checks the whole file: everything
    // expected so far plus its own line.
    std::string expected;
    for (const Case& c : cases) {
        // A new statement for each case keeps one case's items and hex mode out of the next.
        VDebug statement(stream, VDebug::DBG1);
        c.items(statement);
        statement << endl;
        expected += c.text;
        EXPECT_EQ(written(), expected) << c.name;
    }
}

TEST_F(Statement, LevelDecidesWhatIsWritten)
{
    // At level ERROR, SYSTEM is written and WARNING is not. At DBG2, DBG3 is not written, and at
    // DBG3 it is. The last enumerator is never written.
    VDebug::setDebugLevel(stream, VDebug::ERROR);
    VDebug(stream, VDebug::SYSTEM) << "system" << endl;
    VDebug(stream, VDebug::WARNING) << "warning" << endl;
    VDebug::setDebugLevel(stream, VDebug::DBG2);
    VDebug(stream, VDebug::DBG3) << "dbg3 at 4" << endl;
    VDebug::setDebugLevel(stream, VDebug::DBG3);
    VDebug(stream, VDebug::DBG3) << "dbg3 at 5" << endl;
    VDebug(stream, VDebug::THE_LAST_DEBUG_LEVEL_SHOULD_NOT_BE_USED) << "never" << endl;
    EXPECT_EQ(written(),
              "[Vorl Tarvish <TS> SYSTEM] system \n[Vorl Tarvish <TS> DBG3] dbg3 at 5 \n");
}

TEST_F(Statement, EmptySlotUsesTheStderrSink)
{
    StderrCapture captured;
    // Id 40, for which this test registers no stream, is written to stderr. That output has its
    // own level: WARNING passes and NOTICE does not.
    VDebug(40, VDebug::WARNING) << "to stderr" << endl;
    VDebug(40, VDebug::NOTICE) << "below WARNING" << endl;
    EXPECT_EQ(captured.text(), "[<TS> WARNING] to stderr \n");
}

TEST_F(Statement, NothingIsWrittenWithoutEndl)
{
    {
        VDebug statement(stream, VDebug::ERROR);
        // "dropped" has no endl after it, so it is discarded when the statement is destroyed.
        statement << "first" << endl << "dropped";
    }
    EXPECT_EQ(written(), "[Vorl Tarvish <TS> ERROR] first \n");
}

TEST_F(Statement, QuietStatementIsACopyOfInactive)
{
    VDebug::setDebugLevel(stream, VDebug::ERROR);
    // A statement below the stream's level writes nothing, even with its endl.
    VDebug quiet(stream, VDebug::DBG1);
    quiet << "x" << 1 << endl;
    EXPECT_EQ(written(), "");
}

TEST_F(Statement, MillisecondFormat)
{
    VDebug::_timestampFormat = VDebug::_TIMESTAMP_FORMAT_WITH_MILLISECONDS;
    VDebug(stream, VDebug::ERROR) << "x" << endl;
    VDebug::_timestampFormat = VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS;
    // The file is read without masking, because the masking regex would hide the milliseconds this
    // test checks.
    const std::string raw = readFile(log);
    EXPECT_TRUE(std::regex_match(
        raw, std::regex(R"(\[Vorl Tarvish \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3} ERROR\] x \n)")))
        << raw;
}

// The default time stamp shows the day first, then the month, the year and the local time at
// which the line was written: the clock read before and after the line gives the seconds it can
// show, each written out here independently of Qt.
TEST_F(Statement, DefaultTimestampIsTheDayFirstAtTheTimeOfTheLine)
{
    // The real-time clock is read in whole seconds through clock_gettime, so the expected stamps
    // do not depend on Qt.
    const auto secondNow = [] {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec;
    };
    const time_t before = secondNow();
    VDebug(stream, VDebug::ERROR) << "x" << endl;
    const time_t after = secondNow();

    const std::string line = readFile(log);
    std::vector<std::string> possible;
    // Every second from before to after, inclusive, is a possible stamp: one when the clock stays
    // in its second, two when it ticks over.
    for (time_t second = before; second <= after; ++second) {
        tm local;
        localtime_r(&second, &local);
        char stamp[32];
        strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &local);
        possible.push_back("[Vorl Tarvish " + std::string(stamp) + " ERROR] x \n");
    }
    EXPECT_NE(std::find(possible.begin(), possible.end(), line), possible.end())
        << line << "is none of\n"
        << testing::PrintToString(possible);
}

// Headers reuse a time stamp within a second: each one must still show the current time in the
// format text of that moment, also when the text changes in place or the second or millisecond
// moves on between two lines.
TEST_F(Statement, TimestampFollowsFormatTextAndClock)
{
    struct Step {
        const char* format;
        bool awaitNextSecond;
    };
    // The steps keep the format while milliseconds pass, change the format text, then keep it
    // across a change of second.
    const Step steps[] = {
        {"dd.MM.yyyy hh:mm:ss", false},     {"dd.MM.yyyy hh:mm:ss.zzz", false},
        {"dd.MM.yyyy hh:mm:ss.zzz", false}, {"yyyy-MM-dd hh:mm:ss", false},
        {"yyyy-MM-dd hh:mm:ss", true},
    };
    // The test owns the format buffer. strcpy changes the text in place while _timestampFormat
    // keeps pointing at the same buffer.
    char format[32];
    VDebug::_timestampFormat = format;
    for (const Step& step : steps) {
        strcpy(format, step.format);
        const bool showsMilliseconds = strchr(format, 'z') != nullptr;
        if (step.awaitNextSecond) {
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            while (QDateTime::currentSecsSinceEpoch() == second)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (showsMilliseconds) {
            // Waiting 2 ms guarantees that the millisecond value differs from the previous line's.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        VDebug(stream, VDebug::ERROR) << "x" << endl;
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        std::string line = readFile(log);
        // The file is emptied so that the next step's line is alone in it.
        truncate(log.c_str(), 0);
        const std::string head = "[Vorl Tarvish ", tail = " ERROR] x \n";
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
        ASSERT_GT(line.size(), head.size() + tail.size()) << line;
        ASSERT_EQ(line.compare(line.size() - tail.size(), tail.size(), tail), 0) << line;
        const QString stamp = QString::fromStdString(
            line.substr(head.size(), line.size() - head.size() - tail.size()));
        const QDateTime shown = QDateTime::fromString(stamp, QString::fromLatin1(format));
        ASSERT_TRUE(shown.isValid()) << step.format << ": " << line;
        // Without milliseconds the shown time is a whole second. Before = 1500 ms against a shown
        // 1000 ms would fail in milliseconds, but 1500/1000 = 1 equals 1000/1000 = 1.
        const qint64 unit = showsMilliseconds ? 1 : 1000;
        EXPECT_LE(before / unit, shown.toMSecsSinceEpoch() / unit) << step.format << ": " << line;
        EXPECT_GE(after / unit, shown.toMSecsSinceEpoch() / unit) << step.format << ": " << line;
    }
    VDebug::_timestampFormat = VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS;
}
