/*
 * Keeps the task bar's windows as a row of tabs, with a current tab index and a recent list beside
 * them. A window enters through AddWindow, which picks or makes its group; later reports come
 * through UpdateWindow and the small setters, which find the tab by window id. When windows are
 * grouped, a changed type sends the window back through AddWindow. Code that inserts, erases or
 * moves tabs also shifts m_current, so that it stays on the same group or becomes -1. TabText and
 * TabImage turn a group into what its tab shows.
 */
#include "taskbar/CTaskTabModel.h"

#include <algorithm>

namespace {
// One length for all models in the process; FormatLabel falls back to it when it is passed 0 or
// less, as TabText does.
int defaultLabelLength = 25;
QString serverErrorText;
constexpr int ShortUrlLength = 50;
} // namespace

QString CTaskTabModel::Window::ShortLabel(int max) const
{
    // The dots come on top of max: a label of 40 characters with max 30 gives 33.
    if (max == -1 || label.size() <= max)
        return label;
    return label.left(max) + QStringLiteral("...");
}

QString CTaskTabModel::Window::ShortenUrl(const QString &url)
{
    if (url.size() <= ShortUrlLength)
        return url;
    // A cut address has 53 characters, and cutting it again gives the same text, so ShortUrl can
    // run on an address that UpdateWindow has already shortened.
    return url.left(ShortUrlLength) + QStringLiteral("...");
}

bool CTaskTabModel::Group::AllMinimized() const
{
    // Also true for a group without windows, though RemoveWindow drops a group once its last
    // window goes.
    return std::all_of(windows.begin(), windows.end(), [](const Window &w) { return w.state == Minimized; });
}

int CTaskTabModel::DefaultLabelLength()
{
    return defaultLabelLength;
}

void CTaskTabModel::SetDefaultLabelLength(int length)
{
    defaultLabelLength = length;
}

void CTaskTabModel::SetServerErrorText(const QString &text)
{
    serverErrorText = text;
}

bool CTaskTabModel::FormatLabel(QString &text, int maxLength, bool stripScheme, bool stripWww, const QString &errorText)
{
    if (text.isEmpty())
        return false;
    if (maxLength <= 0)
        maxLength = defaultLabelLength;
    // The error text takes the address's place before the later steps, so it is stripped, cut and
    // padded like another label.
    if (text.startsWith(QLatin1String("dnserror.htm")))
        text = errorText.isEmpty() ? serverErrorText : errorText;
    if (stripScheme && text.startsWith(QLatin1String("http://")))
        text.remove(0, 7);
    else if (text.startsWith(QLatin1String("https://")))
        text.remove(0, 8);
    if (stripWww && text.startsWith(QLatin1String("www.")))
        text.remove(0, 4);
    bool cut = false;
    if (text.size() > maxLength) {
        // The dots count within maxLength: at 25, a text of 30 characters keeps 22 and gets three
        // dots. The three blanks added below come on top, which makes 28.
        text = text.left(std::max(0, maxLength - 3)) + QStringLiteral("...");
        cut = true;
    }
    // A cut text ends in a dot, so this step concerns a slash at the end of an uncut one.
    if (text.endsWith(u'/'))
        text[text.size() - 1] = u' ';
    text += QStringLiteral("   ");
    return cut;
}

int CTaskTabModel::WindowCount() const
{
    int count = 0;
    for (const Group &group : m_groups)
        count += int(group.windows.size());
    return count;
}

// Tab indices shift when tabs come, go or move, so callers look a window up by id; -1 means it has
// no tab.
int CTaskTabModel::FindTab(quint32 id) const
{
    for (size_t tab = 0; tab < m_groups.size(); ++tab) {
        const auto &windows = m_groups[tab].windows;
        if (std::any_of(windows.begin(), windows.end(), [id](const Window &w) { return w.id == id; }))
            return int(tab);
    }
    return -1;
}

// The pointer leads into the group's vector: adding, removing or sorting windows can invalidate it
// or leave it on another window.
const CTaskTabModel::Window *CTaskTabModel::FindWindow(quint32 id) const
{
    const int tab = FindTab(id);
    if (tab < 0)
        return nullptr;
    for (const Window &window : m_groups[size_t(tab)].windows) {
        if (window.id == id)
            return &window;
    }
    return nullptr;
}

int CTaskTabModel::FindGroupOfType(const QString &type) const
{
    for (size_t tab = 0; tab < m_groups.size(); ++tab) {
        if (m_groups[tab].type.compare(type, Qt::CaseInsensitive) == 0)
            return int(tab);
    }
    return -1;
}

int CTaskTabModel::InsertPosition(int insert) const
{
    // Without a current tab there is nothing to stand next to, so the new tab goes last whatever
    // insert says.
    if (m_groups.empty() || m_current < 0)
        return TabCount();
    switch (insert) {
    case NextToCurrent:
        return m_current + 1;
    case Back:
        return TabCount();
    default:
        return 0;
    }
}

