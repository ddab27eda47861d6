// Reading the process tree from /proc/PID/stat: "pid (comm) state ppid ...", the ignored
// and blocked signals and the peak resident set from /proc/PID/status, and the mapped files from
// /proc/PID/maps.
#include "tests/module/ProcessTree.h"

#include "tests/common/Polling.h"

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct ProcessStatus {
    char state = '?';
    pid_t parent = 0;
};

bool readStatus(pid_t pid, ProcessStatus& status)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // A process that has gone leaves no stat file to read, and the call answers false.
    if (!std::getline(file, line))
        return false;
    // The command name in parentheses may hold spaces or parentheses, so the fields are read after
    // the last ')': for "42 (a) b) S 1 …" the rest is " S 1 …", giving state 'S' and parent 1.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    return static_cast<bool>(rest >> status.state >> status.parent);
}

std::multimap<pid_t, pid_t> parentToChildren()
{
    std::multimap<pid_t, pid_t> tree;
    DIR* proc = opendir("/proc");
    // A failed opendir ends the loop at once with an empty tree; entries that are not numbers,
    // such as "self", give 0 and are skipped below.
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        ProcessStatus status;
        // A process that ends between readdir and the read of its stat is left out.
        if (pid > 0 && readStatus(pid, status))
            tree.emplace(status.parent, pid);
    }
    if (proc)
        closedir(proc);
    return tree;
}

std::vector<pid_t> descendantsOf(pid_t root)
{
    const auto tree = parentToChildren();
    std::vector<pid_t> found{root};
    // Breadth-first over a vector that grows while it is walked, so it uses an index: push_back
    // would invalidate iterators. With 10 → 11 → 12 it builds [10, 11, 12], and the root is then
    // dropped.
    for (size_t next = 0; next < found.size(); ++next) {
        auto range = tree.equal_range(found[next]);
        for (auto child = range.first; child != range.second; ++child)
            found.push_back(child->second);
    }
    found.erase(found.begin());
    return found;
}

// What follows the field's name ("SigIgn:", "VmHWM:") in /proc/PID/status; "" without it.
std::string statusField(pid_t pid, const std::string& name)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(file, line);)
        if (line.rfind(name, 0) == 0)
            return line.substr(name.size());
    return std::string();
}

// Whether a signal set as /proc/PID/status shows it (hexadecimal) holds the signal.
bool holdsSignal(const std::string& set, int signal_number)
{
    // Signal n is bit n-1 of the mask: "0000000000001000" is 0x1000, bit 12, signal 13.
    return !set.empty() && (std::stoull(set, nullptr, 16) >> (signal_number - 1)) & 1;
}

} // namespace

std::vector<pid_t> childrenOf(pid_t pid)
{
    const auto tree = parentToChildren();
    std::vector<pid_t> children;
    auto range = tree.equal_range(pid);
    for (auto child = range.first; child != range.second; ++child)
        children.push_back(child->second);
    return children;
}

bool isAlive(pid_t pid)
{
    ProcessStatus status;
    return readStatus(pid, status) && status.state != 'Z' && status.state != 'X';
}

bool isStopped(pid_t pid)
{
    ProcessStatus status;
    return readStatus(pid, status) && status.state == 'T';
}

bool isGone(pid_t pid)
{
    // Signal 0 only checks that the id exists; a zombie still exists, so this stays false until it
    // is reaped.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

bool ignoresSignal(pid_t pid, int signal_number)
{
    return holdsSignal(statusField(pid, "SigIgn:"), signal_number);
}

bool blocksSignal(pid_t pid, int signal_number)
{
    return holdsSignal(statusField(pid, "SigBlk:"), signal_number);
}

bool mapsFile(pid_t pid, const std::string& path)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    // The leading space makes the path match only as the whole last field of a maps line.
    const std::string ending = " " + path;
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= ending.size() &&
            line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    return false;
}

long peakResidentKiB(pid_t pid)
{
    const std::string peak = statusField(pid, "VmHWM:"); // "    5192 kB"
    // stol skips the leading blanks and stops at " kB".
    return peak.empty() ? -1 : std::stol(peak);
}

void adoptOrphans()
{
    // Orphaned descendants are reparented to this process, so descendantsOf(getpid()) still sees
    // them and waitpid here can reap them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool nothingLeftWithin(int seconds)
{
    return waitUntil(
        [] {
            // Zombie children still show in /proc with this process as parent, so they are reaped
            // without blocking before the tree is read.
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            return descendantsOf(getpid()).empty();
        },
        seconds);
}

void killAndReapDescendants()
{
    // A process may fork while the tree is read; rounds go on until nothing is left.
    for (int round = 0; round < 200; ++round) {
        const std::vector<pid_t> descendants = descendantsOf(getpid());
        for (pid_t pid : descendants)
            kill(pid, SIGKILL);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        // Returns only after a round that found none; after 200 rounds of about 10 ms it gives up
        // without a word.
        if (descendants.empty())
            return;
        usleep(10000);
    }
}
