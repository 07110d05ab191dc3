/*
 * Runs the page view of a web dialog in one of two modes, chosen when the view is created: dialog
 * style gets no page menu and no load watching, a floating page gets both. A CommandState message
 * sets the scroll choice, which is applied at once and again after each navigation completed while
 * the view is shown. Ticks and progress reports both feed m_progress, and progress also drives the
 * title.
 */
#include "webview/CWebDlgView.h"

#include "core/messages/MessageIds.h"
#include "webview/CWebPopupMenu.h"

CWebDlgView::CWebDlgView(QWidget *parent) : CIconView(parent) {}

CWebDlgView::~CWebDlgView() = default;

bool CWebDlgView::CreateDlgView(QWidget *dialog, Platform::Hwnd dialogHwnd, quint32 key, const QRect &rect,
                                bool dialogStyle)
{
    // Stored before CreateView, so a virtual hook that reads the mode during creation already gets
    // the right answer.
    m_dialogStyle = dialogStyle;
    if (!CreateView(dialog, key, dialogHwnd))
        return false;
    setObjectName(QString::number(key));
    setGeometry(rect);
    // A page of the program's own interface has no page menu.
    if (!dialogStyle)
        SetContextMenuProvider(&CWebPopupMenu::Instance());
    return true;
}

Platform::LResult CWebDlgView::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg == Message::CommandState) {
        // Any non-zero lParam fixes the scroll mode; the field keeps it for OnNavigateComplete2 to
        // apply to the next page.
        m_scrollFixed = lParam != 0;
        ApplyScrollMode();
        return 1;
    }
    if (msg != Message::Tick)
        return CIconView::messageProc(msg, wParam, lParam);
    // The base handles the tick first, and its result is returned unchanged whether or not the
    // load is watched.
    const Platform::LResult busy = CIconView::messageProc(msg, wParam, lParam);
    if (IsShown() && !m_dialogStyle)
        m_progress.Watch(*this);
    return busy;
}

bool CWebDlgView::SilentWhenShown() const
{
    return GetPopupControlOptions().IsBlockWebpageDialog();
}

void CWebDlgView::OnNavigateComplete2(const QString &)
{
    if (!IsShown())
        return;
    FitBrowserToClient();
    ApplyScrollMode();
}

// The dialog's title follows the load; a page of the program's own interface
// (dialog style) is never given up.
void CWebDlgView::OnProgressChange(int progress, int progressMax)
{
    const int percent = LoadProgress::Percent(progress, progressMax);
    // A zero share or a failed load leaves the title as it is.
    if (!IsShown() || percent == 0 || ShowsLoadFailure())
        return;
    m_progress.SetPercent(percent);
    ReportTitle(percent < 100 ? LoadProgress::LoadingText(percent, true) : GetLocationName());
}

void CWebDlgView::ApplyScrollMode()
{
    SetScrollMode(m_scrollFixed ? 0 : 2);
}

std::unique_ptr<CWebDlgView> CWebDlgView::Make(QWidget *dialog, Platform::Hwnd dialogHwnd, quint32 key, const QRect &rect,
                                               bool dialogStyle)
{
    auto view = std::make_unique<CWebDlgView>();
    // On failure the unique_ptr destroys the half-made view.
    if (!view->CreateDlgView(dialog, dialogHwnd, key, rect, dialogStyle))
        return nullptr;
    return view;
}
