// The open of a regular file: opened without blocking, checked on the open descriptor, then
// handed to QFile in blocking mode.
#include "runner/RegularFile.h"

#include "runner/PathBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Why a file that opened is not taken; empty for a regular file.
QString whyNotRegular(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return qt_error_string(errno);
    if (S_ISREG(status.st_mode))
        return QString();
    // A directory keeps the text that QFile gives for it.
    return QString::fromLatin1(S_ISDIR(status.st_mode) ? "file to open is a directory"
                                                       : "Not a regular file");
}

} // namespace

bool openRegularFile(const QString& path, QFile& file, QString& whyNot)
{
    const int descriptor =
        open(bytesOf(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        whyNot = qt_error_string(errno);
        return false;
    }
    whyNot = whyNotRegular(descriptor);
    if (whyNot.isEmpty()) {
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return true;
        whyNot = file.errorString();
    }
    close(descriptor);
    return false;
}
