#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

// Builds a dialog from a template given in dialog units: converts units to
// pixels from the dialog font (x: average character width / 4, y: height / 8)
// and files each control under its id so handlers find it by id.
class DialogTemplate
{
public:
    explicit DialogTemplate(QWidget *dialog);

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(const QRect &units) const;

    // Parents the control to the dialog, places it and files it under id.
    template<typename W>
    W *add(int id, W *control, const QRect &units)
    {
        place(id, control, units);
        return control;
    }
    void place(int id, QWidget *control, const QRect &units);
    // Sizes the dialog's client area to a template size in dialog units.
    void resizeDialog(int widthUnits, int heightUnits);

    static void setId(QWidget *control, int id);
    static int id(const QWidget *control);
    // The direct child filed under id, or null.
    static QWidget *item(const QWidget *dialog, int id);

private:
    QWidget *m_dialog;
    int m_charWidth;
    int m_charHeight;
};
