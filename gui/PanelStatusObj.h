#pragma once

#include "core/records/ObjectEx.h"

#include <QIcon>
#include <QString>

// What a side-panel page reports to its container about itself (message
// 2064 to its owner code): its panel id, a picture for its tab (null for
// none) and a text (its title).
class PanelStatusObj : public ObjectWrapperEx::ObjectEx
{
public:
    explicit PanelStatusObj(bool autoDelete = false) : ObjectEx(autoDelete) {}
    PanelStatusObj(const PanelStatusObj &other) : ObjectEx(false) { Copy(other); }
    PanelStatusObj &operator=(const PanelStatusObj &other)
    {
        Copy(other);
        return *this;
    }

    void Copy(const PanelStatusObj &other)
    {
        panelId = other.panelId;
        icon = other.icon;
        text = other.text;
    }
    void Reset()
    {
        panelId = 0;
        icon = QIcon();
        text.clear();
    }

    int panelId = 0;
    QIcon icon;
    QString text;
};
