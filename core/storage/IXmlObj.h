#pragma once

#include <QString>

namespace XmlObj::XmlInterface {

// A visitor over one section of a line-XML file.
class IXmlObj
{
public:
    virtual ~IXmlObj() = default;

    // Called with the begin-tag line; non-zero stops the walk.
    virtual int OnBegin(const QString &line) = 0;
    // Name of the section the visitor wants; returns 0.
    virtual int GetName(QString &name) = 0;
    // Called for each following line; 1 stops the walk.
    virtual int OnItem(const QString &line) = 0;
    virtual void OnEnd() = 0;
};

} // namespace XmlObj::XmlInterface
