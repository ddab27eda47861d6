// How the runner holds the paths that it hands to the system (the configured directories, the
// scripts list's path, the product's PHP, its ini file and the scripts): as a QString whose
// characters are the path's bytes, one Latin-1 character a byte. A directive's bytes thus reach
// the system unchanged, whatever the locale, and the log, which writes a QString as Latin-1,
// shows every path as the system sees it.
#pragma once

#include <QByteArray>
#include <QString>

// The path of these bytes; an absent text (NULL) gives an empty path.
QString pathFromBytes(const char* bytes);
// The path that a text names, as the file system gets it (the scripts list's paths, which the
// XML reader gives as text).
QString pathFromText(const QString& text);
// The path's bytes.
QByteArray bytesOf(const QString& path);

// Whether anything exists at the path (its status can be read).
bool pathExists(const QString& path);

// The text that QProcess turns back into the path's bytes (it encodes names and arguments in
// the locale's encoding). False when no text does so: bytes that are not valid in that encoding.
bool textForProcess(const QString& path, QString& text);
