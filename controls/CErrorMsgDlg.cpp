/*
 * Keeps a modeless window that pages through queued messages, newest first. AddMessage puts
 * entries into m_entries whether or not the window is up; while m_shown is set, the new one is
 * displayed at once through ShowIndexed, otherwise Show displays it later. ShowIndexed is the
 * common path for a new entry and for paging, and it passes the entry at m_index to ShowEntry,
 * which fills the widgets and may notify the entry's window. The buttons, Escape and the title bar
 * all end in Close, which empties the list and saves the geometry that Place uses next time. The
 * auto-activate flag is shared by all instances.
 */
#include "controls/CErrorMsgDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/MessageIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/Messenger.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include <atomic>

namespace {

// Atomic because the static getter and setter can be called without reference to any one window or
// its thread.
std::atomic_bool autoActivate = true;

// More line breaks than this show the text's scroll bar.
constexpr int kLinesWithoutScrollBar = 6;

} // namespace

// Clears the inherited fields first, then the two that this class adds.
void CErrorMsgDlg::MsgObj::Reset()
{
    Msg::Reset();
    window = 0;
    extraText.clear();
}

// Copy constructor and assignment both go through here, so a field added to MsgObj must be copied
// here or entries lose it when they enter the list.
void CErrorMsgDlg::MsgObj::CopyAll(const MsgObj &other)
{
    Msg::Copy(other);
    window = other.window;
    extraText = other.extraText;
}

// Builds the controls only. Anchors, fonts and texts wait for the first Show, so that SetHeader
// can still supply the icon and heading after construction.
CErrorMsgDlg::CErrorMsgDlg(QWidget *parent) : CRDialog(parent)
{
    setModal(false);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(GetProgramCaption());
    DialogTemplate tpl(this);
    tpl.resizeDialog(272, 110);
    m_ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(216, 70, 50, 14));
    m_text = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(37, 10, 228, 55));
    m_next = tpl.add(IDC_NEXT, new CXPStyleButtonST, QRect(161, 70, 50, 14));
    m_previous = tpl.add(IDC_PREVIOUS, new CXPStyleButtonST, QRect(110, 70, 50, 14));
    m_headerIcon = tpl.add(IDC_HEADER_ICON, new QLabel, QRect(9, 9, 20, 20));
    m_autoActivate = tpl.add(IDC_AUTO_ACTIVATE, new QCheckBox, QRect(5, 95, 250, 10));
    auto *separator = tpl.add(IDC_SEPARATOR, new QLabel, QRect(35, 90, 235, 1));
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_text->setReadOnly(true);
    m_ok->setDefault(true);
    // Without auto-default, neither paging button takes over the default role when it gets the
    // focus, so Close stays the dialog's default button.
    m_next->setAutoDefault(false);
    m_previous->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &CErrorMsgDlg::accept);
    connect(m_next, &QPushButton::clicked, this, &CErrorMsgDlg::OnNext);
    connect(m_previous, &QPushButton::clicked, this, &CErrorMsgDlg::OnPrevious);
    // The box writes straight to the shared flag, so a change made here applies to every other
    // list too.
    connect(m_autoActivate, &QCheckBox::toggled, this, [](bool on) { SetAutoActivate(on); });
}

// The layout steps run once per object; later calls only place the window again. m_shown is set
// before the first entry is displayed, and an empty list is allowed, since ShowIndexed is then
// skipped.
bool CErrorMsgDlg::Show()
{
    if (!m_shown) {
        if (!m_laidOut) {
            OnInitDialog();
            SetFonts();
            InitLayout();
            // Sets the title from the heading. It has to come before ShowIndexed, which replaces
            // the title with a counter when there are several entries.
            InitTexts();
            m_laidOut = true;
        } else {
            Place();
        }
        m_shown = true;
        show();
        if (!m_entries.isEmpty())
            ShowIndexed();
    }
    raise();
    TakeKeyboard();
    // Another list may have changed the shared flag since this box was last drawn, so it is read
    // again on each call.
    if (m_showAutoActivate)
        m_autoActivate->setChecked(IsAutoActivate());
    return m_shown;
}

