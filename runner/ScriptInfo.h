// One entry of the scripts list: a PHP script's path, exactly as the list gives it (held as the
// bytes that the system gets, see PathBytes.h), and its period in runner ticks.
#pragma once

#include <QString>

class ScriptInfo
{
public:
    // An empty path and interval 0.
    ScriptInfo();
    ScriptInfo(const QString& path, quint64 interval);

    QString getPath() const;
    quint64 getInterval() const;

private:
    QString path;
    quint64 interval;
};
