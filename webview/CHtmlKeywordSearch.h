#pragma once

#include "platform/MessageTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class CTalView;
class QJsonArray;
class QWebEnginePage;

// Searches the page of one view for a keyword: selects the next (or the
// previous) match and scrolls it into view, marks every match, removes the
// marks. The engine's own search knows neither whole words nor marking all,
// so a small script of ours does the work in its own script world.
//
// The engine answers scripts later; the *Async functions report through
// their callback, the plain ones wait for the answer (a bounded nested loop:
// callers hold what they use by QPointer).
class CHtmlKeywordSearch : public QObject
{
    Q_OBJECT

public:
    // The classic find flags, and one of our own for searching upwards.
    enum Flag : long {
        FlagWholeWord = 2,
        FlagMatchCase = 4,
        FlagBackward = 0x100,
    };

    struct Result
    {
        bool found = false;
        // 1-based position of the selected match among all matches.
        int index = 0;
        int count = 0;
        // The search ran past the end (or the top) and started over.
        bool wrapped = false;
    };

    // The mark name and style of the find dialog's Find All.
    static QString MarkId();
    static QString MarkStyle();
    // How long the waiting forms wait for the engine.
    static constexpr int WaitMs = 5000;

    explicit CHtmlKeywordSearch(QObject *parent = nullptr);

    void SetView(CTalView *view);
    void SetPage(QWebEnginePage *page);
    QWebEnginePage *GetPage() const { return m_page; }

    using ResultCallback = std::function<void(const Result &)>;
    using CountCallback = std::function<void(int)>;

    // A keyword other than the last one searched (by any view) starts at
    // the top of the page; the same one goes on from the last match and
    // starts over after the last.
    void FindNextAsync(const QString &keyword, long flags, const ResultCallback &done);
    // Removes the marks of that id first; reports how many were marked.
    void HighlightAllAsync(const QString &keyword, long flags, const QString &style, const QString &id,
                           const CountCallback &done);
    // Reports how many marks were removed; their text stays.
    void RemoveMarksAsync(const QString &id, const CountCallback &done = {});
    // How many marks of that id the page holds.
    void CountMarksAsync(const QString &id, const CountCallback &done);

    bool FindNext(const QString &keyword, long flags);
    bool HighlightAll(const QString &keyword, long flags, const QString &style, const QString &id);
    void RemoveMarks(const QString &id);
    // The search of a page, made on first use and kept with the page.
    static CHtmlKeywordSearch *ForPage(QWebEnginePage *page);

    // The view's find message (2153): wParam non-zero removes the marks;
    // otherwise lParam is the view's search record. The find dialog's record
    // adds match case and direction and gets the match's position and count.
    // Non-zero when the keyword was found.
    Platform::LResult OnFind(Platform::WParam wParam, Platform::LParam lParam);

    // The answer of the last search that finished.
    Result LastResult() const { return m_last; }

private:
    using Answer = std::function<void(const QVariant &)>;

    void Run(const QString &function, const QJsonArray &arguments, const Answer &done);
    static QVariant Wait(const std::function<void(const Answer &)> &start);
    static const QString &Script();

    QPointer<QWebEnginePage> m_page;
    Result m_last;
};
