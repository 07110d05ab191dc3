/*
 * Shows modal message boxes with the Windows style flags and returns the ID of the chosen button.
 * Show and ShowMsg fill the member state and both hand over to Run, which forwards the request to
 * the main frame when called on another thread, takes a preset answer if there is one, or else
 * fills the dialog and executes it. The style's low bits select a row of buttonSets, from which
 * the button captions, the results, the default button and the Escape answer are all derived.
 * OnButton stores the result and ends the dialog; the link button leaves it open.
 */
#include "controls/CMessageBox.h"

#include "controls/BoxMessages.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "controls/TextBoxLines.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "platform/TestSwitches.h"

#include <QApplication>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QThread>

namespace {

// Guards answerHook, which may be set on one thread while a box is requested on another.
QMutex hookMutex;
CMessageBox::AnswerHook answerHook;
// A QPointer turns null by itself if the box is destroyed, so it does not dangle.
QPointer<CMessageBox> activeBox;

// One button set: the answer and language text of buttons 605, 606 and 607
// (0: the button is hidden).
struct ButtonSet
{
    int results[3];
    int texts[3];
};

// Indexed by the type bits of the style, so the rows must stay in the order of the MB_ values:
// MB_OK is 0 and takes the first row, MB_YESNO is 4 and takes the fifth. Rows with fewer than
// three buttons fill from the right, and the third result is never 0, which Escape and
// DefaultButton rely on.
constexpr ButtonSet buttonSets[] = {
    {{0, 0, IDOK}, {0, 0, Text::Ok}},
    {{0, IDOK, IDCANCEL}, {0, Text::Ok, Text::Cancel}},
    {{IDABORT, IDRETRY, IDIGNORE}, {Text::Abort, Text::Retry, Text::Ignore}},
    {{IDYES, IDNO, IDCANCEL}, {Text::Yes, Text::No, Text::Cancel}},
    {{0, IDYES, IDNO}, {0, Text::Yes, Text::No}},
    {{0, IDRETRY, IDCANCEL}, {0, Text::Retry, Text::Cancel}},
};

// A button's words when the language database could not be read (a start
// that ends for it): a box with blank buttons cannot be answered.
QString buttonCaption(int textId)
{
    const QString caption = GetLangString(textId);
    if (!caption.isEmpty())
        return caption;
    switch (textId) {
    case Text::Ok:
        return QStringLiteral("OK");
    case Text::Cancel:
        return QStringLiteral("Cancel");
    case Text::Abort:
        return QStringLiteral("Abort");
    case Text::Retry:
        return QStringLiteral("Retry");
    case Text::Ignore:
        return QStringLiteral("Ignore");
    case Text::Yes:
        return QStringLiteral("Yes");
    case Text::No:
        return QStringLiteral("No");
    default:
        return caption;
    }
}

// A type beyond the table gets the single OK button instead of reading past the end.
const ButtonSet &buttonSetOf(int style)
{
    const int bits = style & MB_TYPEMASK;
    return bits < int(std::size(buttonSets)) ? buttonSets[bits] : buttonSets[0];
}

// More lines than this show the text box's scroll bar.
constexpr int kMessageLinesWithoutScrollBar = 5;
// A text within those lines whose long lines wrap into more grows the box
// by the lines it needs, up to this many in all, instead of hiding its end.
constexpr int kMostWrappedLinesShown = 8;

// The answer of the hook or of the environment, or 0 to show the box.
int presetAnswer(const QString &text, int style)
{
    CMessageBox::AnswerHook hook;
    {
        // The hook is copied under the lock and called after its release, so a hook that itself
        // opens a box or calls SetAnswerHook does not deadlock.
        QMutexLocker locker(&hookMutex);
        hook = answerHook;
    }
    if (hook)
        return hook(text, style);
    const QByteArray preset = Platform::testSwitch("TALIRO_MESSAGE_BOX_ANSWER");
    if (preset.isEmpty())
        return 0;
    if (preset == "default")
        return CMessageBox::DefaultButton(style);
    const int id = preset.toInt();
    // An ID that this box does not offer, or text that is no number and so converts to 0, falls
    // back to the default button.
    return CMessageBox::Buttons(style).contains(id) ? id : CMessageBox::DefaultButton(style);
}

QPixmap pixmapOf(const QIcon &icon, int size)
{
    return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
}

} // namespace

// The qualified call makes plain that no derived Reset runs here, since the derived part does not
// exist yet.
CMessageBox::Msg::Msg(bool autoDelete) : ObjectEx(autoDelete)
{
    Msg::Reset();
}

// The copy does not take over the auto-delete setting; it is always created with false.
CMessageBox::Msg::Msg(const Msg &other) : ObjectEx(false)
{
    Msg::Copy(other);
}

CMessageBox::Msg &CMessageBox::Msg::operator=(const Msg &other)
{
    Copy(other);
    return *this;
}

