// Processes as /proc shows them: children, descendants, whether a process still runs or is
// stopped, which signals it ignores or blocks, which files it has mapped and how much memory it
// held at most.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid);

// Running or sleeping: it exists and is no zombie.
bool isAlive(pid_t pid);

// Stopped by a signal (SIGSTOP and the like).
bool isStopped(pid_t pid);

// No process of that id exists, not even a zombie.
bool isGone(pid_t pid);

// The process ignores the signal (its SigIgn mask in /proc/PID/status holds it).
bool ignoresSignal(pid_t pid, int signal_number);
// The process blocks the signal (its SigBlk mask holds it).
bool blocksSignal(pid_t pid, int signal_number);

// The process has the file at that absolute path mapped.
bool mapsFile(pid_t pid, const std::string& path);

// The process's peak resident set size (VmHWM) in KiB; -1 when it cannot be read.
long peakResidentKiB(pid_t pid);

// Makes this process the reaper of its orphaned descendants, so that no test leaves one behind.
void adoptOrphans();

// Reaps what this process adopted and waits until none of its descendants is left, not even a
// zombie; false when one is still there after the seconds. A process killed with its parent
// comes to this process first and stays its zombie until reaped, and on a loaded machine it may
// still be running a moment after its parent has gone.
bool nothingLeftWithin(int seconds = 20);

// Kills every descendant of this process with SIGKILL and reaps them all.
void killAndReapDescendants();
