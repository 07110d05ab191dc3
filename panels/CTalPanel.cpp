/*
 * Runs a dockable bar of tabbed pages. Create docks it, loads the stored section and makes a page
 * for each shown entry; later, tab clicks and page requests arrive through Invoke, menu choices
 * through OnCommand and records from other windows through messageProc. Pages in m_panels and tabs
 * in the strip share their positions, while a section entry is tied to its page by panel id, so
 * both links must be kept when a page comes or goes. SelectPanel puts a page in front and
 * ActivatePanel starts it; where both are called, selecting comes first.
 */
#include "panels/CTalPanel.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CFaderWnd.h"
#include "gui/CPanelTab.h"
#include "gui/CTalMenu.h"
#include "gui/CTipMsg.h"
#include "gui/ITalPanel.h"
#include "panels/CCustomizeTalPanelDlg.h"
#include "panels/CPlaceholderPanel.h"
#include "panels/CWebPagePanel.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QMainWindow>

#include <utility>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

// Requests of the pages and the tab strip (ITalInterface codes).
enum : int {
    SelectRequest = 0,
    MenuRequest = 1,
    TipRequest = 2,
    MoveRequest = 3,
    ActivateRequest = ITalPanel::ActivateRequest,
    StatusRequest = 10,
};

constexpr int PanelFadeMs = 500;
constexpr int MinTabWidth = 18;

// A function-local static is built on the first call, so makers can be registered before a bar
// exists and whatever the order of start-up code.
QHash<QString, CTalPanel::PanelMaker> &Makers()
{
    static QHash<QString, CTalPanel::PanelMaker> makers;
    return makers;
}

CTalPanel::AccessCheck &Access()
{
    static CTalPanel::AccessCheck check;
    return check;
}

// A contains test: the start page's name anywhere in the text counts. Callers then show no label,
// or leave the title as it is.
bool HoldsStartPage(const QString &text)
{
    return text.contains(WinMsgCom::CTalMsg::StartPageName);
}

// The menu's pictures: the tab positions (0 top, 1 bottom) and a refresh
// (4 and 6, by style).
QList<QPixmap> MenuImages()
{
    const char *const names[] = {"go-previous", "go-next", "view-refresh", "view-refresh",
                                 "view-refresh", "view-refresh", "view-refresh"};
    QList<QPixmap> images;
    for (const char *name : names)
        images.append(QPixmap(QStringLiteral(":/gui/pictures/16/%1.png").arg(QLatin1String(name))));
    return images;
}

} // namespace

CTalPanel::CTalPanel(QWidget *parent)
    : CAutoHidePanel(parent),
      m_tab(new CPanelTab),
      m_body(new QWidget),
      m_pages(new QWidget),
      m_layout(new QBoxLayout(QBoxLayout::TopToBottom, m_body))
{
    setObjectName(QStringLiteral("CTalPanel"));
    setWindowTitle(GetCaptionBase());
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_tab);
    m_layout->addWidget(m_pages, 1);
    // The pages are placed by hand with Move, not by a layout, so a resize of their container has
    // to be caught and passed on to them.
    m_pages->installEventFilter(this);
    setWidget(m_body);
}

CTalPanel::~CTalPanel()
{
    // The pages are closed here, while the tab strip and the container widgets still exist; Qt
    // deletes child widgets only after this body has run.
    RemoveAllPanels();
    WinMsgCom::TargetWindows::Clear(m_target, handle());
}

void CTalPanel::SetPanelMaker(const QString &kind, PanelMaker maker)
{
    // A second maker for the same kind replaces the first; pages already made are not touched.
    Makers().insert(kind, std::move(maker));
}

void CTalPanel::SetAccessCheck(AccessCheck check)
{
    Access() = std::move(check);
}

// Walks up from the page itself to the first bar around it and answers the side that bar last
// remembered. A null page, or one outside a bar, gives DockNone.
quint32 CTalPanel::DockSideAround(const QWidget *page)
{
    for (const QWidget *widget = page; widget; widget = widget->parentWidget()) {
        if (const auto *bar = qobject_cast<const CTalPanel *>(widget))
            return bar->m_lastDockSide;
    }
    return DockNone;
}

QString CTalPanel::GetCaptionBase() const
{
    return GetLangString(Text::SidePanels);
}

// The order matters: the handle must exist before it is registered as a target, and the stored
// section must be loaded before ApplyState and CreatePanels read it. SetCreating(false) has to be
// reached on each way out, the failing ones included.
bool CTalPanel::Create(QMainWindow *frame)
{
    SetCreating(true);
    if (!frame) {
        SetCreating(false);
        return false;
    }
    setParent(frame);
    if (!createHandle()) {
        SetCreating(false);
        return false;
    }
    // The stored tab position is not applied yet at this point; CreatePanels sets the strip again
    // through SetTabPosition once ApplyState has run.
    m_tab->Create(m_body, this, m_tabPos == 1 ? CPanelTab::TabsBottom : CPanelTab::TabsTop, TabStripId);
    m_tab->SetDrawStyle(true, CEnTabCtrl::ETC_FLAT | CEnTabCtrl::ETC_COLOR | CEnTabCtrl::ETC_SELECTION
                                  | CEnTabCtrl::ETC_GRADIENT, true);
    m_tab->setMinimumWidth(MinTabWidth);
    m_target = Target();
    WinMsgCom::TargetWindows::Set(m_target, handle());
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // LoadPlacement does more than name a side: it fills m_section, which the next two calls
    // depend on.
    frame->addDockWidget(LoadPlacement(), this);
    ApplyState();
    CreatePanels();
    SetCreating(false);
    if (IsTimerEnabled())
        AutoHide(true, false, 1);
    // Shown or hidden last, when the pages exist, from the flag that ApplyState took out of the
    // stored state.
    setVisible(IsStoredVisible());
    return true;
}

