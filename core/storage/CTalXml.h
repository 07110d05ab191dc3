#pragma once

#include "core/storage/IXmlObj.h"
#include "core/storage/XmlLine.h"

namespace XmlObj {

// Walks one section of a line-XML file on disk (16-bit little-endian lines)
// without loading it as a document.
class CTalXml
{
public:
    enum Result { Found = 0, NotFound = 1, CannotOpen = 4 };

    virtual ~CTalXml() = default;

    // `tags` is a path of nested begin tags; each must be seen in turn
    // before the next counts. At the last one the visitor gets the begin
    // line, then each following line until it answers 1.
    virtual int WalkSection(const QString &path, const Lines &tags, XmlInterface::IXmlObj &visitor);
};

} // namespace XmlObj
