/*
 * Shows a feedback form that does not block the program and mails its content from a separate
 * thread. On accept the fields go into a record, and StartFeedbackMail gives a copy of it with the
 * window handle to the thread. The thread stores the failure text under a mutex and then posts the
 * result to the handle, where messageProc reports it in a message box. The handle exists from
 * constructor to destructor, so a closed dialog can still receive the result as long as the object
 * lives.
 */
#include "content/mail/CFeedbackDlg.h"

#include "content/mail/MailRelay.h"
#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "gui/CIconManager.h"
#include "platform/Messenger.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

#include <thread>

namespace {

constexpr int FeedbackIcon = 6;

QMutex &FailureMutex()
{
    static QMutex mutex;
    return mutex;
}

// Written by the mail thread and read by the dialog, so callers must hold FailureMutex while they
// use the reference.
QString &Failure()
{
    static QString text;
    return text;
}

void SetLastFailure(const QString &text)
{
    QMutexLocker lock(&FailureMutex());
    Failure() = text;
}

QIcon FeedbackWindowIcon()
{
    // Built on first use and kept for the program's run. The unique_ptr frees the icon record once
    // its image has been turned into a pixmap; with no record the icon stays empty.
    static const QIcon icon = [] {
        std::unique_ptr<IconObjectEx::CImageListIcon> record(IconManager().NewIcon(FeedbackIcon));
        return record ? QIcon(QPixmap::fromImage(record->GetIcon())) : QIcon();
    }();
    return icon;
}

void MailFeedback(Platform::Hwnd window, const CFeedbackDlg::FeedbackObj &record)
{
    // An exception that left a thread's function would end the whole program, so all of them are
    // caught here.
    try {
        const QString subject =
            CFeedbackDlg::SubjectLine(record.subject, record.email, QDateTime::currentSecsSinceEpoch());
        QString error;
        const int result = TalServer::SendMailThroughRelay(record.message, subject, nullptr, &error);
        // The text is stored before the result is posted, because messageProc reads it as soon as
        // the message arrives. A success clears the text of an earlier failure.
        SetLastFailure(result == 0 ? QString() : error);
        Platform::Messenger::postMessage(window, Message::FeedbackResult, 0, result);
    } catch (...) {
        // A mailer that fails this way ends quietly; the dialog simply hears nothing.
    }
}

} // namespace

CFeedbackDlg::FeedbackObj::FeedbackObj(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CFeedbackDlg::FeedbackObj::FeedbackObj(const FeedbackObj &other) : ObjectEx(other)
{
    Copy(other);
}

CFeedbackDlg::FeedbackObj &CFeedbackDlg::FeedbackObj::operator=(const FeedbackObj &other)
{
    Copy(other);
    return *this;
}

void CFeedbackDlg::FeedbackObj::Copy(const FeedbackObj &other)
{
    subject = other.subject;
    email = other.email;
    message = other.message;
}

void CFeedbackDlg::FeedbackObj::Reset()
{
    subject = GeneralComments;
    email.clear();
    message.clear();
}

// The order matters: OnInitDialog looks up by id the controls that BuildControls makes. The handle
// comes last, so messages can arrive only at a finished dialog.
CFeedbackDlg::CFeedbackDlg(QWidget *parent) : CRDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    BuildControls();
    OnInitDialog();
    createHandle();
}

CFeedbackDlg::~CFeedbackDlg()
{
    destroyHandle();
}

void CFeedbackDlg::BuildControls()
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(381, 190);
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(325, 5, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(325, 20, 50, 14));
    auto *intro = tpl.add(IDC_INTRO, new QLabel, QRect(35, 10, 280, 60));
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tpl.add(IDC_ICON, new QLabel, QRect(10, 10, 20, 20));
    m_subject = tpl.add(IDC_SUBJECT, new QComboBox, QRect(35, 90, 110, 12));
    tpl.add(IDC_SUBJECT_LABEL, new QLabel, QRect(35, 80, 105, 8));
    tpl.add(IDC_EMAIL_LABEL, new QLabel, QRect(150, 80, 225, 8));
    m_email = tpl.add(IDC_EMAIL, new QLineEdit, QRect(150, 90, 170, 12));
    m_message = tpl.add(IDC_MESSAGE, new QPlainTextEdit, QRect(35, 120, 285, 65));
    tpl.add(IDC_MESSAGE_LABEL, new QLabel, QRect(35, 109, 285, 8));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CFeedbackDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFeedbackDlg::reject);
    // QPlainTextEdit has no length limit of its own, so the text is cut back after a change; the
    // e-mail line gets its limit through setMaxLength.
    connect(m_message, &QPlainTextEdit::textChanged, this, &CFeedbackDlg::LimitMessage);
}

