// Several processes append to one rotated log at once. Lines are written without a lock, so a
// line that lands between another process's copy and its truncation is lost; every other line
// must be in the copies or the log, whole, once, and in order.
#include "RotationFixture.h"

#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"

#include <QRegularExpression>
#include <map>
#include <unistd.h>

TEST_F(RotationTest, SeveralWritersLoseLinesOnlyBetweenCopyAndTruncation)
{
    const int writers = 4;
    const int linesPerWriter = 10000;
    const std::string padding(60, 'p');

    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w)
        children.push_back(startChild([&, w] {
            const VDebug::StreamId id = openLog("app.log");
            for (int i = 0; i < linesPerWriter; ++i) {
                VDebug(id, VDebug::ERROR) << w << i << padding.c_str() << endl;
                usleep(100);
            }
        }));
    for (pid_t child : children)
        EXPECT_EQ(exitedWith(0), waitForEnd(child));

    std::vector<std::string> files = copies("app.log");
    ASSERT_FALSE(files.empty());
    files.push_back("app.log");

    // For each writer, the file and line number of every line found, in file order.
    struct Seen {
        size_t file;
        int line;
    };
    std::map<int, std::vector<Seen>> seen;
    const QRegularExpression wellFormed(QRegularExpression::anchoredPattern(
        QString::fromStdString("\\[t <TS> ERROR\\] (\\d) (\\d+) " + padding + " ")));
    for (size_t f = 0; f < files.size(); ++f) {
        const std::vector<std::string> lines = splitLines(readLog(logs.file(files[f])));
        for (size_t n = 0; n < lines.size(); ++n) {
            const QRegularExpressionMatch match =
                wellFormed.match(QString::fromStdString(lines[n]));
            if (!match.hasMatch()) {
                // A copy may end in a line that was being written while it was read.
                EXPECT_TRUE(f + 1 < files.size() && n + 1 == lines.size()) << lines[n];
                continue;
            }
            seen[match.captured(1).toInt()].push_back({f, match.captured(2).toInt()});
        }
    }

    ASSERT_EQ(static_cast<size_t>(writers), seen.size());
    for (const auto& [writer, lines] : seen) {
        SCOPED_TRACE(writer);
        for (size_t n = 1; n < lines.size(); ++n) {
            if (lines[n].file == lines[n - 1].file)
                EXPECT_EQ(lines[n - 1].line + 1, lines[n].line);
            else
                EXPECT_LT(lines[n - 1].line, lines[n].line);
        }
    }
}
