// Signals as a freshly started program expects them: a process that a server started with
// signals blocked or ignored (a supervisor, nohup, a wrapper) would otherwise pass them on to the
// programs it executes, whose kill, timeout and interrupts would then stop working.
#pragma once

// Empties the signal mask and gives every ignored signal its default action back; handled
// signals go back to their defaults at the exec anyway. To be called in a forked child before it
// executes a program. Async-signal-safe.
void restoreDefaultSignals();
