// Loading the scripts list from the scripts-list file's content.
#include "runner/ScriptsList.h"

#include "VDebug/debug.h"
#include "module/module_globals.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>

ScriptsList::ScriptsList() {}

bool ScriptsList::load(const QByteArray& data)
{
    // This form of setContent parses without namespace processing: names match exactly as
    // written, prefixes included.
    if (!domDocument.setContent(data)) {
        VDebug(TR_LOG, VDebug::ERROR) << "Invalid XML content in" << TR_SCRIPT_FILE << endl;
        VDebug(TR_LOG, VDebug::DBG1) << TR_SCRIPT_FILE << "XML content was:" << endl
                                     << data << endl;
        return false;
    }

    const QDomNodeList elements = domDocument.elementsByTagName("Script");
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.item(i).toElement();
        if (!element.hasAttribute("path"))
            continue;
        const QString path = element.attribute("path");
        if (path.isEmpty()) {
            VDebug(TR_LOG, VDebug::ERROR) << "Bad path in XML file -" << path << endl;
            return false;
        }
        const QFileInfo file(path);
        if (!file.isRelative() && !file.exists())
            VDebug(TR_LOG, VDebug::WARNING) << "Path" << path << "does not exist" << endl;

        if (!element.hasAttribute("interval"))
            continue;
        // A value that is no decimal number, or lies outside the int range, reads as 0.
        const int interval = element.attribute("interval").toInt(nullptr, 10);
        if (interval < 1) {
            VDebug(TR_LOG, VDebug::ERROR) << "Wrong interval in XML file -" << interval << endl;
            return false;
        }
        VDebug(TR_LOG, VDebug::DBG1)
            << "Adding path" << path << "with interval" << interval << endl;
        scripts.append(ScriptInfo(path, quint64(interval)));
    }
    return true;
}

const QList<ScriptInfo>& ScriptsList::getScripts() const
{
    return scripts;
}
