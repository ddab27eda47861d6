/*
 * Builds an exception from a message, a C string or a message with its source position. On its
 * first call, what() makes the Latin-1 text and caches it, putting any position in front of the
 * message.
 */
#include "support/VException.h"

VException::VException(const QString& message)
    : message(message), sourceFile(nullptr), sourceLine(0)
{
}

VException::VException(const char* message) : VException(QString::fromLatin1(message)) {}

VException::VException(const QString& message, const char* sourceFile, quint32 sourceLine)
    : message(message), sourceFile(sourceFile), sourceLine(sourceLine)
{
}

VException::~VException() noexcept = default;

const char* VException::what() const noexcept
{
    // Later calls return the cached text, so the position goes in front only once.
    if (!whatBuffer.isEmpty())
        return whatBuffer.constData();
    if (sourceLine != 0) {
        const QString prefix = QString::fromLatin1("%1:%2 ")
                                   .arg(QString::fromLatin1(sourceFile ? sourceFile : ""))
                                   .arg(sourceLine);
        message.prepend(prefix);
    }
    whatBuffer = message.toLatin1();
    return whatBuffer.constData();
}
