// A temporary directory that serves as $VORL_TMPDIR for one test. On the way out it removes every
// kernel semaphore set keyed by a file in it (whoever created the set), then the directory.
#pragma once

#include "tests/common/TempDir.h"

#include <string>

class SemaphoreDir
{
public:
    SemaphoreDir();
    ~SemaphoreDir();
    SemaphoreDir(const SemaphoreDir&) = delete;
    SemaphoreDir& operator=(const SemaphoreDir&) = delete;

    const std::string& path() const { return dir.path(); }
    std::string file(const std::string& name) const { return dir.file(name); }

private:
    TempDir dir;
};

// Removes the semaphore set keyed by a key file (ftok with project id 1) when its id file names it.
void removeSemaphoreSet(const std::string& keyFile);
// The id of the set keyed by a key file, or -1.
int semaphoreSetId(const std::string& keyFile);
