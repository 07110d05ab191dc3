#include "core/MessageIds.h"
#include "core/messages/BarMessages.h"
#include "core/messages/HtmlViewMessages.h"
#include "core/messages/LinkMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebViewMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "platform/MessageTypes.h"
#include "tests/common/TaliroTestCase.h"

#include <QtTest>

// The names are the code's; the numbers are what other windows, threads and
// the launcher send. A renumbering must be a decision, never a slip.
class MessageIdsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void programRange_data();
    void programRange();
};

void MessageIdsTest::numbers_data()
{
    QTest::addColumn<quint32>("name");
    QTest::addColumn<quint32>("number");
    QTest::newRow("Message::First") << quint32(Message::First) << 2024u;
    QTest::newRow("Message::PrepareToClose") << quint32(Message::PrepareToClose) << 2025u;
    QTest::newRow("Message::NewWindow") << quint32(Message::NewWindow) << 2026u;
    QTest::newRow("Message::CloseWindow") << quint32(Message::CloseWindow) << 2028u;
    QTest::newRow("Message::Navigate") << quint32(Message::Navigate) << 2029u;
    QTest::newRow("Message::Placement") << quint32(Message::Placement) << 2030u;
    QTest::newRow("Message::Status") << quint32(Message::Status) << 2031u;
    QTest::newRow("Message::OpenUrl") << quint32(Message::OpenUrl) << 2034u;
    QTest::newRow("Message::WatchStop") << quint32(Message::WatchStop) << 2037u;
    QTest::newRow("Message::WatchStart") << quint32(Message::WatchStart) << 2038u;
    QTest::newRow("Message::Stop") << quint32(Message::Stop) << 2039u;
    QTest::newRow("Message::CommandState") << quint32(Message::CommandState) << 2042u;
    QTest::newRow("Message::InUse") << quint32(Message::InUse) << 2046u;
    QTest::newRow("Message::WatchNotStarted") << quint32(Message::WatchNotStarted) << 2049u;
    QTest::newRow("Message::WatchFailed") << quint32(Message::WatchFailed) << 2050u;
    QTest::newRow("Message::AddItem") << quint32(Message::AddItem) << 2053u;
    QTest::newRow("Message::AddItems") << quint32(Message::AddItems) << 2054u;
    QTest::newRow("Message::RemoveItem") << quint32(Message::RemoveItem) << 2055u;
    QTest::newRow("Message::RemoveItems") << quint32(Message::RemoveItems) << 2056u;
    QTest::newRow("Message::WindowState") << quint32(Message::WindowState) << 2057u;
    QTest::newRow("Message::Activated") << quint32(Message::Activated) << 2063u;
    QTest::newRow("Message::QueryState") << quint32(Message::QueryState) << 2071u;
    QTest::newRow("Message::Tick") << quint32(Message::Tick) << 2072u;
    QTest::newRow("Message::RegisterWebHandle") << quint32(Message::RegisterWebHandle) << 2073u;
    QTest::newRow("Message::UnregisterWebHandle") << quint32(Message::UnregisterWebHandle) << 2074u;
    QTest::newRow("Message::QueryWebHandle") << quint32(Message::QueryWebHandle) << 2075u;
    QTest::newRow("Message::TitleQuery") << quint32(Message::TitleQuery) << 2078u;
    QTest::newRow("Message::UrlQuery") << quint32(Message::UrlQuery) << 2079u;
    QTest::newRow("Message::ShowFrame") << quint32(Message::ShowFrame) << 2085u;
    QTest::newRow("Message::QueryPage") << quint32(Message::QueryPage) << 2092u;
    QTest::newRow("Message::MenuEnable") << quint32(Message::MenuEnable) << 2100u;
    QTest::newRow("Message::MenuCheck") << quint32(Message::MenuCheck) << 2101u;
    QTest::newRow("Message::MenuRadio") << quint32(Message::MenuRadio) << 2102u;
    QTest::newRow("Message::MessageBox") << quint32(Message::MessageBox) << 2105u;
    QTest::newRow("Message::SnapMove") << quint32(Message::SnapMove) << 2128u;
    QTest::newRow("Message::ErrorMessage") << quint32(Message::ErrorMessage) << 2130u;
    QTest::newRow("Message::MessageBoxRecord") << quint32(Message::MessageBoxRecord) << 2131u;
    QTest::newRow("Message::Shortcut") << quint32(Message::Shortcut) << 2154u;
    QTest::newRow("Message::Last") << quint32(Message::Last) << 2163u;
    QTest::newRow("Message::Spaced1200") << quint32(Message::Spaced1200) << 2224u;
    QTest::newRow("Message::Spaced1228") << quint32(Message::Spaced1228) << 2252u;
    QTest::newRow("Message::Spaced1500") << quint32(Message::Spaced1500) << 2524u;
    QTest::newRow("Message::Spaced1800") << quint32(Message::Spaced1800) << 2824u;
    QTest::newRow("Message::Bars::ContextMenu") << quint32(Message::Bars::ContextMenu) << 2035u;
    QTest::newRow("Message::Bars::AddUrl") << quint32(Message::Bars::AddUrl) << 2053u;
    QTest::newRow("Message::Bars::UrlList") << quint32(Message::Bars::UrlList) << 2075u;
    QTest::newRow("Message::Bars::MenuStyle") << quint32(Message::Bars::MenuStyle) << 2087u;
    QTest::newRow("Message::Bars::BandMenu") << quint32(Message::Bars::BandMenu) << 2095u;
    QTest::newRow("Message::Bars::Busy") << quint32(Message::Bars::Busy) << 2108u;
    QTest::newRow("Message::Bars::BandState") << quint32(Message::Bars::BandState) << 2117u;
    QTest::newRow("Message::Bars::FavouritesChanged") << quint32(Message::Bars::FavouritesChanged) << 2126u;
    QTest::newRow("Message::Bars::QueryBand") << quint32(Message::Bars::QueryBand) << 2147u;
    QTest::newRow("Message::Bars::ShowBand") << quint32(Message::Bars::ShowBand) << 2148u;
    QTest::newRow("Message::Bars::ClosedWindow") << quint32(Message::Bars::ClosedWindow) << 2163u;
    QTest::newRow("Message::MenuBar::OpenPopup") << quint32(Message::MenuBar::OpenPopup) << 2035u;
    QTest::newRow("Message::MenuBar::Clear") << quint32(Message::MenuBar::Clear) << 2039u;
    QTest::newRow("Message::MenuBar::BuildMenus") << quint32(Message::MenuBar::BuildMenus) << 2099u;
    QTest::newRow("Message::IconView::Hide") << quint32(Message::IconView::Hide) << 2046u;
    QTest::newRow("Message::IconView::RefreshView") << quint32(Message::IconView::RefreshView) << 2047u;
    QTest::newRow("Message::IconView::ShowCode") << quint32(Message::IconView::ShowCode) << 2085u;
    QTest::newRow("Message::IconView::Move") << quint32(Message::IconView::Move) << 2096u;
    QTest::newRow("Message::WebDialog::ViewIsMain") << quint32(Message::WebDialog::ViewIsMain) << 2037u;
    QTest::newRow("Message::WebDialog::Option") << quint32(Message::WebDialog::Option) << 2042u;
    QTest::newRow("Message::WebDialog::Reload") << quint32(Message::WebDialog::Reload) << 3005u;
    QTest::newRow("Message::WebDialog::Stop") << quint32(Message::WebDialog::Stop) << 3009u;
    QTest::newRow("Message::Desktop::ActivatePage") << quint32(Message::Desktop::ActivatePage) << 2037u;
    QTest::newRow("Message::Desktop::HidePage") << quint32(Message::Desktop::HidePage) << 2046u;
    QTest::newRow("Message::Desktop::PageRect") << quint32(Message::Desktop::PageRect) << 2096u;
    QTest::newRow("Message::Desktop::DesktopRect") << quint32(Message::Desktop::DesktopRect) << 2122u;
    QTest::newRow("Message::AnimateBar::Bar") << quint32(Message::AnimateBar::Bar) << 2086u;
    QTest::newRow("Message::Link::Command") << quint32(Message::Link::Command) << 1124u;
    QTest::newRow("Message::Link::DownloadProgress") << quint32(Message::Link::DownloadProgress) << 1136u;
    QTest::newRow("Message::MainFrame::Exit") << quint32(Message::MainFrame::Exit) << 2008u;
    QTest::newRow("Message::MainFrame::WindowClosed") << quint32(Message::MainFrame::WindowClosed) << 2017u;
    QTest::newRow("Message::MainFrame::CloseAll") << quint32(Message::MainFrame::CloseAll) << 2018u;
    QTest::newRow("Message::MainFrame::Caption") << quint32(Message::MainFrame::Caption) << 2031u;
    QTest::newRow("Message::MainFrame::ActivateVisible") << quint32(Message::MainFrame::ActivateVisible) << 2038u;
    QTest::newRow("Message::MainFrame::CollectorEnded") << quint32(Message::MainFrame::CollectorEnded) << 2039u;
    QTest::newRow("Message::MainFrame::OpenList") << quint32(Message::MainFrame::OpenList) << 2045u;
    QTest::newRow("Message::MainFrame::BarCommand") << quint32(Message::MainFrame::BarCommand) << 2061u;
    QTest::newRow("Message::MainFrame::UpdateState") << quint32(Message::MainFrame::UpdateState) << 2064u;
    QTest::newRow("Message::MainFrame::MaximizeAllFrame") << quint32(Message::MainFrame::MaximizeAllFrame) << 2067u;
    QTest::newRow("Message::MainFrame::Cascade") << quint32(Message::MainFrame::Cascade) << 2068u;
    QTest::newRow("Message::MainFrame::TileVertical") << quint32(Message::MainFrame::TileVertical) << 2069u;
    QTest::newRow("Message::MainFrame::TileHorizontal") << quint32(Message::MainFrame::TileHorizontal) << 2070u;
    QTest::newRow("Message::MainFrame::OpenRequest") << quint32(Message::MainFrame::OpenRequest) << 2086u;
    QTest::newRow("Message::MainFrame::BandValue") << quint32(Message::MainFrame::BandValue) << 2087u;
    QTest::newRow("Message::MainFrame::AdjustPopup") << quint32(Message::MainFrame::AdjustPopup) << 2089u;
    QTest::newRow("Message::MainFrame::RunCommand") << quint32(Message::MainFrame::RunCommand) << 2091u;
    QTest::newRow("Message::MainFrame::DesktopProperties") << quint32(Message::MainFrame::DesktopProperties) << 2094u;
    QTest::newRow("Message::MainFrame::ClientMenu") << quint32(Message::MainFrame::ClientMenu) << 2095u;
    QTest::newRow("Message::MainFrame::ThreadPriority") << quint32(Message::MainFrame::ThreadPriority) << 2104u;
    QTest::newRow("Message::MainFrame::FilesDownload") << quint32(Message::MainFrame::FilesDownload) << 2106u;
    QTest::newRow("Message::MainFrame::TrayAdd") << quint32(Message::MainFrame::TrayAdd) << 2109u;
    QTest::newRow("Message::MainFrame::TrayRestore") << quint32(Message::MainFrame::TrayRestore) << 2110u;
    QTest::newRow("Message::MainFrame::TrayCallback") << quint32(Message::MainFrame::TrayCallback) << 2111u;
    QTest::newRow("Message::MainFrame::TrayMenu") << quint32(Message::MainFrame::TrayMenu) << 2112u;
    QTest::newRow("Message::MainFrame::ShowBar") << quint32(Message::MainFrame::ShowBar) << 2115u;
    QTest::newRow("Message::MainFrame::TrayToggle") << quint32(Message::MainFrame::TrayToggle) << 2120u;
    QTest::newRow("Message::MainFrame::FillWindowList") << quint32(Message::MainFrame::FillWindowList) << 2125u;
    QTest::newRow("Message::MainFrame::DownloadToFolder") << quint32(Message::MainFrame::DownloadToFolder) << 2129u;
    QTest::newRow("Message::MainFrame::OptionsPage") << quint32(Message::MainFrame::OptionsPage) << 2135u;
    QTest::newRow("Message::MainFrame::History") << quint32(Message::MainFrame::History) << 2139u;
    QTest::newRow("Message::MainFrame::Relayout") << quint32(Message::MainFrame::Relayout) << 2140u;
    QTest::newRow("Message::MainFrame::FavoritesStartup") << quint32(Message::MainFrame::FavoritesStartup) << 2141u;
    QTest::newRow("Message::MainFrame::Lock") << quint32(Message::MainFrame::Lock) << 2142u;
    QTest::newRow("Message::MainFrame::LayoutBands") << quint32(Message::MainFrame::LayoutBands) << 2148u;
    QTest::newRow("Message::MainFrame::AutoExit") << quint32(Message::MainFrame::AutoExit) << 2149u;
    QTest::newRow("Message::MainFrame::FrameCaptions") << quint32(Message::MainFrame::FrameCaptions) << 2155u;
    QTest::newRow("Message::MainFrame::IdleSave") << quint32(Message::MainFrame::IdleSave) << 2156u;
    QTest::newRow("Message::MainFrame::FavoritesPanel") << quint32(Message::MainFrame::FavoritesPanel) << 2157u;
    QTest::newRow("Message::MainFrame::Sessions") << quint32(Message::MainFrame::Sessions) << 2158u;
    QTest::newRow("Message::MainFrame::TextSize") << quint32(Message::MainFrame::TextSize) << 2161u;
    QTest::newRow("Message::MainFrame::Refresh") << quint32(Message::MainFrame::Refresh) << 3005u;
    QTest::newRow("Message::MainFrame::RefreshAll") << quint32(Message::MainFrame::RefreshAll) << 3006u;
    QTest::newRow("Message::MainFrame::StopPage") << quint32(Message::MainFrame::StopPage) << 3009u;
    QTest::newRow("Message::MainFrame::StopAll") << quint32(Message::MainFrame::StopAll) << 3010u;
    QTest::newRow("Message::TaskPanel::CtrlTab") << quint32(Message::TaskPanel::CtrlTab) << 2059u;
    QTest::newRow("Message::TaskPanel::WindowStatus") << quint32(Message::TaskPanel::WindowStatus) << 2064u;
    QTest::newRow("Message::TaskPanel::WindowList") << quint32(Message::TaskPanel::WindowList) << 2093u;
    QTest::newRow("Message::TaskPanel::FillWindowList") << quint32(Message::TaskPanel::FillWindowList) << 2125u;
    QTest::newRow("Message::TaskPanel::MinimizeAll") << quint32(Message::TaskPanel::MinimizeAll) << 3443u;
    QTest::newRow("Message::TaskPanel::RestoreAll") << quint32(Message::TaskPanel::RestoreAll) << 3445u;
    QTest::newRow("Message::TaskPanel::CloseAll") << quint32(Message::TaskPanel::CloseAll) << 3446u;
    QTest::newRow("Message::TaskPanel::Cascade") << quint32(Message::TaskPanel::Cascade) << 3447u;
    QTest::newRow("Message::TaskPanel::TileVertically") << quint32(Message::TaskPanel::TileVertically) << 3449u;
    QTest::newRow("Message::TaskPanel::TileHorizontally") << quint32(Message::TaskPanel::TileHorizontally) << 3450u;
    QTest::newRow("Message::Panels::PanelCommand") << quint32(Message::Panels::PanelCommand) << 2038u;
    QTest::newRow("Message::Panels::TabStatus") << quint32(Message::Panels::TabStatus) << 2064u;
    QTest::newRow("Message::Panels::Transfer") << quint32(Message::Panels::Transfer) << 2114u;
    QTest::newRow("Message::Panels::AddFavorite") << quint32(Message::Panels::AddFavorite) << 4632u;
    QTest::newRow("Message::WebView::CommandRouting") << quint32(Message::WebView::CommandRouting) << 2024u;
    QTest::newRow("Message::WebView::Publish") << quint32(Message::WebView::Publish) << 2026u;
    QTest::newRow("Message::WebView::GoOnline") << quint32(Message::WebView::GoOnline) << 2032u;
    QTest::newRow("Message::WebView::Idle") << quint32(Message::WebView::Idle) << 2035u;
    QTest::newRow("Message::WebView::ErrorPage") << quint32(Message::WebView::ErrorPage) << 2036u;
    QTest::newRow("Message::WebView::Suspend") << quint32(Message::WebView::Suspend) << 2037u;
    QTest::newRow("Message::WebView::Resume") << quint32(Message::WebView::Resume) << 2038u;
    QTest::newRow("Message::WebView::Quiesce") << quint32(Message::WebView::Quiesce) << 2046u;
    QTest::newRow("Message::WebView::KeepAlive") << quint32(Message::WebView::KeepAlive) << 2071u;
    QTest::newRow("Message::WebView::DomainQuery") << quint32(Message::WebView::DomainQuery) << 2080u;
    QTest::newRow("Message::WebView::Refit") << quint32(Message::WebView::Refit) << 2089u;
    QTest::newRow("Message::WebView::Silent") << quint32(Message::WebView::Silent) << 2119u;
    QTest::newRow("Message::WebView::ResetDocument") << quint32(Message::WebView::ResetDocument) << 2123u;
    QTest::newRow("Message::WebView::RecreatedQuery") << quint32(Message::WebView::RecreatedQuery) << 2124u;
    QTest::newRow("Message::WebView::HistoryMenu") << quint32(Message::WebView::HistoryMenu) << 2138u;
    QTest::newRow("Message::WebView::Find") << quint32(Message::WebView::Find) << 2153u;
    QTest::newRow("Message::WebView::SynchTextSize") << quint32(Message::WebView::SynchTextSize) << 2161u;
    QTest::newRow("Message::WebFrame::Park") << quint32(Message::WebFrame::Park) << 2037u;
    QTest::newRow("Message::WebFrame::Unpark") << quint32(Message::WebFrame::Unpark) << 2038u;
    QTest::newRow("Message::WebFrame::Teardown") << quint32(Message::WebFrame::Teardown) << 2039u;
    QTest::newRow("Message::WebFrame::Minimize") << quint32(Message::WebFrame::Minimize) << 2065u;
    QTest::newRow("Message::WebFrame::Restore") << quint32(Message::WebFrame::Restore) << 2066u;
    QTest::newRow("Message::WebFrame::Maximize") << quint32(Message::WebFrame::Maximize) << 2067u;
    QTest::newRow("Message::WebFrame::RouteCommand") << quint32(Message::WebFrame::RouteCommand) << 2091u;
    QTest::newRow("Message::WebFrame::SystemMenu") << quint32(Message::WebFrame::SystemMenu) << 2097u;
    QTest::newRow("Message::WebFrame::OpenAgain") << quint32(Message::WebFrame::OpenAgain) << 2143u;
    QTest::newRow("Message::WebFrame::TextSize") << quint32(Message::WebFrame::TextSize) << 2161u;
    QTest::newRow("Message::WebFrame::Refresh") << quint32(Message::WebFrame::Refresh) << 3005u;
    QTest::newRow("Message::WebThread::KeepOpen") << quint32(Message::WebThread::KeepOpen) << 21u;
    QTest::newRow("Message::WebThread::Duplicate") << quint32(Message::WebThread::Duplicate) << 2009u;
    QTest::newRow("Message::WebThread::SaveAs") << quint32(Message::WebThread::SaveAs) << 2010u;
    QTest::newRow("Message::WebThread::Find") << quint32(Message::WebThread::Find) << 2024u;
    QTest::newRow("Message::WebThread::Park") << quint32(Message::WebThread::Park) << 2037u;
    QTest::newRow("Message::WebThread::Show") << quint32(Message::WebThread::Show) << 2038u;
    QTest::newRow("Message::WebThread::Suspend") << quint32(Message::WebThread::Suspend) << 2046u;
    QTest::newRow("Message::WebThread::Activate") << quint32(Message::WebThread::Activate) << 2047u;
    QTest::newRow("Message::WebThread::Priority") << quint32(Message::WebThread::Priority) << 2104u;
    QTest::newRow("Message::WebThread::StatusUpdate") << quint32(Message::WebThread::StatusUpdate) << 2162u;
    QTest::newRow("Message::WebThread::TextSizeFirst") << quint32(Message::WebThread::TextSizeFirst) << 2244u;
    QTest::newRow("Message::WebThread::TextSizeLast") << quint32(Message::WebThread::TextSizeLast) << 2248u;
    QTest::newRow("Message::WebThread::PageErrors") << quint32(Message::WebThread::PageErrors) << 2249u;
    QTest::newRow("Message::WebThread::Home") << quint32(Message::WebThread::Home) << 3002u;
    QTest::newRow("Message::WebThread::Back") << quint32(Message::WebThread::Back) << 3003u;
    QTest::newRow("Message::WebThread::Forward") << quint32(Message::WebThread::Forward) << 3004u;
    QTest::newRow("Message::WebThread::Refresh") << quint32(Message::WebThread::Refresh) << 3005u;
    QTest::newRow("Message::WebThread::TimerSettings") << quint32(Message::WebThread::TimerSettings) << 3008u;
    QTest::newRow("Message::WebThread::StopPage") << quint32(Message::WebThread::StopPage) << 3009u;
    QTest::newRow("Platform::CommandMessage") << Platform::CommandMessage << 273u;
    QTest::newRow("Platform::SysCommandMessage") << Platform::SysCommandMessage << 274u;
    QTest::newRow("Platform::QuitMessage") << Platform::QuitMessage << 18u;
    QTest::newRow("Platform::TimerMessage") << Platform::TimerMessage << 275u;
}

void MessageIdsTest::numbers()
{
    QFETCH(quint32, name);
    QFETCH(quint32, number);
    QCOMPARE(name, number);
}

void MessageIdsTest::programRange_data()
{
    QTest::addColumn<quint32>("msg");
    QTest::addColumn<bool>("member");
    QTest::newRow("below the run") << 2023u << false;
    QTest::newRow("first") << 2024u << true;
    QTest::newRow("last") << 2163u << true;
    QTest::newRow("the gap") << 2144u << false;
    QTest::newRow("after the run") << 2164u << false;
    QTest::newRow("spaced 1200") << 2224u << true;
    QTest::newRow("spaced 1228") << 2252u << true;
    QTest::newRow("spaced 1500") << 2524u << true;
    QTest::newRow("spaced 1800") << 2824u << true;
    QTest::newRow("beside a spaced one") << 2225u << false;
}

void MessageIdsTest::programRange()
{
    QFETCH(quint32, msg);
    QFETCH(bool, member);
    QCOMPARE(Message::IsProgramMessage(msg), member);
}

QTEST_GUILESS_MAIN(MessageIdsTest)
#include "tst_messageids.moc"
