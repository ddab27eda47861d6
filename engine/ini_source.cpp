// Opening and reading ini files whole, with every failure named.
#include "engine/ini_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl_ini
{

namespace
{

std::string describeFailure(const char* what, const char* name, const char* reason)
{
    return std::string(what) + " " + name + ": " + reason;
}

// Reads the stream's bytes onto the end of text, in one go when its size is known; false with
// errno set when reading fails or the text grows past largestText (EFBIG).
bool appendStream(FILE* stream, std::string& text)
{
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        if (static_cast<unsigned long long>(status.st_size) > largestText) {
            errno = EFBIG;
            return false;
        }
        text.resize(static_cast<size_t>(status.st_size));
        text.resize(fread(text.data(), 1, text.size(), stream));
    }
    char chunk[16384];
    for (size_t count; (count = fread(chunk, 1, sizeof chunk, stream)) > 0;) {
        if (text.size() + count > largestText) {
            errno = EFBIG;
            return false;
        }
        text.append(chunk, count);
    }
    return !ferror(stream);
}

} // namespace

FILE* openRegularFile(const char* path, std::string& failure)
{
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    const char* reason = nullptr;
    if (descriptor < 0 || fstat(descriptor, &status) != 0)
        reason = strerror(errno);
    else if (S_ISDIR(status.st_mode))
        reason = strerror(EISDIR);
    else if (!S_ISREG(status.st_mode))
        reason = "not a regular file";
    FILE* stream = nullptr;
    // Reading a regular file never waits: the flag that kept the opening from waiting can stay.
    if (!reason && !(stream = fdopen(descriptor, "r")))
        reason = strerror(errno);
    if (reason) {
        failure = describeFailure("cannot open", path, reason);
        if (descriptor >= 0)
            close(descriptor);
    }
    return stream;
}

bool readWholeStream(FILE* stream, const char* name, std::string& text, std::string& failure)
{
    text.clear();
    int error;
    try {
        if (appendStream(stream, text))
            return true;
        error = errno;
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    failure = describeFailure("cannot read", name, strerror(error));
    if (error == EFBIG)
        failure += " (the engine reads at most " + std::to_string(largestText) + " bytes)";
    return false;
}

} // namespace vorl_ini
