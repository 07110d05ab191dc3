/*
 * Builds and wires the common parts of a toolbar band with a combo box. The functions hold no
 * state: AddPicture and AddCombo hand back the widgets they put into the dialog, while WireButtons
 * and WatchEdit tie buttons and edit to the band.
 */
#include "gui/ComboBand.h"

#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"

#include <QLabel>

namespace ComboBand {

void Place(QWidget *band, QWidget *parent, int id)
{
    // Qt hides a widget when its parent changes, so the band has to be shown afterwards.
    band->setParent(parent, Qt::Widget);
    DialogTemplate::setId(band, id);
    DialogHelpers::SetWindowFont(band, nullptr);
}

QLabel *AddPicture(DialogTemplate &dialog, int id)
{
    QLabel *picture = dialog.add(id, new QLabel, QRect(0, 0, 20, 20));
    // The picture is as big as its icon.
    picture->resize(16, 16);
    return picture;
}

CAutoComboBoxCtrl *AddCombo(DialogTemplate &dialog, int id, const QRect &units)
{
    // Unsorted: the history keeps its own order.
    const int style = CAutoComboBoxCtrl::CBS_DROPDOWN | CAutoComboBoxCtrl::CBS_AUTOHSCROLL;
    // The shift to x 20 below moves the left edge alone: a box at x 5 and 100 wide ends up 85
    // wide.
    CAutoComboBoxCtrl *combo = dialog.add(id, new CAutoComboBoxCtrl(style, nullptr, id), units);
    // The leftmost pixels of the combo box would hide the picture.
    combo->setGeometry(combo->geometry().adjusted(20 - combo->x(), 0, 0, 0));
    return combo;
}

void WireButtons(std::initializer_list<CXPStyleButtonST *> buttons, QWidget *band,
                 const std::function<void(int)> &command)
{
    for (CXPStyleButtonST *button : buttons) {
        button->setAutoDefault(false);
        button->setDefault(false);
        // The id is read now, so the button must already carry it; the lambda keeps its own copy
        // of command, and the connection ends with the band.
        const int id = DialogTemplate::id(button);
        QObject::connect(button, &QPushButton::clicked, band, [command, id] { command(id); });
    }
}

void WatchEdit(QWidget *band, CAutoComboBoxCtrl *combo)
{
    if (combo->Edit())
        combo->Edit()->installEventFilter(band);
    band->setFocusProxy(combo);
}

} // namespace ComboBand
