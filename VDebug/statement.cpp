// Log statements: items, the line header and the write at endl.
#include "VDebug/debug.h"

#include <QDateTime>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

const char* VDebug::_debugLevelStrings[8] = {
    "SYSTEM", "ERROR", "WARNING", "NOTICE",
    "DBG1",   "DBG2",  "DBG3",    "THE_LAST_DEBUG_LEVEL_SHOULD_NOT_BE_USED"};
const char* const VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS = "dd.MM.yyyy hh:mm:ss";
const char* const VDebug::_TIMESTAMP_FORMAT_WITH_MILLISECONDS = "dd.MM.yyyy hh:mm:ss.zzz";
const char* VDebug::_timestampFormat = VDebug::_TIMESTAMP_FORMAT_WITHOUT_MILLISECONDS;
bool VDebug::_printProcessIdAndThreadId = false;

VDebug::VDebug(InactiveTag)
    : sink(nullptr), level(THE_LAST_DEBUG_LEVEL_SHOULD_NOT_BE_USED), needHeader(true),
      autoSpace(true), enabled(false), hexMode(false)
{
}

void VDebug::printNewLineHeader()
{
    if (!needHeader)
        return;
    autoSpace = false;
    lineBuffer.append('[');
    if (!sink->streamName.isEmpty()) {
        lineBuffer.append(sink->streamName);
        lineBuffer.append(' ');
    }
    lineBuffer.append(
        QDateTime::currentDateTime().toString(QString::fromLatin1(_timestampFormat)).toLatin1());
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
    lineBuffer.append(text.toLatin1());
    if (text.endsWith(QLatin1Char('\n')))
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
    if (hexMode) {
        lineBuffer.append("0x");
        lineBuffer.append(QByteArray::number(magnitude, 16));
        return;
    }
    if (negative)
        lineBuffer.append('-');
    lineBuffer.append(QByteArray::number(magnitude, 10));
}

void VDebug::flush()
{
    if (!enabled)
        return;
    fprintf(sink->fileStream, "%s\n", lineBuffer.constData());
    fflush(sink->fileStream);
    lineBuffer.clear();
    sink->reportFlushed();
}

VDebug& endl(VDebug& statement)
{
    statement.flush();
    return statement;
}
