#pragma once

#include "controls/CRDialog.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/SearchMessages.h"
#include "core/messages/SearchPanelPage.h"
#include "platform/MessageReceiver.h"

#include <QMap>
#include <QPixmap>

#include <functional>
#include <vector>

#include <memory>

class CAutoComboBoxCtrl;
class CTalMenu;
class CXPStyleButtonST;
class QLabel;
class TalQuery;

// The quick-search band of the toolbar panel: the query box with the query
// history in its drop-down, a search button and the menu of search engines.
// A search hands each chosen engine's page to the search panel (target 8),
// the engine's query URL with the form-encoded words in place of its tag.
class CQSearchBar : public CRDialog, public WinMsgCom::CTalMsg, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum ControlIds : int {
        ControlId = 97,
        IconStaticId = 703,
        ComboId = 628,
        SearchButtonId = 629,
        MenuButtonId = 630,
    };
    static constexpr int DropDownRows = 10;

    // One search engine as the bar sees it: the engine (its page id is
    // written back), whether it is among the chosen ones, and its site icon.
    struct Provider
    {
        TalQuery *query = nullptr;
        bool chosen = false;
        QPixmap icon;
    };
    // The web-search options the bar reads; the options layer provides them.
    struct SearchOptions
    {
        bool disabled = false;
        int maxQueries = 100;
        bool autoComplete = true;
        std::vector<Provider> providers;
    };
    using OptionsSource = std::function<SearchOptions()>;
    static void SetOptionsSource(OptionsSource source);
    static SearchOptions CurrentOptions();

    explicit CQSearchBar(QWidget *parent = nullptr);
    ~CQSearchBar() override;

    bool CreateBar(QWidget *parent, int style, int colour);
    // A bar made and created as a child of parent; null when it cannot be.
    static std::unique_ptr<CQSearchBar> Make(QWidget *parent, int style, int colour);
    bool OnInitDialog() override;
    void ApplyBarStyle(int style, int colour);
    void FocusQuery();

    void LoadHistory();
    bool SaveHistory();
    void ClearHistory();
    // Adds the query to the history and the drop-down; show puts it in the box.
    void AddToHistory(const QString &text, bool show);
    static void AddQueryToDropDown(const QString &text);
    static Platform::Hwnd GetQuickSearchBarHwnd();

    // Enter, the search button and the menu's first entry.
    void SearchChosen();
    void SearchWithProvider(int index);
    void ShowProviderMenu();
    // Fills the menu: chosen-engines search, customise, then the engines.
    bool BuildProviderMenu(CTalMenu &menu, const SearchOptions &options);
    bool OnCommand(int id);

    CAutoComboBoxCtrl *Combo() const { return m_combo; }
    QString QueryText() const;
    QSize sizeHint() const override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

public slots:
    // Enter searches; Esc leaves the bar as it is.
    void accept() override {}
    void reject() override {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    bool RunSearch(const QString &query, const SearchOptions &options);
    void SendQueryToPanel(Provider &provider, const QString &encoded, int mode);
    void Sending(bool busy);
    void ShowInfo(int textId);

    CAutoComboBoxCtrl *m_combo = nullptr;
    CXPStyleButtonST *m_searchButton = nullptr;
    CXPStyleButtonST *m_menuButton = nullptr;
    QLabel *m_iconStatic = nullptr;
    QString m_lastQuery;
    int m_style = 12;
    int m_colour = 14;
    // The search panel's pages this bar opened, by entry id.
    QMap<int, SearchPanelPage> m_pages;
    bool m_firstChosenSearch = true;
    bool m_firstSingleSearch = true;
};
