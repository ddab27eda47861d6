// Keeping the head of a script's standard output and counting its tail.
#include "runner/ScriptOutput.h"

#include <algorithm>

// Starts with nothing kept and nothing counted, so kept() is empty and notShown() is 0 until
// takeFrom runs.
ScriptOutput::ScriptOutput() : droppedBytes(0) {}

void ScriptOutput::takeFrom(QIODevice& device)
{
    const qint64 ready = device.bytesAvailable();
    // Keeps only what still fits under KEPT_BYTES: with 10 bytes of room left and 100 ready,
    // keeping is 10 and the other 90 are skipped below.
    const int keeping = int(std::min<qint64>(ready, KEPT_BYTES - keptBytes.size()));
    if (keeping > 0) {
        const int at = keptBytes.size();
        keptBytes.resize(at + keeping);
        const qint64 got = device.read(keptBytes.data() + at, keeping);
        // Trims the buffer back to what read really gave; a failed read (-1) leaves the earlier
        // size.
        keptBytes.resize(at + int(std::max<qint64>(got, 0)));
    }
    // Only the bytes that skip reports are counted, so a failed skip adds nothing.
    if (ready > keeping)
        droppedBytes += quint64(std::max<qint64>(device.skip(ready - keeping), 0));
}

QByteArray ScriptOutput::shown() const
{
    return QByteArray::fromRawData(keptBytes.constData(), shownLength());
}

quint64 ScriptOutput::notShown() const
{
    return quint64(keptBytes.size() - shownLength()) + droppedBytes;
}

int ScriptOutput::shownLength() const
{
    const int firstNul = keptBytes.indexOf('\0');
    // For kept bytes "ab\0cd", the shown length is 2 and notShown counts the other 3.
    return firstNul < 0 ? keptBytes.size() : firstNul;
}
