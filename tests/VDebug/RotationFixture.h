// A log directory and a semaphore directory for one rotation test, with helpers to register a
// stream on a file there, fill the file and list its rotated copies.
#pragma once

#include "VDebug/debug.h"
#include "tests/common/SemaphoreDir.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class RotationTest : public ::testing::Test
{
protected:
    static constexpr long megabyte = 1048576;

    // Registers the stream "t" on logs/<name>, with rotation at the given size when it is not 0.
    VDebug::StreamId openLog(const std::string& name, int megabytes = 1);
    VDebug::VDebugSink& sink(VDebug::StreamId id) { return *VDebug::_sinkList[id]; }

    // Writes the ERROR line "[t <time stamp> ERROR] <item> " to the stream.
    static void writeLine(VDebug::StreamId id, const char* item);
    // The length of such a line on disk.
    static long lineLength(const std::string& item);

    // Names of the files in the log directory other than the log itself, sorted.
    std::vector<std::string> copies(const std::string& logName) const;

    SemaphoreDir semaphores;
    TempDir logs;
};
