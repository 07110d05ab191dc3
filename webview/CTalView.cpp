#include "webview/CTalView.h"

#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"

#include <QResizeEvent>
#include <QWebEngineHistory>

#include <atomic>

namespace {

// Text sizes 1..5 as zoom factors: smallest, smaller, medium, larger, largest.
constexpr qreal kZoom[] = {0.7, 0.85, 1.0, 1.2, 1.5};

std::atomic<int> g_ownTextSize = CTalView::DefaultTextSize;

int ownTextSize()
{
    return g_ownTextSize;
}

void setOwnTextSize(int size)
{
    g_ownTextSize = size;
}

bool ownSynch()
{
    return false;
}

CTalView::TextSizeStore g_store{ownTextSize, setOwnTextSize, ownSynch};

} // namespace

CTalView::CTalView(QWidget *parent) : QWidget(parent) {}

CTalView::~CTalView()
{
    destroyHandle();
}

bool CTalView::Create(QWidget *parent, quint32 windowId)
{
    if (m_browser)
        return false;
    if (parent)
        setParent(parent);
    m_windowId = windowId;
    m_browser = new CBrowserWnd(this, this);
    m_browser->setGeometry(rect());
    ConnectPage();
    createHandle();
    TextSize(GetGlobalTextSize());
    return true;
}

CBrowserWnd *CTalView::Browser() const
{
    return m_browser;
}

CTalWebPage *CTalView::Page() const
{
    return m_browser ? m_browser->Page() : nullptr;
}

void CTalView::ConnectPage()
{
    CTalWebPage *page = Page();
    connect(page, &QWebEnginePage::titleChanged, this, &CTalView::OnTitleChange);
    connect(page, &CTalWebPage::statusTextChanged, this, &CTalView::OnStatusTextChange);
    connect(page, &CTalWebPage::progressChanged, this, [this](int percent) { OnProgressChange(percent, 100); });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) { OnNavigateComplete2(url.toString()); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool) { OnDocumentComplete(GetLocationURL()); });
    connect(page, &QWebEnginePage::windowCloseRequested, this, &CTalView::OnWindowClosing);
}

void CTalView::Navigate(const QString &address)
{
    if (CTalWebPage *page = Page())
        page->navigate(QUrl::fromUserInput(address));
}

QString CTalView::GetLocationURL() const
{
    const CTalWebPage *page = Page();
    return page ? page->url().toString() : QString();
}

QString CTalView::GetLocationName() const
{
    const CTalWebPage *page = Page();
    return page ? page->title() : QString();
}

void CTalView::TextSize(int size)
{
    if (size < MinTextSize || size > MaxTextSize)
        return;
    m_textSize = size;
    if (CTalWebPage *page = Page())
        page->setZoomFactor(ZoomForTextSize(size));
}

int CTalView::GetGlobalTextSize()
{
    return g_store.get();
}

void CTalView::SetGlobalTextSize(int size)
{
    if (size >= MinTextSize && size <= MaxTextSize)
        g_store.set(size);
}

void CTalView::SetTextSizeStore(const TextSizeStore &store)
{
    if (!store.get || !store.set || !store.isSynch)
        return;
    g_store = store;
}

bool CTalView::IsSynchText()
{
    return g_store.isSynch();
}

qreal CTalView::ZoomForTextSize(int size)
{
    return kZoom[qBound(MinTextSize, size, MaxTextSize) - 1];
}

bool CTalView::OnContextMenu(const QPoint &)
{
    return false;
}

Platform::LResult CTalView::messageProc(quint32, Platform::WParam, Platform::LParam)
{
    return 0;
}

void CTalView::OnTitleChange(const QString &) {}
void CTalView::OnStatusTextChange(const QString &) {}
void CTalView::OnProgressChange(int, int) {}
void CTalView::OnCommandStateChange(int, bool) {}
void CTalView::OnNavigateComplete2(const QString &) {}
void CTalView::OnDocumentComplete(const QString &) {}
void CTalView::OnNavigateError(const QString &, int, bool *) {}
void CTalView::OnNewWindow(QWebEngineNewWindowRequest &, bool *) {}
void CTalView::OnWindowClosing() {}

void CTalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_browser)
        m_browser->setGeometry(rect());
}
