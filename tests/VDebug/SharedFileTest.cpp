// Several processes appending to one log file, as the module's creator, its runner child and the
// server's workers do: every line arrives whole, however long it is.
#include "VDebug/debug.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SharedLogFile, LongLinesFromSeveralProcessesStayWhole)
{
    TempDir dir;
    const std::string log = dir.file("shared.log");
    const VDebug::StreamId stream = VDebug::registerStream("shared", log.c_str());
    const int writers = 4;
    const int linesEach = 50;
    const int length = 64 * 1024; // many times a stdio buffer

    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        children.push_back(startChild([=] {
            const QByteArray payload(length, char('a' + writer));
            for (int i = 0; i < linesEach; ++i)
                VDebug(stream, VDebug::ERROR) << payload << endl;
        }));
    }
    for (pid_t child : children)
        EXPECT_EQ(waitForEnd(child), exitedWith(0));

    const std::string header = "[shared <TS> ERROR] ";
    const std::vector<std::string> lines = splitLines(readLog(log));
    ASSERT_EQ(lines.size(), size_t(writers * linesEach));
    for (const std::string& line : lines) {
        ASSERT_EQ(line.size(), header.size() + length + 1);
        ASSERT_EQ(line.compare(0, header.size(), header), 0);
        const char letter = line[header.size()];
        ASSERT_EQ(line.find_first_not_of(letter, header.size()), line.size() - 1)
            << "a line holds pieces of another";
    }
}
