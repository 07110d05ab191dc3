#pragma once

#include <QString>

class QWidget;

// Visual-styles binding. Here the visual style is the application's
// widget style: drawing goes through QStyle, and the style counts as
// active unless switched off (classic look).
class CUxTheme
{
public:
    static CUxTheme &instance();

    bool IsThemeActive() const { return m_active; }
    bool IsAvailable() const { return m_active; }
    void SetThemeActive(bool active) { m_active = active; }

    // Switches the widget's own style drawing off; 1 without a visual style.
    int SetWindowTheme(QWidget *window, const QString &subAppName, const QString &subIdList);

private:
    bool m_active = true;
};
