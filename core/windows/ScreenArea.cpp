/*
 * Measures the primary screen's available area once and keeps the size as plain numbers that do
 * not follow later changes.
 */
#include "core/windows/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

namespace SysInfo {

ScreenArea::ScreenArea()
{
    // Screens need a GUI application; under a plain QCoreApplication, or none, the size stays 0 x
    // 0.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        m_width = screen->availableGeometry().width();
        m_height = screen->availableGeometry().height();
    }
}

void ScreenArea::Copy(const ScreenArea &other)
{
    m_width = other.m_width;
    m_height = other.m_height;
}

void ScreenArea::Reset()
{
    m_width = 0;
    m_height = 0;
}

} // namespace SysInfo
