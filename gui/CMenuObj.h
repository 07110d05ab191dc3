#pragma once

#include <QSize>
#include <QString>

// The records a menu is filled with: a ready item, and the shared picture of
// items that all show one image.
class CMenuObj
{
public:
    // Where a picture lies in a menu's image lists. Handed with several
    // insertions, the picture is added once and every later item reuses the
    // same indices.
    class IconID
    {
    public:
        virtual ~IconID() = default;
        virtual void Reset() { *this = IconID(); }

        bool IsSet() const { return image >= 0 && hotImage >= 0; }

        int item = 0;
        int image = -1;
        int hotImage = -1;
        bool large = false;
        QSize size{0, 0};
    };

    // One item to insert: text, flags, command id and the data (serial) by
    // which favourites find their item again.
    class CTalMenuItem
    {
    public:
        explicit CTalMenuItem(const QSize &itemSize = QSize(16, 16)) : itemSize(itemSize) {}

        QString text;
        quint32 flags = 0;
        int id = 0;
        qint64 data = 0;
        QSize itemSize;
    };
};
