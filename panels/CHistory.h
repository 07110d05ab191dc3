#pragma once

#include "core/records/TalUrl.h"
#include "core/stores/history/CHistoryManager.h"
#include "gui/ITalPanel.h"
#include "panels/IPanelTree.h"
#include "platform/MessageReceiver.h"

#include <QHash>
#include <QTreeWidget>

#include <functional>

// The history as a tree in one of six views: by date, by site, by number of
// visits, today, this session and by month. It asks the main frame for the
// history once per build and, while active, takes the store's notices of
// changed entries (message 2139) into the view without a rebuild. Clicking
// an address opens it; with Shift in a new window. In the dated views a day,
// and in the site view a site, keeps its pages as records until it first
// opens, and only then are its rows made, so a long history shows its
// groups at once.
class CHistory : public QTreeWidget, public ITalPanel, public IPanelTree, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum View : int {
        NoView = -1,
        ViewByDate = 0,
        ViewBySite = 1,
        ViewByHits = 2,
        ViewByToday = 3,
        ViewSessionHistory = 4,
        ViewByMonth = 5,
    };
    enum Image : int { PanelImage = 0, DayImage = 1, SiteImage = 2, SiteOpenImage = 3, AddressImage = 4, MonthImage = 5 };
    // The flat views (visits, this session) list at most this many addresses.
    static constexpr int MaxFlatItems = 1000;

    explicit CHistory(QWidget *parent = nullptr);
    ~CHistory() override;

    // The view the tree shows; NoView before the first build.
    int CurrentView() const { return m_currentView; }
    // The next build builds even the view shown.
    void ResetCurrentView() { m_currentView = NoView; }
    // The command of the view menu for a view, and the view of a command (NoView for none).
    static int ViewCommand(int view);
    static int CommandView(int command);
    // The text a page shows: its title, else its address.
    static QString Label(const WinMsgCom::TalUrl &record);

    // Builds a view unless it is the one shown; numbers outside 0-4 build the month view.
    void BuildView(int view);
    // Builds the current view again; the first one builds the month view.
    void Refresh() override;
    void ClearAll();
    bool IsBusy() const { return m_busy; }
    // Opens an address in a new window or in the current one.
    virtual void OpenUrl(const QString &href, bool newWindow);
    // The record of an address item; null for a group or no item.
    const WinMsgCom::TalUrl *Record(QTreeWidgetItem *item) const;
    // The item of an address; its group's rows are made if they were not yet.
    QTreeWidgetItem *ItemOfHref(const QString &href);

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    bool Show(int showCommand) override;
    void Move(const QRect &) override {}
    QIcon GetIcon() override;
    void SetAnimate(bool animate) override { m_animate = animate; }
    QString GetLabel() const override;
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &) override {}
    void Activate() override;
    void Deactivate() override;
    void Reload();
    QWidget *Widget() override { return this; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    enum Placement { Sorted, First, Last };

    bool Fill(int view);
    bool FillDated();
    bool FillBySite();
    bool FillByHits();
    bool FillSession();
    void AddNotified(const WinMsgCom::TalUrl &record);
    // Each puts an address where its view shows it and answers its item;
    // null when the view has no place for it.
    QTreeWidgetItem *PlaceSite(const WinMsgCom::TalUrl &record, Placement placement);
    QTreeWidgetItem *PlaceDated(const WinMsgCom::TalUrl &record);
    QTreeWidgetItem *PlaceFlat(const WinMsgCom::TalUrl &record, Placement placement);
    // The day group of a time on its local date, with its month in the
    // month view; null when the view has no place for it.
    QTreeWidgetItem *DayGroup(const QDate &date, qint64 when);
    // The site group of a record, made when missing.
    QTreeWidgetItem *SiteGroup(const WinMsgCom::TalUrl &record);
    // Makes the rows of a day or site that holds records not shown yet.
    void BuildGroup(QTreeWidgetItem *group);
    // The item of an address, its group's rows made first if needed.
    QTreeWidgetItem *ExistingItem(const QString &href);
    // The group of the view that holds a record of the build; null when none.
    QTreeWidgetItem *BuiltGroup(const WinMsgCom::TalUrl &record) const;
    // The group of the key under parent; made with the label when missing.
    QTreeWidgetItem *Group(QTreeWidgetItem *parent, const QString &key, const std::function<QString()> &label,
                           int image, Placement placement);
    QTreeWidgetItem *AddAddress(QTreeWidgetItem *parent, const WinMsgCom::TalUrl &record, Placement placement);
    void Retitle(QTreeWidgetItem *item, const WinMsgCom::TalUrl &record);
    // Takes an address item out, with the groups it leaves empty.
    void RemoveAddress(QTreeWidgetItem *item);
    void Insert(QTreeWidgetItem *parent, QTreeWidgetItem *item, Placement placement);
    // The top level, also while a build holds it apart from the tree.
    int TopCount() const;
    QTreeWidgetItem *TopItem(int index) const;
    void ExpandToday();
    QTreeWidgetItem *FindGroup(QTreeWidgetItem *parent, const QString &key) const;
    static QString KeyOf(const QTreeWidgetItem *item);
    static QIcon Image(int image);

    QHash<QTreeWidgetItem *, WinMsgCom::TalUrl> m_records;
    QHash<QString, QTreeWidgetItem *> m_byHref;
    // Group items by their parent (null for the top level) and key.
    QHash<QTreeWidgetItem *, QHash<QString, QTreeWidgetItem *>> m_groups;
    // The build's history, by day or by site, and the run of it each group
    // not opened since holds; the place of each address in it once asked for.
    CHistoryManager::DateList m_built;
    QHash<QTreeWidgetItem *, std::pair<qsizetype, qsizetype>> m_unbuilt;
    QHash<QString, qsizetype> m_builtIndex;
    bool m_buildingGroup = false;
    // A build's top-level items, until the view is complete.
    QList<QTreeWidgetItem *> m_pendingTop;
    bool m_detached = false;
    // The view this tree's items are placed for.
    int m_view = NoView;
    bool m_busy = false;
    int m_currentView = NoView;
    int m_imageIndex = 0;
};