void CTaskTabModel::PlaceInRecent(quint32 id, bool active)
{
    // Erasing first keeps an id from standing in the list twice.
    EraseRecent(id);
    if (active)
        m_recent.insert(m_recent.begin(), id);
    else
        m_recent.push_back(id);
}

void CTaskTabModel::EraseRecent(quint32 id)
{
    std::erase(m_recent, id);
}

void CTaskTabModel::Sort(Group &group)
{
    // Labels compare by character code, so "Z" comes before "a"; equal labels keep their order.
    std::stable_sort(group.windows.begin(), group.windows.end(),
                     [](const Window &a, const Window &b) { return a.label < b.label; });
}

void CTaskTabModel::Store(Group &group, const Window &window)
{
    // The group shows the image of the window stored last.
    group.image = window.icon;
    auto found = std::find_if(group.windows.begin(), group.windows.end(), [&](const Window &w) { return w.id == window.id; });
    // A new window goes in at the front, and the stable sort then leaves it before older ones with
    // the same label.
    if (found != group.windows.end())
        *found = window;
    else
        group.windows.insert(group.windows.begin(), window);
    // Groups match types without regard to case, so the windows take over the group's spelling.
    for (Window &w : group.windows)
        w.type = group.type;
    Sort(group);
}

int CTaskTabModel::AddWindow(const Window &window, quint32 activeId, int insert)
{
    if (!window.id)
        return -1;
    // Read before the removal, which can drop the tab; the choice of position below needs the old
    // index.
    const int oldTab = FindTab(window.id);
    RemoveWindow(window.id);
    Window copy = window;
    // Set directly and not through SetState, so prevState stays as it came.
    copy.state = Normal;
    const bool active = window.id == activeId;
    if (m_grouping) {
        const int tab = FindGroupOfType(copy.type);
        if (tab >= 0) {
            Store(m_groups[size_t(tab)], copy);
            PlaceInRecent(copy.id, active);
            if (active)
                m_current = tab;
            return tab;
        }
    }
    // A window that changed its type keeps its old tab's place.
    const int position = oldTab >= 0 && oldTab <= TabCount() && m_grouping ? oldTab : InsertPosition(insert);
    // When grouping, a window alone in tab 2 of three leaves two tabs behind, and position 2 puts
    // its new tab at the end again. If its old group lives on, the new tab goes in just before it.
    Group group;
    group.type = copy.type;
    group.image = copy.icon;
    group.windows.push_back(copy);
    // Tabs from position on move one to the right and the index follows its group: current 1 with
    // an insert at 0 becomes 2.
    if (m_current >= position)
        ++m_current;
    m_groups.insert(m_groups.begin() + position, std::move(group));
    PlaceInRecent(copy.id, active);
    if (active)
        m_current = position;
    return position;
}

bool CTaskTabModel::UpdateWindow(const Window &window, quint32 activeId, int insert)
{
    const int tab = FindTab(window.id);
    if (tab < 0)
        return false;
    Group &group = m_groups[size_t(tab)];
    auto stored = std::find_if(group.windows.begin(), group.windows.end(), [&](const Window &w) { return w.id == window.id; });
    // A copy, because AddWindow below erases the stored window and can move the groups in memory;
    // group and stored must not be used after that call.
    Window copy = *stored;
    copy.label = window.label;
    copy.url = Window::ShortenUrl(window.url);
    if (window.icon == SecureImage)
        copy.secureIcon = SecureImage;
    if (!m_grouping) {
        // On a new type even a kind image replaces the icon, so the old site's icon does not stay
        // on the tab.
        if (window.type != copy.type) {
            copy.type = window.type;
            copy.icon = window.icon;
            group.type = window.type;
        }
        // A site icon stays over the kind images; the secure image shows only without one.
        const bool keep = window.icon == NoViewImage || window.icon == WebViewImage
                          || (window.icon == SecureImage && copy.icon != NoViewImage);
        if (!keep)
            copy.icon = window.icon;
        *stored = copy;
        group.image = copy.icon;
        return true;
    }
    if (window.type.compare(group.type, Qt::CaseInsensitive) == 0) {
        Store(group, copy);
        return true;
    }
    copy.type = window.type;
    const bool wasCurrent = m_current == tab;
    const std::vector<quint32> recent = m_recent;
    AddWindow(copy, activeId, insert);
    // Moving between groups changes neither the order of activation nor the state.
    m_recent = recent;
    // Looked up again, since AddWindow may have dropped, joined or added a tab. It also set the
    // state to Normal, so the earlier one is put back from the copy.
    const int newTab = FindTab(copy.id);
    for (Window &w : m_groups[size_t(newTab)].windows) {
        if (w.id == copy.id)
            w.state = copy.state;
    }
    if (wasCurrent && copy.id == activeId)
        m_current = newTab;
    return true;
}

