// The script runner of the module's child process: loads the scripts list once, then ticks
// once a second and runs every script whose interval divides the tick count through the
// product's PHP executable, one after another.
#pragma once

#include "runner/ScriptsList.h"

#include <QString>
#include <QStringList>
#include <csignal>

class VScriptRunner
{
public:
    // Both arguments are ignored.
    VScriptRunner(int& argc, char** argv);
    virtual ~VScriptRunner();

    // The main loop of the runner child; returns only once stop() has been called.
    virtual void run();
    // Asks run() to return at its next test of the flag; safe in a signal handler.
    void stop();

protected:
    // One tick: runs the due scripts in list order.
    virtual void request();
    // Loads the scripts list from the configuration directory; true when it loaded.
    virtual bool createScriptsList();
    void doCleanup();
    // Runs one program to its end (or its time-outs) and logs the command, any failure and
    // the program's standard output; true for a normal end with exit code 0.
    bool executeCmd(const QString& program, const QStringList& arguments);

private:
    volatile sig_atomic_t stopRequested;
    ScriptsList scriptsList;
    quint64 tickCount;
};
