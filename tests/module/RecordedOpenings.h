// Copies of the module that records its opening (tests/module/recording_module.cpp) in a test's
// directory, and what they record: which file each was opened as, in order, and which object its
// call to the helper that every copy exports reached.
#pragma once

#include <string>
#include <vector>

struct Opening {
    std::string opened;        // the path under which the copy was opened
    std::string helperReached; // the path of the object whose helper its call reached
};

// The environment entry that has the copies record their openings in the file.
std::string recordingInto(const std::string& logPath);

// Places a copy of the recording module at each path (relative to the directory, its folders
// made as needed).
void placeRecordingModules(const std::string& directory, const std::vector<std::string>& paths);

// The openings that the file records, in order; none when there is no such file.
std::vector<Opening> recordedOpenings(const std::string& logPath);

// The paths opened, in order.
std::vector<std::string> openedFiles(const std::vector<Opening>& openings);
