#pragma once

#include "controls/C2EditInput.h"
#include "controls/ITalInterface.h"
#include "core/options/WebSearchOptions.h"
#include "core/records/TalQuery.h"
#include "options/COptionsPage.h"
#include "platform/MessageReceiver.h"

#include <QPointer>
#include <QString>

#include <list>

class CTalMenu;
class CWebViewDlg;
class QCheckBox;
class CTalSliderCtrl;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The web-search options: the user's search engines in order, how many
// typed queries are kept and whether web search is off. Stored in the
// query database's <options_websearch> section; engines travel between
// programs as ".iq" files. The page edits them: the engines' list with its
// check marks (an engine's page opens in a new window), new engines typed or
// picked from the published providers, a preview, import and export, the
// query limit and the switch that turns web search off. Each row shows its
// engine's site icon once the local site-icon cache has one.
class CWebSearchOptionsPage : public COptionsPage, public Platform::MessageReceiver, public ITalInterface
{
    Q_OBJECT

public:
    using Options = WebSearchOptions;
    using TalQueryEx = ::TalQueryEx;
    using Providers = WebSearchOptions::Providers;

    enum {
        IDD = 196,
        IDC_LIST = 810,
        IDC_DISABLE = 811,
        IDC_ICON = 812,
        IDC_UP = 766,
        IDC_DOWN = 767,
        IDC_INSERT = 1103,
        IDC_EDIT = 1123,
        IDC_REMOVE = 681,
        IDC_OPTIONS = 712,
        IDC_SLIDER = 1084,
        IDC_MAX_QUERIES = 1085,
        IDC_CLEAR_QUERIES = 1087,
    };
    // The options menu's commands.
    enum { PreviewCommand = 10361, RemoveAllCommand = 10036, ImportCommand = 10661, ExportCommand = 10662 };
    static constexpr int MaxQueriesLimit = 999;

    explicit CWebSearchOptionsPage(QWidget *parent = nullptr);
    ~CWebSearchOptionsPage() override;

    bool OnApply() override;
    // The sheet's Cancel: the engines go back to what the last Apply saved.
    void OnCancel();

    QTreeWidget *List() const { return m_list; }
    QSpinBox *MaxQueries() const { return m_maxQueries; }
    CTalSliderCtrl *Slider() const { return m_slider; }
    // Moves the selected engine one place up (-1) or down (1); false when it cannot move.
    bool MoveSelected(int step);
    // The options menu with its entries enabled for the list as it is.
    CTalMenu *BuildOptionsMenu();
    bool OnMenuCommand(int command);
    // Adds the engines to the list and the options (the insert command's end).
    void AddEngines(const QList<QPair<QString, QString>> &engines);
    void RemoveSelected();

    // Takes a site icon the monitor found (Status with SiteIconAnswer).
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    // The slider's report when its mouse button is released: the position becomes the number.
    int Invoke(int sender, int code, void *data) override;

private:
    void Fill();
    QTreeWidgetItem *AddRow(const TalQueryEx &engine, int position = -1);
    void RequestSiteIcons(const QList<QTreeWidgetItem *> &rows);
    void EnableControls();
    void FitColumns();
    void OnInsert();
    void OnEdit();
    void OnPreview();
    void OnImport();
    void OnExport();
    void ClosePreview();
    int SelectedRow() const;
    // The engine of the selected row, or null.
    TalQueryEx *SelectedEngine() const;
    // Runs the two-field input over the record; true when accepted, the record then holding what was typed.
    bool AskInput(C2EditInput::Option2 &record);

    Providers m_saved;
    QTreeWidget *m_list = nullptr;
    QCheckBox *m_disable = nullptr;
    QSpinBox *m_maxQueries = nullptr;
    CTalSliderCtrl *m_slider = nullptr;
    QList<QPushButton *> m_listButtons;
    QPushButton *m_clearQueries = nullptr;
    QPushButton *m_options = nullptr;
    QPointer<CTalMenu> m_menu;
    QPointer<CWebViewDlg> m_preview;
};

// The quick-search bar reads the engines and options from here on.
void InstallQuickSearchOptions();