Qt::DockWidgetArea CTalPanel::LoadPlacement()
{
    // There are two fallbacks: without a stored state the bar goes to the right, while a stored
    // state with an empty or unknown side goes to the left through StoredArea.
    return LoadState() ? StoredArea(State().dock) : Qt::RightDockWidgetArea;
}

// The bar comes back where it was docked, so its stored height counts for
// the top and the bottom as its width does for the sides.
Qt::DockWidgetArea CTalPanel::StoredArea(const QString &dock)
{
    if (dock == QLatin1String("right"))
        return Qt::RightDockWidgetArea;
    if (dock == QLatin1String("top"))
        return Qt::TopDockWidgetArea;
    if (dock == QLatin1String("bottom"))
        return Qt::BottomDockWidgetArea;
    return Qt::LeftDockWidgetArea;
}

bool CTalPanel::LoadState(XmlObj::Lines *document)
{
    if (!document)
        document = GetDatabase(CDatabaseManager::Components);
    const bool loaded = m_section.Load(document);
    // An old database without the section shows the default pages too; its
    // next save adds the section.
    return loaded || m_section.state.read;
}

// When no state was read, sizes and tab position stay as they are, but auto-hide and visibility
// are still taken from the state's initial values.
void CTalPanel::ApplyState()
{
    const TalPanelSection::State &state = m_section.state;
    if (state.read) {
        // Only one number matters for each direction, so it is given as both width and height:
        // dWidth for the bar at the left or right, dHeight for the top or bottom.
        SetVerticalDockedSize(QSize(state.dWidth, state.dWidth));
        SetHorizontalDockedSize(QSize(state.dHeight, state.dHeight));
        // The size of the floating bar is used only when both numbers are positive; otherwise the
        // present size stays.
        if (state.fWidth > 0 && state.fHeight > 0)
            resize(state.fWidth, state.fHeight);
        m_tabPos = state.tabPos;
    }
    SetAutoHide(state.autoHide);
    SetStoredVisible(state.visible);
}

// Gathers the live values into the section's state and writes it. The docked sizes flow the other
// way: OnSize keeps them in the state, and here they are handed to the base class.
bool CTalPanel::SaveState(XmlObj::Lines *document)
{
    if (!document)
        document = GetDatabase(CDatabaseManager::Components);
    TalPanelSection::State &state = m_section.state;
    SetHorizontalDockedSize(QSize(state.dHeight, state.dHeight));
    SetVerticalDockedSize(QSize(state.dWidth, state.dWidth));
    SetStoredVisible(IsShownByChoice());
    switch (GetDockSide()) {
    case DockTop:
        state.dock = QStringLiteral("top");
        break;
    case DockRight:
        state.dock = QStringLiteral("right");
        break;
    case DockBottom:
        state.dock = QStringLiteral("bottom");
        break;
    // Whatever is not top, right or bottom is stored as left, DockNone included; isDocking tells
    // separately whether the bar was floating.
    default:
        state.dock = QStringLiteral("left");
        break;
    }
    state.isDocking = !isFloating();
    state.tabPos = m_tabPos;
    state.autoHide = IsAutoHide();
    state.visible = IsStoredVisible();
    // A size that is still zero is stored as the default, so that the next start does not dock the
    // bar with no extent. The setters above have already had the raw number.
    if (state.dWidth == 0)
        state.dWidth = TalPanelSection::DefaultDockedWidth;
    if (state.dHeight == 0)
        state.dHeight = TalPanelSection::DefaultDockedHeight;
    return m_section.Save(document);
}

void CTalPanel::SetGUIStyle(const GUIStyle &style)
{
    m_style.Copy(style);
    for (ITalPanel *panel : std::as_const(m_panels))
        panel->SetGUIStyle(style);
}

// Does not answer null: a kind without a maker, an empty maker and a maker that returns null all
// end in a placeholder page. MakePanelFor relies on this and uses the page unchecked.
ITalPanel *CTalPanel::MakeBuiltIn(const QString &kind) const
{
    const auto maker = Makers().constFind(kind);
    if (maker != Makers().constEnd() && *maker) {
        if (ITalPanel *panel = (*maker)())
            return panel;
    }
    return new CPlaceholderPanel(kind, true);
}

// Hidden ids count down while those of live pages count up from m_counter, so the two kinds do not
// meet and a test for a positive id tells them apart.
int CTalPanel::NewHiddenId()
{
    return --m_hiddenCounter;
}

