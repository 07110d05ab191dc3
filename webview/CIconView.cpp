#include "webview/CIconView.h"

#include "core/CControlReg.h"
#include "core/CDatabaseManager.h"
#include "core/ErrorLog.h"
#include "core/MessageIds.h"
#include "core/ObjectEx.h"
#include "core/PostErrorMsg.h"
#include "core/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CTalWebPage.h"

#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

using Platform::LResult;
using Platform::Messenger;

namespace {

constexpr int PageNotOpenedText = 12402;

} // namespace

CIconView::CIconView(QWidget *parent) : CTalView(parent) {}

CIconView::~CIconView() = default;

bool CIconView::CreateView(QWidget *owner, quint32 windowId, Platform::Hwnd ownerHwnd)
{
    if (!Create(owner, windowId))
        return false;
    m_owner = ownerHwnd;
    GetWebHandle()->SetFrameHwnd(ownerHwnd);
    GetWebHandle()->SetViewHwnd(handle());
    SetSilent(true);
    return true;
}

void CIconView::OpenPage(const QString &url)
{
    SetSilent(true);
    Navigate2(QUrl::fromUserInput(url));
}

void CIconView::ShowView(bool show)
{
    m_shown = show;
    if (show) {
        setVisible(true);
        return;
    }
    // A hidden view holds nothing that could play or pop up.
    setVisible(false);
    SetSilent(true);
    if (GetLocationURL() != QLatin1String(BlankPage))
        Navigate2(QUrl(QString::fromLatin1(BlankPage)));
}

void CIconView::HaltAnimations()
{
    if (!Page())
        return;
    // A canvas shows the picture's first frame, which is what a halted picture shows.
    static const QString script = QStringLiteral(
        "for (const img of Array.from(document.images)) {"
        "  if (!img.complete || !img.naturalWidth || !/\\.gif([?#]|$)/i.test(img.currentSrc)) continue;"
        "  const still = document.createElement('canvas');"
        "  still.width = img.width; still.height = img.height;"
        "  still.id = img.id; still.className = img.className; still.style.cssText = img.style.cssText;"
        "  still.getContext('2d').drawImage(img, 0, 0, img.width, img.height);"
        "  img.replaceWith(still);"
        "}");
    Page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

LResult CIconView::messageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::WM_USER_WATCH_START:
        ShowView(true);
        return 1;
    case Message::WM_USER_WATCH_STOP:
        ShowView(false);
        return 1;
    case Message::WM_USER_PREPARE_TO_CLOSE:
        SetSilent(true);
        Stop();
        return 1;
    case 2078:
        if (auto *out = reinterpret_cast<QString *>(lParam))
            *out = GetLocationName();
        return 1;
    case 2079:
        if (auto *out = reinterpret_cast<QString *>(lParam))
            *out = GetLocationURL();
        return 1;
    default:
        return 0;
    }
}

void CIconView::OnNavigateError(const QString &url, const QString &, int, bool *cancel)
{
    // No error page here: the main frame's error list tells the user.
    *cancel = true;
    PostErrorMsg(GetLangString(PageNotOpenedText) + u'\n' + url);
    Navigate2(QUrl(QString::fromLatin1(BlankPage)));
}

void CIconView::OnNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool *cancel)
{
    *cancel = !OpenInNewWindow(request, userInitiated, m_userAction, NewWindowPolls(), NewWindowPollMs());
}

void CIconView::OnTitleChange(const QString &text)
{
    ReportTitle(text);
}

void CIconView::OnWindowClosing()
{
    // The page closed its own window: the owner closes.
    if (m_owner)
        Messenger::postMessage(m_owner, Message::WM_USER_CLOSE_WINDOW, 0, 0);
}

int CIconView::NewWindowPolls() const
{
    return CControlReg::NewWindowPolls;
}

int CIconView::NewWindowPollMs() const
{
    return CControlReg::NewWindowPollMs;
}

void CIconView::ReportTitle(const QString &text)
{
    if (!m_owner)
        return;
    auto *record = new ObjectWrapperEx::CStringEx(true);
    record->SetString(text);
    if (!Messenger::postMessage(m_owner, Message::WM_USER_STATUS, 10, Platform::LParam(record)))
        record->Release();
}
