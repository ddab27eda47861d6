// Set-up of the System V semaphore through its key file, and the unit operations on it.
#include "support/VSemaphoreImpl.h"

#include "VDebug/debug.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/sem.h>
#include <unistd.h>

namespace
{

// semctl's fourth argument; the C library leaves it to the caller to declare.
union semun {
    // Only val is used here, to give the set its starting value through SETVAL.
    int val;
    struct semid_ds* buf;
    unsigned short* array;
};

// $VORL_TMPDIR (even when empty), else $TMPDIR, else /tmp.
QString keyDirectory()
{
    // A set but empty VORL_TMPDIR gives an empty directory, so the key path starts at the root,
    // e.g. "/vsemfile_name".
    if (const char* dir = getenv("VORL_TMPDIR"))
        return QString::fromLatin1(dir);
    if (const char* dir = getenv("TMPDIR"))
        return QString::fromLatin1(dir);
    return QStringLiteral("/tmp");
}

QString keyFilePath(const char* name)
{
    // An unset INSTALLATION_UID adds nothing. For example, with name "app_rotationSem", neither
    // temporary-directory variable set and INSTALLATION_UID "7", the path is
    // /tmp/vsemfile_app_rotationSem7.
    const char* installation = getenv("INSTALLATION_UID");
    return QStringLiteral("%1/%2%3")
               .arg(keyDirectory())
               .arg(QStringLiteral("vsemfile_"))
               .arg(QString::fromLatin1(name)) +
           QString::fromLatin1(installation ? installation : "");
}

} // namespace

VSemaphoreImpl::VSemaphoreImpl(unsigned int count, const char* name, unsigned int mode)
    : semId(-1), ok(false), maxCount(count)
{
    // initialize leaves ok false on any failure, so callers learn of it through isOk or through
    // false results from acquire and release.
    initialize(name, mode);
}

// Same as the three-argument form with mode 0660.
VSemaphoreImpl::VSemaphoreImpl(unsigned int count, const char* name)
    : VSemaphoreImpl(count, name, 0660)
{
}

VSemaphoreImpl::~VSemaphoreImpl() = default;

QString VSemaphoreImpl::errorString()
{
    return errorText;
}

void VSemaphoreImpl::initialize(const char* name, unsigned int mode)
{
    const QString keyPath = keyFilePath(name);
    const QByteArray systemPath = keyPath.toLocal8Bit();

    // O_NOFOLLOW: the directory is shared and world-writable, so a link planted at the key path
    // is refused instead of followed.
    const int fd = open(systemPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW, mode);
    if (fd < 0) {
        const char* error = strerror(errno);
        VDebug(VDebug::STDERR, VDebug::WARNING)
            << "VSemaphoreImpl::constructor: failed to open file" << keyPath << ":" << error
            << endl;
        errorText = QString::fromLocal8Bit(error);
        return;
    }
    close(fd);

    // ftok derives the key from the file's identity plus project id 1, so every process that uses
    // the same path reaches the same set. The file must exist first, which is why it is created
    // and closed above.
    const key_t key = ftok(systemPath.constData(), 1);
    // IPC_EXCL lets exactly one process create the set. Only that process sets the initial value,
    // so a later process never resets a count that others are holding.
    semId = semget(key, 1, static_cast<int>(mode) | IPC_CREAT | IPC_EXCL);
    if (semId >= 0) {
        writeIdFile(systemPath);
        semun value;
        value.val = static_cast<int>(maxCount);
        // If SETVAL fails, semId stays set but ok stays false, so every acquire and release on
        // this object is refused.
        if (semctl(semId, 0, SETVAL, value) == -1) {
            const char* error = strerror(errno);
            VDebug(VDebug::STDERR, VDebug::WARNING)
                << "VSemaphoreImpl::constructor: failed to initialize semaphore:" << error << endl;
            return;
        }
        ok = true;
        return;
    }
    // Any failure other than finding an existing set leaves ok false, with no log line and an
    // empty errorText.
    if (errno != EEXIST)
        return;

    // This attaches to the existing set and leaves its value as the creator set it; here count
    // only fills maxCount.
    semId = semget(key, 1, static_cast<int>(mode) | IPC_CREAT);
    if (semId == -1) {
        const char* error = strerror(errno);
        VDebug(VDebug::STDERR, VDebug::WARNING)
            << "VSemaphoreImpl::constructor: failed to get semaphore id:" << error << endl;
        return;
    }
    writeIdFile(systemPath);
    ok = true;
}