// Makes the live page of an entry; the entry takes the page's id, label
// and picture. -1 when the kind makes no page or the page failed.
int CTalPanel::MakePanelFor(PanelInfo &entry, bool select, bool animate)
{
    if (entry.IsWebView())
        return AddWebViewPanel(&entry, select, animate);
    if (!PanelInfo::IsBuiltIn(entry.GetId()))
        return PanelInfo::NoPanel;
    ITalPanel *panel = MakeBuiltIn(entry.GetId());
    // The owner code has to be set before AddPanel, which creates the page.
    panel->SetOwnerCode(ITalPanel::SidePanels);
    const int id = AddPanel(panel, select, animate);
    if (id <= 0)
        return PanelInfo::NoPanel;
    // Copied only now, because AddPanel is what gives the page its image index.
    entry.SetImageIndex(panel->GetImageIndex());
    entry.SetLabel(panel->GetLabel());
    return id;
}

bool CTalPanel::CreatePanels()
{
    SetTabPosition(m_tabPos);
    InitAutoHide(true, AutoHideTimer(), HorizontalDockedSize(), VerticalDockedSize());
    for (PanelInfo &entry : m_section.entries) {
        // Web pages are selected and activated as they are made; built-in pages only get their tab
        // here. A hidden or failed entry receives an id of its own, so it can still be found
        // later.
        const int id = entry.IsShow() ? MakePanelFor(entry, entry.IsWebView(), true) : PanelInfo::NoPanel;
        entry.SetPanelId(id > 0 ? id : NewHiddenId());
    }
    if (m_panels.isEmpty())
        return true;
    // Going through the positions once places and shows each page in turn; then the first comes to
    // the front and is activated.
    for (int position = 0; position < m_panels.size(); ++position)
        SelectPanel(position);
    SelectPanel(0);
    ActivatePanel(0);
    const int favourites = FindEntryById(QStringLiteral("favorites"));
    if (favourites >= 0 && m_section.entries.at(favourites).IsShow()) {
        // No person asked for it: the keyboard stays where the start put it.
        m_choosingAtStart = true;
        // The flag is read in BringForward, which runs if the page asks to come forward during
        // this command. It must be down again afterwards, or later requests would not move the
        // keyboard focus.
        ExecPanelCommand(QStringLiteral("favorites"), Message::Panels::SelectTab);
        m_choosingAtStart = false;
    }
    return true;
}

int CTalPanel::AddWebViewPanel(PanelInfo *entry, bool select, bool animate)
{
    if (!entry)
        return PanelInfo::NoPanel;
    // Address, label and icon are set before AddPanel, which reads the label for the tab and may
    // activate the page at once.
    auto *panel = new CWebPagePanel(true);
    panel->SetOwnerCode(PageOwnerCode());
    panel->SetHref(entry->GetHref());
    panel->SetIsLabel(entry->IsLabel());
    panel->SetLabel(entry->GetLabel());
    panel->SetAltIcon(entry->GetAltIcon());
    const int id = AddPanel(panel, select, animate);
    if (id <= 0)
        return PanelInfo::NoPanel;
    entry->SetImageIndex(panel->GetImageIndex());
    return id;
}

// Takes over the page, whatever the outcome. After a failure it has been released, so callers may
// touch the pointer again only when the answer is positive.
int CTalPanel::AddPanel(ITalPanel *panel, bool select, bool animate)
{
    if (!panel)
        return PanelInfo::NoPanel;
    // Raised before Create, so a page that fails uses up its number and no later page gets the
    // same one.
    ++m_counter;
    if (!panel->Create(m_pages, this, QRect(), m_counter)) {
        panel->Release();
        return PanelInfo::NoPanel;
    }
    int image = CPanelTab::DefaultImage;
    const int own = m_tab->AddIcon(panel->GetIcon());
    if (own >= 0)
        image = own;
    const QString text = TabLabel(panel->GetLabel());
    // A strip makes its first tab current by itself. The flag lets Invoke ignore the select
    // request that can follow, which would come before m_panels holds the page.
    m_selecting = true;
    const int position = m_tab->addTab(m_tab->Image(image), text);
    m_selecting = false;
    panel->SetAnimate(animate);
    panel->SetImageIndex(image);
    // The tab went to the end of the strip, so the page must go to the end of the list to keep
    // both positions equal.
    m_panels.append(panel);
    Relayout(false);
    if (select) {
        SelectPanel(position);
        ActivatePanel(position);
    }
    return panel->GetPanelId();
}

QString CTalPanel::TabLabel(const QString &text)
{
    return CPanelTab::FormatLabel(text, CPanelTab::LabelLength);
}

