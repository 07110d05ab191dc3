#pragma once

#include <QColor>

// Colours as the stored files keep them: a number 0x00BBGGRR.
class SysColor
{
public:
    // The colour behind the child windows when the user chose none.
    static quint32 AppWorkspace();
    static QColor ToColor(quint32 colorRef);
    static quint32 ToColorRef(const QColor &color);
};
