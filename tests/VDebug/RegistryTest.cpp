// The stream registry. Every test runs in a process of its own (one ctest case per test), so
// each starts from the registry as the library's load leaves it.
#include "VDebug/debug.h"
#include "support/VException.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace
{

// Fixture that registers streams named "test" on files in a fresh temporary directory.
class Registry : public testing::Test
{
protected:
    VDebug::StreamId open(const std::string& name)
    {
        return VDebug::registerStream("test", dir.file(name).c_str());
    }

    TempDir dir;
};

} // namespace

// At load, slots 0 and 1 hold the stdout and stderr sinks at WARNING, every other slot is null,
// and the next fresh slot is 2.
TEST_F(Registry, BuiltInStreamsExistFromLoadAtWarning)
{
    EXPECT_EQ(int(VDebug::STDOUT), 0);
    EXPECT_EQ(int(VDebug::STDERR), 1);
    ASSERT_NE(VDebug::_sinkList[0], nullptr);
    ASSERT_NE(VDebug::_sinkList[1], nullptr);
    EXPECT_EQ(VDebug::_sinkList[0]->getFStream(), stdout);
    EXPECT_EQ(VDebug::_sinkList[1]->getFStream(), stderr);
    EXPECT_EQ(VDebug::_sinkList[0]->level, VDebug::WARNING);
    EXPECT_EQ(VDebug::_sinkList[1]->level, VDebug::WARNING);
    // The stderr sink has no stream name, so the headers of its lines carry none.
    EXPECT_TRUE(VDebug::_sinkList[1]->streamName.isEmpty());
    EXPECT_EQ(VDebug::_nextSink, 2);
    for (int slot = 2; slot < VDebug::MAX_STREAMS; ++slot)
        EXPECT_EQ(VDebug::_sinkList[slot], nullptr) << slot;
}

// With MAX_STREAMS at 50, registrations fill slots 2 through 49 in order. The next one throws
// before any file is created, and _nextSink stays at 50.
TEST_F(Registry, HandsOutSlots2To49ThenThrows)
{
    for (int expected = 2; expected < VDebug::MAX_STREAMS; ++expected)
        EXPECT_EQ(int(open("log" + std::to_string(expected))), expected);
    try {
        open("one-too-many");
        FAIL() << "no exception";
    } catch (const VException& e) {
        EXPECT_STREQ(e.what(), "Maximum number of VDebug streams (50) exceeded");
    }
    EXPECT_EQ(readFile(dir.file("one-too-many")), "") << "nothing is opened for a full registry";
    EXPECT_EQ(VDebug::_nextSink, 50);
}

// A freed slot keeps a placeholder sink marked isFree with no stream. Reuse takes the highest
// freed slot first (5, then 3) and only then a fresh slot (7).
TEST_F(Registry, ReusesTheHighestFreedSlotFirst)
{
    for (int i = 2; i <= 6; ++i)
        open("log" + std::to_string(i));
    VDebug::unregisterStream(3);
    VDebug::unregisterStream(5);
    EXPECT_TRUE(VDebug::_sinkList[3]->isFree);
    EXPECT_EQ(VDebug::_sinkList[3]->getFStream(), nullptr);
    EXPECT_EQ(int(open("a")), 5);
    EXPECT_EQ(int(open("b")), 3);
    EXPECT_EQ(int(open("c")), 7);
}

// A null path or an unopenable file returns STDERR (1) but still advances _nextSink, leaving slots
// 2 and 3 null. The next good registration therefore gets 4.
TEST_F(Registry, FailedOpenReturnsStderrAndUsesUpAFreshSlot)
{
    EXPECT_EQ(int(VDebug::registerStream("x", nullptr)), 1);
    EXPECT_EQ(int(VDebug::registerStream("x", dir.file("missing/dir/log").c_str())), 1);
    EXPECT_EQ(VDebug::_nextSink, 4);
    EXPECT_EQ(VDebug::_sinkList[2], nullptr);
    EXPECT_EQ(VDebug::_sinkList[3], nullptr);
    EXPECT_EQ(int(open("good")), 4) << "an empty slot below _nextSink is never handed out again";
}

