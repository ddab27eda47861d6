// Laying out copies of the recording module and reading the lines "OPENED reaches HELPER" that
// they write.
#include "tests/module/RecordedOpenings.h"

#include "tests/common/LogText.h"

#include <filesystem>

std::string recordingInto(const std::string& logPath)
{
    return "VORL_OPENED_LOG=" + logPath;
}

void placeRecordingModules(const std::string& directory, const std::vector<std::string>& paths)
{
    namespace fs = std::filesystem;
    for (const std::string& path : paths) {
        const fs::path copy = fs::path(directory) / path;
        // Intermediate folders are made as needed; ones that already exist are fine.
        fs::create_directories(copy.parent_path());
        // copy_file with default options fails when the copy already exists, so each path must be
        // new.
        fs::copy_file(RECORDING_MODULE_PATH, copy);
    }
}

std::vector<Opening> recordedOpenings(const std::string& logPath)
{
    const std::string separator = " reaches ";
    std::vector<Opening> openings;
    for (const std::string& line : splitLines(readFile(logPath))) {
        const size_t at = line.find(separator);
        // The first " reaches " splits the line; a line without it keeps the whole line as the
        // opened path and an empty helperReached.
        openings.push_back({line.substr(0, at), at == std::string::npos
                                                    ? std::string()
                                                    : line.substr(at + separator.size())});
    }
    return openings;
}

std::vector<std::string> openedFiles(const std::vector<Opening>& openings)
{
    std::vector<std::string> files;
    for (const Opening& opening : openings)
        files.push_back(opening.opened);
    return files;
}
