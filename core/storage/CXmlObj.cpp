/*
 * Stands between CTalXml and another visitor to end the walk at the section's end tag. Walk
 * prepares the names and passes itself as the visitor; each line then goes through Pass.
 */
#include "core/storage/CXmlObj.h"

namespace XmlObj {

namespace {
// `<menu id="100"` is cut at the blank to `<menu`, then becomes `</menu>`.
QString EndTagOf(const QString &name)
{
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    QString tag = (blank < 0 ? name : name.left(blank));
    while (!tag.isEmpty() && tag.back().isSpace())
        tag.chop(1);
    tag.replace(QLatin1Char('<'), QLatin1String("</"));
    return tag + QLatin1Char('>');
}
} // namespace

bool CXmlObj::Walk(const QString &path, XmlInterface::IXmlObj *delegate, const Lines *tagPath)
{
    if (!delegate || !tagPath || tagPath->GetCount() == 0)
        return false;
    // The pointer is kept after Walk returns, because OnEnd uses it.
    m_delegate = delegate;
    m_name = tagPath->GetList().back().trimmed();
    m_endTag = EndTagOf(m_name);
    return m_file.WalkSection(path, *tagPath, *this) == CTalXml::Found;
}

int CXmlObj::Pass(const QString &line, bool begin)
{
    // Trimming serves the comparison only; the delegate gets the line with its indentation.
    m_line = line.trimmed();
    if (m_line == m_endTag)
        return 1;
    return begin ? m_delegate->OnBegin(line) : m_delegate->OnItem(line);
}

int CXmlObj::OnBegin(const QString &line)
{
    return Pass(line, true);
}

int CXmlObj::GetName(QString &name)
{
    name = m_name;
    return 0;
}

int CXmlObj::OnItem(const QString &line)
{
    return Pass(line, false);
}

void CXmlObj::OnEnd()
{
    if (m_delegate)
        m_delegate->OnEnd();
}

} // namespace XmlObj