// A failed registration does not consume a freed slot: slot 2 stays marked free, and the next good
// registration gets it.
TEST_F(Registry, FailedOpenLeavesAFreeSlotFree)
{
    open("a");
    VDebug::unregisterStream(2);
    EXPECT_EQ(int(VDebug::registerStream("x", nullptr)), 1);
    ASSERT_NE(VDebug::_sinkList[2], nullptr);
    EXPECT_TRUE(VDebug::_sinkList[2]->isFree);
    EXPECT_EQ(int(open("b")), 2);
}

// Ids 0, 1, -1 and never-used slots are all ignored. Freeing slot 2 twice leaves it simply marked
// free.
TEST_F(Registry, UnregisterIgnoresBuiltInNegativeAndEmptyIds)
{
    for (int id : {0, 1, -1, 2, 49})
        VDebug::unregisterStream(id);
    // A freed slot would hold a placeholder without a stream (the allocator may well hand the
    // freed sink's block back to it, so the slot's pointer tells nothing).
    EXPECT_EQ(VDebug::_sinkList[0]->getFStream(), stdout);
    EXPECT_FALSE(VDebug::_sinkList[0]->isFree);
    EXPECT_EQ(VDebug::_sinkList[1]->getFStream(), stderr);
    EXPECT_FALSE(VDebug::_sinkList[1]->isFree);
    EXPECT_EQ(VDebug::_sinkList[2], nullptr);

    open("a");
    VDebug::unregisterStream(2);
    VDebug::unregisterStream(2);
    EXPECT_TRUE(VDebug::_sinkList[2]->isFree);
}

TEST_F(Registry, SetDebugLevelClampsAndFallsBackToStderr)
{
    const VDebug::StreamId id = open("a");
    // 5 maps to DBG3 and 3 to DBG1, while 6, 7, -1 and 0 all become ERROR.
    const std::pair<int, VDebug::debug_level_t> cases[] = {
        {5, VDebug::DBG3},  {3, VDebug::DBG1},   {6, VDebug::ERROR},
        {7, VDebug::ERROR}, {-1, VDebug::ERROR}, {0, VDebug::ERROR},
    };
    for (const auto& [value, expected] : cases) {
        VDebug::setDebugLevel(id, value);
        EXPECT_EQ(VDebug::_sinkList[id]->level, expected) << value;
    }
    // An id with no sink (30) applies the level to the stderr sink instead.
    VDebug::setDebugLevel(30, VDebug::DBG2);
    EXPECT_EQ(VDebug::_sinkList[1]->level, VDebug::DBG2);
}

// A file stream starts at ERROR, so a WARNING line is dropped while ERROR and SYSTEM lines are
// appended after the old content. Registering a file that does not exist creates it empty.
TEST_F(Registry, FileStreamStartsAtErrorAndAppends)
{
    writeFile(dir.file("existing.log"), "old content\n");
    const VDebug::StreamId id = open("existing.log");
    EXPECT_EQ(VDebug::_sinkList[id]->level, VDebug::ERROR);
    EXPECT_EQ(VDebug::_sinkList[id]->logFilePath, QByteArray(dir.file("existing.log").c_str()));
    VDebug(id, VDebug::WARNING) << "quiet" << endl;
    VDebug(id, VDebug::ERROR) << "written" << endl;
    VDebug(id, VDebug::SYSTEM) << "always" << endl;
    EXPECT_EQ(readLog(dir.file("existing.log")),
              "old content\n[test <TS> ERROR] written \n[test <TS> SYSTEM] always \n");

    open("created.log");
    EXPECT_EQ(readFile(dir.file("created.log")), "");
}

TEST_F(Registry, LogFileIsClosedOnExec)
{
    const VDebug::StreamId id = open("a.log");
    ASSERT_NE(int(id), 1);
    // The flag is read through the descriptor behind the sink's FILE.
    const int flags = fcntl(fileno(VDebug::_sinkList[id]->getFStream()), F_GETFD);
    ASSERT_NE(flags, -1);
    EXPECT_TRUE(flags & FD_CLOEXEC) << "a program started from here would inherit the log";
}
