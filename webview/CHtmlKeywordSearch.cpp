/*
 * Runs keyword searches in a web page by sending it a script with a function call appended, and
 * turns the script's answers into found flags and counts. The asynchronous functions build the
 * arguments and hand them to Run; the blocking ones wrap these in Wait, which spins a local event
 * loop until the answer comes or the time limit passes. OnFind maps the find message onto the
 * blocking forms. The last keyword is shared by the whole process, while the last result belongs
 * to one search object.
 */
#include "webview/CHtmlKeywordSearch.h"

#include "core/messages/RecordPost.h"
#include "core/messages/WebViewMessages.h"
#include "webview/CBrowserWnd.h"
#include "webview/CFindKeywordDlg.h"
#include "webview/CTalView.h"
#include "webview/CTalWebPage.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

namespace {

// The last keyword searched with Find, shared by every view.
QString &lastKeyword()
{
    static QString keyword;
    return keyword;
}

int toCount(const QVariant &value)
{
    return value.isValid() ? value.toInt() : 0;
}

} // namespace

// OnFind marks and removes under this one name, so both must keep using it or old marks would stay
// behind.
QString CHtmlKeywordSearch::MarkId()
{
    return QStringLiteral("CHtmlKeywordSearch");
}

QString CHtmlKeywordSearch::MarkStyle()
{
    return QStringLiteral("color: black; background-color: ") + QStringLiteral("yellow");
}

CHtmlKeywordSearch::CHtmlKeywordSearch(QObject *parent) : QObject(parent) {}

// The search is a direct child of the page, which is how a later call finds it again and why it is
// deleted together with the page.
CHtmlKeywordSearch *CHtmlKeywordSearch::ForPage(QWebEnginePage *page)
{
    if (!page)
        return nullptr;
    if (auto *search = page->findChild<CHtmlKeywordSearch *>(QString(), Qt::FindDirectChildrenOnly))
        return search;
    auto *search = new CHtmlKeywordSearch(page);
    search->SetPage(page);
    return search;
}

void CHtmlKeywordSearch::SetView(CTalView *view)
{
    SetPage(view ? view->Page() : nullptr);
}

// Held by QPointer, so the page reads as null once it is destroyed and the functions here fall
// back to their empty answers.
void CHtmlKeywordSearch::SetPage(QWebEnginePage *page)
{
    m_page = page;
}

// Read from the resources once. If the file can't be opened, the empty text is kept and Run
// answers with an invalid value.
const QString &CHtmlKeywordSearch::Script()
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/webview/findinpage.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

// The script is sent again with every call, so a freshly loaded page needs no preparation.
// Removing marks, for example, appends __taliroFind.removeMarks.apply(null,
// ["CHtmlKeywordSearch"]). Without a page or script, done is called before Run returns, and Wait
// has to cope with that.
void CHtmlKeywordSearch::Run(const QString &function, const QJsonArray &arguments, const Answer &done)
{
    if (!m_page || Script().isEmpty()) {
        if (done)
            done(QVariant());
        return;
    }
    // The arguments travel as JSON, so no keyword can change the script.
    const QString call = Script() + QStringLiteral("\n;__taliroFind.") + function + QStringLiteral(".apply(null, ")
        + QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) + QStringLiteral(");");
    m_page->runJavaScript(call, QWebEngineScript::ApplicationWorld, [done](const QVariant &value) {
        if (done)
            done(value);
    });
}

