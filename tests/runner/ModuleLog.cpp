/*
 * Points the global log stream TR_LOG at a file in the given directory, reads it back through
 * readLog, and builds expected lines, with <TS> standing for each masked time stamp.
 */
#include "tests/runner/ModuleLog.h"

#include "module/module_globals.h"
#include "tests/common/LogText.h"

ModuleLog::ModuleLog(const std::string& directory, VDebug::debug_level_t level)
    : file(directory + "/vorl_tarvish.log")
{
    TR_LOG = VDebug::registerStream("Vorl Tarvish", file.c_str());
    VDebug::setDebugLevel(TR_LOG, level);
}

std::string ModuleLog::text() const
{
    return readLog(file);
}

std::string logLine(const std::string& level, const std::string& items)
{
    return "[Vorl Tarvish <TS> " + level + "] " + items + "\n";
}
