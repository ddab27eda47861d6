/*
 * While a SemaphoreDir lives, VORL_TMPDIR points at its temporary directory. On destruction it
 * removes the System V semaphore set behind each "vsemfile_" key file there, then unsets the
 * variable.
 */
#include "tests/common/SemaphoreDir.h"

#include "tests/common/LogText.h"

#include <cstdlib>
#include <filesystem>
#include <sys/sem.h>

SemaphoreDir::SemaphoreDir()
{
    setenv("VORL_TMPDIR", dir.path().c_str(), 1);
}

SemaphoreDir::~SemaphoreDir()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ignored))
        if (entry.path().filename().string().rfind("vsemfile_", 0) == 0)
            removeSemaphoreSet(entry.path());
    unsetenv("VORL_TMPDIR");
}

int semaphoreSetId(const std::string& keyFile)
{
    const key_t key = ftok(keyFile.c_str(), 1);
    // With size and flags 0, semget only looks up an existing set, and gives -1 when there is
    // none.
    return key == -1 ? -1 : semget(key, 0, 0);
}

void removeSemaphoreSet(const std::string& keyFile)
{
    // Only the set recorded in the id file: another key file may share its ftok key.
    const int id = semaphoreSetId(keyFile);
    // The id file holds the set's id followed by a newline.
    if (id >= 0 && readFile(keyFile + "_semid") == std::to_string(id) + "\n")
        semctl(id, 0, IPC_RMID);
}
