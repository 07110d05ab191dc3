#include "gui/CToolbarPanel.h"

#include "core/CDatabaseManager.h"
#include "core/SiteIcon.h"
#include "core/TalUrl.h"
#include "core/TargetWindows.h"
#include "gui/CAddressBar.h"
#include "gui/CGlobalHotKey.h"
#include "platform/Messenger.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>

namespace {

// Entries of recently closed windows kept for the link commands.
constexpr int MaxLinks = CToolbarPanel::LastLinkId - CToolbarPanel::FirstLinkId + 1;

} // namespace

CToolbarPanel::CToolbarPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolbarPanel"));
    for (int band = MenuBand; band <= AnimatedBand; ++band)
        m_visible[band] = band != MaximizeAllBand;
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
    m_menuRow = new QHBoxLayout;
    m_toolRow = new QHBoxLayout;
    m_addressRow = new QHBoxLayout;
    for (QHBoxLayout *row : {m_menuRow, m_toolRow, m_addressRow}) {
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(2);
        m_rows->addLayout(row);
    }
}

CToolbarPanel::~CToolbarPanel()
{
    CGlobalHotKey::SetMenuBarShown(false);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetToolbarPanel, handle());
}

bool CToolbarPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    frame->setMenuWidget(this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, handle());
    CreateBands();
    CGlobalHotKey::SetMenuBarShown(IsBandVisible(MenuBand));
    return true;
}

// A bar that cannot be built leaves its band empty; the others still come.
void CToolbarPanel::CreateBands()
{
    auto *address = new CAddressBar(this);
    if (address->Create(this, m_style, m_color))
        SetBand(AddressBand, address);
    else
        delete address;
}

CAddressBar *CToolbarPanel::GetAddressBar() const
{
    return qobject_cast<CAddressBar *>(GetBand(AddressBand));
}

QHBoxLayout *CToolbarPanel::RowOf(int band) const
{
    switch (band) {
    case MenuBand:
        return m_menuRow;
    case AddressBand:
    case QuickSearchBand:
        return m_addressRow;
    default:
        return m_toolRow;
    }
}

QWidget *CToolbarPanel::GetBand(int band) const
{
    return IsBand(band) ? m_bands[band].data() : nullptr;
}

void CToolbarPanel::SetBand(int band, QWidget *bar)
{
    if (!IsBand(band))
        return;
    if (QWidget *old = m_bands[band]) {
        RowOf(band)->removeWidget(old);
        old->deleteLater();
    }
    m_bands[band] = bar;
    if (!bar)
        return;
    // The address bar stretches over the free width of its row.
    RowOf(band)->addWidget(bar, band == AddressBand ? 1 : 0);
    ApplyVisibility(band);
}

void CToolbarPanel::ApplyVisibility(int band)
{
    if (QWidget *bar = m_bands[band])
        bar->setVisible(m_visible[band]);
}

void CToolbarPanel::ShowBand(int band, bool show, bool)
{
    if (!IsBand(band))
        return;
    m_visible[band] = show;
    ApplyVisibility(band);
    if (band == MenuBand)
        CGlobalHotKey::SetMenuBarShown(show);
    emit bandsChanged();
}

bool CToolbarPanel::IsBandVisible(int band) const
{
    return IsBand(band) && m_visible[band];
}

void CToolbarPanel::FocusBand(int band)
{
    if (band != AddressBand && band != QuickSearchBand)
        return;
    m_focusedBand = band;
    if (CAddressBar *address = GetAddressBar(); band == AddressBand && address && address->isVisible()) {
        address->window()->activateWindow();
        address->FocusEdit();
        return;
    }
    if (QWidget *bar = GetBand(band); bar && bar->isVisible()) {
        bar->activateWindow();
        bar->setFocus(Qt::ShortcutFocusReason);
    }
}

void CToolbarPanel::ShowMaximizeAllButtons(bool show)
{
    ShowBand(MaximizeAllBand, show, false);
}

