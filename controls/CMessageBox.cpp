#include "controls/CMessageBox.h"

#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"
#include "core/MessageIds.h"
#include "core/TargetWindows.h"
#include "core/TextIds.h"
#include "platform/Messenger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QThread>

namespace {

QMutex hookMutex;
CMessageBox::AnswerHook answerHook;
QPointer<QMessageBox> activeBox;

struct ButtonSpec
{
    int id;
    QMessageBox::StandardButton button;
    int textId; // 0: the widget style's own text
};

constexpr ButtonSpec buttonSpecs[] = {
    {IDOK, QMessageBox::Ok, Text::Ok},
    {IDCANCEL, QMessageBox::Cancel, Text::Cancel},
    {IDABORT, QMessageBox::Abort, 0},
    {IDRETRY, QMessageBox::Retry, 0},
    {IDIGNORE, QMessageBox::Ignore, 0},
    {IDYES, QMessageBox::Yes, Text::Yes},
    {IDNO, QMessageBox::No, Text::No},
};

const ButtonSpec *specFor(int id)
{
    for (const ButtonSpec &spec : buttonSpecs) {
        if (spec.id == id)
            return &spec;
    }
    return nullptr;
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The answer of the hook or of the environment, or 0 to show the box.
int presetAnswer(const QString &text, int style)
{
    CMessageBox::AnswerHook hook;
    {
        QMutexLocker locker(&hookMutex);
        hook = answerHook;
    }
    if (hook)
        return hook(text, style);
    const QByteArray preset = qgetenv("TALIRO_MESSAGE_BOX_ANSWER");
    if (preset.isEmpty())
        return 0;
    if (preset == "default")
        return CMessageBox::DefaultButton(style);
    const int id = preset.toInt();
    return CMessageBox::Buttons(style).contains(id) ? id : CMessageBox::DefaultButton(style);
}

// The answer when the box is closed without a button: its cancel button,
// else its only button, else the last (No).
int closedAnswer(int style)
{
    const QList<int> ids = CMessageBox::Buttons(style);
    if (ids.contains(IDCANCEL))
        return IDCANCEL;
    return ids.size() == 1 ? ids.first() : ids.last();
}

} // namespace

CMessageBox::CMessageBox(QWidget *parent, bool topmost)
    : m_parent(parent)
    , m_topmost(topmost)
{
}

int CMessageBox::Show(const QString &text, int style, bool programIcon)
{
    Msg msg;
    msg.text = text;
    msg.programIcon = programIcon;
    return Show(msg, style);
}

int CMessageBox::Show(const Msg &msg, int style)
{
    if (QThread::currentThread() != qApp->thread()) {
        // Widgets live on the main thread only: the main frame shows it.
        Msg copy(msg);
        return int(Platform::Messenger::sendMessage(GetMainFrameHwnd(), Message::MessageBoxRecord,
                                                    Platform::WParam(style), reinterpret_cast<Platform::LParam>(&copy)));
    }
    if (const int preset = presetAnswer(msg.text, style))
        return preset;

    QMessageBox box(m_parent);
    box.setWindowTitle(GetProgramCaption());
    box.setText(msg.text);
    box.setInformativeText(msg.text2);
    box.setDetailedText(msg.details);
    if (msg.programIcon && !qApp->windowIcon().isNull())
        box.setIconPixmap(qApp->windowIcon().pixmap(32, 32));
    else
        box.setIcon(iconFor(style));
    if (m_topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);

    const QList<int> ids = Buttons(style);
    for (const int id : ids) {
        const ButtonSpec *spec = specFor(id);
        QPushButton *button = box.addButton(spec->button);
        if (spec->textId) {
            const QString text = GetLangString(spec->textId);
            if (!text.isEmpty())
                button->setText(text);
        }
        if (id == DefaultButton(style))
            box.setDefaultButton(button);
    }

    const QPointer<QMessageBox> outer = activeBox;
    activeBox = &box;
    box.exec();
    activeBox = outer;
    QAbstractButton *clicked = box.clickedButton();
    for (const int id : ids) {
        if (clicked && box.standardButton(clicked) == specFor(id)->button)
            return id;
    }
    return closedAnswer(style);
}

int CMessageBox::ShowMessage(const QString &text, QWidget *parent, int style)
{
    return CMessageBox(parent ? parent : MainFrameWidget()).Show(text, style);
}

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

QList<int> CMessageBox::Buttons(int style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int CMessageBox::DefaultButton(int style)
{
    const QList<int> ids = Buttons(style);
    const int index = (style & MB_DEFMASK) >> 8;
    return ids.value(index, ids.first());
}

void CMessageBox::SetAnswerHook(AnswerHook hook)
{
    QMutexLocker locker(&hookMutex);
    answerHook = std::move(hook);
}

QMessageBox *CMessageBox::ActiveBox()
{
    return activeBox;
}
