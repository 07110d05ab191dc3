#pragma once

#include "core/storage/CTalXml.h"
#include "core/storage/IXmlObj.h"

namespace XmlObj {

// Walks one section of a file on disk and hands its lines to another
// visitor until the section's own end tag, which is never passed on.
class CXmlObj : public XmlInterface::IXmlObj
{
public:
    // The last tag of the path names the section, written without its
    // closing '>' (`<menu id="100"` ends at `</menu>`).
    bool Walk(const QString &path, XmlInterface::IXmlObj *delegate, const Lines *tagPath);

    int OnBegin(const QString &line) override;
    int GetName(QString &name) override;
    int OnItem(const QString &line) override;
    void OnEnd() override;

    QString GetEndTag() const { return m_endTag; }

private:
    int Pass(const QString &line, bool begin);

    XmlInterface::IXmlObj *m_delegate = nullptr;
    CTalXml m_file;
    QString m_name;
    QString m_endTag;
    QString m_line;
};

} // namespace XmlObj
