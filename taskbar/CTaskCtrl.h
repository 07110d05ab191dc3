#pragma once

#include "controls/CEnTabCtrl.h"
#include "taskbar/CTaskFrames.h"
#include "taskbar/CTaskTabModel.h"

#include <QIcon>
#include <QMap>

#include <memory>
#include <vector>

class CTalMenu;

namespace IconObjectEx {
class SiteIcon;
}

// The tab strip of the task bar at the foot of the main window: one tab per
// open web window (CTaskBar) or per group of windows of one site
// (CTaskBarEx). It holds what both share: the windows and their tabs (a
// CTaskTabModel), the tab images with their name-to-index map, the dialogue
// with the web frames, the context menu and the commands on all windows,
// dragging tabs to a new place and the tab tips.
class CTaskCtrl : public CEnTabCtrl
{
    Q_OBJECT
public:
    using Window = CTaskTabModel::Window;
    enum Kind { FlatKind = 0, GroupingKind = 1 };
    enum TabStyle { StandardButtons = 30, FlatButtons = 31, ToggleGradient = 32 };

    // What moves from one bar to the other when the kind is switched.
    struct Snapshot
    {
        std::vector<Window> windows;
        std::vector<quint32> recent;
        std::vector<QIcon> images;
        QMap<QString, int> iconMap;
    };

    ~CTaskCtrl() override;

    // Frames for tests; null goes back to the program's own.
    void SetFrames(ITaskFrames *frames);
    bool Initialize(int style, int labelLength);
    void SetStyle(int style, int labelLength);
    bool IsGradient() const { return m_gradient; }

    // The window reports the task panel hands on.
    bool AddWindow(const Window &window);
    bool UpdateWindow(const Window &window);
    bool UpdateLabel(quint32 id, const QString &label);
    // Takes the record and releases it.
    bool SetSiteIcon(const IconObjectEx::SiteIcon &icon);
    void ActivateWindow(quint32 id);
    virtual void RemoveWindow(quint32 id);
    // With ids: those windows; without, every window but exceptId (all when 0).
    void RemoveWindows(const std::vector<quint32> *ids, quint32 exceptId);
    void OnWindowMinimized(quint32 id);
    void OnWindowRestored(quint32 id);
    void OnWindowMaximized(quint32 id);

    // Tabs, or windows with countWindows; never negative.
    int GetCount(bool countWindows) const;
    int GetWindowState(quint32 id);
    virtual void SetWindowState(quint32 id, int state);
    int GetAllState() const { return m_allState; }
    void SetAllState(int state);
    virtual void RestoreWindow(quint32 id);
    virtual void MinimizeWindow(quint32 id);
    virtual void MaximizeWindow(quint32 id);
    // The next window of the recent list comes forward; answers its id.
    quint32 ActivateNext(quint32 id, int state);
    void ClearSelection();

    // A click on a tab (or, with index -1, a pick in the windows menu):
    // restores, minimizes or activates the window; the state it ends in, 0
    // when its frame did not answer.
    int ToggleWindow(int index, quint32 id);
    // The commands on all windows and of the menus.
    virtual void OnCommand(int command);

    // The windows menu above the windows-menu button; built, then shown.
    void ShowWindowsMenu(const QRect &button);
    virtual void BuildWindowsMenu(CTalMenu *menu) = 0;
    // The "Options" popup of window commands at the end of parent.
    void BuildContextMenu(CTalMenu *parent, bool noWindows);
    // The pictures of the window commands' menus.
    enum MenuImage {
        NoImage = -1,
        RestoreImage = 1,
        MinimizeImage = 4,
        CascadeVerticallyImage = 5,
        CascadeImage = 6,
        TileVerticallyImage = 7,
        TileHorizontallyImage = 8,
        CloseImage = 9,
        OptionsImage = 10,
        MaximizeImage = 11,
    };
    // Empty for NoImage.
    static QList<QPixmap> MenuPicture(MenuImage image);
    // The tip of a tab: its text, empty when it has none.
    virtual QString TabTip(int index) const = 0;

    Snapshot ExportWindows() const;
    void ImportWindows(const Snapshot &snapshot);

    // The kind images only (fill) or nothing at all.
    void ResetImageList(bool fill);
    int AddSiteIcon(const IconObjectEx::SiteIcon &icon);
    int ImageCount() const { return int(m_images.size()); }
    QIcon Image(int index) const;

    const CTaskTabModel &Model() const { return m_model; }

    // The task panel's window, which takes the bar's requests.
    static void SetPanelTarget(quintptr hwnd);

protected:
    // Window items go at the top of a windows menu until it holds this many;
    // the rest go into a "More windows" popup.
    static constexpr int MenuItemsAtTop = 20;

    CTaskCtrl(bool grouping, QWidget *parent);

    // Clicks on a tab.
    virtual void OnTabClick(int index) = 0;
    virtual void OnTabRightClick(int index);
    // Makes the window the active web window and tells the bar.
    void SetActiveWindow(quint32 id);
    // Tab texts, images and tips from the model.
    void SyncTabs();
    ITaskFrames &Frames() { return *m_frames; }
    void ShowMenuAbove(CTalMenu *menu, const QRect &button);
    CTalMenu *RecreateMenu();
    quint32 WindowOfTab(int index) const;
    static QString MenuLabel(const QString &label);

    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    CTaskTabModel m_model;
    bool m_busy = false;
    bool m_toggling = false;
    bool m_minimizeAll = false;
    bool m_menuOpen = false;
    bool m_adding = false;
    bool m_updating = false;
    std::unique_ptr<CTalMenu> m_menu;

private:
    void OnTabMoved(int from, int to);
    // The drawn look while the gradient is on, the style's look otherwise.
    void ApplyLook();
    void RestoreAll();
    void ArrangeAll(quint32 msg, Platform::LParam lParam);
    void PostToPanel(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    static void PostToMainFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);

    CTaskFrames m_ownFrames;
    ITaskFrames *m_frames = &m_ownFrames;
    std::vector<QIcon> m_images;
    QMap<QString, int> m_iconMap;
    int m_tabStyle = StandardButtons;
    bool m_gradient = true;
    int m_allState = 0;
    int m_pressedTab = -1;
    bool m_dragged = false;
    bool m_syncPending = false;
};
