/*
 * Provides the shared reading and saving of a section, leaving the items themselves to ParseItems
 * and WriteItems of the derived record.
 */
#include "core/storage/IXmlParser.h"

namespace XmlObj::XmlInterface {

bool IXmlParser::Parse(Lines *document, const QString &beginTag, const QString &endTag)
{
    if (!document)
        return false;
    Lines section;
    if (!ReadXmlSection(beginTag, endTag, document, &section))
        return false;
    return ParseItems(section);
}

bool IXmlParser::Save(Lines *output, Lines *document, const QString &beginTag, const QString &endTag,
                      const QString &itemPrefix)
{
    if (!document) {
        if (!output)
            return false;
        output->Insert(beginTag, -1);
        WriteItems(output, nullptr);
        output->Insert(endTag, -1);
        return true;
    }
    // The items are built apart first, so a failing WriteItems leaves output untouched.
    Lines items;
    if (!WriteItems(&items, document))
        return false;
    // The output receives the items even if the replacement below then fails.
    if (output)
        AppendLines(*output, items);
    return ReplaceXmlSection(beginTag, endTag, itemPrefix, &items, document);
}

} // namespace XmlObj::XmlInterface
