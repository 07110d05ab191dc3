#pragma once

#include "content/search/SearchPanelSettings.h"
#include "panels/CTalPanel.h"

// The search panel: the side-panel container configured for search
// results. The quick-search bar asks it for one page per search engine
// (message 2053 with a SearchPanelPage); an engine's next query reuses its
// page. It is message target 8 and keeps its placement in the GUI
// database's <options_websearch> section.
class CSearchPanel : public CTalPanel
{
    Q_OBJECT

public:
    // Closes the page under the cursor.
    static constexpr int ClosePageCommand = 10172;
    static constexpr quintptr SearchAutoHideTimerId = 138;
    // Docked sizes beyond these are stored as these while the user drags.
    static constexpr int SearchTrackedMaxHeight = 500;
    static constexpr int SearchTrackedHeight = 300;
    static constexpr int SearchTrackedMaxWidth = 700;
    static constexpr int SearchTrackedWidth = 400;

    explicit CSearchPanel(QWidget *parent = nullptr);
    ~CSearchPanel() override;

    // Writes the placement into the GUI database and writes that file.
    bool SaveSettings();
    const SearchPanelSettings &Settings() const { return m_settings; }
    // Closes every page; unless the program is ending, the quick-search bar
    // forgets its engines' pages.
    void CloseAllPages();
    void FadeOut();

    // The tab menu; tabUnderCursor is -1 over empty tab space.
    CTalMenu *BuildSearchMenu(int tabUnderCursor);
    // Runs a command of the tab menu.
    bool OnSearchCommand(int command, int itemData = -1);
    bool PageAdded() const { return m_pageAdded; }
    QString GetCaptionBase() const override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    int Target() const override { return WinMsgCom::TargetSearchPanel; }
    quintptr AutoHideTimer() const override { return SearchAutoHideTimerId; }
    int PageOwnerCode() const override { return ITalPanel::SearchPanels; }
    Qt::DockWidgetArea LoadPlacement() override;
    void ApplyState() override;
    void UpdateRestoreSize() override;
    void OnSize(int width, int height) override;
    void OnHideButton() override;
    void ShowContextMenu() override;

private:
    Platform::LResult OnAddPage(Platform::WParam mode, Platform::LParam lParam);
    Platform::LResult OnShow(Platform::LParam lParam);

    SearchPanelSettings m_settings;
    QPointer<CTalMenu> m_searchMenu;
    bool m_pageAdded = false;
    int m_menuTab = -1;
};
