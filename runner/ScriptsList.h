// The scripts list: the PHP scripts that the runner executes and how often, read from the
// scripts-list XML file. Every element named exactly "Script", at any depth and in document
// order, with a "path" and an "interval" attribute becomes one entry.
#pragma once

#include "runner/ScriptInfo.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>

class ScriptsList
{
public:
    ScriptsList();

    // Parses the whole content of the scripts-list file and appends its entries. Returns false
    // at the first invalid element (an empty path, an interval below 1) or on content that is
    // not XML, keeping the entries appended before it; each of these is logged on TR_LOG. An
    // element without a "path" or an "interval" attribute is skipped without a word.
    bool load(const QByteArray& data);

    const QList<ScriptInfo>& getScripts() const;

private:
    QList<ScriptInfo> scripts;
    QDomDocument domDocument;
};