// Saves the geometry while the window is still up. Index and list are reset together, so m_index
// does not point past the end of an emptied list.
bool CErrorMsgDlg::Close()
{
    m_lastRect = geometry();
    m_index = 0;
    m_entries.clear();
    m_text->clear();
    hide();
    m_shown = false;
    return true;
}

// Older duplicates are removed before the new entry is put at the front, and the index returns to
// 0, so the newest message is displayed even if the user had paged further back. While the window
// is hidden the entry is only stored.
void CErrorMsgDlg::AddMessage(const MsgObj &entry)
{
    // The same message again (a page that fails twice) is one entry, the
    // newest, which names the window it came from last.
    if (m_mergeRepeats)
        m_entries.removeIf([&entry](const MsgObj &kept) { return IsSameMessage(kept, entry); });
    m_entries.prepend(entry);
    m_index = 0;
    if (!m_shown)
        return;
    ShowIndexed();
    TakeKeyboard();
}

// The window and extraText are left out of the comparison, so the same message from two windows
// counts as a repeat.
bool CErrorMsgDlg::IsSameMessage(const MsgObj &one, const MsgObj &other)
{
    return one.text == other.text && one.caption == other.caption;
}

// A notice is answered with Return or Escape, so each new one takes the
// keyboard on its Close button.
void CErrorMsgDlg::TakeKeyboard()
{
    activateWindow();
    m_ok->setFocus();
}

// Only stores the values. Icon and check box visibility are read once, in InitLayout, while the
// heading also serves later as the caption of entries without one.
void CErrorMsgDlg::SetHeader(const QIcon &icon, const QString &heading, bool showAutoActivate)
{
    m_headingIcon = icon;
    m_heading = heading;
    m_showAutoActivate = showAutoActivate;
}

// The line breaks are counted in the original text, as CR LF pairs, before they become plain LF
// for the control. Six pairs leave the scroll bar off, seven turn it on.
void CErrorMsgDlg::ShowEntry(const QString &text, const QString &caption, Platform::Hwnd window)
{
    m_text->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_text->setVerticalScrollBarPolicy(text.count(QStringLiteral("\r\n")) > kLinesWithoutScrollBar
                                           ? Qt::ScrollBarAlwaysOn
                                           : Qt::ScrollBarAlwaysOff);
    // With a single entry the title is left alone. With three entries and m_index 1 it ends in "2
    // / 3", as the index counts from 0.
    if (m_entries.size() > 1) {
        const QString title =
            caption.isEmpty() ? GetProgramCaption() : GetProgramCaption() + QStringLiteral(" - ") + caption;
        setWindowTitle(QStringLiteral("%1 - %2 / %3").arg(title).arg(m_index + 1).arg(m_entries.size()));
    }
    // An entry without a window has nothing to activate, so the box is greyed for it.
    m_autoActivate->setEnabled(window != 0);
    // The window may have gone while the entry waited in the list, so its handle is checked before
    // the message is sent.
    if (IsAutoActivate() && window && Platform::Messenger::isWindow(window))
        Platform::Messenger::sendMessage(window, Message::Activated, 0, 0);
}

// Needs a non-empty list and an m_index within it; the callers check or ensure both. OnEntryShown
// comes last, so an override sees the widgets already filled.
void CErrorMsgDlg::ShowIndexed()
{
    const MsgObj &entry = m_entries.at(m_index);
    ShowEntry(entry.text, EntryCaption(entry), entry.window);
    const bool several = m_entries.size() > 1;
    m_next->setEnabled(several);
    m_previous->setEnabled(several);
    OnEntryShown();
}

// The range check covers the empty list, where m_index is 0 and there is no entry 0.
const CErrorMsgDlg::MsgObj *CErrorMsgDlg::ShownEntry() const
{
    return m_index >= 0 && m_index < m_entries.size() ? &m_entries.at(m_index) : nullptr;
}