// Each field of Msg must be listed here, as construction, assignment and ShowMsg copy through it.
void CMessageBox::Msg::Copy(const Msg &other)
{
    caption = other.caption;
    text = other.text;
    icon = other.icon;
    linkAction = other.linkAction;
    linkLabel = other.linkLabel;
    linkTarget = other.linkTarget;
}

void CMessageBox::Msg::Reset()
{
    caption.clear();
    text.clear();
    icon = QIcon();
    linkAction = OpenFolder;
    linkLabel.clear();
    linkTarget.clear();
}

CMessageBox::CMessageBox(QWidget *parent, bool topmost) : CRDialog(parent)
{
    // The title bar has no close button, so the user answers with a button or a key.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    DialogTemplate tpl(this);
    tpl.resizeDialog(266, 78);
    m_iconLabel = tpl.add(IDC_ICON, new QLabel, QRect(5, 5, 20, 20));
    m_textEdit = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(40, 4, 220, 41));
    auto *separator = tpl.add(IDC_SEPARATOR, new QLabel, QRect(0, 55, 265, 1));
    m_buttons[0] = tpl.add(IDC_BUTTON1, new CXPStyleButtonST, QRect(108, 60, 50, 14));
    m_buttons[1] = tpl.add(IDC_BUTTON2, new CXPStyleButtonST, QRect(160, 60, 50, 14));
    m_buttons[2] = tpl.add(IDC_BUTTON3, new CXPStyleButtonST, QRect(212, 60, 50, 14));
    m_link = tpl.add(IDC_LINK, new CXPStyleButtonST, QRect(5, 60, 50, 14));
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_textEdit->setReadOnly(true);
    m_textEdit->setFrameStyle(QFrame::NoFrame);
    m_textEdit->viewport()->setAutoFillBackground(false);
    m_iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The keys go to the buttons: Tab steps from one to the next, past the text.
    m_textEdit->setFocusPolicy(Qt::ClickFocus);

    const int ids[3] = {IDC_BUTTON1, IDC_BUTTON2, IDC_BUTTON3};
    for (int i = 0; i < 3; ++i) {
        const int id = ids[i];
        connect(m_buttons[i], &QPushButton::clicked, this, [this, id] { OnButton(id); });
    }
    connect(m_link, &QPushButton::clicked, this, &CMessageBox::OnLink);
}

CMessageBox::~CMessageBox() = default;

// Resets m_msg first, so no caption or link of an earlier ShowMsg remains. m_msg.text keeps the
// caller's text, while m_text holds the version prepared for display.
int CMessageBox::Show(const QString &text, int style, const QIcon &icon)
{
    m_msg.Reset();
    m_text = BoxText(text);
    m_msg.text = text;
    m_msg.icon = icon;
    m_style = style;
    m_icon = icon;
    m_caption = GetProgramCaption();
    return Run(style);
}

// Copies the message, so the caller's object is not needed while the box is open. The title is the
// message's caption followed by the program name, or the program name alone.
int CMessageBox::ShowMsg(const Msg &msg, int style)
{
    m_msg.Copy(msg);
    m_text = BoxText(msg.text);
    m_style = style;
    m_icon = msg.icon;
    m_caption = msg.caption.isEmpty() ? GetProgramCaption() : msg.caption + QStringLiteral(" - ") + GetProgramCaption();
    return Run(style);
}

// Expects m_msg, m_text, m_style, m_icon and m_caption to be set. The thread check comes first, so
// that preset answers and widgets are handled on the main thread.
int CMessageBox::Run(int style)
{
    if (QThread::currentThread() != qApp->thread()) {
        // Widgets live on the main thread only: the main frame shows it.
        return int(WinMsgCom::Ask(GetMainFrameHwnd(), Message::MainFrame::MessageBoxRecord, Platform::WParam(style),
                                  m_msg));
    }
    // The hook sees the caller's text, not the display version. An answer of 0 means that the box
    // is shown.
    if (const int preset = presetAnswer(m_msg.text, style))
        return preset;

    OnInitDialog();
    Fill();
    // Boxes can nest, because exec runs an event loop in which another may open. The outer one is
    // remembered and becomes the active box again afterwards.
    const QPointer<CMessageBox> outer = activeBox;
    activeBox = this;
    exec();
    activeBox = outer;
    return m_result;
}

