// Log statements: items, the line header and the write at endl.
#include "VDebug/debug.h"

#include <QDateTime>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

const char* VDebug::_debugLevelStrings[8] = {
    "SYSTEM", "ERROR", "WARNING", "NOTICE",
    "DBG1",   "DBG2",  "DBG3",    "THE_LAST_DEBUG_LEVEL_SHOULD_NOT_BE_USED"};
const char* const VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS = "dd.MM.yyyy hh:mm:ss";
const char* const VDebug::_TIMESTAMP_FORMAT_WITH_MILLISECONDS = "dd.MM.yyyy hh:mm:ss.zzz";
const char* VDebug::_timestampFormat = VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS;
bool VDebug::_printProcessIdAndThreadId = false;

namespace
{

// The header's time stamp, formatted by Qt once and reused by every later header of the same
// thread while the format text and the second (the millisecond, when the format has a 'z') stay
// the same. Formatting local time costs several times the write of a line.
class TimestampCache
{
public:
    const QByteArray& stampFor(const char* format)
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const qint64 msecs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        if (strcmp(format, formatText.constData()) != 0) {
            formatText = QByteArray(format);
            showsMilliseconds = strchr(format, 'z') != nullptr;
            stampKey = noStamp;
        }
        const qint64 key = showsMilliseconds ? msecs : qint64(now.tv_sec);
        if (key != stampKey) {
            stamp = QDateTime::fromMSecsSinceEpoch(msecs)
                        .toString(QString::fromLatin1(formatText))
                        .toLatin1();
            stampKey = key;
        }
        return stamp;
    }

private:
    static constexpr qint64 noStamp = -1;

    QByteArray formatText;
    bool showsMilliseconds = false;
    qint64 stampKey = noStamp;
    QByteArray stamp;
};

thread_local TimestampCache timestampCache;

const int typicalLineLength = 256;

// Write errors are not reported; a write cut short by a signal or a pipe goes on with the rest.
void writeWhole(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= size_t(written);
    }
}

} // namespace

VDebug::VDebug(InactiveTag)
    : sink(nullptr), level(THE_LAST_DEBUG_LEVEL_SHOULD_NOT_BE_USED), needHeader(true),
      autoSpace(true), enabled(false), hexMode(false)
{
}

void VDebug::printNewLineHeader()
{
    if (!needHeader)
        return;
    // One allocation for a line of usual length instead of growing the buffer item by item.
    lineBuffer.reserve(lineBuffer.size() + typicalLineLength);
    autoSpace = false;
    lineBuffer.append('[');
    if (!sink->streamName.isEmpty()) {
        lineBuffer.append(sink->streamName);
        lineBuffer.append(' ');
    }
    // Qt formats a null format text as an empty one.
    lineBuffer.append(timestampCache.stampFor(_timestampFormat ? _timestampFormat : ""));
    lineBuffer.append(' ');
    if (_printProcessIdAndThreadId) {
        lineBuffer.append(QString::fromLatin1("p%1/t%2")
                              .arg(getpid())
                              .arg(static_cast<qint64>(pthread_self()))
                              .toLatin1());
        lineBuffer.append(' ');
    }
    lineBuffer.append(_debugLevelStrings[level + 1]);
    lineBuffer.append(']');
    autoSpace = true;
    lineBuffer.append(' ');
    needHeader = false;
}

void VDebug::endItem()
{
    if (autoSpace)
        lineBuffer.append(' ');
}

VDebug& VDebug::appendText(const char* text)
{
    printNewLineHeader();
    if (text) {
        const size_t length = strlen(text);
        lineBuffer.append(text, static_cast<int>(length));
        if (length > 0 && text[length - 1] == '\n')
            needHeader = true;
    }
    endItem();
    return *this;
}

VDebug& VDebug::appendText(const QString& text)
{
    printNewLineHeader();
    // Latin-1 in place: a character beyond U+00FF becomes "?".
    const int start = lineBuffer.size();
    lineBuffer.resize(start + text.size());
    char* out = lineBuffer.data() + start;
    for (const QChar c : text)
        *out++ = c.unicode() < 0x100 ? char(c.unicode()) : '?';
    if (!text.isEmpty() && text.at(text.size() - 1) == QLatin1Char('\n'))
        needHeader = true;
    endItem();
    return *this;
}

VDebug& VDebug::appendBytes(const QByteArray& bytes)
{
    printNewLineHeader();
    lineBuffer.append(bytes);
    endItem();
    return *this;
}

VDebug& VDebug::appendSigned(int value)
{
    printNewLineHeader();
    if (hexMode)
        appendNumber(static_cast<quint64>(static_cast<qint64>(value)), false);
    else
        appendNumber(value < 0 ? 0 - static_cast<quint64>(static_cast<qint64>(value))
                               : static_cast<quint64>(value),
                     value < 0);
    endItem();
    return *this;
}

VDebug& VDebug::appendUnsigned(quint64 value)
{
    printNewLineHeader();
    appendNumber(value, false);
    endItem();
    return *this;
}

void VDebug::appendNumber(quint64 magnitude, bool negative)
{
    char text[2 + 20];
    char* const end = text + sizeof text;
    char* first = end;
    const quint64 base = hexMode ? 16 : 10;
    do {
        *--first = "0123456789abcdef"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    if (hexMode) {
        *--first = 'x';
        *--first = '0';
    } else if (negative) {
        *--first = '-';
    }
    lineBuffer.append(first, int(end - first));
}

// The line up to its first NUL byte and a newline go out in one write() call, whatever their
// length: stdio splits a line longer than its buffer into several writes, and another process
// appending to the same file could then put its own line in the middle of it. A stream without
// a descriptor (fmemopen, open_memstream) is in this process alone and takes the same bytes
// through stdio.
void VDebug::flush()
{
    if (!enabled)
        return;
    FILE* stream = sink->fileStream;
    fflush(stream); // what was written to the stream outside statements goes first
    lineBuffer.truncate(int(qstrlen(lineBuffer.constData())));
    lineBuffer.append('\n');
    const int fd = fileno(stream);
    if (fd >= 0) {
        writeWhole(fd, lineBuffer.constData(), size_t(lineBuffer.size()));
    } else {
        fwrite(lineBuffer.constData(), 1, size_t(lineBuffer.size()), stream);
        fflush(stream);
    }
    lineBuffer.clear();
    sink->reportFlushed();
}

VDebug& endl(VDebug& statement)
{
    statement.flush();
    return statement;
}