// Records the set's id beside the key file. A link planted at that path is not followed, and a
// file that cannot be written is skipped without a word.
void VSemaphoreImpl::writeIdFile(const QByteArray& keyPath)
{
    const QByteArray idPath = keyPath + "_semid";
    const int fd = open(idPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    FILE* idFile = fdopen(fd, "wb");
    if (!idFile) {
        close(fd);
        return;
    }
    fprintf(idFile, "%d\n", semId);
    fclose(idFile);
}

bool VSemaphoreImpl::tryAcquire(unsigned int n)
{
    return doAcquire(n, false);
}

bool VSemaphoreImpl::acquire(unsigned int n)
{
    return doAcquire(n, true);
}

// Units are taken one semop at a time. For example, asking for 3 without waiting when 2 are free
// returns false after taking 2, and those 2 are not given back by this method.
bool VSemaphoreImpl::doAcquire(unsigned int n, bool block)
{
    if (!ok) {
        VDebug(VDebug::STDERR, VDebug::DBG1)
            << "VSemaphoreImpl::acquire : invalid semaphore" << endl;
        return false;
    }
    // An n of 0 is refused rather than treated as success.
    if (n == 0)
        return false;
    sembuf takeOne;
    takeOne.sem_num = 0;
    takeOne.sem_op = -1;
    // With SEM_UNDO the kernel returns each taken unit when the process exits. IPC_NOWAIT makes an
    // unavailable unit fail with EAGAIN instead of waiting.
    takeOne.sem_flg = static_cast<short>(block ? SEM_UNDO : SEM_UNDO | IPC_NOWAIT);
    for (unsigned int taken = 0; taken < n; ++taken) {
        while (semop(semId, &takeOne, 1) == -1) {
            const int error = errno;
            // A signal during a wait retries the same unit, so taken counts only completed
            // decrements.
            if (error == EINTR) {
                VDebug(VDebug::STDERR, VDebug::DBG1) << "VSemaphoreImpl::acquire : "
                                                     << "skipping interrupted system call" << endl;
                continue;
            }
            if (error == EAGAIN && !block)
                return false;
            VDebug(VDebug::STDERR, VDebug::DBG1)
                << static_cast<int>(getpid()) << ": VSemaphoreImpl::acquire: semid: " << semId
                << " uid:" << static_cast<unsigned int>(getuid())
                << "gid: " << static_cast<unsigned int>(getgid()) << strerror(error) << endl;
            return false;
        }
    }
    return true;
}

bool VSemaphoreImpl::release(unsigned int n)
{
    if (!ok) {
        VDebug(VDebug::STDERR, VDebug::DBG1)
            << "VSemaphoreImpl::release : invalid semaphore" << endl;
        return false;
    }
    // The change travels in a 16-bit signed field, and 0 would mean "wait for zero": outside
    // 1..32767 the call is refused as an invalid argument without reaching the system.
    if (n == 0 || n > SHRT_MAX) {
        VDebug(VDebug::STDERR, VDebug::DBG1)
            << "VSemaphoreImpl::release : " << strerror(EINVAL) << endl;
        return false;
    }
    sembuf giveBack;
    giveBack.sem_num = 0;
    giveBack.sem_op = static_cast<short>(n);
    giveBack.sem_flg = SEM_UNDO;
    while (semop(semId, &giveBack, 1) == -1) {
        const int error = errno;
        // Both EINTR and EAGAIN retry the whole increment.
        if (error == EINTR || error == EAGAIN) {
            VDebug(VDebug::STDERR, VDebug::DBG1) << "VSemaphoreImpl::release : "
                                                 << "skipping interrupted system call" << endl;
            continue;
        }
        VDebug(VDebug::STDERR, VDebug::DBG1)
            << "VSemaphoreImpl::release : " << strerror(error) << endl;
        return false;
    }
    return true;
}

int VSemaphoreImpl::getCurrentCount()
{
    // ok is not checked here, so an object without a set (semId -1) gets -1 from semctl and logs
    // it.
    const int value = semctl(semId, 0, GETVAL);
    if (value == -1) {
        const char* error = strerror(errno);
        VDebug(VDebug::STDERR, VDebug::WARNING)
            << "VSemaphoreImpl::getCurrentCount: failed to get current value for semaphore" << error
            << endl;
    }
    return value;
}

void VSemaphoreImpl::remove()
{
    // Only a set this object still knows is removed. Afterwards semId is -1, while ok keeps its
    // value.
    if (semId < 0)
        return;
    // The result is not checked. Because IPC_RMID removes the set itself, every process attached
    // through the same key loses it.
    semctl(semId, 0, IPC_RMID);
    semId = -1;
}

unsigned int VSemaphoreImpl::getMaxCount() const
{
    return maxCount;
}

bool VSemaphoreImpl::isOk() const
{
    return ok;
}
