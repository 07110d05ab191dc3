/*
 * Asks for a favourite's title and address in a small modal dialog. DoModal fills the fields and
 * places the window, and each button ends in Finish, which keeps the window's place and closes
 * with the result code. OK gets there only once the input check has passed.
 */
#include "panels/CFavoritesMinDlg.h"

#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "panels/CFavoritesDlg.h"
#include "panels/FavoritesDlgPlacement.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Kept outside the dialog objects, because the place must outlive the dialog that was shown there.
QRect &lastMinRect()
{
    static QRect rect;
    return rect;
}

QPushButton *addButton(QWidget *dialog, QHBoxLayout *row, int id, const QString &text)
{
    auto *button = new QPushButton(text, dialog);
    DialogTemplate::setId(button, id);
    row->addWidget(button);
    return button;
}

} // namespace

CFavoritesMinDlg::CFavoritesMinDlg(QWidget *parent)
    : QDialog(parent), m_title(new QLineEdit(this)), m_address(new QLineEdit(this))
{
    setObjectName(QStringLiteral("CFavoritesMinDlg"));
    setWindowTitle(GetLangString(Text::FavoritesPanel));
    DialogTemplate::setId(m_title, IDC_TITLE);
    DialogTemplate::setId(m_address, IDC_ADDRESS);
    auto *form = new QFormLayout;
    form->addRow(GetLangString(Text::TitleColumn), m_title);
    form->addRow(GetLangString(Text::AddressColumn), m_address);
    auto *row = new QHBoxLayout;
    QPushButton *more = addButton(this, row, IDC_MORE, GetLangString(Text::More) + QStringLiteral(" >>"));
    row->addStretch();
    QPushButton *ok = addButton(this, row, 1, GetLangString(Text::Ok));
    QPushButton *cancel = addButton(this, row, 2, GetLangString(Text::Cancel));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFavoritesMinDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFavoritesMinDlg::reject);
    // A switch skips the input check in accept, so half-filled fields do not hold the user back.
    connect(more, &QPushButton::clicked, this, [this] { Finish(ResultSwitch); });
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(GetLangString(Text::AddToFavorites), this));
    column->addLayout(form);
    column->addLayout(row);
    resize(380, sizeHint().height());
}

CFavoritesMinDlg::~CFavoritesMinDlg() = default;

QRect CFavoritesMinDlg::LastRect()
{
    return lastMinRect();
}

void CFavoritesMinDlg::ForgetLastRect()
{
    lastMinRect() = QRect();
}

int CFavoritesMinDlg::DoModal(const QString &title, const QString &address, const QRect &target)
{
    m_title->setText(title);
    m_address->setText(address);
    // Emptied first, so that after a cancel or a switch the getters return nothing from an earlier
    // run.
    m_titleText.clear();
    m_addressText.clear();
    PlaceFavoritesDialog(this, target, lastMinRect(), false);
    return exec();
}

void CFavoritesMinDlg::accept()
{
    QString title = m_title->text();
    QString address = m_address->text();
    QString description;
    if (const int problem = CFavoritesDlg::CheckInput(title, address, description)) {
        // The form stays open, with the focus on the title when that is missing and on the address
        // for any other problem.
        ShowMessageBox(GetLangString(problem), MB_ICONINFORMATION, this);
        (problem == Text::TypeTitle ? m_title : m_address)->setFocus();
        return;
    }
    m_titleText = title;
    m_addressText = address;
    Finish(ResultOk);
}

// QDialog also calls this for Escape and the close button. Its own version would end with 0, which
// is ResultSwitch here, and the other form would open instead of a cancel.
void CFavoritesMinDlg::reject()
{
    Finish(ResultCancel);
}

void CFavoritesMinDlg::Finish(int result)
{
    lastMinRect() = geometry();
    done(result);
}
