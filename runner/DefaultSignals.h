// Signals as a freshly started program expects them: a process that a server started with
// signals blocked or ignored (a supervisor, nohup, a wrapper) would otherwise pass them on to the
// programs it executes, whose kill, timeout and interrupts would then stop working.
#pragma once

// Empties the signal mask. Async-signal-safe.
void unblockAllSignals();

// Gives every ignored signal, the real-time ones included, its default action back, then empties
// the signal mask (the order of posix_spawn); handled signals go back to their defaults at the
// exec anyway. To be called in a forked child before it executes a program. Async-signal-safe.
void restoreDefaultSignals();
