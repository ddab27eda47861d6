// What a FastCGI process manager hands its workers: a listening socket on standard input.
#pragma once

#include <string>

// Puts a listening Unix-domain socket (with an abstract, automatically chosen address) that no
// client has connected to on descriptor 0. False with the reason in error.
bool listenOnStandardInput(std::string& error);

// Whether descriptor 0 is a socket that no peer is connected to (getpeername fails with
// ENOTCONN), the mark of a FastCGI worker.
bool listeningOnStandardInput();
