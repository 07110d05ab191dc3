#pragma once

#include <QApplication>
#include <QWidget>

// The panel of the given kind among the application's widgets, else null.
// The program makes one of each such panel; the widget tree owns it, so it is
// looked up there rather than remembered beside it. GUI thread only.
template <class Panel>
Panel *LivePanel()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *panel = qobject_cast<Panel *>(widget))
            return panel;
    }
    return nullptr;
}
