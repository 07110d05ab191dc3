#pragma once

#include "core/records/CTalProperties.h"

#include <QPoint>

// The page element a context menu is opened for: its properties, the menu kind
// and the screen point.
class HtmlMenuTarget
{
public:
    HtmlMenuTarget() = default;
    HtmlMenuTarget &operator=(const WinMsgCom::TalProperties::CTalProperties &properties)
    {
        m_properties = properties;
        return *this;
    }

    void Set(const WinMsgCom::TalProperties::CTalProperties &properties, int kind, const QPoint &point)
    {
        m_properties = properties;
        m_kind = kind;
        m_point = point;
    }
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetPoint(const QPoint &point) { m_point = point; }
    QPoint GetPoint() const { return m_point; }
    WinMsgCom::TalProperties::CTalProperties GetProperties() const { return m_properties; }

private:
    WinMsgCom::TalProperties::CTalProperties m_properties;
    int m_kind = 0;
    QPoint m_point;
};