// Hides the page in front, moves the tab and shows the new page. A position without a page is
// allowed: m_current becomes null and the title falls back to its base. Selecting the same page
// again hides and shows it but emits no signal.
void CTalPanel::SelectPanel(int position)
{
    m_selected = position;
    if (m_current)
        m_current->Show(ITalPanel::HidePanel);
    // Without the flag, setCurrentIndex would come back through Invoke as a select request and
    // start a second selection inside this one.
    m_selecting = true;
    if (position >= 0 && position < m_tab->count())
        m_tab->setCurrentIndex(position);
    m_selecting = false;
    ITalPanel *panel = m_panels.value(position);
    ITalPanel *previous = std::exchange(m_current, panel);
    if (panel) {
        // Called once m_current is the new page, because only the current one is moved here; its
        // size may be out of date from the time it was hidden.
        Relayout(false);
        panel->Show(ITalPanel::ShowPanel);
        const QString label = panel->GetLabelShort(CaptionLength);
        UpdateCaption(HoldsStartPage(label) ? QString() : TabLabel(label));
    } else {
        UpdateCaption(QString());
    }
    // Told once the page shows, so whoever asks which kind is in front is answered.
    if (panel != previous)
        emit currentPanelChanged();
}

void CTalPanel::ClearCurrent()
{
    if (!m_current)
        return;
    // Cleared before the signal, so a listener that asks CurrentKind gets an empty answer instead
    // of the page that is about to go.
    m_current = nullptr;
    emit currentPanelChanged();
}

void CTalPanel::UpdateCaption(const QString &text)
{
    const QString base = GetCaptionBase();
    setWindowTitle(text.isEmpty() ? base : text + QLatin1String(" - ") + base);
}

void CTalPanel::ActivatePanel(int position)
{
    ITalPanel *panel = m_panels.value(position);
    if (!panel)
        return;
    // A page that is already active is not activated again, so coming back to a tab does not
    // restart it. The tab text is read afterwards and shows a label set during activation.
    if (!panel->IsActive())
        panel->Activate();
    SetTabText(panel->GetLabelShort(CaptionLength), position);
}

void CTalPanel::SetTabText(const QString &text, int position)
{
    if (position < 0 || position >= m_tab->count())
        return;
    m_tab->setTabText(position, TabLabel(text));
    m_tab->update();
}

void CTalPanel::SetTabPosition(int position)
{
    // The number is 0 for top, 1 for bottom, 2 for right and 3 for left; anything else becomes 0.
    if (position < 0 || position > 3)
        position = 0;
    m_tabPos = position;
    static const struct
    {
        int placement;
        QBoxLayout::Direction direction;
    } kPlaces[] = {{CPanelTab::TabsTop, QBoxLayout::TopToBottom},
                   {CPanelTab::TabsBottom, QBoxLayout::BottomToTop},
                   {CPanelTab::TabsRight, QBoxLayout::RightToLeft},
                   {CPanelTab::TabsLeft, QBoxLayout::LeftToRight}};
    m_tab->SetPlacement(kPlaces[position].placement);
    // Both widgets are taken out and put back with the strip first, and the direction decides
    // where first is: for position 2, RightToLeft puts the strip at the right edge. The stretch of
    // 1 leaves the remaining space to the pages.
    m_layout->removeWidget(m_tab);
    m_layout->removeWidget(m_pages);
    m_layout->setDirection(kPlaces[position].direction);
    m_layout->addWidget(m_tab);
    m_layout->addWidget(m_pages, 1);
    m_tab->show();
    Relayout(true);
}

// With moveAll the container's new area goes to each page; otherwise only the current one is
// moved, and the others catch up when they are selected.
void CTalPanel::Relayout(bool moveAll)
{
    const QRect page = m_pages->rect();
    if (moveAll) {
        for (ITalPanel *panel : std::as_const(m_panels))
            panel->Move(page);
    } else if (m_current) {
        m_current->Move(page);
    }
}

QString CTalPanel::CurrentKind() const
{
    // The answer is also empty while a new page is in front whose entry has not been stored yet;
    // AddPanelFromInfo emits the signal again for that reason.
    const int index = m_current ? FindEntry(m_current->GetPanelId()) : -1;
    return index >= 0 ? m_section.entries.at(index).GetId() : QString();
}

ITalPanel *CTalPanel::FindPanel(int panelId) const
{
    // An unknown id gives position -1, for which QList::value answers null.
    return m_panels.value(PositionOf(panelId));
}

int CTalPanel::PositionOf(int panelId) const
{
    for (int position = 0; position < m_panels.size(); ++position) {
        if (m_panels.at(position)->GetPanelId() == panelId)
            return position;
    }
    return -1;
}

int CTalPanel::FindEntry(int panelId) const
{
    for (int index = 0; index < m_section.entries.size(); ++index) {
        if (m_section.entries.at(index).GetPanelId() == panelId)
            return index;
    }
    return -1;
}

int CTalPanel::FindEntryById(const QString &id) const
{
    for (int index = 0; index < m_section.entries.size(); ++index) {
        if (m_section.entries.at(index).GetId() == id)
            return index;
    }
    return -1;
}

