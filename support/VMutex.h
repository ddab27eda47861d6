// VMutex: a recursive POSIX mutex with explicit lock() and unlock(). Failures to create, lock or
// unlock it throw VException; the destructor never throws.
#pragma once

#include "support/VPrintable.h"

#include <pthread.h>

class VMutex : public VPrintable
{
public:
    VMutex();
    QString toString() const override;
    ~VMutex() override;

    void lock();
    void unlock();

    // Name of a POSIX thread error number ("EPERM", ...), or the number in decimal.
    static QString getErrorStr(int error);

    // When set, a failure to destroy a mutex is not reported.
    static bool _ignoreErrorsInDtor;

private:
    pthread_mutex_t mutex;
};
