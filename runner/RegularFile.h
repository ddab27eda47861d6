// Opening a file that must be a regular one, such as the scripts list: a FIFO, a device or a
// socket in its place is refused like a file that cannot be opened, instead of blocking the
// reader or feeding it endless bytes.
#pragma once

#include <QFile>
#include <QString>

// Opens the file at the path (held as PathBytes.h says) for reading into file (a QFile without a
// name) when it is a regular file and returns true. Otherwise leaves file closed, puts the reason
// into whyNot and returns false. Never blocks, and judges the very file that it opens, so that
// nothing can be put in its place in between.
bool openRegularFile(const QString& path, QFile& file, QString& whyNot);
