// The standard output of one script run as the log takes it: the first 64 MiB are kept for the
// log line, whatever comes after them is only counted, so that an output of any size costs the
// runner a bounded amount of memory: about twice the kept bytes at most (some 140 MB for any
// flood), since the log statement that writes them builds its whole line, a copy of them
// included, before its one write. A log line ends at its first NUL byte, so the log shows the
// kept bytes up to the first NUL among them.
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
    // What a log line shows of the output: the kept bytes before the first NUL. Valid while
    // this object lives and takes no more.
    QByteArray shown() const;
    // Every byte of the output that the log does not show: the kept ones from the first NUL on
    // and all that came after the kept ones.
    quint64 notShown() const;

private:
    int shownLength() const;

    QByteArray keptBytes;
    quint64 droppedBytes;
};
