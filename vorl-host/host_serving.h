// The host's serving phase after module start-up: optional worker processes that inherit the
// engine and end each request once a second, and the master that waits for a stop signal
// (SIGTERM, SIGINT, SIGHUP or SIGQUIT) or the end of its run time, then stops and reaps its
// workers. A worker ends with the master however the master ends (SIGKILL, a crash).
#pragma once

// Serves until a stop signal, or for runForSeconds when it is positive. With no workers the
// master ends a request once a second itself. On return every worker has run its modules'
// shutdown hooks, ended and been reaped; the master's own modules are still started.
void serve(int workers, int runForSeconds);
