#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/RecordPost.h"
#include "core/windows/TargetWindows.h"
#include "gui/CAutoHidePanel.h"
#include "gui/GUIStyle.h"
#include "gui/ITalPanel.h"
#include "gui/PanelStatusObj.h"
#include "panels/CCustomizeTalPanelDlg.h"
#include "panels/PanelInfo.h"
#include "panels/TalPanelSection.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

class CPanelTab;
class CTalMenu;
class QBoxLayout;
class QMainWindow;

namespace MessageCode {
class CTipMsg;
}

// The side panels: a bar docked at the side of the main frame that holds
// its pages (favourites, sessions, history, feeds and any number of web
// pages) on a tab strip. It hides itself to a strip when auto-hide is on,
// keeps its panel list and window state in the components database, and is
// message target 7. The pages of the built-in kinds come from makers the
// program registers; a kind without one shows a page that says what it
// will hold.
class CTalPanel : public CAutoHidePanel, public ITalInterface
{
    Q_OBJECT

public:
    using PanelInfo = ::PanelInfo;
    using StatusObj = PanelStatusObj;
    // Makes a new page of a built-in kind (made with autoDelete set).
    using PanelMaker = std::function<ITalPanel *()>;
    // Asks whether the user may use a protected item of the browser lock.
    using AccessCheck = std::function<bool(int item)>;

    // Commands of the tab menu.
    enum MenuCommand : int {
        TabsOnTopCommand = 2081,
        TabsAtBottomCommand = 2082,
        TabsLeftCommand = 2083,
        TabsRightCommand = 2084,
        CustomizeCommand = 2076,
        OpenPageCommand = 10009,
        RefreshPanelCommand = 10314,
        RefreshAllCommand = 10315,
    };

    // The tab strip's id, which the container answers as a sender.
    static constexpr int TabStripId = 101;
    static constexpr quintptr AutoHideTimerId = 120;
    // The browser lock's item that guards the customise dialog.
    static constexpr int CustomizeLockItem = 15004;
    // Page menu items: 2224 + position, the last of them for every page
    // beyond (a submenu whose items carry their position).
    static constexpr int FirstPageCommand = 2224;
    static constexpr int LastPageCommand = 2252;
    static constexpr int CaptionLength = 50;
    // Docked sizes beyond these are stored as these while the user drags.
    static constexpr int TrackedMaxHeight = 500;
    static constexpr int TrackedHeight = 400;
    static constexpr int TrackedMaxWidth = 700;
    static constexpr int TrackedWidth = 200;

    explicit CTalPanel(QWidget *parent = nullptr);
    ~CTalPanel() override;

    static void SetPanelMaker(const QString &kind, PanelMaker maker);
    static void SetAccessCheck(AccessCheck check);

    // Docks the bar on the frame by its stored state, makes its pages and
    // publishes it as target 7.
    bool Create(QMainWindow *frame);
    // Reads the section (the components database unless a document is given).
    bool LoadState(XmlObj::Lines *document = nullptr);
    // Writes the state and the list into the document's lines (the
    // components database unless given); the file is written with the database.
    bool SaveState(XmlObj::Lines *document = nullptr);
    void SaveSettings() { SaveState(); }
    void SetGUIStyle(const GUIStyle &style);

    // The first entry of the kind: runs the command in its live page.
    bool ExecPanelCommand(const QString &id, int command);
    // Shows the first entry of the kind; true when it has a live page.
    bool ShowPanel(const QString &id);

    virtual bool CreatePanels();
    virtual int AddWebViewPanel(PanelInfo *entry, bool select, bool animate);
    virtual int AddPanel(ITalPanel *panel, bool select, bool animate);
    virtual void RemoveAllPanels();
    virtual void ShowContextMenu();
    // What the bar's title ends with, after the shown page's label.
    virtual QString GetCaptionBase() const;

