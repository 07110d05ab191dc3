#include "webview/SysColor.h"


quint32 SysColor::AppWorkspace()
{
    // The classic workspace grey: stored colours compare against one fixed
    // value, so a theme change never flips a user's own colour choice.
    return 0x00ABABAB;
}

QColor SysColor::ToColor(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

quint32 SysColor::ToColorRef(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
