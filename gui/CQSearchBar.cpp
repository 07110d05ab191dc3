/*
 * Runs the quick search bar: a query box with history, a search button and a menu of search
 * providers. Button clicks, menu choices and the Enter key lead to SearchChosen or
 * SearchWithProvider, which read the options afresh, encode the query and have SendQueryToPanel
 * open or reload one page per provider in the search panel. The pages opened are remembered by id
 * in m_pages, so later searches reuse them. The query history is shared through QueryHistory, and
 * the drop-down has to keep the same order because its rows are addressed by history index.
 */
#include "gui/CQSearchBar.h"

#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/net/UrlEncodeQuery.h"
#include "core/records/ObjectEx.h"
#include "core/records/TalQuery.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/text/TextHelpers.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/BarCommandRules.h"
#include "gui/ComboBand.h"
#include "gui/CTalMenu.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

// The options sheet's web-search page.
constexpr int WebSearchOptionsPage = 7;
// The provider menu's own commands.
constexpr int ChosenSearchCommand = 4662;
// Provider i has the command 4670 + i, so the range holds 81 providers.
constexpr int FirstProviderCommand = 4670;
constexpr int LastProviderCommand = 4750;
constexpr int CustomizeCommand = 57855;
constexpr int MenuRowHeight = 22;

// Shared by all bars: the source of the options, and the handle of the bar created last.
CQSearchBar::OptionsSource optionsSource;
Platform::Hwnd barHwnd = 0;

// The magnifier in colour, or greyed for the plain look.
QPixmap SearchImage(bool coloured)
{
    const QPixmap picture(QStringLiteral(":/gui/pictures/16/edit-find.png"));
    if (coloured || picture.isNull())
        return picture;
    QImage grey = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            // Only the colour is replaced; keeping the alpha preserves the picture's soft edges.
            const int g = qGray(c.rgb());
            grey.setPixelColor(x, y, QColor(g, g, g, c.alpha()));
        }
    }
    return QPixmap::fromImage(grey);
}

QPixmap DropArrow(bool hot)
{
    QPixmap pixmap(9, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(hot ? QColor(30, 30, 30) : QColor(90, 90, 90));
    p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(7.5, 6.5), QPointF(4.5, 10)}));
    return pixmap;
}

} // namespace

void CQSearchBar::SetOptionsSource(OptionsSource source)
{
    optionsSource = std::move(source);
}

CQSearchBar::SearchOptions CQSearchBar::CurrentOptions()
{
    // Until a source is set, the bar works with default options.
    return optionsSource ? optionsSource() : SearchOptions{};
}

CQSearchBar::CQSearchBar(QWidget *parent) : CRDialog(parent)
{
    // Qt::Widget makes the bar an embedded child instead of a window of its own.
    setWindowFlags(Qt::Widget);
}

CQSearchBar::~CQSearchBar()
{
    // Only the bar that is currently published withdraws its handle; if a newer bar has taken
    // over, that one stays reachable.
    if (handle() && barHwnd == handle())
        barHwnd = 0;
    QueryHistory::Instance().RegisterNotifyWindow(handle(), false);
}

Platform::Hwnd CQSearchBar::GetQuickSearchBarHwnd()
{
    return barHwnd;
}

bool CQSearchBar::CreateBar(QWidget *parent, int style, int colour)
{
    m_style = style;
    m_colour = colour;
    ComboBand::Place(this, parent, ControlId);
    BuildControls();
    // The controls must be built by now, as OnInitDialog uses them without null checks. The handle
    // is published only after both steps succeed, so a bar that failed is never a target for
    // AddQueryToDropDown.
    if (!createHandle() || !OnInitDialog())
        return false;
    barHwnd = handle();
    show();
    return true;
}

