// The process class of one script run: a QProcess whose child, before it executes the program,
// starts from default signals and keeps only its standard descriptors across the exec. The
// script's standard error goes to the null device. The child ends with the runner child from the
// moment it is forked: the runner child ties every child it forks to itself
// (endChildrenWithThisProcess in ParentDeath.h).
#pragma once

#include <QProcess>

class ScriptProcess : public QProcess
{
public:
    ScriptProcess();

    // Starts the program with the arguments, read and write; both are paths or texts held as
    // PathBytes.h says, which the program gets as those bytes. When one of them cannot pass
    // through QProcess unchanged, nothing starts and errorString() says why.
    void startPaths(const QString& program, const QStringList& arguments);

protected:
    // Runs in the forked child, between Qt's set-up of the standard channels and the exec.
    void setupChildProcess() override;

private:
    // Taken in the runner: the child may only make async-signal-safe calls.
    int runnerDescriptorLimit;
};
