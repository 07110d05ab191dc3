/*
 * Turns load progress into a percentage and its text, and counts ticks to find a page that has
 * stalled. SetPercent records the latest value, and Watch hands it to Tick with the page's loading
 * state; once Tick answers true, the page is stopped and the user told. A percentage of -1 means
 * that none is recorded, which keeps the watch idle.
 */
#include "webview/LoadProgress.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CTalView.h"
#include "webview/CTalWebPage.h"

int LoadProgress::Percent(int progress, int maximum)
{
    if (maximum < 1)
        return 0;
    // The product is made in 64 bits, as an int would overflow on large byte counts. A result out
    // of range becomes 0 and is not clamped: 150 of 100 gives 0.
    const int percent = int(qint64(progress) * 100 / maximum);
    return percent >= 1 && percent <= 100 ? percent : 0;
}

QString LoadProgress::LoadingText(int percent, bool withWord)
{
    const QString share = u'(' + QString::number(percent) + QStringLiteral("%)");
    return withWord ? GetLangString(Text::Loading) + QStringLiteral("... ") + share : share;
}

void LoadProgress::ReportStuck(const QString &url)
{
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!mainFrame)
        return;
    WinMsgCom::PostRecord(mainFrame, Message::MainFrame::MessageBox,
                          Message::WParamOf(Message::MainFrame::BoxStyle::Information),
                          WinMsgCom::NewTextRecord(GetLangString(Text::PageGivenUp) + QStringLiteral("\n\n") + url));
}

void LoadProgress::SetPercent(int percent)
{
    m_percent = percent;
    if (percent >= 100)
        Reset();
}

bool LoadProgress::Tick(bool loading, int percent)
{
    if (!loading || percent < 0) {
        m_seen = -1;
        m_count = 0;
        return false;
    }
    if (percent != m_seen) {
        m_seen = percent;
        m_count = 0;
        return false;
    }
    // The tick that first sees a percentage only notes it, so true comes on the 61st tick at the
    // same value.
    if (++m_count < StuckTicks)
        return false;
    // This forgets the recorded percentage too, so Watch stays quiet until SetPercent is called
    // again.
    Reset();
    return true;
}

void LoadProgress::Watch(CTalView &view)
{
    if (!view.Page() || !Tick(view.Page()->isLoading(), m_percent))
        return;
    view.Stop();
    view.raise();
    ReportStuck(view.GetLocationURL());
}

void LoadProgress::Reset()
{
    m_percent = -1;
    m_seen = -1;
    m_count = 0;
}
