// One entry of the scripts list.
#include "runner/ScriptInfo.h"

ScriptInfo::ScriptInfo() : interval(0) {}

ScriptInfo::ScriptInfo(const QString& path, quint64 interval) : path(path), interval(interval) {}

QString ScriptInfo::getPath() const
{
    return path;
}

quint64 ScriptInfo::getInterval() const
{
    return interval;
}
