/*
 * Shows a modal list of the open web windows and carries out what its buttons and options menu ask
 * of the chosen ones. Open builds the dialog, Prepare copies the window list and posts a message,
 * and FillTree then asks each window for its page and adds its row. Clicks and menu choices meet
 * in OnCommand, which sends through m_mail to single frames or to the main frame. The state and
 * captions queries are kept per process and must be set before a dialog is constructed, as the
 * constructor reads both.
 */
#include "taskbar/CWindowDomainDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebWindowMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/SaveSessionFile.h"
#include "platform/Messenger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;
using WinMsgCom::TalUrl;
namespace Menu = Command::WindowListMenu;

namespace {

// A function-local static, so it is created on first use whatever the start-up order. The
// constructor hands the tree a copy, so a query set later reaches only dialogs built after that.
CWebDomainCtrl::StateQuery &StateQuery()
{
    static CWebDomainCtrl::StateQuery query;
    return query;
}

std::function<bool()> &CaptionsQuery()
{
    static std::function<bool()> query;
    return query;
}

QRect &LastRect()
{
    static QRect rect;
    return rect;
}

} // namespace

// The windows live on this thread and answer at once: plain sends, whose
// answer is the window's own (a timed send answers only whether it came).
CWindowDomainDlg::CWindowDomainDlg(QWidget *parent) : CRDialog(parent)
{
    setObjectName(QStringLiteral("CWindowDomainDlg"));
    setWindowTitle(GetLangString(Text::WindowListTitle));
    setWindowIcon(QIcon(QStringLiteral(":/gui/pictures/16/view-app-grid.png")));
    DialogTemplate tpl(this);
    const struct {
        int id;
        QString caption;
    } buttons[] = {
        {IDOK, GetLangString(Text::Ok)},
        {IDC_ACTIVATE, GetLangString(Text::ActivateWindows)},
        {IDC_CLOSE, GetLangString(Text::CloseWindows)},
        {IDC_OPTIONS, GetLangString(Text::OptionsMenu) + QStringLiteral(" >>")},
        {IDC_MINIMIZE, GetLangString(Text::Minimize)},
        {IDC_MAXIMIZE, GetLangString(Text::Maximize)},
        {IDC_VCASCADE, GetLangString(Text::CascadeVertically)},
        {IDC_CASCADE, GetLangString(Text::Cascade)},
        {IDC_TILEV, GetLangString(Text::TileVerticallyButton)},
        {IDC_TILEH, GetLangString(Text::TileHorizontallyButton)},
    };
    // The buttons grow to their longest caption, so that none wraps and loses
    // its second line under the button's edge.
    const QFontMetrics metrics(DialogHelpers::DefaultFont());
    // Widths are in dialog units but text is measured in pixels, so the width grows unit by unit
    // until its pixel size holds the caption plus 8 units of margin. 72 is the least, and the
    // longest caption sets the whole column.
    int buttonWidth = 72;
    for (const auto &entry : buttons) {
        while (tpl.toPixelsX(buttonWidth) < metrics.horizontalAdvance(entry.caption) + tpl.toPixelsX(8))
            ++buttonWidth;
    }
    tpl.resizeDialog(324 + buttonWidth, 180);
    m_tree = tpl.add(IDC_TREE, new CWebDomainCtrl, QRect(0, 0, 318, 180));
    m_tree->SetStateQuery(StateQuery());
    // Buttons are 14 units high on a step of 16, with 22 after Options for a gap: tops run 2, 18,
    // 34, 50, 72 and on to 152, so the last ends at 166 of 180.
    int top = 2;
    for (const auto &entry : buttons) {
        auto *button = tpl.add(entry.id, new CXPStyleButtonST, QRect(322, top, buttonWidth, 14));
        DialogHelpers::SetupButton(button, &entry.caption, nullptr, nullptr, entry.id != IDOK);
        const int id = entry.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        AddAnchor(id, ANCHOR_TOP_RIGHT);
        top += entry.id == IDC_OPTIONS ? 22 : 16;
    }
    const bool captions = IsCaptionEnabled();
    for (const int id : {IDC_CASCADE, IDC_TILEV, IDC_TILEH})
        GetDlgItem(id)->setEnabled(!captions);
    AddAnchor(IDC_TREE, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    DialogHelpers::SetWindowFont(this, nullptr);
    setSizeGripEnabled(true);
    // Prepare posts to handle(), so the handle has to exist before Prepare runs.
    createHandle();
}

// Defined here because unique_ptr needs the complete CTalMenu type to delete the menu.
CWindowDomainDlg::~CWindowDomainDlg() = default;

void CWindowDomainDlg::SetStateQuery(CWebDomainCtrl::StateQuery query)
{
    StateQuery() = std::move(query);
}

void CWindowDomainDlg::SetCaptionsQuery(std::function<bool()> query)
{
    CaptionsQuery() = std::move(query);
}

bool CWindowDomainDlg::IsCaptionEnabled()
{
    return CaptionsQuery() && CaptionsQuery()();
}

int CWindowDomainDlg::Open(const QList<Window> &windows, const QList<QIcon> &icons, bool groupByDomain, QWidget *parent)
{
    CWindowDomainDlg dialog(parent);
    dialog.Prepare(windows, icons, groupByDomain);
    return dialog.exec();
}

// Sets up the tree but adds no rows itself: the posted FillTree is handled once an event loop
// runs, which under Open is the one in exec().
void CWindowDomainDlg::Prepare(const QList<Window> &windows, const QList<QIcon> &icons, bool groupByDomain)
{
    m_windows = windows;
    m_grouped = groupByDomain;
    QList<QIcon> images = icons;
    if (images.isEmpty()) {
        for (const char *name : {"web-browser", "window-new", "view-app-grid"})
            images.append(QIcon(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png")));
    }
    m_tree->SetImageLists(images, {});
    m_tree->ResetAll();
    m_tree->SetupColumns(groupByDomain);
    OnInitDialog();
    Platform::Messenger::postMessage(handle(), Message::WindowList::FillTree, 0, 0);
    m_tree->setFocus();
    if (LastRect().width() > 0 && LastRect().height() > 0)
        setGeometry(LastRect());
}

LResult CWindowDomainDlg::messageProc(quint32 msg, WParam, LParam)
{
    if (msg != Message::WindowList::FillTree)
        return 0;
    FillTree();
    return 1;
}

// Goes through the windows in list order. One that does not answer 1 gets no row but stays in
// m_windows. The active window is selected last, when its row has been added.
void CWindowDomainDlg::FillTree()
{
    for (const Window &window : std::as_const(m_windows)) {
        CWebDomainCtrl::DomainObj record;
        if (m_mail.AskView(window.id, Message::QueryPage, 0, record, WinMsgCom::ModeSend, 0) != 1)
            continue;
        record.id = window.id;
        record.icon = window.icon;
        m_tree->AddWindow(record);
    }
    m_tree->UpdateGroupLabels(WindowCount());
    m_tree->UpdateAllStates();
    SelectActiveWindow();
}

// The task panel's count is used when it is above 0, otherwise the dialog's own list: with 5
// windows held, an answer of 0 gives 5.
int CWindowDomainDlg::WindowCount()
{
    const LResult count =
        m_mail.Send(WinMsgCom::TargetTaskPanel, Message::WindowList::WindowCount, 0, 0, WinMsgCom::ModeSend, 0);
    return count > 0 ? int(count) : int(m_windows.size());
}

void CWindowDomainDlg::SelectActiveWindow()
{
    if (const quint32 active = IWebWindows::active())
        m_tree->SelectWindow(active);
}

// Points m_mail's web handle at the window and looks it up before sending, as an id can outlive
// its window while the dialog is open. False means nothing was sent, either for id 0 or for a
// window not found. True does not tell what the frame answered.
bool CWindowDomainDlg::SendToWindow(quint32 msg, quintptr id, WParam wParam, LParam lParam)
{
    if (!id)
        return false;
    m_mail.GetWebHandle()->SetId(id);
    if (!IWebWindows::find(*m_mail.GetWebHandle()))
        return false;
    m_mail.Send(WinMsgCom::TargetFrame, msg, wParam, lParam, WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
    QCoreApplication::processEvents();
    // Taken out of the list as well, so that CollectUrls and ArrangeWindows stop visiting it.
    if (msg == Message::CloseWindow) {
        m_windows.removeIf([id](const Window &window) { return window.id == id; });
    }
    return true;
}

// The ids are collected before the first send, so events run inside SendToWindow can change the
// tree without disturbing the loop. States are read again at the end because the messages may have
// changed them.
void CWindowDomainDlg::SendToSelected(quint32 msg, WParam wParam, LParam lParam)
{
    for (const quintptr id : m_tree->GetSelectedWindows(true))
        SendToWindow(msg, id, wParam, lParam);
    SelectActiveWindow();
    m_tree->UpdateAllStates();
}

// Restores the chosen windows and minimises the others before the main frame gets the layout
// message: with 1, 2 and 3 listed and 1 and 3 chosen, 1 and 3 get Restore, 2 gets Minimize, then
// msg goes out once. An empty choice skips all of that.
void CWindowDomainDlg::ArrangeWindows(quint32 msg, LParam lParam)
{
    if (IsMaximizeAllMode())
        m_mail.Send(WinMsgCom::TargetMainFrame, Message::MainFrame::RunCommand, Command::MaximizeAll, 0,
                    WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
    const QList<quintptr> chosen = m_tree->GetSelectedWindows(true);
    if (!chosen.isEmpty()) {
        for (const Window &window : std::as_const(m_windows)) {
            const bool selected = chosen.contains(window.id);
            SendToWindow(selected ? Message::WebFrame::Restore : Message::WebFrame::Minimize, window.id, 0, 0);
        }
        QCoreApplication::processEvents();
        m_mail.Send(WinMsgCom::TargetMainFrame, msg, 0, lParam, WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
    }
    m_tree->UpdateAllStates();
}

// Button ids and menu commands share this switch, so their numbers must differ. ShowOptionsMenu
// calls back into it with the chosen item.
void CWindowDomainDlg::OnCommand(int command)
{
    switch (command) {
    case IDOK:
        accept();
        break;
    case IDC_ACTIVATE:
        SendToSelected(Message::Activated, 0, 1);
        break;
    case IDC_MINIMIZE:
        SendToSelected(Message::WebFrame::Minimize, 0, 0);
        break;
    case IDC_MAXIMIZE:
        SendToSelected(Message::WebFrame::Maximize, 0, 0);
        break;
    case IDC_CLOSE:
        CloseSelectedWindows();
        break;
    case IDC_VCASCADE:
        ArrangeWindows(Message::MainFrame::Cascade, Message::LParamOf(Message::MainFrame::CascadeKind::OwnPlacement));
        break;
    case IDC_CASCADE:
        ArrangeWindows(Message::MainFrame::Cascade, Message::LParamOf(Message::MainFrame::CascadeKind::Overlapping));
        break;
    case IDC_TILEV:
        ArrangeWindows(Message::MainFrame::TileVertical, 0);
        break;
    case IDC_TILEH:
        ArrangeWindows(Message::MainFrame::TileHorizontal, 0);
        break;
    case IDC_OPTIONS:
        ShowOptionsMenu();
        break;
    case Menu::AddToFavorites:
        AddToFavorites();
        break;
    case Menu::SaveAsSession:
        SaveAsSession();
        break;
    default:
        break;
    }
}

// The rows go first and RemoveSelected answers their window ids, which are then closed one by one.
// The count is asked for after the last close, so the label reflects what is left.
void CWindowDomainDlg::CloseSelectedWindows()
{
    for (const quintptr id : m_tree->RemoveSelected())
        SendToWindow(Message::CloseWindow, id, 0, 0);
    m_tree->UpdateGroupLabels(WindowCount());
    SelectActiveWindow();
}

// Walks m_windows rather than the tree, so the order does not depend on how the rows are sorted. A
// window that does not answer 1 is left out, so the result can be shorter than the choice, or
// empty.
WinMsgCom::TalUrlList CWindowDomainDlg::CollectUrls()
{
    QList<quintptr> chosen = m_tree->GetSelectedWindows(true);
    WinMsgCom::TalUrlList urls;
    for (const Window &window : std::as_const(m_windows)) {
        if (!chosen.isEmpty() && !chosen.contains(window.id))
            continue;
        TalUrl page;
        if (m_mail.AskView(window.id, Message::QueryPage, 0, page, WinMsgCom::ModeSend, 0) == 1)
            urls.GetList().push_back(page);
    }
    return urls;
}

// One page and several pages travel as different records under different kinds of the message.
// Both are heap copies made with the auto-delete flag and are not deleted here, since the local
// list ends with this function.
void CWindowDomainDlg::AddToFavorites()
{
    WinMsgCom::TalUrlList urls = CollectUrls();
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    if (urls.GetList().empty())
        return;
    if (urls.GetList().size() == 1) {
        auto *one = new TalUrl(true);
        one->Copy(urls.GetList().front());
        WinMsgCom::SendRecord(frame, Message::MainFrame::FavoritesPanel.With<Message::MainFrame::FavouritesKind::OnePage>(), one);
        return;
    }
    auto *list = new WinMsgCom::TalUrlList(true);
    list->GetList() = urls.GetList();
    WinMsgCom::SendRecord(frame, Message::MainFrame::FavoritesPanel.With<Message::MainFrame::FavouritesKind::PageList>(), list);
}

void CWindowDomainDlg::SaveAsSession()
{
    const WinMsgCom::TalUrlList urls = CollectUrls();
    if (!urls.GetList().empty())
        SaveSessionFile(urls);
}

// The menu is built on first use and kept for the dialog's life. A result of 0 means that nothing
// was chosen.
void CWindowDomainDlg::ShowOptionsMenu()
{
    if (!m_optionsMenu) {
        m_optionsMenu = std::make_unique<CTalMenu>(false, this);
        m_optionsMenu->InsertItem(0, GetLangString(Text::AddToFavorites) + QStringLiteral("..."), Menu::AddToFavorites);
        m_optionsMenu->InsertItem(1, GetLangString(Text::SaveAsSession) + QStringLiteral("..."), Menu::SaveAsSession);
    }
    auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(IDC_OPTIONS));
    // The button stays down while its menu is open.
    button->setDown(true);
    const int command = m_optionsMenu->TrackPopupMenu(0, button->mapToGlobal(QPoint(0, button->height())), this);
    button->setDown(false);
    if (command)
        OnCommand(command);
}

// The column widths must be saved before ResetAll empties the tree. The geometry is kept for the
// next Prepare in this process.
void CWindowDomainDlg::accept()
{
    m_tree->SaveColumnWidths();
    m_tree->ResetAll();
    m_windows.clear();
    LastRect() = geometry();
    CRDialog::accept();
}