bool CFeedbackDlg::OnInitDialog()
{
    CRDialog::OnInitDialog();
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    const QString ok = GetLangString(Text::Ok);
    const QString cancel = GetLangString(Text::Cancel);
    // The cast relies on BuildControls having made 1 and 2 as CXPStyleButtonST; a change of type
    // there must be followed here.
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(GetDlgItem(1)), &ok, nullptr, &font, false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(GetDlgItem(2)), &cancel, nullptr, &font, false);
    m_email->setMaxLength(EmailLimit);

    AddAnchor(IDC_INTRO, ANCHOR_TOP_LEFT);
    AddAnchor(IDC_ICON, ANCHOR_TOP_LEFT);
    AddAnchor(IDC_SUBJECT, ANCHOR_TOP_LEFT);
    AddAnchor(IDC_SUBJECT_LABEL, ANCHOR_TOP_LEFT);
    AddAnchor(IDC_EMAIL_LABEL, ANCHOR_TOP_LEFT);
    AddAnchor(IDC_EMAIL, ANCHOR_TOP_LEFT);
    AddAnchor(IDC_MESSAGE_LABEL, ANCHOR_TOP_LEFT);
    // The message box is tied to two opposite corners and grows with the dialog, while the two
    // buttons keep to the right edge.
    AddAnchor(IDC_MESSAGE, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(1, ANCHOR_TOP_RIGHT);
    AddAnchor(2, ANCHOR_TOP_RIGHT);

    setWindowTitle(GetLangString(Text::FeedbackCaption));
    static_cast<QLabel *>(GetDlgItem(IDC_INTRO))->setText(GetLangString(Text::FeedbackIntro));
    static_cast<QLabel *>(GetDlgItem(IDC_SUBJECT_LABEL))->setText(GetLangString(Text::FeedbackSubject));
    static_cast<QLabel *>(GetDlgItem(IDC_EMAIL_LABEL))->setText(GetLangString(Text::FeedbackEmail));
    static_cast<QLabel *>(GetDlgItem(IDC_MESSAGE_LABEL))->setText(GetLangString(Text::FeedbackMessage));
    const QIcon information = CMessageBox::GetIconList().value(CMessageBox::InformationIcon);
    static_cast<QLabel *>(GetDlgItem(IDC_ICON))->setPixmap(information.pixmap(GetDlgItem(IDC_ICON)->size()));
    setWindowIcon(FeedbackWindowIcon());
    // accept stores the chosen index as the record's subject, so the order of these entries has to
    // agree with the codes that SubjectLine tells apart.
    m_subject->addItems({GetLangString(Text::FeedbackGeneral), GetLangString(Text::FeedbackBug),
                         GetLangString(Text::FeedbackFeature)});
    m_subject->setCurrentIndex(0);
    return true;
}

void CFeedbackDlg::LimitMessage()
{
    const QString text = m_message->toPlainText();
    if (text.size() <= MessageLimit)
        return;
    // setPlainText would emit textChanged and call this method again, so the signals are held back
    // until the end of the method.
    QSignalBlocker block(m_message);
    m_message->setPlainText(text.left(MessageLimit));
    // setPlainText puts the cursor at the start; typing should go on at the end.
    m_message->moveCursor(QTextCursor::End);
}

CFeedbackDlg *CFeedbackDlg::ShowFeedback(QWidget *mainFrame)
{
    // The pointer turns null when the dialog is destroyed, for instance with its parent, and the
    // next call then makes a new one. While a dialog exists, the mainFrame argument is not used.
    static QPointer<CFeedbackDlg> dialog;
    if (!dialog)
        dialog = new CFeedbackDlg(mainFrame);
    dialog->ShowDialog();
    return dialog;
}

void CFeedbackDlg::ShowDialog()
{
    if (isMinimized())
        showNormal();
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : screen()->availableGeometry();
    // Puts the dialog's centre on that of the parent window, or of the screen if there is no
    // parent. With a centre of (960, 540) and a dialog of 600 by 400, whose own centre is (299,
    // 199), it moves to (661, 341).
    move(area.center() - rect().center());
    show();
    raise();
    activateWindow();
}

QString CFeedbackDlg::SubjectLine(int subject, const QString &email, qint64 secondsSince1970)
{
    QString kind;
    switch (subject) {
    case BugsReport:
        kind = QStringLiteral("bugs_report");
        break;
    case FeatureRequests:
        kind = QStringLiteral("feature_requests");
        break;
    default:
        kind = QStringLiteral("general_comments");
        break;
    }
    // The three texts are put in by one arg call, so a "%1" typed into the address is not taken
    // for a placeholder. The address is escaped because it ends up inside an attribute value.
    return QStringLiteral("<feedback subj=\"%1\" email=\"%2\" date=\"%3\"/>")
        .arg(kind, XmlObj::EscapeValue(email), QString::number(secondsSince1970));
}

QString CFeedbackDlg::LastFailure()
{
    // The result is copied while the lock is still held, so the caller gets a text the mail thread
    // can no longer change.
    QMutexLocker lock(&FailureMutex());
    return Failure();
}

void CFeedbackDlg::accept()
{
    m_record.subject = m_subject->currentIndex();
    m_record.email = m_email->text().trimmed();
    m_record.message = m_message->toPlainText().trimmed();
    // Counted after trimming: "ok" is sent, a lone "?" between blanks is not.
    if (m_record.message.size() > 1)
        StartFeedbackMail(handle(), m_record);
    // A message of one character or less closes the dialog unsent.
    CRDialog::reject();
}

Platform::LResult CFeedbackDlg::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    if (msg != Message::FeedbackResult)
        return 0;
    // The dialog has normally closed by now, so the box is shown over the parent's window if there
    // is one.
    QWidget *parent = parentWidget() ? parentWidget()->window() : this;
    // lParam carries the relay's result, and zero means the mail was sent.
    if (lParam == 0)
        ShowMessageBox(GetLangString(Text::FeedbackSent), MB_ICONINFORMATION, parent);
    else
        ShowMessageBox(GetLangString(Text::FeedbackNotSent) + QLatin1Char('\n') + LastFailure(), MB_ICONEXCLAMATION,
                       parent);
    return 1;
}

void StartFeedbackMail(Platform::Hwnd window, const CFeedbackDlg::FeedbackObj &record)
{
    // The thread gets its own copy of the record, so the dialog may change or vanish meanwhile; it
    // holds the window as a handle, not as a pointer. Being detached, it is not waited for, even
    // when the program ends.
    std::thread(MailFeedback, window, CFeedbackDlg::FeedbackObj(record)).detach();
}
