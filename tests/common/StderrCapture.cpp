/*
 * Redirects descriptor 2 into a file in the object's own temporary directory until destruction,
 * when it restores the saved descriptor; text() flushes stderr and reads that file back.
 */
#include "tests/common/StderrCapture.h"

#include "tests/common/LogText.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

StderrCapture::StderrCapture() : savedFd(dup(STDERR_FILENO))
{
    // Flushes first so that anything still buffered in stderr goes to the old target, not into the
    // capture.
    fflush(stderr);
    const int fd = open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (savedFd < 0 || fd < 0)
        throw std::runtime_error("cannot capture standard error");
    dup2(fd, STDERR_FILENO);
    close(fd);
}

StderrCapture::~StderrCapture()
{
    fflush(stderr);
    dup2(savedFd, STDERR_FILENO);
    close(savedFd);
}

std::string StderrCapture::text() const
{
    fflush(stderr);
    return readLog(dir.file("stderr"));
}
