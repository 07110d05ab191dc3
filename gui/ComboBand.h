#pragma once

#include <QRect>

#include <functional>
#include <initializer_list>

class CAutoComboBoxCtrl;
class CXPStyleButtonST;
class DialogTemplate;
class QLabel;
class QWidget;

// What the address and quick-search bands share: a picture at the left, a
// combo box that stretches beside it and small buttons that run the band's
// commands, laid out from the band's dialog template.
namespace ComboBand {

// Puts the band into the toolbar panel's parent under its control id, with the dialog font.
void Place(QWidget *band, QWidget *parent, int id);
// The band's 16 x 16 picture, in the template's first 20 x 20 units.
QLabel *AddPicture(DialogTemplate &dialog, int id);
// An unsorted drop-down combo box that starts right of the picture.
CAutoComboBoxCtrl *AddCombo(DialogTemplate &dialog, int id, const QRect &units);
// Each button runs command(its id) when clicked; Enter in the edit stays the band's own.
void WireButtons(std::initializer_list<CXPStyleButtonST *> buttons, QWidget *band,
                 const std::function<void(int)> &command);
// The band watches the combo box's edit, and focus given to the band reaches the combo box.
void WatchEdit(QWidget *band, CAutoComboBoxCtrl *combo);

} // namespace ComboBand
