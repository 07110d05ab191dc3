/*
 * Shows a modeless progress box that can be opened again and again. Open stores the caption and
 * receiver, prepares the controls and shows the box; until then, and again after Close, text and
 * status updates are ignored. Cancelling goes through reject, which tells the receiver before the
 * box closes.
 */
#include "controls/CActivitiesDlg.h"

#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/ITalInterface.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

CActivitiesDlg::CActivitiesDlg(QWidget *parent) : CRDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(199, 76);
    tpl.add(IDC_ICON, new QLabel, QRect(5, 4, 20, 20));
    m_text = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(31, 6, 163, 42));
    tpl.add(IDC_SEPARATOR, new QLabel, QRect(0, 52, 199, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_cancel = tpl.add(IDC_CANCEL, new CXPStyleButtonST, QRect(75, 58, 50, 14));
    m_text->setReadOnly(true);
    m_text->setFrameStyle(QFrame::NoFrame);
    // Keeps the Enter key from pressing Cancel by accident.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CActivitiesDlg::reject);
}

bool CActivitiesDlg::Open(const QString &caption, ITalInterface *receiver, int receiverId)
{
    // Uses Close rather than reject, so the previous receiver is not told of a cancel.
    if (m_shown)
        Close();
    m_caption = caption;
    m_receiver = receiver;
    m_receiverId = receiverId;
    // Runs after the receiver is stored, since that decides whether Cancel is visible, and before
    // m_shown is set, so SetText would still do nothing in it.
    InitDialog();
    show();
    m_shown = true;
    return true;
}

void CActivitiesDlg::InitDialog()
{
    // Layout and anchors are set up once; the rest is redone at each opening because caption,
    // receiver and owner position can differ.
    if (!m_laidOut) {
        OnInitDialog();
        AddAnchor(IDC_TEXT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_CANCEL, ANCHOR_BOTTOM_CENTER);
        m_laidOut = true;
    }
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    const QString cancel = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(m_cancel, &cancel, nullptr, &font, false);
    m_cancel->setVisible(m_receiver != nullptr);
    static_cast<QLabel *>(GetDlgItem(IDC_ICON))
        ->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    m_text->clear();
    // Centres the box on its owner: with the owner's centre at (800, 500), a box of 400 by 200
    // moves to (601, 401).
    if (QWidget *owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
    setWindowTitle(m_caption);
}

bool CActivitiesDlg::Close()
{
    hide();
    m_shown = false;
    return true;
}

void CActivitiesDlg::SetText(const QString &text)
{
    if (!m_shown)
        return;
    m_text->setPlainText(CMessageBox::WithCrLf(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CActivitiesDlg::AddText(const QString &text)
{
    if (!m_shown)
        return;
    // Adding "a" and then "b" to an empty box gives "b", "a" and an empty last line.
    SetText(text + QLatin1Char('\n') + Text());
}

void CActivitiesDlg::SetStatus(const QString &text, int code)
{
    if (!m_shown)
        return;
    // Starts from the stored caption each time, so a new status replaces the last one: "Copy" with
    // " 10%" and then " 20%" reads "Copy 20%".
    if (code == CaptionStatus)
        setWindowTitle(m_caption + text);
    else
        SetText(text);
}

QString CActivitiesDlg::Text() const
{
    return m_text->toPlainText();
}

void CActivitiesDlg::reject()
{
    // The receiver is neither owned nor cleared by Close, so it must outlive any later reject.
    if (m_receiver)
        m_receiver->Invoke(m_receiverId, CancelCode, nullptr);
    // The receiver may already have closed the box from within Invoke.
    if (m_shown)
        Close();
    QDialog::reject();
}

void CActivitiesDlg::closeEvent(QCloseEvent *event)
{
    // Closing the window counts as Cancel, so the receiver hears of it too.
    reject();
    event->accept();
}
