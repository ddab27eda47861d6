// VSemaphore: the handle of a named counting semaphore that every process on the machine shares
// when it uses the same name. The handle checks the name and owns the VSemaphoreImpl that does
// the work; callers use it through `impl`:
//
//     VSemaphore lock(1, "app_rotationSem");
//     if (lock.impl->tryAcquire(1)) { ...; lock.impl->release(1); }
#pragma once

class VSemaphoreImpl;

class VSemaphore
{
public:
    // Throws VException "VSemaphore: invalid semaphore name <name>" unless the name is one or
    // more ASCII letters, digits, '_', '.' or '-'.
    VSemaphore(unsigned int count, const char* name);
    // Deletes impl; the kernel semaphore and its files stay.
    ~VSemaphore();

    VSemaphore(const VSemaphore&) = delete;
    VSemaphore& operator=(const VSemaphore&) = delete;

    VSemaphoreImpl* const impl;
};
