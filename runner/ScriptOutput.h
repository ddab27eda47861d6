// The standard output of one script run as the log takes it: the first 64 MiB are kept for the
// log line, whatever comes after them is only counted, so that no output, however large, costs
// the runner more memory than that.
#pragma once

#include <QByteArray>
#include <QIODevice>

class ScriptOutput
{
public:
    static constexpr int KEPT_BYTES = 64 * 1024 * 1024;

    ScriptOutput();

    // Takes every byte that the device has ready to read: keeps what still fits, counts the
    // rest.
    void takeFrom(QIODevice& device);

    const QByteArray& kept() const { return keptBytes; }
    // The bytes that came after the kept ones.
    quint64 dropped() const { return droppedBytes; }

private:
    QByteArray keptBytes;
    quint64 droppedBytes;
};