bool CTaskTabModel::UpdateLabel(quint32 id, const QString &label)
{
    const int tab = FindTab(id);
    if (tab < 0)
        return false;
    Group &group = m_groups[size_t(tab)];
    for (Window &window : group.windows) {
        if (window.id == id)
            window.label = label;
    }
    // A new label can change the window's place in its group.
    Sort(group);
    return true;
}

bool CTaskTabModel::SetImage(quint32 id, int image)
{
    const int tab = FindTab(id);
    if (tab < 0)
        return false;
    Group &group = m_groups[size_t(tab)];
    for (Window &window : group.windows) {
        if (window.id == id)
            window.icon = image;
    }
    group.image = image;
    return true;
}

bool CTaskTabModel::SetState(quint32 id, int state)
{
    const int tab = FindTab(id);
    if (tab < 0)
        return false;
    for (Window &window : m_groups[size_t(tab)].windows) {
        if (window.id == id)
            window.SetState(state);
    }
    return true;
}

bool CTaskTabModel::RemoveWindow(quint32 id)
{
    const int tab = FindTab(id);
    // Done before the tab check, so an id without a tab leaves the recent list too.
    EraseRecent(id);
    if (tab < 0)
        return false;
    Group &group = m_groups[size_t(tab)];
    std::erase_if(group.windows, [id](const Window &w) { return w.id == id; });
    if (!group.windows.empty())
        return true;
    // An emptied group must go: TabText and TabImage call front() on a flat tab's windows without
    // a check.
    m_groups.erase(m_groups.begin() + tab);
    // Removing the current tab leaves none current; removing one to its left moves the index down
    // by one.
    if (m_current == tab)
        m_current = -1;
    else if (m_current > tab)
        --m_current;
    return true;
}

void CTaskTabModel::Clear()
{
    m_groups.clear();
    m_recent.clear();
    m_current = -1;
}

bool CTaskTabModel::MoveTab(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= TabCount() || to >= TabCount())
        return false;
    Group moved = std::move(m_groups[size_t(from)]);
    m_groups.erase(m_groups.begin() + from);
    // The target index counts after the removal, so it is the tab's final place. Moving tab 0 to 2
    // with tab 1 current makes the current index 0; moving 3 to 1 makes it 2.
    m_groups.insert(m_groups.begin() + to, std::move(moved));
    if (m_current == from)
        m_current = to;
    else if (from < m_current && m_current <= to)
        --m_current;
    else if (to <= m_current && m_current < from)
        ++m_current;
    return true;
}

bool CTaskTabModel::Activate(quint32 id)
{
    const int tab = FindTab(id);
    if (tab < 0)
        return false;
    m_current = tab;
    PlaceInRecent(id, true);
    return true;
}

quint32 CTaskTabModel::RotateRecent()
{
    if (m_recent.empty())
        return 0;
    // The list 5, 7, 9 becomes 7, 9, 5 and 7 is answered; a single entry answers itself. The
    // current tab does not change here.
    std::rotate(m_recent.begin(), m_recent.begin() + 1, m_recent.end());
    return m_recent.front();
}

void CTaskTabModel::SetRecent(const std::vector<quint32> &recent)
{
    m_recent.clear();
    // Ids without a tab are dropped, so the windows must be added before their order is restored.
    for (const quint32 id : recent) {
        if (FindTab(id) >= 0)
            m_recent.push_back(id);
    }
}

QString CTaskTabModel::TabText(int tab) const
{
    const Group &group = GroupAt(tab);
    if (!m_grouping) {
        QString text = group.windows.front().label;
        FormatLabel(text, 0, true, true);
        return text;
    }
    QString text = group.type;
    FormatLabel(text, 0, true, true);
    // The count and arrows are added after FormatLabel, so they fall outside its length limit, and
    // its three blanks stay before the arrows.
    if (group.windows.size() > 1)
        return u'(' + QString::number(group.windows.size()) + QStringLiteral(") ") + text + QStringLiteral("  >>");
    return text;
}

int CTaskTabModel::TabImage(int tab) const
{
    const Group &group = GroupAt(tab);
    return m_grouping ? group.image : group.windows.front().icon;
}

std::vector<CTaskTabModel::Window> CTaskTabModel::Windows() const
{
    // These are copies, so a caller can change the model while it walks the result.
    std::vector<Window> windows;
    for (const Group &group : m_groups)
        windows.insert(windows.end(), group.windows.begin(), group.windows.end());
    return windows;
}

std::vector<quint32> CTaskTabModel::WindowIds() const
{
    std::vector<quint32> ids;
    for (const Window &window : Windows())
        ids.push_back(window.id);
    return ids;
}
