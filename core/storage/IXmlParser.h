#pragma once

#include "core/storage/XmlLine.h"

namespace XmlObj::XmlInterface {

// Implemented by every stored record: reads its items from a section of a
// document and writes them back into that section.
class IXmlParser
{
public:
    virtual ~IXmlParser() = default;

    // Reads the section into a temporary list and hands it, trimmed and with
    // its begin and end lines, to ParseItems.
    virtual bool Parse(Lines *document, const QString &beginTag, const QString &endTag);
    // Without a document: appends begin tag, items and end tag to output.
    // With one: replaces the section's items in it (never adds a missing
    // section) and also appends the new items to output when given.
    virtual bool Save(Lines *output, Lines *document, const QString &beginTag, const QString &endTag,
                      const QString &itemPrefix);
    virtual bool ParseItems(Lines &section) = 0;
    // Appends one line per item, without indentation.
    virtual bool WriteItems(Lines *output, Lines *document) = 0;
    virtual QString GetBeginTag() const = 0;
    virtual QString GetEndTag() const = 0;
    virtual QString GetItemPrefix() const = 0;
};

} // namespace XmlObj::XmlInterface