// Takes the page out of the list and the strip but leaves its section entry alone; callers remove
// that or give it a new id.
bool CTalPanel::RemovePanel(int panelId)
{
    const int position = PositionOf(panelId);
    if (position < 0)
        return false;
    ITalPanel *panel = m_panels.at(position);
    const bool wasCurrent = panel == m_current;
    // Cleared first, so that SelectPanel further down does not call Show on a page that is already
    // closed.
    if (wasCurrent)
        ClearCurrent();
    panel->Deactivate();
    m_panels.removeAt(position);
    // Removing the current tab makes the strip choose another, and the flag keeps that from being
    // taken as a click while list and strip are changing.
    m_selecting = true;
    m_tab->removeTab(position);
    m_selecting = false;
    panel->Close();
    if (wasCurrent) {
        SelectPanel(0);
        ActivatePanel(0);
    } else if (m_selected > position) {
        // The tabs behind the removed one move up: with 3 selected and 1 removed, the same page is
        // now at 2, which the strip already knows.
        m_selected = m_tab->currentIndex();
    }
    return true;
}

void CTalPanel::RemoveAllPanels()
{
    m_selecting = true;
    while (m_tab->count() > 0)
        m_tab->removeTab(0);
    m_selecting = false;
    m_selected = 0;
    ClearCurrent();
    // The list is emptied before the first page is closed, so a call that comes back during Close
    // finds no half-removed pages.
    const QList<ITalPanel *> panels = std::exchange(m_panels, {});
    for (ITalPanel *panel : panels) {
        panel->Deactivate();
        panel->Close();
    }
    // The entries go as well, so whatever is to be kept must be saved before this call.
    m_section.entries.clear();
    // No page left to name in the title.
    UpdateCaption(QString());
}

// Stores an entry and answers its id, which is also written into the caller's record. A shown
// entry with a live page brings that page to the front, a shown one without gets a new page, and a
// hidden one only needs an id.
int CTalPanel::AddPanelFromInfo(PanelInfo &entry, bool animate)
{
    const int incoming = entry.GetPanelId();
    int answer = incoming;
    if (entry.IsShow()) {
        if (const int position = incoming > 0 ? PositionOf(incoming) : -1; position >= 0) {
            SelectPanel(position);
            ActivatePanel(position);
        } else {
            answer = MakePanelFor(entry, true, animate);
        }
    }
    // An entry without a live page keeps an id of its own.
    if (answer == 0 || answer == PanelInfo::NoPanel)
        answer = incoming < PanelInfo::NoPanel ? incoming : NewHiddenId();
    // Searched by the id the entry came with, not by the new one: an entry known as -5 whose page
    // has just become 7 is found under -5 and overwritten with 7. An entry not found is appended.
    const int index = incoming == PanelInfo::NoPanel ? -1 : FindEntry(incoming);
    entry.SetPanelId(answer);
    if (index >= 0)
        m_section.entries[index].Copy(entry);
    else
        m_section.entries.append(entry);
    Relayout(false);
    // A page made in front had no entry to name its kind until now.
    if (m_current && m_current->GetPanelId() == answer)
        emit currentPanelChanged();
    return answer;
}

// Brings the stored entry and its page in line with the given record. An id that matches no entry
// is answered unchanged and nothing happens.
int CTalPanel::UpdatePanelFromInfo(PanelInfo &entry)
{
    const int id = entry.GetPanelId();
    const int index = id == PanelInfo::NoPanel ? -1 : FindEntry(id);
    if (index < 0)
        return id;
    m_section.entries[index].Copy(entry);
    ITalPanel *panel = id > 0 ? FindPanel(id) : nullptr;
    if (entry.IsShow() && !panel)
        return AddPanelFromInfo(entry, true);
    int answer = id;
    // A shown entry has a page from here on, because the case without one has returned above.
    if (entry.IsShow()) {
        if (panel->IsLabel() != entry.IsLabel()) {
            panel->SetIsLabel(entry.IsLabel());
            panel->SetLabel(entry.GetLabel());
        }
        if (panel->GetHref() != entry.GetHref()) {
            // An active page is activated again after its address changes; an inactive one only
            // keeps the new address until it is activated.
            panel->SetHref(entry.GetHref());
            if (panel->IsActive())
                panel->Activate();
        }
        if (panel->GetAltIcon() != entry.GetAltIcon())
            panel->SetAltIcon(entry.GetAltIcon());
        const QString label = panel->GetLabel();
        SetTabText(HoldsStartPage(label) ? QString() : label, PositionOf(id));
    } else if (panel) {
        // RemovePanel does not change the entries, so the index still holds afterwards. The new id
        // goes into the stored entry and the answer, not into the caller's record.
        RemovePanel(id);
        // Hidden, the entry keeps an id of its own.
        answer = NewHiddenId();
        m_section.entries[index].SetPanelId(answer);
    }
    return answer;
}

// Closing means two things: a built-in page stays in the section as a hidden entry and can be
// shown again, while a web page loses its entry too and the answer is 0.
int CTalPanel::ClosePanelEntry(PanelInfo &entry)
{
    entry.SetShow(false);
    if (!entry.IsWebView())
        return UpdatePanelFromInfo(entry);
    const int id = entry.GetPanelId();
    const int index = id == PanelInfo::NoPanel ? -1 : FindEntry(id);
    if (index >= 0)
        m_section.entries.removeAt(index);
    if (id > 0)
        RemovePanel(id);
    Relayout(false);
    return 0;
}

