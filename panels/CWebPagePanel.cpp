/*
 * Hosts a web view panel inside a side-panel page and hands the container's calls on to it. Create
 * builds the inner panel at the page's full size and turns its title and icon signals into reports
 * to the owner code. The address is loaded by Activate, not by Create, and m_active stays set from
 * there until Deactivate; GetLabel relies on it. Calls that reach the inner panel test m_web
 * first, so they also work while there is none.
 */
#include "panels/CWebPagePanel.h"

#include "core/messages/PanelMessages.h"
#include "gui/CPanelTab.h"
#include "webview/CWebPanelView.h"
#include "webview/CWebViewPanel.h"

CWebPagePanel::CWebPagePanel(bool autoDelete) : ITalPanel(autoDelete)
{
    hide();
}

CWebPagePanel::~CWebPagePanel() = default;

bool CWebPagePanel::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    // A second Create is refused before it changes anything, as long as the inner panel lives.
    if (m_web)
        return false;
    m_owner = owner;
    m_panelId = panelId;
    setParent(parent);
    setGeometry(rect);
    // The inner rectangle is in the page's own coordinates: a page at (40, 60) sized 200 x 300
    // gives the inner panel (0, 0) and 200 x 300. Move does the same.
    std::unique_ptr<CWebViewPanel> web
        = CWebViewPanel::Make(this, QRect(QPoint(0, 0), rect.size()), {m_href, m_label, m_animate});
    if (!web)
        return false;
    // A child of the page from here.
    m_web = web.release();
    // A title goes out with an empty icon, while an icon report carries the current label with it.
    connect(m_web, &CWebViewPanel::tabTextChanged, this,
            [this](const QString &title) { Report(Message::Panels::TabKind::Title, title, QIcon()); });
    connect(m_web, &CWebViewPanel::tabIconChanged, this, [this](const QIcon &icon) {
        m_siteIcon = icon;
        Report(Message::Panels::TabKind::Report, GetLabel(), icon);
    });
    return true;
}

bool CWebPagePanel::Close()
{
    hide();
    if (m_web)
        m_web->Close();
    Release();
    return true;
}

bool CWebPagePanel::Show(int showCommand)
{
    // The answer is whether the page was visible before the call, so it is read before anything
    // changes.
    const bool wasVisible = isVisible();
    if (showCommand == HidePanel) {
        hide();
        return wasVisible;
    }
    setVisible(true);
    raise();
    if (m_web)
        m_web->Show(true);
    return wasVisible;
}

void CWebPagePanel::Move(const QRect &rect)
{
    setGeometry(rect);
    if (m_web)
        m_web->Move(QRect(QPoint(0, 0), rect.size()));
}

void CWebPagePanel::SetAnimate(bool animate)
{
    m_animate = animate;
    if (m_web)
        m_web->SetAnimate(animate);
}

// Without a label or title yet, the address stands in.
QString CWebPagePanel::GetLabel() const
{
    QString label = m_label;
    // The page's title replaces the stored label only while the page is active; an empty title
    // leaves the label as it was.
    if (m_isLabel && m_active && m_web) {
        const QString title = m_web->GetLabel(true);
        if (!title.isEmpty())
            label = title;
    }
    return label.isEmpty() ? CPanelTab::FormatLabel(m_href) : label;
}

bool CWebPagePanel::OnCommand(int id)
{
    if (id != Message::Panels::SelectTab)
        return false;
    NotifyActivate();
    return true;
}

void CWebPagePanel::Activate()
{
    if (!m_web)
        return;
    m_web->SetHref(m_href);
    m_web->Activate();
    m_active = true;
}

void CWebPagePanel::OpenHref(const QString &href)
{
    // Stored before Activate, which returns early without an inner panel: the address is then kept
    // for a later Activate.
    m_href = href;
    Activate();
}

void CWebPagePanel::Deactivate()
{
    if (!m_active)
        return;
    if (m_web)
        m_web->Deactivate();
    m_active = false;
}

QString CWebPagePanel::CurrentUrl() const
{
    const CWebPanelView *view = m_web ? m_web->View() : nullptr;
    return view ? view->GetLocationURL() : QString();
}

// A page's report goes to its container as the container's own pages
// report, so one road serves them all.
void CWebPagePanel::Report(Message::Panels::TabKind kind, const QString &title, const QIcon &icon)
{
    if (m_ownerCode == NoOwner)
        return;
    // The message carries the address of m_status. As a member it outlives this call, but the next
    // report overwrites it.
    m_status.panelId = GetPanelId();
    m_status.text = title;
    m_status.icon = icon;
    m_mail.Send(m_ownerCode, Message::Panels::TabStatus, Message::WParamOf(kind), reinterpret_cast<Platform::LParam>(&m_status),
                WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
}
