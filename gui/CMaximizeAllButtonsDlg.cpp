/*
 * Shows a row of five window buttons and turns clicks into messages: three go to the active web
 * window, two to the main frame. Create builds the buttons and then registers the band's handle as
 * a send target. What is enabled follows the active window and the maximize-all mode, recomputed
 * by a timer between showEvent and hideEvent; a CommandState message can also set it from outside.
 */
#include "gui/CMaximizeAllButtonsDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MaximizeAllMode.h"
#include "gui/BitmapResource.h"
#include "gui/CImageList.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

constexpr int UpdateIntervalMs = 500;

// The web window now at the top of the desktop, as a message receiver.
Platform::Hwnd TopWebWindow()
{
    // The first top-level window with a non-empty MDI area and a receiver on top decides; other
    // windows are passed over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const auto *desktop = window->findChild<QMdiArea *>();
        if (!desktop)
            continue;
        const QList<QMdiSubWindow *> stack = desktop->subWindowList(QMdiArea::StackingOrder);
        if (stack.isEmpty())
            continue;
        // StackingOrder lists the windows from bottom to top, so the last one is the topmost. The
        // cast yields null for a subwindow that is no message receiver, and the search then goes
        // on.
        if (const auto *receiver = dynamic_cast<const Platform::MessageReceiver *>(stack.last()))
            return receiver->handle();
    }
    return 0;
}

} // namespace

const std::array<CMaximizeAllButtonsDlg::ButtonInfo, 5> &CMaximizeAllButtonsDlg::Buttons()
{
    // The order here is the order on screen and the index into m_buttons. The last column picks
    // the picture from the strip, which is sorted differently: the second button, maximise, takes
    // picture 3.
    static const std::array<ButtonInfo, 5> buttons = {{
        {MinimizeButton, 0, Text::Minimize, 0},
        {MaximizeButton, 12, Text::Maximize, 3},
        {CloseButton, 24, Text::Close, 1},
        {CloseAllButton, 36, Text::CloseAllWindows, 2},
        {CloseOthersButton, 48, Text::CloseOtherWindows, 4},
    }};
    return buttons;
}

CMaximizeAllButtonsDlg::CMaximizeAllButtonsDlg(QWidget *parent) : QWidget(parent)
{
    m_updateTimer.setInterval(UpdateIntervalMs);
    connect(&m_updateTimer, &QTimer::timeout, this, &CMaximizeAllButtonsDlg::UpdateCommandStates);
}

CMaximizeAllButtonsDlg::~CMaximizeAllButtonsDlg()
{
    // Clear is given the handle, so it has to come before destroyHandle.
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMMAPanel, handle());
    destroyHandle();
}

bool CMaximizeAllButtonsDlg::Create(QWidget *parent, int style, int colour)
{
    m_style = style;
    m_colour = colour;
    if (parent)
        setParent(parent);
    DialogTemplate::setId(this, ControlId);
    DialogHelpers::SetWindowFont(this, nullptr);
    // The buttons exist before the handle is created and registered, so a CommandState message
    // that arrives through it finds them in place.
    BuildButtons();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMMAPanel, createHandle());
    UpdateCommandStates();
    show();
    return true;
}

// A hidden band has no buttons to keep up to date; shown, it catches up at once.
void CMaximizeAllButtonsDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UpdateCommandStates();
    m_updateTimer.start();
}

void CMaximizeAllButtonsDlg::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_updateTimer.stop();
}

void CMaximizeAllButtonsDlg::BuildButtons()
{
    const QSize imageSize = BitmapResource::ImageSize(BitmapResource::WindowButtons);
    CImageList images(imageSize.width(), imageSize.height());
    images.AddStrip(BitmapResource::Load(BitmapResource::WindowButtons));

    DialogTemplate layout(this);
    for (std::size_t i = 0; i < Buttons().size(); ++i) {
        const ButtonInfo &info = Buttons()[i];
        auto *button = layout.add(info.control, new CXPStyleButtonST(this), QRect(info.x, 0, 12, 11));
        const QString tip = GetLangString(info.tip);
        DialogHelpers::SetupButton(button, nullptr, &tip, nullptr, true);
        const QPixmap image = images.GetPixmap(info.image);
        button->SetIcon(image, image);
        button->SizeToContent();
        connect(button, &QAbstractButton::clicked, this, [this, control = info.control] { RunOnCommand(control); });
        m_buttons[i] = button;
    }
    int width = 0;
    int height = 0;
    // The x values in the table are only a first placement. Once SizeToContent has fixed the real
    // widths, the buttons are set edge to edge: five of 16 pixels land at 0, 16, 32, 48 and 64,
    // and the band becomes 80 wide and as high as its tallest button.
    for (CXPStyleButtonST *button : m_buttons) {
        button->move(width, 0);
        width += button->width();
        height = std::max(height, button->height());
    }
    setFixedSize(width, height);
}

