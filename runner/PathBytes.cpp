// Paths as bytes in a QString, and their way into and out of Qt's own file names.
#include "runner/PathBytes.h"

#include <QFile>
#include <sys/stat.h>

QString pathFromBytes(const char* bytes)
{
    return QString::fromLatin1(bytes);
}

QString pathFromText(const QString& text)
{
    return QString::fromLatin1(QFile::encodeName(text));
}

QByteArray bytesOf(const QString& path)
{
    return path.toLatin1();
}

bool pathExists(const QString& path)
{
    struct stat status;
    return stat(bytesOf(path).constData(), &status) == 0;
}

bool textForProcess(const QString& path, QString& text)
{
    const QByteArray bytes = bytesOf(path);
    text = QFile::decodeName(bytes);
    return QFile::encodeName(text) == bytes;
}
