// The host's serving phase after module start-up: optional worker processes that inherit the
// engine and end each request once a second, and the master that waits for a stop signal
// (SIGTERM, SIGINT, SIGHUP or SIGQUIT) or the end of its run time, then stops and reaps its
// workers. A worker ends with the master however the master ends (SIGKILL, a crash).
#pragma once

// How long the master waits for its workers to end after it has asked them to (SIGTERM) before
// it kills those left with SIGKILL. A macro, so that --help can state it.
#define WORKERS_GRACE_SECONDS 5

// Serves until a stop signal, or for runForSeconds when it is positive. With no workers the
// master ends a request once a second itself. On return every worker has ended and been
// reaped: through its modules' shutdown hooks, or killed when it had not ended within
// WORKERS_GRACE_SECONDS; the master's own modules are still started.
void serve(int workers, int runForSeconds);