QString CErrorMsgDlg::EntryCaption(const MsgObj &entry) const
{
    return entry.caption.isEmpty() ? m_heading : entry.caption;
}

// Moves to the next older entry and wraps round: with three entries, index 2 goes to 3 % 3 = 0,
// the newest.
void CErrorMsgDlg::OnNext()
{
    if (m_entries.size() < 2)
        return;
    m_index = (m_index + 1) % int(m_entries.size());
    ShowIndexed();
}

// Index 0 is handled apart because subtracting would give -1; with three entries it goes to 2, the
// oldest.
void CErrorMsgDlg::OnPrevious()
{
    if (m_entries.size() < 2)
        return;
    m_index = m_index == 0 ? int(m_entries.size()) - 1 : m_index - 1;
    ShowIndexed();
}

// Does not call the base class, so closing goes through Close and its clean-up instead of
// QDialog's result handling.
void CErrorMsgDlg::accept()
{
    Close();
}

void CErrorMsgDlg::reject()
{
    accept();
}

void CErrorMsgDlg::closeEvent(QCloseEvent *event)
{
    Close();
    event->accept();
}

void CErrorMsgDlg::SetFonts()
{
    DialogHelpers::SetWindowFont(this, nullptr);
}

// Runs after SetHeader and once only, since the anchors must not be added twice.
void CErrorMsgDlg::InitLayout()
{
    setWindowIcon(qApp->windowIcon());
    const QIcon heading = m_headingIcon.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : m_headingIcon;
    m_headerIcon->setPixmap(heading.pixmap(32, 32));
    AddAnchor(IDC_TEXT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_PREVIOUS, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_NEXT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(1, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(IDC_AUTO_ACTIVATE, ANCHOR_BOTTOM_LEFT);
    m_autoActivate->setVisible(m_showAutoActivate);
    m_autoActivate->setText(GetLangString(Text::AutoActivateWindow));
    Place();
}

// A remembered rectangle is used only if it has a size and lies on the desktop, so a monitor that
// is gone does not hide the window. Otherwise the window is centred on its owner, or on the
// primary screen without one.
void CErrorMsgDlg::Place()
{
    if (m_lastRect.width() > 0 && m_lastRect.height() > 0 && DialogHelpers::IsRectOnDesktop(m_lastRect)) {
        setGeometry(m_lastRect);
        return;
    }
    const QWidget *owner = parentWidget();
    const QRect area = owner ? owner->window()->frameGeometry()
                             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
}

void CErrorMsgDlg::InitTexts()
{
    setWindowTitle(m_heading.isEmpty() ? GetProgramCaption() : GetProgramCaption() + QStringLiteral(" - ") + m_heading);
    const QFont font = DialogHelpers::DefaultFont();
    const QString next = GetLangString(Text::NextMessage);
    const QString previous = GetLangString(Text::PreviousMessage);
    const QString close = GetLangString(Text::Close);
    DialogHelpers::SetupButton(m_next, &next, nullptr, &font, true);
    DialogHelpers::SetupButton(m_previous, &previous, nullptr, &font, true);
    DialogHelpers::SetupButton(m_ok, &close, nullptr, &font, false);
    m_ok->setFocus();
}

// An index outside the list gives an empty string. Mixed endings are stripped one character at a
// time, so "Failed\r\n\r\n" becomes "Failed".
QString CErrorMsgDlg::EntryText(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    QString text = m_entries.at(index).text;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

QString CErrorMsgDlg::ShownText() const
{
    return m_text->toPlainText();
}

bool CErrorMsgDlg::HasScrollBar() const
{
    return m_text->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool CErrorMsgDlg::IsAutoActivate()
{
    return autoActivate.load();
}

void CErrorMsgDlg::SetAutoActivate(bool on)
{
    autoActivate = on;
}
