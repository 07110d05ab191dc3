#include "gui/CMenuObj.h"

void CMenuObj::CTalMenuItem::Reset()
{
    m_text.clear();
    m_data = 0;
    m_flags = 0;
    m_id = 0;
    m_marked = false;
    m_hasIcon = false;
    m_size = QSize();
}

void CMenuObj::CTalMenuItem::SetText(const QString &text)
{
    m_text = UnescapeTabs(text);
}

QString CMenuObj::CTalMenuItem::UnescapeTabs(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1String("\\t"), QLatin1String("\t"));
}

QString CMenuObj::CTalMenuItem::LabelOf(const QString &text)
{
    return text.section(QLatin1Char('\t'), 0, 0);
}

QString CMenuObj::CTalMenuItem::AcceleratorOf(const QString &text)
{
    const qsizetype tab = text.lastIndexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : text.mid(tab + 1);
}

QString CMenuObj::CTalMenuItem::ShownText(const QString &text)
{
    // The menu splits at the first tab; any text between the first and
    // the last tab is neither label nor accelerator.
    if (!text.contains(QLatin1Char('\t')))
        return text;
    return LabelOf(text) + QLatin1Char('\t') + AcceleratorOf(text);
}
