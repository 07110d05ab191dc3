#pragma once

#include "panels/CTreePanelBase.h"

#include <memory>

class CHistory;
class CSearchDBPanel;
class CTalMenu;

// The history side panel ("history"): a View button whose menu picks one of
// the tree's six views, a Search button that lays the search box over the
// tree, and the history tree.
class CHistoryPanel : public CTreePanelBase
{
    Q_OBJECT

public:
    enum { IDD = 186, IDC_TREE = 756 };
    // The options sheet's page of the history options.
    static constexpr int HistoryOptionsPage = 6;

    explicit CHistoryPanel(QWidget *parent = nullptr, bool autoDelete = false);
    ~CHistoryPanel() override;

    CHistory *Tree() const { return m_tree; }
    CSearchDBPanel *SearchBox() const { return m_search; }
    // The view menu, built on first use.
    CTalMenu *ViewMenu();
    void ToggleSearch();
    // Closes the search box; false when it was open.
    bool HideSearch();

    bool Show(int showCommand) override;
    QIcon GetIcon() override;
    bool OnCommand(int command) override;
    void Activate() override;
    // The store's notices go to the tree; the panel takes none.
    Platform::LResult messageProc(quint32, Platform::WParam, Platform::LParam) override { return 0; }

protected:
    void OnButton(int id) override;

private:
    void ShowViewMenu();
    void ShowView(int command);

    CHistory *m_tree = nullptr;
    CSearchDBPanel *m_search = nullptr;
    std::unique_ptr<CTalMenu> m_viewMenu;
};
