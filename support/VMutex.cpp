/*
 * Wraps a recursive pthread mutex. The constructor builds it with a recursive attribute, and lock
 * and unlock pass straight to pthread. Any nonzero result from those three calls becomes a
 * VException whose message names the error through getErrorStr. The destructor prints a failed
 * destroy on stderr unless the static flag _ignoreErrorsInDtor is set, and it lets no exception
 * out.
 */
#include "support/VMutex.h"

#include "support/VException.h"

#include <cerrno>
#include <cstdio>
#include <exception>

// Starts false, so destroy failures are printed by default; one flag is shared by every VMutex.
bool VMutex::_ignoreErrorsInDtor = false;

namespace
{

// Builds the message of a failed POSIX call; only VException may leave the mutex's operations,
// so anything else (a failed allocation) ends the process.
[[noreturn]] void throwFailure(const char* text, int error)
{
    try {
        throw VException(QString::fromLatin1(text).arg(VMutex::getErrorStr(error)));
    } catch (const VException&) {
        throw;
    } catch (...) {
        std::terminate();
    }
}

} // namespace

VMutex::VMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // The recursive type lets the thread that already holds the mutex lock it again.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int result = pthread_mutex_init(&mutex, &attributes);
    // The attribute is only needed by the init call, so it is destroyed before the result is
    // checked, on success and failure alike.
    pthread_mutexattr_destroy(&attributes);
    if (result != 0)
        throwFailure("pthread_mutex_init() failed: %1", result);
}

VMutex::~VMutex()
{
    const int result = pthread_mutex_destroy(&mutex);
    // A failed destroy, such as EBUSY on a mutex still locked, is at most printed; the object goes
    // away either way.
    if (result == 0 || _ignoreErrorsInDtor)
        return;
    try {
        fprintf(stderr, "pthread_mutex_destroy() failed: %s\n",
                getErrorStr(result).toLatin1().constData());
    } catch (...) {
        // A destructor lets nothing out.
    }
}

void VMutex::lock()
{
    const int result = pthread_mutex_lock(&mutex);
    if (result != 0)
        throwFailure("failed to lock() VMutex: %1", result);
}

void VMutex::unlock()
{
    const int result = pthread_mutex_unlock(&mutex);
    if (result != 0)
        throwFailure("failed to unlock() VMutex: %1", result);
}

QString VMutex::getErrorStr(int error)
{
    switch (error) {
    case EPERM:
        return QStringLiteral("EPERM");
    case EAGAIN:
        return QStringLiteral("EAGAIN");
    case ENOMEM:
        return QStringLiteral("ENOMEM");
    case EBUSY:
        return QStringLiteral("EBUSY");
    case EINVAL:
        return QStringLiteral("EINVAL");
    case EDEADLK:
        return QStringLiteral("EDEADLK");
    default:
        // An unlisted code comes back as its bare number, e.g. 110 gives "110".
        return QString::fromLatin1("%1").arg(error);
    }
}

QString VMutex::toString() const
{
    return QStringLiteral("instance of VMutex");
}