void CTalPanel::UpdateTabFromStatus(const StatusObj &status)
{
    const int position = PositionOf(status.panelId);
    if (position < 0)
        return;
    ITalPanel *panel = m_panels.at(position);
    int image = 0;
    if (const int own = m_tab->AddIcon(status.icon); own >= 0)
        image = own;
    panel->SetImageIndex(image);
    QString text;
    if (const int index = FindEntry(status.panelId); index >= 0) {
        PanelInfo &entry = m_section.entries[index];
        entry.SetImageIndex(image);
        // Only an entry with IsLabel set follows the reported text; otherwise the tab keeps the
        // entry's own label. The title below takes the reported text in both cases, unless it
        // names the start page.
        if (entry.IsLabel())
            entry.SetLabel(status.text);
        text = entry.GetLabel();
    }
    m_tab->setTabText(position, TabLabel(text));
    m_tab->setTabIcon(position, m_tab->Image(image));
    if (position == m_selected && !HoldsStartPage(status.text))
        UpdateCaption(TabLabel(status.text));
    Relayout(false);
}

void CTalPanel::FillTabTip(MessageCode::CTipMsg *tip)
{
    ITalPanel *panel = tip ? m_panels.value(tip->index) : nullptr;
    if (!panel)
        return;
    tip->text = panel->GetLabelShort(CaptionLength) + QLatin1Char('\n') + panel->GetHrefShort(CaptionLength);
    tip->icon = QIcon();
}

bool CTalPanel::ExecPanelCommand(const QString &id, int command)
{
    const int index = FindEntryById(id);
    if (index < 0)
        return false;
    ITalPanel *panel = FindPanel(m_section.entries.at(index).GetPanelId());
    // False can mean an unknown kind, a hidden entry without a page, or a page that does not
    // handle the command.
    return panel && panel->OnCommand(command);
}

bool CTalPanel::ShowPanel(const QString &id)
{
    const int index = FindEntryById(id);
    if (index < 0)
        return false;
    // Works on a copy, which UpdatePanelFromInfo writes back over the stored entry. A page that is
    // already live is only updated, not brought to the front.
    PanelInfo entry(m_section.entries.at(index));
    entry.SetShow(true);
    return UpdatePanelFromInfo(entry) > 0;
}

void CTalPanel::BringForward(int panelId)
{
    const int position = PositionOf(panelId);
    // A page already in front is not selected again, and an unknown id selects nothing, but the
    // steps below still run for the bar.
    if (position >= 0 && position != m_selected) {
        SelectPanel(position);
        ActivatePanel(position);
    }
    Relayout(false);
    // Brought forward by a command, the bar comes out and stays open while
    // it has the focus; the keyboard goes to the page's own control, so the
    // arrows move through it at once. The page chosen at start leaves the
    // bar and the keyboard as they are.
    if (m_choosingAtStart) {
        AutoHide(false, false, 3);
        SetKeepOpen(true);
        return;
    }
    ExpandForCommand(3);
    if (QWidget *page = m_current ? m_current->Widget() : nullptr)
        page->setFocus();
    else
        setFocus();
    SetKeepOpen(true);
}

// A request counts only under the sender code TabStripId. The answer is 0 for handled, which
// includes unknown codes, and 1 for refused.
int CTalPanel::Invoke(int sender, int code, void *data)
{
    if (sender != TabStripId)
        return 1;
    switch (code) {
    case SelectRequest:
        // Only a change that the bar did not cause itself is followed; m_selecting is up while the
        // bar adds, removes or switches tabs.
        if (!m_selecting) {
            const int position = m_tab->currentIndex();
            SelectPanel(position);
            ActivatePanel(position);
        }
        return 0;
    case MenuRequest:
        ShowContextMenu();
        return 0;
    case TipRequest: {
        auto *tip = static_cast<MessageCode::CTipMsg *>(data);
        if (tip && !m_panels.value(tip->index))
            return 1;
        FillTabTip(tip);
        return 0;
    }
    case MoveRequest:
        // The pages keep their order.
        return 1;
    case ActivateRequest:
        // For this request the pointer holds the panel id itself and must not be dereferenced.
        BringForward(int(reinterpret_cast<qintptr>(data)));
        return 0;
    default:
        return 0;
    }
}

