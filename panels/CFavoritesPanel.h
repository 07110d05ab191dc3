#pragma once

#include "panels/CTreePanelBase.h"

class CFavourites;
class CSearchDBPanel;

// The favourites side panel ("favorites"): Add, Organize and New Folder
// buttons over the favourites tree, and a Search button that lays the search
// box over the tree. Takes AddFavorite (4632) from the page menu and the
// main frame, offers the first-start import (FavoritesStartup, 2141), and
// says when the favourites could not be saved.
class CFavoritesPanel : public CTreePanelBase
{
    Q_OBJECT

public:
    enum { IDD = 168, IDC_TREE = 755, IDC_ADD = 674, IDC_ORGANIZE = 1136, IDC_SEARCH = 1138, IDC_NEWFOLDER = 717 };
    // FavoritesStartup's wParam on the first start.
    enum { FirstStart = 1 };

    explicit CFavoritesPanel(QWidget *parent = nullptr, bool autoDelete = false);
    ~CFavoritesPanel() override;

    CFavourites *Tree() const { return m_tree; }
    // The search box while it is shown over the tree, else null.
    CSearchDBPanel *SearchBox() const { return m_search; }
    // Opens the search box, or closes it when it is open.
    void ToggleSearch();
    // Closes the search box; false when it was open.
    bool HideSearch();
    // Runs the organise window over the tree; the tree shows its changes afterwards.
    void Organize();
    // Offers to import the favourites folder's shortcuts (the main frame
    // asks for it on the first start only). The question never holds up the start.
    void OfferFirstImport();

    QIcon GetIcon() override;
    bool OnCommand(int command) override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void OnButton(int id) override;

private:
    Platform::LResult OnAddFavorite(Platform::WParam kind, Platform::LParam lParam);
    void AnswerFirstImport(int answer);
    void ReportSaveFailure(const QString &why);

    CFavourites *m_tree = nullptr;
    CSearchDBPanel *m_search = nullptr;
};
