// A script's process: default signals and descriptors 0 to 2 only. Its standard error goes
// nowhere at the source, so that what a script writes there, which is never logged, costs the
// runner nothing.
#include "runner/ScriptProcess.h"

#include "runner/DefaultSignals.h"
#include "runner/InheritedDescriptors.h"
#include "runner/PathBytes.h"

#include <QTextCodec>

ScriptProcess::ScriptProcess() : runnerDescriptorLimit(descriptorLimit())
{
    setStandardErrorFile(QProcess::nullDevice());
}

void ScriptProcess::startPaths(const QString& program, const QStringList& arguments)
{
    QString programText;
    QStringList argumentTexts;
    bool passes = textForProcess(program, programText);
    for (const QString& argument : arguments) {
        QString text;
        passes = textForProcess(argument, text) && passes;
        argumentTexts.append(text);
    }
    if (passes)
        start(programText, argumentTexts, QIODevice::ReadWrite);
    else
        setErrorString(QString::fromLatin1("Path not valid in the locale's encoding (%1)")
                           .arg(QString::fromLatin1(QTextCodec::codecForLocale()->name())));
}

void ScriptProcess::setupChildProcess()
{
    restoreDefaultSignals();
    markInheritedDescriptorsCloseOnExec(runnerDescriptorLimit);
}