void CQSearchBar::BuildControls()
{
    DialogTemplate dialog(this);
    // In template units the row fills the width of 101: the combo spans 12 to 72, the search
    // button 73 to 90 and the menu button 91 to 101.
    dialog.resizeDialog(101, 12);
    m_iconStatic = ComboBand::AddPicture(dialog, IconStaticId);
    m_combo = ComboBand::AddCombo(dialog, ComboId, QRect(12, 0, 60, 12));
    m_searchButton = dialog.add(SearchButtonId, new CXPStyleButtonST, QRect(73, 0, 17, 12));
    m_menuButton = dialog.add(MenuButtonId, new CXPStyleButtonST, QRect(91, 0, 10, 12));
    ComboBand::WireButtons({m_searchButton, m_menuButton}, this, [this](int id) { OnCommand(id); });
    ComboBand::WatchEdit(this, m_combo);
}

bool CQSearchBar::OnInitDialog()
{
    CRDialog::OnInitDialog();
    const QFont font = DialogHelpers::DefaultFont();
    m_combo->SetFont(&font);
    ApplyBarStyle(m_style, m_colour);
    m_menuButton->SetIcon(DropArrow(true), DropArrow(false));
    // Anchored on both sides, the combo takes up any extra width while the two buttons keep to the
    // right edge.
    AddAnchor(ComboId, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(SearchButtonId, ANCHOR_TOP_RIGHT);
    AddAnchor(MenuButtonId, ANCHOR_TOP_RIGHT);
    m_iconStatic->move(m_iconStatic->x(), m_iconStatic->y() + 2);
    m_combo->LimitText(0);
    m_combo->SetMaxVisibleItems(DropDownRows);
    // Completion and the history limit are read once here, whereas the searches and the provider
    // menu ask for the options each time.
    const SearchOptions options = CurrentOptions();
    if (options.autoComplete)
        m_combo->ModifyCtrlStyle(0, CAutoComboBoxCtrl::ACBS_SUGGEST);
    else
        m_combo->ModifyCtrlStyle(CAutoComboBoxCtrl::ACBS_SUGGEST, 0);
    LoadHistory();
    const QString searchTip = GetLangString(Text::SearchTip);
    const QString menuTip = GetLangString(Text::SearchEnginesTip);
    DialogHelpers::SetupButton(m_searchButton, nullptr, &searchTip, &font, true);
    DialogHelpers::SetupButton(m_menuButton, nullptr, &menuTip, &font, true);
    m_searchButton->SetDrawBorder(false);
    m_menuButton->SetDrawBorder(false);
    QueryHistory::Instance().SetLimit(options.maxQueries);
    ShowSizeGrip(false);
    return true;
}

QSize CQSearchBar::sizeHint() const
{
    return QSize(qMax(minimumWidth(), 220), minimumHeight());
}

void CQSearchBar::ApplyBarStyle(int style, int colour)
{
    m_style = style;
    m_colour = colour;
    // The first picture is the one under the pointer, as with the drop arrow. Colour 16 gives the
    // coloured picture in both states, 14 the grey one in both, and other values turn from grey to
    // coloured.
    if (m_searchButton) {
        // Black and white shows the plain picture until the pointer is over it.
        m_searchButton->SetIcon(SearchImage(colour != 14), SearchImage(colour == 16));
    }
    if (m_iconStatic) {
        const QPixmap icon = SearchImage(colour == 16 || BarCommandRules::IsModern(style));
        m_iconStatic->setPixmap(icon);
    }
}

void CQSearchBar::FocusQuery()
{
    window()->activateWindow();
    m_combo->FocusAndSelectAll();
}

QString CQSearchBar::QueryText() const
{
    return LeftTrimmed(m_combo->GetEditText());
}

void CQSearchBar::LoadHistory()
{
    QueryHistory &history = QueryHistory::Instance();
    // The store is read only while the shared list is empty; otherwise the queries already in
    // memory fill the drop-down.
    if (history.Queries().isEmpty())
        history.Load();
    m_combo->ResetContent();
    for (const QString &query : history.Queries())
        m_combo->AddString(query);
}

bool CQSearchBar::SaveHistory()
{
    return QueryHistory::Instance().Save();
}

void CQSearchBar::ClearHistory()
{
    m_combo->ResetContent();
    QueryHistory::Instance().Clear();
}

void CQSearchBar::AddToHistory(const QString &text, bool show)
{
    if (!m_combo || text.isEmpty())
        return;
    QueryHistory &history = QueryHistory::Instance();
    // The size before Add tells a shortened list from a grown one. With 10 rows and 10 queries, a
    // new query makes 11: 10 + 1 is not below 11, so a single row is inserted. If the list held
    // 13, 11 would be below 13 and the whole drop-down is refilled. With equal counts no row is
    // touched.
    const qsizetype before = history.Queries().size();
    const int index = history.Add(text);
    // A cut history leaves the drop-down with fewer rows than the list had.
    if (history.Queries().size() < before || m_combo->GetCount() + 1 < history.Queries().size()) {
        LoadHistory();
    } else if (history.Queries().size() > m_combo->GetCount()) {
        m_combo->InsertString(0, history.Queries().constFirst());
    }
    // The history index doubles as the row number, which holds only while both lists have the same
    // order.
    if (show && index >= 0) {
        m_combo->SetEditText(history.Queries().at(index));
        m_combo->SetCurSel(index);
    }
    SaveHistory();
}

void CQSearchBar::AddQueryToDropDown(const QString &text)
{
    // Without a bar the text is dropped and no record is made. The 1 asks for a drop-down row
    // only, leaving the history alone.
    if (barHwnd)
        WinMsgCom::SendRecord(barHwnd, Message::QuickSearch::AddQuery, 1, WinMsgCom::NewTextRecord(text));
}

void CQSearchBar::ShowInfo(int textId)
{
    ShowMessageBox(GetLangString(textId), MB_ICONINFORMATION, window());
}

void CQSearchBar::Sending(bool busy)
{
    // Qt keeps override cursors on a stack, so each Sending(true) needs exactly one Sending(false)
    // on every way out, or the wait cursor stays.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    m_searchButton->setEnabled(!busy);
    m_menuButton->setEnabled(!busy);
    m_combo->setEnabled(!busy);
}

void CQSearchBar::SearchChosen()
{
    SearchOptions options = CurrentOptions();
    if (options.disabled) {
        ShowInfo(Text::WebSearchOff);
        return;
    }
    const bool anyChosen =
        std::any_of(options.providers.begin(), options.providers.end(), [](const Provider &p) { return p.chosen; });
    // With no provider chosen there is nothing to search, so the menu opens to let the user pick
    // one.
    if (!anyChosen) {
        ShowProviderMenu();
        return;
    }
    Sending(true);
    const QString query = QueryText();
    m_combo->ShowDropDown(false);
    if (query.isEmpty()) {
        // The busy state ends before the message box opens, so the box does not appear under a
        // wait cursor.
        Sending(false);
        ShowInfo(Text::TypeSearchWord);
        return;
    }
    m_lastQuery = query;
    RunSearch(query, options);
    AddToHistory(query, false);
    Sending(false);
}

bool CQSearchBar::RunSearch(const QString &query, const SearchOptions &options)
{
    // SearchChosen gets here only after finding a chosen provider, so this catches an empty list
    // from other callers.
    if (options.providers.empty()) {
        ShowInfo(Text::NoSearchEngines);
        return false;
    }
    const QString encoded = UrlEncodeQuery(query);
    // A copy, because options is const and SendQueryToPanel takes a Provider it may change.
    std::vector<Provider> providers = options.providers;
    // The first search of this kind brings its pages forward, later ones load the address.
    // Searches with a single provider keep their own flag, so each kind has its own first time.
    const int mode = m_firstChosenSearch ? Message::SearchPanel::BringForward : Message::SearchPanel::LoadAddress;
    if (m_firstChosenSearch)
        Send(WinMsgCom::TargetSearchPanel, Message::SearchPanel::Show, 0, 1, WinMsgCom::ModeSendTimeout,
             WinMsgCom::DefaultTimeoutMs);
    for (Provider &provider : providers) {
        if (provider.chosen)
            SendQueryToPanel(provider, encoded, mode);
    }
    Send(WinMsgCom::TargetSearchPanel, Message::SearchPanel::Show, 0, 1, WinMsgCom::ModeSendTimeout,
         WinMsgCom::DefaultTimeoutMs);
    m_firstChosenSearch = false;
    return true;
}

// A page the bar opened before loads the new address whatever the mode: the
// first search of a kind would otherwise only bring forward a page that
// still shows an earlier query.
void CQSearchBar::SendQueryToPanel(Provider &provider, const QString &encoded, int mode)
{
    const Platform::Hwnd panel = GetSearchPanelHwnd();
    // A provider without a query object is skipped silently, and the others still run.
    if (!panel || !provider.query)
        return;
    const QString href = provider.query->BuildUrl(encoded);
    const int id = provider.query->GetPanelPageId();
    // An id of -1 means no page yet. The id must also be in m_pages: after an Update message has
    // emptied the map, an old id no longer counts and a new page is sent.
    if (id != -1 && m_pages.contains(id)) {
        auto *page = new SearchPanelPage(true);
        *page = m_pages.value(id);
        page->href = href;
        WinMsgCom::SendRecord(panel, Message::SearchPanel::AddPage, Message::SearchPanel::LoadAddress, page);
        return;
    }
    auto *page = new SearchPanelPage(true);
    page->label = provider.query->GetLabel();
    page->href = href;
    // Copied before sending, because the record is handed over to SendRecord and is not read again
    // here.
    const SearchPanelPage sent = *page;
    const LResult answer = WinMsgCom::SendRecord(panel, Message::SearchPanel::AddPage, WParam(mode), page);
    // Neither answer is a page id, so nothing is remembered and the provider's next search tries a
    // new page. An answer of 7 is stored in the query and as the key in m_pages, where the next
    // search finds it.
    if (answer == -1 || answer == 0)
        return;
    provider.query->SetPanelPageId(int(answer));
    SearchPanelPage kept = sent;
    kept.id = int(answer);
    m_pages.insert(kept.id, kept);
}

void CQSearchBar::SearchWithProvider(int index)
{
    SearchOptions options = CurrentOptions();
    // The options are read again after the menu was built, so the index is checked against the
    // present list.
    if (index < 0 || index >= int(options.providers.size()))
        return;
    const QString query = QueryText();
    if (query.isEmpty()) {
        ShowInfo(Text::TypeSearchWord);
        m_combo->setFocus();
        return;
    }
    const QString encoded = UrlEncodeQuery(query);
    const int mode = m_firstSingleSearch ? Message::SearchPanel::BringForward : Message::SearchPanel::LoadAddress;
    Send(WinMsgCom::TargetSearchPanel, Message::SearchPanel::Show, 0, 1, WinMsgCom::ModeSendTimeout,
         WinMsgCom::DefaultTimeoutMs);
    SendQueryToPanel(options.providers.at(std::size_t(index)), encoded, mode);
    Send(WinMsgCom::TargetSearchPanel, Message::SearchPanel::Show, 0, 1, WinMsgCom::ModeSendTimeout,
         WinMsgCom::DefaultTimeoutMs);
    m_firstSingleSearch = false;
    m_lastQuery = query;
    AddToHistory(query, false);
}

void CQSearchBar::ShowProviderMenu()
{
    const SearchOptions options = CurrentOptions();
    if (options.disabled) {
        ShowInfo(Text::WebSearchOff);
        return;
    }
    CTalMenu menu(false, this);
    if (!BuildProviderMenu(menu, options))
        return;
    // The button stays drawn as pressed while the menu is open. The menu's right edge lines up
    // with the button's, one pixel below it, and a command of 0 means nothing was picked.
    m_menuButton->setDown(true);
    const QPoint at = m_menuButton->mapToGlobal(QPoint(m_menuButton->width(), m_menuButton->height() + 1));
    const int command = menu.TrackPopupMenu(CTalMenu::AlignRight | CTalMenu::RightButton, at, this);
    m_menuButton->setDown(false);
    if (command != 0)
        OnCommand(command);
}

bool CQSearchBar::BuildProviderMenu(CTalMenu &menu, const SearchOptions &options)
{
    if (!menu.Create(QSize(16, 16), QSize(16, 16), QSize(16, 16)))
        return false;
    menu.InsertItem(-1, GetLangString(Text::SearchChosenEngines), ChosenSearchCommand);
    menu.AddSeparator();
    // The engines are set up on the options sheet's web-search page.
    menu.InsertItem(-1, GetLangString(Text::SearchEnginesTip) + QStringLiteral("..."), CustomizeCommand);
    menu.AddSeparator();
    const QScreen *screen = this->screen();
    // A screen with 1040 usable pixels gives 1040 / 22 = 47 rows and so 49 providers per level.
    // Very low screens still get 4 rows, and 30 are assumed when there is no screen.
    const int rows = screen ? qMax(4, screen->availableGeometry().height() / MenuRowHeight) : 30;
    const int perLevel = rows + 2;
    // Capped so that no provider's command passes 4750, the last one OnCommand accepts.
    const int count = qMin(int(options.providers.size()), LastProviderCommand - FirstProviderCommand + 1);
    CTalMenu *level = &menu;
    int onLevel = 0;
    bool anyChosen = false;
    for (int i = 0; i < count; ++i) {
        const Provider &provider = options.providers.at(std::size_t(i));
        anyChosen = anyChosen || provider.chosen;
        // Tested before inserting, so a submenu opens only when another provider follows. At 49
        // per level, 60 providers give 49 here and 11 in the submenu, while exactly 49 need none.
        if (onLevel == perLevel) {
            level->AddSeparator();
            level = level->InsertPopup(GetLangString(Text::More), -1);
            onLevel = 0;
        }
        const QList<QPixmap> images = provider.icon.isNull() ? QList<QPixmap>{} : QList<QPixmap>{provider.icon};
        // A provider without a query object still gets a row, with an empty label. The command
        // comes from the list index, not from the position in the level.
        level->InsertItem(-1, provider.query ? provider.query->GetLabel() : QString(), FirstProviderCommand + i, images);
        ++onLevel;
    }
    menu.EnableItem(ChosenSearchCommand, anyChosen);
    if (anyChosen)
        menu.MarkItemChecked(ChosenSearchCommand);
    return true;
}

bool CQSearchBar::OnCommand(int id)
{
    switch (id) {
    case SearchButtonId:
    case ChosenSearchCommand:
        SearchChosen();
        return true;
    case MenuButtonId:
        ShowProviderMenu();
        return true;
    case CustomizeCommand:
        Send(WinMsgCom::TargetMainFrame, Message::MainFrame::RunCommand, Command::PopupOptions, WebSearchOptionsPage,
             WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
        return true;
    default:
        break;
    }
    // Turns the command back into the list index: 4672 is provider 2.
    if (id >= FirstProviderCommand && id <= LastProviderCommand) {
        SearchWithProvider(id - FirstProviderCommand);
        return true;
    }
    return false;
}

bool CQSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // While the list is dropped down, Enter is passed on instead of starting a search.
        // Otherwise true is returned, which keeps the key from the watched widget.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_combo->GetDroppedState()) {
            SearchChosen();
            return true;
        }
    }
    return CRDialog::eventFilter(watched, event);
}

LResult CQSearchBar::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::QuickSearch::AddQuery: {
        const WinMsgCom::TakenRecord text(Message::QuickSearch::AddQuery, lParam);
        if (!text)
            return 0;
        // A wParam of 1 adds just a row at the top; other values go through AddToHistory, which
        // also saves.
        if (wParam == 1)
            m_combo->InsertString(0, text->GetString());
        else
            AddToHistory(text->GetString(), false);
        return 1;
    }
    case Message::QuickSearch::Update:
        if (wParam == 0)
            m_pages.clear();
        return 1;
    default:
        return 0;
    }
}

std::unique_ptr<CQSearchBar> CQSearchBar::Make(QWidget *parent, int style, int colour)
{
    auto bar = std::make_unique<CQSearchBar>(parent);
    // On failure the bar is destroyed on return.
    if (!bar->CreateBar(parent, style, colour))
        return nullptr;
    return bar;
}
