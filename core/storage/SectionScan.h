#pragma once

#include "core/storage/IXmlParser.h"
#include "core/storage/XmlLine.h"

#include <QString>

namespace XmlObj {

// Where one options section stands in a document, its item lines, and
// whether it can be trusted. A section whose end line is missing, or that
// holds a line which is neither a whole item nor a whole element of another
// kind (those stay where they are when the items are saved), is damaged: its
// readable items are still given, but writing over it would lose what could
// not be read (and, without an end line, the items of the sections after it).
struct SectionScan
{
    bool found = false;
    Lines items;
    // Empty when the section is sound; otherwise why it is not.
    QString damage;

    bool IsSound() const { return found && damage.isEmpty(); }
};

// Without wholeItemsOnly only a missing end line damages the section; its
// item lines are given as they are, cut ones included.
SectionScan ScanSection(const Lines *document, const QString &beginTag, const QString &endTag,
                        const QString &itemPrefix, bool wholeItemsOnly = true);

} // namespace XmlObj

namespace XmlObj {

// Reads a record's section through its item reader, the readable items of a
// damaged section included. False, with a reason in error naming the
// section by `name`, when the section is missing or damaged.
bool LoadSection(XmlInterface::IXmlParser &record, Lines *document, const QString &name, QString &error,
                 bool wholeItemsOnly = true);
// Replaces a sound section's items by the record's; a missing or damaged
// section is left as it is and gives false with a reason.
bool SaveSection(XmlInterface::IXmlParser &record, Lines *document, const QString &name, QString &error,
                 bool wholeItemsOnly = true);

} // namespace XmlObj
