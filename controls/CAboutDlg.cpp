/*
 * Builds and runs the modal about box, painting its banner at run time instead of loading a
 * picture. DoModal fills the controls, registers the box in a file-wide pointer and blocks until
 * it closes; done clears that pointer again. Shown reads it, so other code can find the open box.
 */
#include "controls/CAboutDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// A QPointer turns null when the box is destroyed, so Shown can't return a dangling pointer.
QPointer<CAboutDlg> shownBox;

} // namespace

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(375, 278);
    m_picture = tpl.add(IDC_PICTURE, new QLabel, QRect(0, 0, 375, 121));
    m_text = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(6, 120, 361, 99));
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(319, 230, 50, 14));
    m_thanks = tpl.add(IDC_THANKS, new QLabel, QRect(0, 248, 374, 30));
    m_text->setReadOnly(true);
    m_thanks->setAlignment(Qt::AlignCenter);
    m_thanks->setWordWrap(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
}

CAboutDlg::~CAboutDlg() = default;

int CAboutDlg::DoModal()
{
    OnInitDialog();
    // Has to come before exec, which returns only once the box is closed.
    shownBox = this;
    exec();
    // The result is the same however the box was closed, Escape included.
    return IDOK;
}

void CAboutDlg::OnInitDialog()
{
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    setWindowTitle(GetProgramCaption());
    // The label gets its final width first, because the banner is painted to the label's size.
    DialogHelpers::FitControlToDialogWidth(this, m_picture);
    m_picture->setPixmap(Picture(m_picture->size()));
    // The cast relies on the constructor having made item 1 as a CXPStyleButtonST; change the two
    // together.
    auto *ok = static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 1));
    const QString okText = GetLangString(Text::Ok);
    DialogHelpers::SetupButton(ok, &okText, nullptr, &font, false);
    const QString caption = GetProgramCaption();
    m_text->setPlainText(caption + QLatin1Char('\n') + VersionLine() + QLatin1Char('\n')
                         + GetLangString(Text::Copyright) + QStringLiteral(" \u00A9 2005-2026 Moravel. ")
                         + GetLangString(Text::AllRightsReserved) + QStringLiteral(".\n\n"));
    m_thanks->setText(GetLangString(Text::ThanksForUsing));
    ok->setFocus();
}

QString CAboutDlg::VersionLine()
{
    // All four values go into one arg call, so a percent sign in a translated label is not taken
    // for a placeholder.
    return QStringLiteral("%1 %2 (%3 Qt %4)")
        .arg(GetLangString(Text::VersionLabel), QStringLiteral(TALIRO_VERSION), GetLangString(Text::BuildLabel),
             QString::fromLatin1(qVersion()));
}

QString CAboutDlg::Text() const
{
    return m_text->toPlainText();
}

QPixmap CAboutDlg::Picture(const QSize &size) const
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1, QColor(0x6f, 0xa8, 0xdc));
    // A new pixmap starts with undefined content, so the gradient has to cover all of it.
    painter.fillRect(picture.rect(), sky);
    const QIcon icon = qApp->windowIcon();
    // The layout follows the height: at 120 the icon is 60 wide and starts at 30, and the title
    // starts at 120. Without an icon the title stays in the same place.
    const int side = size.height() / 2;
    if (!icon.isNull())
        painter.drawPixmap(side / 2, side / 2, icon.pixmap(side, side));
    QFont title = font();
    title.setPointSize(title.pointSize() * 2);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect().adjusted(side * 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     GetProgramCaption());
    return picture;
}

void CAboutDlg::done(int result)
{
    // Accepting and rejecting both end in done, so the OK button and Escape pass through here. The
    // pointer is cleared before the base call, so whatever reacts to the dialog finishing already
    // finds IsShown false.
    if (shownBox == this)
        shownBox = nullptr;
    QDialog::done(result);
}

CAboutDlg *CAboutDlg::Shown()
{
    return shownBox;
}
