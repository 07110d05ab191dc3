#include "controls/IFileOpener.h"

#include <QApplication>
#include <QWidget>

// Out of line, so the library that declares it holds its type information.
IFileOpener::~IFileOpener() = default;

IFileOpener *IFileOpener::Find()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (auto *opener = dynamic_cast<IFileOpener *>(widget))
            return opener;
    }
    return nullptr;
}
