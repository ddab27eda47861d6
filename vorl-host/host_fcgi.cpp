// The FastCGI listening socket on descriptor 0.
#include "vorl-host/host_fcgi.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool listeningOnStandardInput()
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // Only a socket with no peer makes getpeername fail with ENOTCONN. A descriptor that is not a
    // socket (ENOTSOCK), a closed one (EBADF) and a connected socket all give false.
    return getpeername(STDIN_FILENO, reinterpret_cast<sockaddr*>(&peer), &length) != 0 &&
           errno == ENOTCONN;
}

bool listenOnStandardInput(std::string& error)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An address of the family alone asks the kernel for a unique abstract name.
    const bool listening =
        listener >= 0 &&
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(sa_family_t)) == 0 &&
        listen(listener, SOMAXCONN) == 0;
    // When socket() returned descriptor 0 itself, because standard input was closed, the listener
    // is already in place and needs no dup2. Otherwise dup2 replaces whatever standard input held.
    if (!listening || (listener != STDIN_FILENO && dup2(listener, STDIN_FILENO) < 0)) {
        error = std::string("cannot listen on standard input: ") + strerror(errno);
        if (listener >= 0)
            close(listener);
        return false;
    }
    // Once descriptor 0 refers to the same socket, the original descriptor is closed, so only one
    // stays open.
    if (listener != STDIN_FILENO)
        close(listener);
    return true;
}
