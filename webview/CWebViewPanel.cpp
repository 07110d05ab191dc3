/*
 * Shows a web page inside a parent widget and keeps a tab informed of its title and icon. Create
 * registers the web window and starts the page context, after which Activate opens the stored
 * address and Deactivate hides the page again. Titles and icons go out as signals and, for a panel
 * with a type, also as a message. Close hands the view over for disposal, and Release does the
 * final teardown, either at once or when Message::Stop arrives.
 */
#include "webview/CWebViewPanel.h"

#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "core/threads/SiteIcon.h"
#include "webview/CWebPanelThread.h"
#include "webview/CWebPanelView.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QRegularExpression>

using ObjectWrapperEx::CStringEx;
using Platform::LResult;

namespace {

// Limits how long a tab report may wait for its receiver.
constexpr int TabReportTimeoutMs = 2000;
constexpr int FadeInMs = 100;

} // namespace

CWebViewPanel::CWebViewPanel(bool refreshTargets, QWidget *parent) : QWidget(parent), m_refreshTargets(refreshTargets)
{
}

CWebViewPanel::~CWebViewPanel()
{
    EndWebWindow();
}

bool CWebViewPanel::Create(QWidget *parent, const QRect &rect)
{
    // A key means the web window is already registered, so a panel can't be created twice.
    if (GetKey())
        return false;
    setParent(parent);
    setGeometry(rect);
    if (!RegisterWebWindow())
        return false;
    m_thread = std::make_unique<CWebPanelThread>(GetKey(), m_href, 0, m_refreshTargets);
    if (m_thread->InitInstance(this, handle()))
        return true;
    m_thread.reset();
    return false;
}

// The address must be set before Create, which passes it to the page context. A panel that can't
// be created is deleted here and null returned.
std::unique_ptr<CWebViewPanel> CWebViewPanel::Make(QWidget *parent, const QRect &rect, const Page &page)
{
    auto panel = std::make_unique<CWebViewPanel>(true);
    panel->SetHref(page.href);
    panel->SetLabel(page.label);
    panel->SetAnimate(page.animate);
    if (!panel->Create(parent, rect))
        return nullptr;
    return panel;
}

// If the view is handed over, the panel stays hidden until Message::Stop calls Release; without a
// view or a handover it is released right away. The result is true in each case.
bool CWebViewPanel::Close()
{
    m_closing = true;
    hide();
    if (!View()) {
        Release();
        return true;
    }
    if (!HandViewToDisposal())
        Release();
    return true;
}

bool CWebViewPanel::Show(bool show)
{
    if (!show) {
        hide();
        return true;
    }
    raise();
    if (CWebPanelView *view = View()) {
        view->raise();
        view->setVisible(true);
    }
    if (m_animate) {
        // A child fades through an effect; window opacity is for top-level windows.
        auto *effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
        // The animation is a child of the effect, so clearing the effect at the end removes both.
        // Showing the panel again during a fade replaces the effect and thereby drops the old
        // animation too.
        auto *fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(FadeInMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
        fade->start();
    }
    // Shown after the fade has started at opacity 0, so the panel does not flash up fully opaque
    // first.
    setVisible(true);
    return true;
}

void CWebViewPanel::Move(const QRect &rect)
{
    setGeometry(rect);
    // The view is placed in the panel's own coordinates: a panel at (50, 20) sized 300 x 200 gives
    // it (0, 0) and the same size.
    if (CWebPanelView *view = View())
        view->setGeometry(QRect(QPoint(0, 0), rect.size()));
    update();
}

QString CWebViewPanel::GetLabel(bool showTitle) const
{
    if (!showTitle)
        return m_label;
    if (CWebPanelView *view = View())
        return TabText(view->GetLocationName());
    QString text = m_href;
    text.remove(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://")));
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text = text.mid(4);
    return text.left(MaxHrefLabel).trimmed();
}

void CWebViewPanel::Activate()
{
    WinMsgCom::PostTextToThread(ThreadIdOfPage(), Message::IconView::Navigate, 0, m_href);
    m_navigated = true;
    if (CWebPanelView *view = View())
        view->setVisible(true);
}

// Replaces the stored address, so a later Activate opens this one again.
void CWebViewPanel::OpenHref(const QString &url)
{
    m_href = url;
    Activate();
}

void CWebViewPanel::Deactivate()
{
    // Hide is posted once per Activate; a repeated call or one before any navigation does nothing.
    if (!m_navigated)
        return;
    PostThreadCommand(Message::IconView::Hide);
    m_navigated = false;
}

CWebPanelView *CWebViewPanel::View() const
{
    return m_thread ? m_thread->View() : nullptr;
}

QString CWebViewPanel::TabText(const QString &title)
{
    if (title == QLatin1String(CIconView::BlankPage) || title.contains(WinMsgCom::CTalMsg::StartPageName))
        return QString();
    return title;
}

LResult CWebViewPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (const std::optional<LResult> answer = AnswerViewMessage(msg, wParam, lParam, m_closing))
        return *answer;
    switch (msg) {
    case Message::Stop:
        UnregisterWebWindow();
        Release();
        return 1;
    default:
        return 0;
    }
}

CIconViewThread *CWebViewPanel::PageThread() const
{
    return m_thread.get();
}

CIconView *CWebViewPanel::PageView() const
{
    return View();
}

// An icon that is missing or belongs to another site clears the stored one, so a tab doesn't keep
// the icon of a page it has left. The stored icon is updated even while closing, but nothing is
// announced then.
void CWebViewPanel::OnSiteIcon(const IconObjectEx::SiteIcon *icon)
{
    if (!icon)
        return;
    const CWebPanelView *view = View();
    // The icon goes with the page's title while the page is of that site;
    // the monitor's record lives only during its send.
    const bool ofPage = view && icon->HasIcon()
        && CTalView::SiteIconKey(QUrl(view->GetLocationURL())) == icon->GetUrl();
    m_tabIcon = ofPage ? QIcon(QPixmap::fromImage(icon->GetIcon())) : QIcon();
    if (m_closing || !view)
        return;
    emit tabIconChanged(m_tabIcon);
    // The tab's report after its site icon came: its title goes with it.
    ReportTab(view->GetLocationName(), Message::Panels::TabKind::Report);
}

void CWebViewPanel::ReportTab(const QString &title, Message::Panels::TabKind kind)
{
    const QString text = TabText(title);
    // A blank or start page filters down to no text and is not reported, so the tab keeps what it
    // shows. A title that was empty from the start is passed on.
    if (text.isEmpty() && !title.isEmpty())
        return;
    emit tabTextChanged(text);
    // A panel with a negative type has no message target; its signal above is the whole report.
    if (m_type < 0)
        return;
    CStringEx record;
    record.SetString(text);
    Send(m_type, Message::Panels::TabStatus, Message::WParamOf(kind), Platform::LParam(&record), WinMsgCom::ModeSendTimeout, TabReportTimeoutMs);
}

// The order matters: the context is ended first, but its object must last until the view is
// deleted, as View() asks it for the pointer. A second call finds neither and only hides the
// panel.
void CWebViewPanel::Release()
{
    if (m_thread)
        m_thread->ExitInstance();
    delete View();
    m_thread.reset();
    hide();
}
