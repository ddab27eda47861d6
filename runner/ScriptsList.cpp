// Loading the scripts list from the scripts-list file's content.
#include "runner/ScriptsList.h"

#include "VDebug/debug.h"
#include "module/module_globals.h"
#include "runner/PathBytes.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QXmlStreamReader>

namespace
{

// QDomDocument builds nested elements recursively: a document nested some ten thousand levels
// deep overflows the runner child's stack. Content nested deeper than this counts as invalid.
const int MAX_ELEMENT_DEPTH = 1000;

// Measured with the stream reader, which does not recurse. Content that is not well-formed
// passes here and is refused by the document.
bool nestingWithinLimit(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MAX_ELEMENT_DEPTH)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return true;
}

} // namespace

ScriptsList::ScriptsList() {}

bool ScriptsList::load(const QByteArray& data)
{
    // This form of setContent parses without namespace processing: names match exactly as
    // written, prefixes included.
    if (!nestingWithinLimit(data) || !domDocument.setContent(data)) {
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
        const QString path = pathFromText(element.attribute("path"));
        if (path.isEmpty()) {
            VDebug(TR_LOG, VDebug::ERROR) << "Bad path in XML file -" << path << endl;
            return false;
        }
        if (path.startsWith(QLatin1Char('/')) && !pathExists(path))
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