// Order matters here: the anchors must exist before FitLinesShown arranges the layout, the buttons
// must be filled before StartButton looks up their results, and the box is centred last, when its
// size is final.
void CMessageBox::Fill()
{
    DialogHelpers::SetWindowFont(this, nullptr);
    const QFont font = DialogHelpers::DefaultFont();
    // The same object can be shown again, so the anchors are added only the first time.
    if (Anchors().isEmpty()) {
        AddAnchor(IDC_BUTTON3, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_BUTTON2, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_BUTTON1, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_LINK, ANCHOR_BOTTOM_LEFT);
        AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_TEXT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    }

    setWindowTitle(m_caption);
    // The box keeps the text as given.
    TextBoxLines::ShowText(m_textEdit, m_text, FitLinesShown());
    // An icon of the caller's own wins over the style's icon, and m_shownIcon is then -1 as no
    // list entry is in use.
    if (!m_icon.isNull()) {
        m_shownIcon = -1;
        m_iconLabel->setPixmap(pixmapOf(m_icon, 32));
    } else {
        m_shownIcon = StyleIcon(m_style);
        m_iconLabel->setPixmap(pixmapOf(GetIconList().value(m_shownIcon), 32));
    }
    FillButtons();

    if (m_msg.linkTarget.isEmpty()) {
        m_link->hide();
    } else {
        DialogHelpers::SetupButton(m_link, &m_msg.linkLabel, nullptr, &font, true);
        const QIcon linkIcon = style()->standardIcon(QStyle::SP_DirLinkIcon);
        m_link->SetIcon(pixmapOf(linkIcon, 16), pixmapOf(linkIcon, 16));
        m_link->show();
    }

    DialogHelpers::ArmButtons(AnswerButtons() << m_link, StartButton());
    QApplication::beep();
    if (QWidget *owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

// Returns the line limit for ShowText and sizes the box to match. A text with two line breaks that
// wraps into 7 lines gives 7, so the box grows by 7 - 5 = 2 line heights; one that wraps into 12
// is held at 8. A text with more than five breaks is not measured and keeps the template's height.
int CMessageBox::FitLinesShown()
{
    const QString shown = QString(m_text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int lines = kMessageLinesWithoutScrollBar;
    if (shown.count(QLatin1Char('\n')) <= kMessageLinesWithoutScrollBar) {
        const int wrapped = TextBoxLines::WrappedLines(m_textEdit, shown);
        lines = qBound(kMessageLinesWithoutScrollBar, wrapped, kMostWrappedLinesShown);
    }
    // Grown from the template's height each time, the box stays its size
    // when it is filled again.
    if (m_templateHeight < 0)
        m_templateHeight = height();
    resize(width(), m_templateHeight + (lines - kMessageLinesWithoutScrollBar) * m_textEdit->fontMetrics().lineSpacing());
    ArrangeLayout();
    return lines;
}

// Sets caption, result and visibility of all three buttons on each fill, since the style may
// differ from the last one. A hidden button gets result 0.
void CMessageBox::FillButtons()
{
    const QFont font = DialogHelpers::DefaultFont();
    const ButtonSet &set = buttonSetOf(m_style);
    // A box with one button asks nothing, so Return closes it even from the text.
    const bool notice = !set.results[0] && !set.results[1];
    for (int i = 0; i < 3; ++i) {
        m_buttons[i]->setDefault(notice && i == 2);
        m_buttonResults[i] = set.results[i];
        if (!set.results[i]) {
            m_buttons[i]->hide();
            continue;
        }
        const QString caption = buttonCaption(set.texts[i]);
        DialogHelpers::SetupButton(m_buttons[i], &caption, nullptr, &font, false);
        m_buttons[i]->show();
    }
}

QList<QPushButton *> CMessageBox::AnswerButtons() const
{
    return {m_buttons[0], m_buttons[1], m_buttons[2]};
}

// Finds the button whose result is the style's default answer, so it needs the results that
// FillButtons stored.
QPushButton *CMessageBox::StartButton() const
{
    const int answer = DefaultButton(m_style);
    for (int i = 0; i < 3; ++i) {
        if (m_buttonResults[i] == answer)
            return m_buttons[i];
    }
    return m_buttons[2];
}

// The answer buttons get the key first, and only keys they do not take reach the base class. The
// text is passed along only when the box has more than one answer.
void CMessageBox::keyPressEvent(QKeyEvent *event)
{
    // A box with one button asks nothing: Return closes it even from the text.
    const bool asks = Buttons(m_style).size() > 1;
    if (!DialogHelpers::TakeQuestionKey(AnswerButtons(), asks ? m_textEdit : nullptr, event))
        CRDialog::keyPressEvent(event);
}

// The subtraction relies on the three button IDs being consecutive. The base accept is called by
// name because this class's own accept does nothing.
void CMessageBox::OnButton(int controlId)
{
    m_result = m_buttonResults[controlId - IDC_BUTTON1];
    QDialog::accept();
}

// Does not end the box, so the question still has to be answered after the link is opened.
void CMessageBox::OnLink()
{
    const QString &target = m_msg.linkTarget;
    switch (m_msg.linkAction) {
    case OpenFolder:
        CTalFile::OpenFolder(target);
        return;
    case OpenUrl:
        IWebWindows::request({target, AddressKind::Unclassified, OpenTarget::NewWindow});
        return;
    default:
        // The target comes with the message, so it is opened as a document, never run.
        CTalFile::RunProgram(target, {}, false, CTalFile::RunMode::OpenDocument);
        return;
    }
}

// Empty so that an accept coming from QDialog cannot close the box without a result.
void CMessageBox::accept()
{
}

// Escape counts as a click on the rightmost button: Cancel, No or Ignore depending on the set, or
// OK in a box with one button. EscapeResult gives the same answer without a box.
void CMessageBox::reject()
{
    OnButton(IDC_BUTTON3);
}

bool CMessageBox::HasScrollBar() const
{
    return m_textEdit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// Returns null for an ID that is neither an answer button nor the link.
CXPStyleButtonST *CMessageBox::Button(int controlId) const
{
    if (controlId == IDC_LINK)
        return m_link;
    if (controlId < IDC_BUTTON1 || controlId > IDC_BUTTON3)
        return nullptr;
    return m_buttons[controlId - IDC_BUTTON1];
}

// Gives 0 for unknown IDs as well as for hidden buttons.
int CMessageBox::ButtonResult(int controlId) const
{
    if (controlId < IDC_BUTTON1 || controlId > IDC_BUTTON3)
        return 0;
    return m_buttonResults[controlId - IDC_BUTTON1];
}

// The box is a temporary that lives until the answer is returned. Without a parent it belongs to
// the main frame, if one is found.
int CMessageBox::ShowMessage(const QString &text, QWidget *parent, int style)
{
    return CMessageBox(parent ? parent : MainFrameWidget()).Show(text, style);
}

// Finds the frame by its meta-object class name, which needs no header of that class. Other
// threads get null, because the widget list belongs to the main thread.
QWidget *CMessageBox::MainFrameWidget()
{
    if (QThread::currentThread() != qApp->thread())
        return nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->inherits("CMainFrame"))
            return window;
    }
    return nullptr;
}

// Lists the answers from left to right without the hidden buttons. The list is never empty, as
// each set has a third result.
QList<int> CMessageBox::Buttons(int style)
{
    QList<int> ids;
    for (const int result : buttonSetOf(style).results) {
        if (result)
            ids.append(result);
    }
    return ids;
}

// The default bits, shifted down by 8, count the visible buttons from 0. MB_YESNO with
// MB_DEFBUTTON2 gives index 0x100 >> 8 = 1 and so IDNO. An index past the last button selects the
// first.
int CMessageBox::DefaultButton(int style)
{
    const QList<int> ids = Buttons(style);
    const int index = (style & MB_DEFMASK) >> 8;
    return ids.value(index, ids.first());
}

int CMessageBox::EscapeResult(int style)
{
    return buttonSetOf(style).results[2];
}

// Without icon bits, a box with more than an OK button gets the question icon and a plain OK box
// the information icon.
int CMessageBox::StyleIcon(int style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONQUESTION:
        return QuestionIcon;
    case MB_ICONEXCLAMATION:
        return WarningIcon;
    case MB_ICONSTOP:
        return ErrorIcon;
    case MB_ICONINFORMATION:
        return InformationIcon;
    default:
        return (style & MB_TYPEMASK) ? QuestionIcon : InformationIcon;
    }
}

// Affects only what is displayed; hooks and forwarded messages still get the text as passed in.
QString CMessageBox::BoxText(const QString &text)
{
    return WithCrLf(text).remove(QStringLiteral("Internet Explorer"));
}

// Adds a CR before each LF that lacks one, looking at the source text and not the output: "a\nb"
// becomes "a\r\nb", "a\r\nb" stays as it is, and so does a lone CR.
QString CMessageBox::WithCrLf(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r')))
            out += QLatin1Char('\r');
        out += c;
    }
    return out;
}

// Built on the first call, which therefore needs a running QApplication. Fill looks icons up by
// the value StyleIcon returns, so the order here must match those constants.
const QList<QIcon> &CMessageBox::GetIconList()
{
    static const QList<QIcon> icons = [] {
        QStyle *style = QApplication::style();
        return QList<QIcon>{style->standardIcon(QStyle::SP_MessageBoxInformation),
                            style->standardIcon(QStyle::SP_MessageBoxQuestion),
                            style->standardIcon(QStyle::SP_MessageBoxCritical),
                            style->standardIcon(QStyle::SP_MessageBoxWarning)};
    }();
    return icons;
}

// Replaces the previous hook; an empty one switches the hook off.
void CMessageBox::SetAnswerHook(AnswerHook hook)
{
    QMutexLocker locker(&hookMutex);
    answerHook = std::move(hook);
}

// The innermost box now executing, or null when there is none.
CMessageBox *CMessageBox::ActiveBox()
{
    return activeBox;
}
