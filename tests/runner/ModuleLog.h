// The module's log stream for the runner's tests: a stream named "Vorl Tarvish" on a file in a
// temporary directory, stored in TR_LOG, and the expected form of its lines.
#pragma once

#include "VDebug/debug.h"

#include <string>

class ModuleLog
{
public:
    ModuleLog(const std::string& directory, VDebug::debug_level_t level);

    // The log's content, time stamps masked.
    std::string text() const;

    const std::string& path() const { return file; }

private:
    std::string file;
};

// One expected line: the header with a masked time stamp, then the items as written (each
// already followed by its blank), then the newline.
std::string logLine(const std::string& level, const std::string& items);
