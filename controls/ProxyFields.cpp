/*
 * Creates, fills and reads the address and port fields and finishes the dialogs around them. The
 * validators only limit what can be typed; the Read functions decide whether the finished text is
 * valid, and write their output argument only on success.
 */
#include "controls/ProxyFields.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/MessageBoxes.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace ProxyFields {

QLineEdit *NewAddressEdit()
{
    auto *edit = new QLineEdit;
    // Has to accept half-typed input such as "192.168.", so it also lets through "999.1";
    // ReadIpControl does the real check.
    static const QRegularExpression partial(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}"));
    edit->setValidator(new QRegularExpressionValidator(partial, edit));
    return edit;
}

QLineEdit *NewPortEdit()
{
    auto *edit = new QLineEdit;
    // Six digits fit more than a port may be: 700000 can be typed and is turned down by ReadPort.
    static const QRegularExpression digits(QStringLiteral("[0-9]{0,6}"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    return edit;
}

bool SetIpControl(QLineEdit *control, const QString &address)
{
    if (!control || !WinMsgCom::IsIpAddress(address))
        return false;
    control->setText(address);
    return true;
}

bool ReadIpControl(QLineEdit *control, QString &address, QWidget *owner, bool quiet)
{
    if (!control)
        return false;
    const QString text = control->text().trimmed();
    if (WinMsgCom::IsIpAddress(text)) {
        const QStringList numbers = text.split(u'.');
        // Indexing four parts relies on the address check above. Going through int drops leading
        // zeros, so a part "010" would come back as "10".
        address = QStringLiteral("%1.%2.%3.%4").arg(numbers[0].toInt()).arg(numbers[1].toInt()).arg(numbers[2].toInt())
                      .arg(numbers[3].toInt());
        return true;
    }
    if (!quiet) {
        ShowMessageBox(GetLangString(Text::ProxyAddressInvalid), MB_ICONINFORMATION, owner);
        control->setFocus();
    }
    return false;
}

bool ReadPort(QLineEdit *edit, int &port, QWidget *owner, bool quiet)
{
    if (!edit)
        return false;
    bool number = false;
    const int value = edit->text().trimmed().toInt(&number);
    // Empty or non-numeric text leaves number false; 0 and 65536 fail the range.
    if (number && value >= 1 && value <= 0xFFFF) {
        port = value;
        return true;
    }
    if (!quiet) {
        ShowMessageBox(GetLangString(Text::ProxyPortInvalid), MB_ICONINFORMATION, owner);
        edit->setFocus();
    }
    return false;
}

void FinishDialog(QDialog *dialog, CXPStyleButtonST *ok, CXPStyleButtonST *cancel)
{
    // Freezes the size the dialog has now, so it must be sized before this call.
    dialog->setFixedSize(dialog->size());
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(dialog, &font);
    const QString okText = GetLangString(Text::Ok);
    const QString cancelText = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(ok, &okText, nullptr, &font, true);
    DialogHelpers::SetupButton(cancel, &cancelText, nullptr, &font, true);
    ok->setDefault(true);
    dialog->setWindowTitle(GetLangString(Text::ProxyServer));
    // accept() and reject() are virtual, so a dialog's own override runs when its button is
    // clicked.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace ProxyFields
