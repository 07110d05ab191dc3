#pragma once

#include "core/messages/WebWindowMessages.h"

#include <QString>

#include <vector>

// The windows of the task bar and their tabs, apart from any widget. Each tab
// is a group of windows: the flat bar keeps one window a group, the grouping
// bar puts windows of the same type text (a web page's domain, compared
// without regard to case) into one group. The recent list holds the window
// ids in order of activation, the most recent first.
class CTaskTabModel
{
public:
    // Window states; as commands they minimize, restore, maximize and close.
    enum State {
        Minimized = int(Message::WebFrame::StateCode::Minimized),
        Normal = int(Message::WebFrame::StateCode::Normal),
        Maximized = int(Message::WebFrame::StateCode::Maximized),
        Closed = int(Message::WebFrame::StateCode::Close),
    };
    // Kind images at the front of every image list.
    enum KindImage { NoViewImage = 0, WebViewImage = 1, MultiWebViewImage = 2, SecureImage = 3, FtpImage = 4, FileImage = 5 };
    // Where a new tab goes (the task-bar option insert).
    enum Insert { NextToCurrent = 0, Front = 2, Back = 3 };

    struct Window
    {
        quint32 id = 0;
        int state = 0;
        int prevState = 0;
        QString label;
        QString url;
        QString type;
        int icon = 0;
        int secureIcon = -1;

        void SetState(int next)
        {
            prevState = state;
            state = next;
        }
        // The label cut to max characters with "..." (max -1: whole).
        QString ShortLabel(int max) const;
        // The address cut to 50 characters with "...".
        QString ShortUrl() const { return ShortenUrl(url); }
        static QString ShortenUrl(const QString &url);
    };

    struct Group
    {
        QString type;
        int image = -1;
        bool keepOpen = false;
        // Sorted by label.
        std::vector<Window> windows;

        bool AllMinimized() const;
    };

    explicit CTaskTabModel(bool grouping) : m_grouping(grouping) {}

    bool IsGrouping() const { return m_grouping; }

    // Adds a window (taking it out of its tab first) at the insert position,
    // or into the group of its type; the active window becomes current and
    // first of the recent list, others go last. Answers its tab.
    int AddWindow(const Window &window, quint32 activeId, int insert);
    // A title, address, type or image change; a changed type moves a grouped
    // window to the group of its new type (or a new tab in the old one's place).
    bool UpdateWindow(const Window &window, quint32 activeId, int insert);
    // A title-only change, also for a window in a group.
    bool UpdateLabel(quint32 id, const QString &label);
    // The window's image (a site icon's index); a group shows it too.
    bool SetImage(quint32 id, int image);
    bool SetState(quint32 id, int state);
    // Takes the window out of its tab and the recent list; false when it had none.
    bool RemoveWindow(quint32 id);
    void Clear();
    bool MoveTab(int from, int to);
    // The window's tab becomes current and the window first of the recent list.
    bool Activate(quint32 id);
    // The first of the recent list goes last; answers the new first (0 when none).
    quint32 RotateRecent();

    int TabCount() const { return int(m_groups.size()); }
    int WindowCount() const;
    int FindTab(quint32 id) const;
    const Group &GroupAt(int tab) const { return m_groups.at(size_t(tab)); }
    Group &GroupAt(int tab) { return m_groups.at(size_t(tab)); }
    const Window *FindWindow(quint32 id) const;
    // The tab's text: the label of a flat tab, "(n) type  >>" for a group of several.
    QString TabText(int tab) const;
    int TabImage(int tab) const;
    int Current() const { return m_current; }
    void SetCurrent(int tab) { m_current = tab >= 0 && tab < TabCount() ? tab : -1; }
    const std::vector<quint32> &Recent() const { return m_recent; }
    void SetRecent(const std::vector<quint32> &recent);
    // Every window in tab order (and group order within a tab).
    std::vector<Window> Windows() const;
    std::vector<quint32> WindowIds() const;

    // Edits a label for a tab: the start page's error address becomes
    // errorText, schemes and "www." go, a long text is cut with "...", a final
    // "/" becomes a blank and three blanks follow. True when it cut the text.
    static bool FormatLabel(QString &text, int maxLength, bool stripScheme, bool stripWww,
                            const QString &errorText = QString());
    static int DefaultLabelLength();
    static void SetDefaultLabelLength(int length);
    static void SetServerErrorText(const QString &text);

private:
    int InsertPosition(int insert) const;
    int FindGroupOfType(const QString &type) const;
    void PlaceInRecent(quint32 id, bool active);
    void EraseRecent(quint32 id);
    static void Sort(Group &group);
    static void Store(Group &group, const Window &window);

    bool m_grouping;
    std::vector<Group> m_groups;
    std::vector<quint32> m_recent;
    int m_current = -1;
};
