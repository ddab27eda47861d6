// Sends the process's standard error (descriptor 2) to a file while the object lives, so tests
// can read what was written there byte for byte.
#pragma once

#include "tests/common/TempDir.h"

#include <string>

class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written to standard error so far, time stamps masked as "<TS>".
    std::string text() const;

private:
    TempDir dir;
    int savedFd;
};
