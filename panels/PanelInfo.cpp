/*
 * Keeps one panel entry and turns it into an attribute line and back. Read and Write name the same
 * six attributes, so a change to one needs the same change in the other. Panel id and image index
 * are carried by Copy but are not part of the line.
 */
#include "panels/PanelInfo.h"

#include "core/storage/XmlLine.h"

PanelInfo::PanelInfo(bool autoDelete) : ObjectEx(autoDelete)
{
    PanelInfo::Reset();
}

PanelInfo::PanelInfo(const PanelInfo &other) : ObjectEx(false)
{
    // The copy is made with autoDelete off, whatever the source was created with.
    PanelInfo::Copy(other);
}

PanelInfo &PanelInfo::operator=(const PanelInfo &other)
{
    // Copy is virtual, so assignment runs a derived class's version; the base class part is not
    // assigned.
    Copy(other);
    return *this;
}

void PanelInfo::Copy(const PanelInfo &other)
{
    m_panelId = other.m_panelId;
    m_id = other.m_id;
    m_label = other.m_label;
    m_isLabel = other.m_isLabel;
    m_href = other.m_href;
    m_altIcon = other.m_altIcon;
    m_show = other.m_show;
    m_imageIndex = other.m_imageIndex;
}

void PanelInfo::Reset()
{
    m_panelId = NoPanel;
    // A fresh entry is a web page until SetId or Read says otherwise.
    m_id = WebView();
    m_label.clear();
    m_isLabel = true;
    m_href.clear();
    m_altIcon.clear();
    m_show = true;
    m_imageIndex = 0;
}

bool PanelInfo::Read(const QString &line)
{
    m_id = XmlObj::GetAttribute(line, QStringLiteral("id"));
    m_label = XmlObj::GetAttribute(line, QStringLiteral("label"));
    m_isLabel = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_label")));
    m_href = XmlObj::GetAttribute(line, QStringLiteral("href"));
    m_altIcon = XmlObj::GetAttribute(line, QStringLiteral("alt_icon"));
    m_show = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("show")));
    return true;
}

bool PanelInfo::Write(QString &line) const
{
    QString item = QStringLiteral("<obj ");
    item += XmlObj::Attribute(QStringLiteral("id"), m_id);
    item += XmlObj::Attribute(QStringLiteral("label"), m_label);
    item += XmlObj::Attribute(QStringLiteral("is_label"), m_isLabel);
    item += XmlObj::Attribute(QStringLiteral("href"), m_href);
    item += XmlObj::Attribute(QStringLiteral("alt_icon"), m_altIcon);
    item += XmlObj::Attribute(QStringLiteral("show"), m_show);
    XmlObj::CloseItem(item);
    line += item;
    return true;
}

bool PanelInfo::IsBuiltIn(const QString &id)
{
    // The comparison is exact: "rss" is built in, "RSS" is not.
    return id == QLatin1String("favorites") || id == QLatin1String("sessions") || id == QLatin1String("history")
        || id == QLatin1String("rss");
}

bool PanelInfo::IsKept(const QString &id)
{
    // Only these two ids are turned away, so an unknown or empty id counts as kept.
    return id != QLatin1String("email") && id != QLatin1String("contacts");
}