    void SelectPanel(int position);
    void ActivatePanel(int position);
    void SetTabText(const QString &text, int position);
    // 0 top, 1 bottom, 2 right, 3 left; anything else is 0.
    void SetTabPosition(int position);
    void Relayout(bool moveAll);
    bool RemovePanel(int panelId);
    // Entries from the customise dialog and others.
    int AddPanelFromInfo(PanelInfo &entry, bool animate);
    int UpdatePanelFromInfo(PanelInfo &entry);
    int ClosePanelEntry(PanelInfo &entry);
    void UpdateTabFromStatus(const StatusObj &status);
    void FillTabTip(MessageCode::CTipMsg *tip);
    // The context menu, built afresh (owned by the bar until the next build).
    CTalMenu *BuildContextMenu();
    // A command of the context menu; false when it is none of the bar's.
    bool OnCommand(int command, int itemData = -1);
    void Customize();

    int PanelCount() const { return int(m_panels.size()); }
    ITalPanel *PanelAt(int position) const { return m_panels.value(position); }
    ITalPanel *FindPanel(int panelId) const;
    int PositionOf(int panelId) const;
    ITalPanel *Current() const { return m_current; }
    // The kind of the entry whose page is on the selected tab; empty for none.
    QString CurrentKind() const;
    int Selected() const { return m_selected; }
    int TabPosition() const { return m_tabPos; }
    const QList<PanelInfo> &Entries() const { return m_section.entries; }
    const TalPanelSection::State &State() const { return m_section.state; }
    CPanelTab *Tabs() const { return m_tab; }
    QWidget *PageArea() const { return m_pages; }
    const GUIStyle &Style() const { return m_style; }

    int Invoke(int sender, int code, void *data) override;
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    // The dock bar the bar holding the page was last seen in (the tree pages
    // hide their tips while it floats); DockNone outside a bar.
    static quint32 DockSideAround(const QWidget *page);

signals:
    // Another page came to the front, or none is left there.
    void currentPanelChanged();

protected:
    void RememberDockSide() { m_lastDockSide = GetDockSide(); }
    // The message target the bar publishes itself as.
    virtual int Target() const { return WinMsgCom::TargetTalPanel; }
    virtual quintptr AutoHideTimer() const { return AutoHideTimerId; }
    // The owner code the bar's web pages report to.
    virtual int PageOwnerCode() const { return ITalPanel::SidePanels; }
    // Reads the stored placement and state; answers where the bar docks.
    virtual Qt::DockWidgetArea LoadPlacement();
    // Applies the loaded state to the bar once it is docked.
    virtual void ApplyState();
    static Qt::DockWidgetArea StoredArea(const QString &dock);
    void UpdateRestoreSize() override;
    void OnSize(int width, int height) override;
    void OnHideButton() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ITalPanel *MakeBuiltIn(const QString &kind) const;
    // No page is in front any more.
    void ClearCurrent();
    int MakePanelFor(PanelInfo &entry, bool select, bool animate);
    int FindEntry(int panelId) const;
    int FindEntryById(const QString &id) const;
    int NewHiddenId();
    void UpdateCaption(const QString &text);
    void BringForward(int panelId);
    void OpenCurrentPage();
    void RefreshAll();
    void ShowPageMenuChoice(int position);
    Platform::LResult OnPanelCommand(Platform::WParam command, Platform::LParam lParam);
    Platform::LResult OnTabStatus(Platform::WParam kind, Platform::LParam lParam);
    static QString TabLabel(const QString &text);
    // A message's record of any type, released when the handler leaves.
    using TakenRecord = WinMsgCom::TakenRecord<ObjectWrapperEx::ObjectEx>;
    template<typename R>
    static R *RecordOf(const TakenRecord &record);

    CPanelTab *m_tab;
    QWidget *m_body;
    QWidget *m_pages;
    QBoxLayout *m_layout;
    QPointer<CTalMenu> m_menu;
    int m_target = WinMsgCom::TargetTalPanel;
    int m_counter = 0;
    quint32 m_lastDockSide = DockNone;
    // The customize dialog opens as it was last closed.
    CCustomizeTalPanelDlg::Layout m_customizeLayout;
    int m_hiddenCounter = PanelInfo::NoPanel;
    int m_tabPos = 1;
    int m_selected = 0;
    bool m_selecting = false;
    // The favourites are being brought forward by the start, not by a person.
    bool m_choosingAtStart = false;
    QList<ITalPanel *> m_panels;
    TalPanelSection m_section;
    ITalPanel *m_current = nullptr;
    bool m_contextMenuEnabled = true;
    GUIStyle m_style;
};