CTalMenu *CTalPanel::BuildContextMenu()
{
    // The menu is built anew on each call because pages and labels change, so a pointer from an
    // earlier call is dead from here on.
    delete m_menu;
    m_menu = new CTalMenu(false, this);
    const QSize small(16, 16);
    m_menu->Create(GetGuiIconSize(m_style).ToSize(), small, small);
    m_menu->SetIconMargins(2, 2, 1);
    m_menu->SetLargeIcons(false);
    const QList<QPixmap> images = MenuImages();
    CTalMenu *overflow = nullptr;
    for (int position = 0; position < m_panels.size(); ++position) {
        ITalPanel *panel = m_panels.at(position);
        const QString text = TabLabel(panel->GetLabelShort(CaptionLength));
        const QPixmap picture = m_tab->Image(panel->GetImageIndex()).pixmap(small);
        // Each page's command is the first one plus its position. LastPageCommand is kept free for
        // the overflow items, so the test is "less than" and the page that would land on it
        // already goes into the submenu.
        const int command = FirstPageCommand + position;
        if (command < LastPageCommand) {
            m_menu->InsertItem(-1, text, command, {picture});
            continue;
        }
        // The pages beyond the range share its last command; the item carries the page's position.
        if (!overflow)
            overflow = m_menu->InsertPopup(GetLangString(Text::MorePanels), -1);
        CMenuObj::CTalMenuItem item;
        item.SetRawText(text);
        item.SetId(LastPageCommand);
        item.SetData(position);
        overflow->InsertItemRecord(-1, item, picture);
    }
    if (const int command = FirstPageCommand + m_selected; m_current && command < LastPageCommand) {
        m_menu->CheckRadioItem(FirstPageCommand, LastPageCommand, command);
        m_menu->MarkItemChecked(command);
    }
    m_menu->AddSeparator(false);
    m_menu->InsertItem(0, GetLangString(Text::RefreshAllPanels), RefreshAllCommand);
    const bool classic = m_style.GetStyle() == GUIStyle::ClassicSmall || m_style.GetStyle() == GUIStyle::ClassicLarge;
    m_menu->InsertItem(0, GetLangString(Text::RefreshThisPanel), RefreshPanelCommand, {images.value(classic ? 6 : 4)});
    const int selectedEntry = m_current ? FindEntry(m_current->GetPanelId()) : -1;
    // Offered only when the entry of the page in front has an address to open.
    if (selectedEntry >= 0 && !m_section.entries.at(selectedEntry).GetHref().isEmpty())
        m_menu->InsertItem(0, GetLangString(Text::OpenInNewWindow), OpenPageCommand);
    m_menu->AddSeparator();
    CTalMenu *tabs = m_menu->InsertPopup(GetLangString(Text::TabsMenu), -1);
    tabs->InsertItem(-1, GetLangString(Text::TabsOnTop), TabsOnTopCommand, {images.value(0)});
    tabs->InsertItem(-1, GetLangString(Text::TabsAtBottom), TabsAtBottomCommand, {images.value(1)});
    static const int kPositionCommands[] = {TabsOnTopCommand, TabsAtBottomCommand, TabsRightCommand, TabsLeftCommand};
    // Indexed by tab position in the same order as the table in SetTabPosition, so 2 gives
    // TabsRightCommand; a change to one order must be made in the other.
    const int positionCommand = kPositionCommands[qBound(0, m_tabPos, 3)];
    tabs->CheckRadioItem(TabsOnTopCommand, TabsRightCommand, positionCommand);
    tabs->MarkItemChecked(positionCommand);
    m_menu->AddSeparator();
    m_menu->InsertItem(-1, GetLangString(Text::CustomizePanels) + QLatin1String("..."), CustomizeCommand);
    return m_menu;
}

void CTalPanel::ShowContextMenu()
{
    if (!m_contextMenuEnabled)
        return;
    CTalMenu *menu = BuildContextMenu();
    const int flags = CTalMenu::RightButton | CTalMenu::AlignRight;
    QAction *chosen = menu->exec(CTalMenu::TopLeftFor(QCursor::pos(), flags, menu->sizeHint()));
    // exec runs an event loop of its own, so m_menu is tested again before the chosen action is
    // used.
    if (!chosen || !m_menu)
        return;
    OnCommand(CTalMenu::Command(chosen), int(CTalMenu::Serial(chosen)));
}

bool CTalPanel::OnCommand(int command, int itemData)
{
    if (command >= FirstPageCommand && command <= LastPageCommand) {
        // The shared last command takes its position from the item: LastPageCommand with data 12
        // shows page 12. Without data the position comes from the command number.
        const int position = command == LastPageCommand && itemData >= 0 ? itemData : command - FirstPageCommand;
        ShowPageMenuChoice(position);
        return true;
    }
    switch (command) {
    case TabsOnTopCommand:
        SetTabPosition(0);
        return true;
    case TabsAtBottomCommand:
        SetTabPosition(1);
        return true;
    case TabsLeftCommand:
        SetTabPosition(3);
        return true;
    case TabsRightCommand:
        SetTabPosition(2);
        return true;
    case CustomizeCommand:
        Customize();
        return true;
    case OpenPageCommand:
        OpenCurrentPage();
        return true;
    case RefreshPanelCommand:
        if (m_current)
            m_current->Refresh();
        return true;
    case RefreshAllCommand:
        RefreshAll();
        return true;
    default:
        return false;
    }
}

void CTalPanel::ShowPageMenuChoice(int position)
{
    // Pages can go while the menu is open, so the position is checked again here.
    if (position < 0 || position >= m_panels.size())
        return;
    SelectPanel(position);
    ActivatePanel(position);
}

void CTalPanel::RefreshAll()
{
    for (ITalPanel *panel : std::as_const(m_panels))
        panel->Refresh();
}

