// VSemaphoreImpl: one System V semaphore found through a key file in the temporary directory
// ($VORL_TMPDIR, else $TMPDIR, else /tmp), named "vsemfile_" + name + $INSTALLATION_UID. The
// first process to reach a key creates the set and gives it its count; every later one attaches
// and leaves the value alone. Units are taken with SEM_UNDO, so a process that dies gives back
// what it holds. Trouble is logged on the stderr stream and shows in the results; nothing throws.
#pragma once

#include <QString>

class VSemaphoreImpl
{
public:
    VSemaphoreImpl(unsigned int count, const char* name, unsigned int mode);
    VSemaphoreImpl(unsigned int count, const char* name);
    virtual ~VSemaphoreImpl();
    // The error text of a failed key-file open; empty otherwise.
    virtual QString errorString();

    // Take n units, one at a time: without waiting, or waiting for each.
    bool tryAcquire(unsigned int n);
    bool acquire(unsigned int n);
    // Give n units back in one operation (1..32767).
    bool release(unsigned int n);
    // The semaphore's value, or -1.
    int getCurrentCount();
    // Removes the kernel semaphore set.
    void remove();
    unsigned int getMaxCount() const;
    bool isOk() const;

protected:
    void initialize(const char* name, unsigned int mode);
    bool doAcquire(unsigned int n, bool block);

private:
    void writeIdFile(const QByteArray& keyPath);

    int semId;
    bool ok;
    quint32 maxCount;
    QString errorText;
};
