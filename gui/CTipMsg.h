#pragma once

#include "core/records/ObjectEx.h"

#include <QIcon>
#include <QString>

namespace MessageCode {

// A tip an owner fills for one item (a tab) of a control: its text and icon.
class CTipMsg : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CTipMsg(bool autoDelete = false) : ObjectEx(autoDelete) {}

    void Reset()
    {
        text.clear();
        index = -1;
        icon = QIcon();
    }

    QString text;
    int index = -1;
    QIcon icon;
};

} // namespace MessageCode