QVariant CHtmlKeywordSearch::Wait(const std::function<void(const Answer &)> &start)
{
    // Shared with the callback because an answer may arrive after the time limit, when Wait's
    // stack frame is gone.
    struct Pending
    {
        QVariant value;
        bool answered = false;
        QEventLoop *loop = nullptr;
    };
    auto pending = std::make_shared<Pending>();
    QEventLoop loop;
    pending->loop = &loop;
    start([pending](const QVariant &value) {
        pending->value = value;
        pending->answered = true;
        if (pending->loop)
            pending->loop->quit();
    });
    // An answer given inside start has already called quit, which does nothing to a loop not yet
    // running; entering the loop then would wait out the full limit.
    if (!pending->answered) {
        QTimer::singleShot(WaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A late answer now finds no loop and only fills the shared record. On a timeout the value
    // returned is invalid, which callers read as false or 0.
    pending->loop = nullptr;
    return pending->value;
}

void CHtmlKeywordSearch::FindNextAsync(const QString &keyword, long flags, const ResultCallback &done)
{
    // Compared before the new keyword is stored; the other way round, restart would always be
    // false.
    const bool restart = keyword != lastKeyword();
    lastKeyword() = keyword;
    const QJsonArray arguments{keyword, bool(flags & FlagWholeWord), bool(flags & FlagMatchCase),
                               bool(flags & FlagBackward), restart};
    QPointer<CHtmlKeywordSearch> self(this);
    Run(QStringLiteral("find"), arguments, [self, done](const QVariant &value) {
        const QVariantMap answer = value.toMap();
        Result result;
        result.found = answer.value(QStringLiteral("found")).toBool();
        result.index = answer.value(QStringLiteral("index")).toInt();
        result.count = answer.value(QStringLiteral("count")).toInt();
        result.wrapped = answer.value(QStringLiteral("wrapped")).toBool();
        // Stored before done runs, because OnFind reads m_last as soon as FindNext returns. A
        // failed call gives an empty map, so the result is not found with index and count 0.
        if (self)
            self->m_last = result;
        if (done)
            done(result);
    });
}

void CHtmlKeywordSearch::HighlightAllAsync(const QString &keyword, long flags, const QString &style,
                                           const QString &id, const CountCallback &done)
{
    const QJsonArray arguments{keyword, bool(flags & FlagWholeWord), bool(flags & FlagMatchCase), style, id};
    Run(QStringLiteral("highlightAll"), arguments, [done](const QVariant &value) {
        if (done)
            done(toCount(value));
    });
}

void CHtmlKeywordSearch::RemoveMarksAsync(const QString &id, const CountCallback &done)
{
    Run(QStringLiteral("removeMarks"), QJsonArray{id}, [done](const QVariant &value) {
        if (done)
            done(toCount(value));
    });
}

void CHtmlKeywordSearch::CountMarksAsync(const QString &id, const CountCallback &done)
{
    Run(QStringLiteral("countMarks"), QJsonArray{id}, [done](const QVariant &value) {
        if (done)
            done(toCount(value));
    });
}

bool CHtmlKeywordSearch::FindNext(const QString &keyword, long flags)
{
    // Returns before FindNextAsync, so a search without a page leaves the shared keyword as it
    // was.
    if (!m_page)
        return false;
    const QVariant found = Wait([this, keyword, flags](const Answer &answer) {
        FindNextAsync(keyword, flags, [answer](const Result &result) { answer(result.found); });
    });
    return found.toBool();
}

bool CHtmlKeywordSearch::HighlightAll(const QString &keyword, long flags, const QString &style, const QString &id)
{
    if (!m_page)
        return false;
    const QVariant count = Wait([this, keyword, flags, style, id](const Answer &answer) {
        HighlightAllAsync(keyword, flags, style, id, [answer](int marked) { answer(marked); });
    });
    // A timeout counts as 0 marks and so gives false.
    return count.toInt() > 0;
}

void CHtmlKeywordSearch::RemoveMarks(const QString &id)
{
    if (!m_page)
        return;
    Wait([this, id](const Answer &answer) { RemoveMarksAsync(id, [answer](int removed) { answer(removed); }); });
}

Platform::LResult CHtmlKeywordSearch::OnFind(Platform::WParam wParam, Platform::LParam lParam)
{
    using Message::WebView::FindKind;
    if (Message::CodeOf<FindKind>(wParam) != FindKind::Search) {
        RemoveMarks(MarkId());
        return 0;
    }
    SearchOption *option = WinMsgCom::AskedOf(Message::WebView::Find.With<FindKind::Search>(), lParam);
    if (!option || !m_page)
        return 0;
    // Null for a plain view record, which then searches forwards, ignores case and gets no
    // position or count back.
    auto *dialogOption = dynamic_cast<CFindKeywordDlg::Option *>(option);
    long flags = option->wholeWord ? long(FlagWholeWord) : 0L;
    if (dialogOption && dialogOption->matchCase)
        flags |= FlagMatchCase;
    if (option->highlightAll) {
        const QString keyword = option->text;
        const QVariant count = Wait([this, keyword, flags](const Answer &answer) {
            HighlightAllAsync(keyword, flags, MarkStyle(), MarkId(), [answer](int marked) { answer(marked); });
        });
        if (dialogOption) {
            dialogOption->matchIndex = 0;
            dialogOption->matchCount = count.toInt();
        }
        return count.toInt();
    }
    // Added only here, since marking all has no direction. Whole word, match case and backward
    // together give 2 + 4 + 0x100 = 0x106.
    if (dialogOption && dialogOption->backward)
        flags |= FlagBackward;
    const bool found = FindNext(option->text, flags);
    if (dialogOption) {
        // m_last may still hold an earlier search after a timeout, so it is read only when this
        // one found something.
        dialogOption->matchIndex = found ? m_last.index : 0;
        dialogOption->matchCount = found ? m_last.count : 0;
    }
    // A match reported with count 0 still returns 1, so the caller sees success; 12 matches return
    // 12.
    return found ? qMax(1, m_last.count) : 0;
}
