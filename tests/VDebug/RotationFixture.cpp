/*
 * Helpers shared by the rotation tests. openLog registers stream "t" in the logs directory and
 * arms rotation, and writeLine writes one ERROR line. lineLength predicts that line's size on
 * disk, and copies lists every other file in the directory.
 */
#include "RotationFixture.h"

#include <algorithm>
#include <filesystem>

VDebug::StreamId RotationTest::openLog(const std::string& name, int megabytes)
{
    const VDebug::StreamId id = VDebug::registerStream("t", logs.file(name).c_str());
    // A size of 0 skips setRotationSize, leaving the stream as registration left it.
    if (megabytes != 0)
        VDebug::setRotationSize(id, megabytes);
    return id;
}

void RotationTest::writeLine(VDebug::StreamId id, const char* item)
{
    VDebug(id, VDebug::ERROR) << item << endl;
}

long RotationTest::lineLength(const std::string& item)
{
    // The pattern has the same length as a real time stamp. The 2 counts the space after the item
    // and the newline, so "x" gives 30 + 1 + 2 = 33.
    return static_cast<long>(std::string("[t dd.MM.yyyy hh:mm:ss ERROR] ").size() + item.size() +
                             2);
}

std::vector<std::string> RotationTest::copies(const std::string& logName) const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(logs.path()))
        if (entry.path().filename() != logName)
            names.push_back(entry.path().filename());
    // Sorting makes the result independent of directory order.
    std::sort(names.begin(), names.end());
    return names;
}
