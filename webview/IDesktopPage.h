#pragma once

#include <QRect>
#include <QString>

// The web page the desktop can show over its wallpaper. The desktop's page
// context drives it; the page lives as a child of the desktop's viewport,
// kept below the child windows.
class IDesktopPage
{
public:
    virtual ~IDesktopPage() = default;

    // Shown covers the desktop; hidden also blanks the page.
    virtual void ShowPage(bool show) = 0;
    virtual void Navigate(const QString &url) = 0;
    // In the desktop's client coordinates.
    virtual void SetPageRect(const QRect &rect) = 0;
    virtual void BringToTop() = 0;
    // Makes the page the window that takes the keyboard.
    virtual void Activate() = 0;
};
