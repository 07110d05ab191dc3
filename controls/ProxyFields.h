#pragma once

#include <QString>

class CXPStyleButtonST;
class QDialog;
class QLineEdit;
class QWidget;

// The address and port fields of the proxy dialogs. An address field takes
// a dotted IPv4 address (digits and dots only).
namespace ProxyFields {

QLineEdit *NewAddressEdit();
QLineEdit *NewPortEdit();

// Shows the address; false, with the field unchanged, unless it is four
// dotted numbers.
bool SetIpControl(QLineEdit *control, const QString &address);
// The field's address as "%d.%d.%d.%d" when all four numbers are filled in;
// otherwise false, after a message and with the focus on the field unless quiet.
bool ReadIpControl(QLineEdit *control, QString &address, QWidget *owner, bool quiet);
// The field's port when it is 1 to 65535; otherwise false, after a message
// and with the focus on the field unless quiet.
bool ReadPort(QLineEdit *edit, int &port, QWidget *owner, bool quiet);

// The dialogs' common end: a fixed size, the dialog font, the title and the
// OK (default) and Cancel buttons with their texts, accepting and rejecting.
void FinishDialog(QDialog *dialog, CXPStyleButtonST *ok, CXPStyleButtonST *cancel);

} // namespace ProxyFields
