// Size-based rotation of a log file. After every line of an armed stream the file's size is
// compared with the limit; a file that has grown past it is copied to
// <dir>/<base>_ddMMyy_hhmmss.<suffix> and emptied in place while the stream keeps appending.
// The check is serialised in the process by the sink's mutex and across processes by the
// semaphore "<base>_rotationSem", which is only ever tried: a process that finds it taken skips
// the check for that line.
#include "VDebug/debug.h"

#include "support/VException.h"
#include "support/VMutex.h"
#include "support/VSemaphore.h"
#include "support/VSemaphoreImpl.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void VDebug::setRotationSize(StreamId id, int megabytes) noexcept
{
    VDebugSink* sink = _sinkList[id] ? _sinkList[id] : _sinkList[1];
    try {
        sink->setRotationSize(megabytes);
    } catch (const VException& refused) {
        fprintf(stderr, "%s\n", refused.what());
    }
}

void VDebug::VDebugSink::setRotationSize(int megabytes)
{
    if (logFilePath.isEmpty())
        return;
    const QString path = QFile::decodeName(logFilePath);
    rotatable = !QFile(path).isSequential();
    // Whole megabytes in 32-bit arithmetic, as the interface promises for 0..2047.
    rotationSize = static_cast<qint32>(static_cast<quint32>(megabytes) << 20);
    if (!rotatable || rotationSize == 0)
        return;

    logFile.setFileName(path);
    logFile.open(QIODevice::ReadOnly);

    const QByteArray semaphoreName = QFileInfo(path).baseName().toLocal8Bit() + "_rotationSem";
    VSemaphore* semaphore = new VSemaphore(1, semaphoreName.constData());
    delete rotationSemaphore;
    rotationSemaphore = semaphore;
}

void VDebug::VDebugSink::checkRotation()
{
    VMutex* const mutex = rotationMutex;
    if (mutex)
        mutex->lock();
    try {
        if (rotationSemaphore && rotationSemaphore->impl->tryAcquire(1)) {
            if (getLogSize() > rotationSize)
                rotateLogFile();
            rotationSemaphore->impl->release(1);
        }
    } catch (const VException&) {
        // A rotation failure never reaches the writer of the line.
    } catch (...) {
        if (mutex)
            mutex->unlock();
        throw;
    }
    if (mutex)
        mutex->unlock();
}

bool VDebug::VDebugSink::rotateLogFile()
{
    const QFileInfo log(QFile::decodeName(logFilePath));
    const QString copyName =
        log.absoluteDir().absolutePath() + QDir::separator() + log.baseName() + QLatin1Char('_') +
        QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_hhmmss")) + QLatin1Char('.') +
        log.completeSuffix();

    // QFile::copy never overwrites, so a second rotation within the same second fails here.
    if (!QFile::copy(log.filePath(), copyName))
        return false;
    QFile::setPermissions(copyName, logFile.permissions());

    QFile emptied(log.filePath());
    if (!emptied.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(copyName);
        return false;
    }
    emptied.close();
    return true;
}