bool CToolbarPanel::OnStyleCommand(int id)
{
    switch (id) {
    case 2028:
        m_style = StyleClassic;
        break;
    case 2029:
        m_style = StyleModern;
        break;
    case 2030:
    case 2031:
    case 2032:
        m_color = ColorFull + (id - 2030);
        break;
    case 2033:
        m_style = (m_style == StyleClassicLarge) ? StyleClassic : (m_style == StyleModernLarge ? StyleModern : m_style);
        break;
    case 2034:
        m_style = (m_style == StyleClassic) ? StyleClassicLarge : (m_style == StyleModern ? StyleModernLarge : m_style);
        break;
    case 2039:
    case 2040:
    case 2041:
        m_textLabel = TextRight + (id - 2039);
        break;
    case 2042:
        m_locked = !m_locked;
        break;
    default:
        return false;
    }
    return true;
}

bool CToolbarPanel::OpenMenuOfKey(int)
{
    return false;
}

int CToolbarPanel::ShowDropDownMenu(int, const QRect &)
{
    return 0;
}

QString CToolbarPanel::GetFavouritesFile(int) const
{
    return {};
}

QString CToolbarPanel::GetFavouritesUrl(int) const
{
    return {};
}

QString CToolbarPanel::GetLinkUrl(int id) const
{
    return m_links.value(id);
}

void CToolbarPanel::CheckButton(int id, bool check)
{
    if (check)
        m_checked.insert(id);
    else
        m_checked.remove(id);
}

void CToolbarPanel::SaveSettings()
{
    if (CAddressBar *address = GetAddressBar())
        address->SaveUrls();
}

// The bands' menu: each item is the frame's command that shows or hides a band.
void CToolbarPanel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    QMenu menu(this);
    const std::array<std::pair<int, int>, 4> bands{
        {{MenuBand, 2035}, {ToolbarBand, 2038}, {AddressBand, 2036}, {QuickSearchBand, 2037}}};
    const std::array<int, 4> texts{12461, 12462, 12463, 12464};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        QAction *item = menu.addAction(GetLangString(texts[i]));
        item->setCheckable(true);
        item->setChecked(IsBandVisible(bands[i].first));
        item->setData(bands[i].second);
    }
    menu.addSeparator();
    QAction *lock = menu.addAction(GetLangString(12465));
    lock->setCheckable(true);
    lock->setChecked(m_locked);
    lock->setData(2042);
    const QAction *chosen = menu.exec(event->globalPos());
    const Platform::Hwnd frame = GetMainFrameHwnd();
    if (chosen && frame)
        Platform::Messenger::postMessage(frame, FrameCommandMessage, Platform::WParam(chosen->data().toInt()), 0);
}

Platform::LResult CToolbarPanel::OnClosedWindow(Platform::WParam id, Platform::LParam lParam)
{
    const auto *url = reinterpret_cast<const WinMsgCom::TalUrl *>(lParam);
    if (!url || int(id) < FirstLinkId || int(id) > LastLinkId)
        return 0;
    m_links.insert(int(id), url->GetHref());
    while (m_links.size() > MaxLinks)
        m_links.erase(m_links.begin());
    return 1;
}

// Without an address bar the records it would release are released here.
Platform::LResult CToolbarPanel::ToAddressBar(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (CAddressBar *address = GetAddressBar())
        return address->OnPanelMessage(msg, wParam, lParam);
    if (!lParam)
        return 0;
    if (msg == AddressMessage)
        reinterpret_cast<WinMsgCom::TalUrl *>(lParam)->Release();
    else if (msg == BandStateMessage && wParam == SiteIconReport)
        reinterpret_cast<IconObjectEx::SiteIcon *>(lParam)->Release();
    return 0;
}

Platform::LResult CToolbarPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    try {
        switch (msg) {
        case QueryBandMessage:
            return IsBandVisible(int(lParam)) ? 1 : 0;
        case ShowBandMessage:
            if (wParam != MaximizeAllBand || lParam)
                ShowBand(int(wParam), lParam != 0, false);
            return 1;
        case AddressMessage:
        case AddressListMessage:
        case BandStateMessage:
            return ToAddressBar(msg, wParam, lParam);
        case CommandStateMessage:
            if (lParam)
                m_disabled.remove(int(wParam));
            else
                m_disabled.insert(int(wParam));
            return 1;
        case ClosedWindowMessage:
            return OnClosedWindow(wParam, lParam);
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