CXPStyleButtonST *CMaximizeAllButtonsDlg::Button(int control) const
{
    // Relies on m_buttons having the same order as Buttons(). The answer is null for an unknown
    // id, and also for a known one until BuildButtons has run.
    for (std::size_t i = 0; i < Buttons().size(); ++i) {
        if (Buttons()[i].control == control)
            return m_buttons[i];
    }
    return nullptr;
}

void CMaximizeAllButtonsDlg::RunOnCommand(int control)
{
    switch (control) {
    case MinimizeButton:
        OnMinimize();
        break;
    case MaximizeButton:
        OnMaximize();
        break;
    case CloseButton:
        OnClose();
        break;
    case CloseAllButton:
        OnCloseAll();
        break;
    case CloseOthersButton:
        OnCloseOthers();
        break;
    default:
        break;
    }
}

void CMaximizeAllButtonsDlg::SendToActiveWindow(quint32 msg)
{
    const quint32 active = IWebWindows::active();
    if (active == 0)
        return;
    SendToView(active, msg, 0, 0, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
    // Looked up after the command was sent, because minimising or closing the active window can
    // bring another one to the top.
    if (const Platform::Hwnd top = TopWebWindow())
        Platform::Messenger::postMessage(top, Message::Activated, 0, 0);
}

void CMaximizeAllButtonsDlg::OnMinimize()
{
    SendToActiveWindow(Message::WebFrame::Minimize);
}

void CMaximizeAllButtonsDlg::OnMaximize()
{
    SendToActiveWindow(Message::WebFrame::Maximize);
}

void CMaximizeAllButtonsDlg::OnClose()
{
    SendToActiveWindow(Message::CloseWindow);
}

void CMaximizeAllButtonsDlg::OnCloseAll()
{
    Send(WinMsgCom::TargetMainFrame, Message::MainFrame::CloseAll,
         Message::WParamOf(Message::MainFrame::CloseAllKind::Every), 0, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
}

void CMaximizeAllButtonsDlg::OnCloseOthers()
{
    Send(WinMsgCom::TargetMainFrame, Message::MainFrame::CloseAll,
         Message::WParamOf(Message::MainFrame::CloseAllKind::AllButOne), LParam(IWebWindows::active()),
         WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
}

void CMaximizeAllButtonsDlg::UpdateCommandStates()
{
    const bool active = IWebWindows::active() != 0;
    // All buttons first follow the active window; maximise is then narrowed below, so that step
    // must stay last. With a window active in maximize-all mode, four buttons are enabled and
    // maximise is not.
    for (CXPStyleButtonST *button : m_buttons) {
        if (button)
            button->setEnabled(active);
    }
    if (CXPStyleButtonST *maximize = Button(MaximizeButton))
        maximize->setEnabled(active && !IsMaximizeAllMode());
}

void CMaximizeAllButtonsDlg::EnableButtons(int control, bool enable)
{
    // A known id changes just that button, exactly as asked. Any other id, such as 0, addresses
    // the whole row, where maximise still depends on the mode. While the band is shown, the next
    // timer tick computes the states afresh.
    if (CXPStyleButtonST *button = Button(control)) {
        button->setEnabled(enable);
        return;
    }
    for (CXPStyleButtonST *button : m_buttons) {
        if (button)
            button->setEnabled(enable);
    }
    if (CXPStyleButtonST *maximize = Button(MaximizeButton))
        maximize->setEnabled(enable && !IsMaximizeAllMode());
}

LResult CMaximizeAllButtonsDlg::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    if (msg != Message::CommandState)
        return 0;
    // Only an lParam of exactly 1 enables; every other value disables.
    EnableButtons(int(wParam), lParam == 1);
    return 1;
}