void CTalPanel::OpenCurrentPage()
{
    // The cast gives null for a built-in page and also when there is no page in front; both end in
    // an empty address and nothing is opened.
    auto *page = dynamic_cast<CWebPagePanel *>(m_current);
    const QString address = page ? page->CurrentUrl() : QString();
    if (address.isEmpty())
        return;
    IWebWindows::request({address, AddressKind::Unclassified, OpenTarget::NewWindow});
}

void CTalPanel::Customize()
{
    // Without a registered check the dialog opens; with one, a false answer stops it.
    if (Access() && !Access()(CustomizeLockItem))
        return;
    CCustomizeTalPanelDlg dialog(window(), handle(), &m_customizeLayout);
    dialog.Run(m_section.entries, m_tab->Images());
    // Saved however the dialog was closed, since its result is not looked at.
    SaveState();
    SaveDatabase(CDatabaseManager::Components, true);
}

void CTalPanel::UpdateRestoreSize()
{
    RememberDockSide();
    CAutoHidePanel::UpdateRestoreSize();
}

// Records the size only for the direction the bar is docked in. A size above the maximum is stored
// as the tracked value, not cut down to the maximum.
void CTalPanel::OnSize(int width, int height)
{
    if (IsDockedHorizontally())
        m_section.state.dHeight = height > TrackedMaxHeight ? TrackedHeight : height;
    else if (IsDockedVertically())
        m_section.state.dWidth = width > TrackedMaxWidth ? TrackedWidth : width;
}

void CTalPanel::OnHideButton()
{
    // Posted, so hiding the bar does not wait for the main frame to update its check mark.
    Send(WinMsgCom::TargetMainFrame, Message::MainFrame::UpdateState, 0,
         Message::LParamOf(Message::MainFrame::StateKind::SidePanelsCheck),
         WinMsgCom::ModePost, 0);
    CFaderWnd::Fade(this, false, PanelFadeMs);
    hide();
}

// A right click anywhere in the bar that a page does not take itself.
void CTalPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting stops the event from travelling on to the frame, where QMainWindow would offer its
    // own menu of dock windows.
    event->accept();
    ShowContextMenu();
}

bool CTalPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pages && event->type() == QEvent::Resize)
        Relayout(true);
    return CAutoHidePanel::eventFilter(watched, event);
}

LResult CTalPanel::OnPanelCommand(WParam command, LParam lParam)
{
    QString id;
    {
        // The name is copied out and the record goes at the end of this block, so none is held
        // while the page carries out the command.
        const TakenRecord record(lParam);
        const auto *name = RecordOf<ObjectWrapperEx::CStringEx>(record);
        if (!name)
            return 0;
        id = name->String();
    }
    return ExecPanelCommand(id, int(command)) ? 1 : 0;
}

LResult CTalPanel::OnTabStatus(WParam kind, LParam lParam)
{
    using Message::Panels::TabKind;
    switch (Message::CodeOf<TabKind>(kind)) {
    case TabKind::Report: {
        const TakenRecord record(lParam);
        // A record of another type changes nothing, yet the message still counts as handled.
        if (const StatusObj *status = RecordOf<StatusObj>(record))
            UpdateTabFromStatus(*status);
        return 1;
    }
    case TabKind::UpdateEntry: {
        const TakenRecord record(lParam);
        PanelInfo *entry = RecordOf<PanelInfo>(record);
        const LResult answer = entry ? UpdatePanelFromInfo(*entry) : 0;
        Relayout(false);
        return answer;
    }
    // Sets the text of the tab only; entry, picture and title stay as they are, unlike with
    // Report. An unknown id gives position -1, which SetTabText ignores.
    case TabKind::Title: {
        const TakenRecord record(lParam);
        if (const StatusObj *status = RecordOf<StatusObj>(record))
            SetTabText(status->text, PositionOf(status->panelId));
        return 1;
    }
    case TabKind::Redraw:
        update();
        return 1;
    default:
        return 0;
    }
}

// The record of a message, when it is one of that type; any other record is
// refused (and released with the message's).
template<typename R>
R *CTalPanel::RecordOf(const TakenRecord &record)
{
    return dynamic_cast<R *>(record.get());
}

LResult CTalPanel::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::Panels::PanelCommand:
        return OnPanelCommand(wParam, lParam);
    case Message::Panels::AddPanel: {
        const WinMsgCom::TakenRecord entry(Message::Panels::AddPanel, lParam);
        if (!entry)
            return PanelInfo::NoPanel;
        // A collapsed bar is opened before the page is added.
        if (IsCollapsed())
            AutoHide(false, true, 1);
        // The answer is the id under which the sender can later update or remove the entry.
        return AddPanelFromInfo(*entry, true);
    }
    case Message::Panels::RemovePanel: {
        const WinMsgCom::TakenRecord entry(Message::Panels::RemovePanel, lParam);
        // A web page answers 0 and a built-in one its new hidden id; NoPanel means that no record
        // could be taken.
        return entry ? ClosePanelEntry(*entry) : PanelInfo::NoPanel;
    }
    case Message::Panels::TabStatus:
        return OnTabStatus(wParam, lParam);
    default:
        return CAutoHidePanel::messageProc(msg, wParam, lParam);
    }
}
