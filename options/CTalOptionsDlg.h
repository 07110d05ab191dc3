#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <vector>

class QDialogButtonBox;
class QTabWidget;
class CAutoCompleteOptionsPage;
class CCacheOptionsPage;
class CFavoritesPage;
class CFTPOptionsPage;
class CGeneralOptionsPage;
class CSessionsPage;
class CWindowsOptionsPage;

// The options sheet. It loads and saves the program-wide options records,
// and holds the pages, built afresh each time it opens so that they show
// the records as they are. OK and Apply apply the pages that were shown in
// this run; Cancel leaves what Apply applied.
class CTalOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    // The page numbers of the start-page argument and of message 2135.
    enum Page {
        GeneralPage = 0,
        AutoUpdatePage = 1,
        TaskbarPage = 2,
        PopupControlPage = 3,
        UrlFilterPage = 4,
        SessionsPage = 5,
        HistoryPage = 6,
        WebSearchPage = 7,
        DownloadsPage = 8,
        WindowsPage = 9,
        PasswordProtectPage = 10,
        BrowserIdPage = 11,
    };

    explicit CTalOptionsDlg(QWidget *parent = nullptr);

    // Loads every options record from its database (start-up); from then on
    // the program's own copies of the auto-complete switches and of the
    // user agent follow their records' changes.
    static bool LoadOptions();
    // Writes every options record into its database and writes those databases.
    static bool SaveOptions();

    // Runs the sheet modally at a page; Cancel (2) at once when the lock
    // refuses the options item.
    int DoModal(int startPage);
    // Opens the sheet at a page without waiting for it, modal to its parent
    // window; false when the lock refuses. An open sheet turns to the page.
    bool OpenAtPage(int page);
    bool IsOpen() const { return isVisible(); }
    int GetPage() const { return m_page; }
    // Ends an open sheet with the code, applying nothing.
    void EndSheet(int code);

    // The page shown under a page number, or null when it is not built.
    QWidget *PageWidget(int page) const;
    // Turns to a page; a number without a page turns to General.
    void SelectPage(int page);
    // Applies every page shown in this run; false when a page refused.
    bool Apply();

    // Set by a page's OK: the gui database file is written when the sheet closes.
    static void SetOptionsApplied(bool on);
    static bool IsOptionsApplied();

    // Large options icon index for the pages' group pictures.
    static QIcon GetIcon(int index);
    // The open sheet's window (owner of the pages' dialogs), or null.
    static QWidget *GetSheetWindow();

    // What the rest of the program takes up after a page is applied.
    static void ApplyGeneralOptions();
    static void ApplyAutoCompleteOptions();
    static void ApplyWindowsOptions();
    static void ApplySessionsOptions();
    // Tells the task panel the task bar options, each by its message, the clock's last.
    static void ApplyTaskbarOptions();
    // History just turned off: empties the history kept so far.
    static void ApplyHistoryOptions(bool wasTracking, QWidget *parent);

    QTabWidget *Pages() const { return m_pages; }
    QDialogButtonBox *Buttons() const { return m_buttons; }
    // Pages the sheet holds without showing them.
    CCacheOptionsPage *CachePage() const { return m_cachePage; }
    CFTPOptionsPage *FtpPage() const { return m_ftpPage; }
    CAutoCompleteOptionsPage *AutoCompletePage() const { return m_autoCompletePage; }
    CFavoritesPage *FavoritesPage() const { return m_favoritesPage; }

public slots:
    void accept() override;
    void done(int code) override;

private slots:
    // Any page's control changed: Apply becomes possible.
    void OnModified();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The sheet opens, and stays as its pages grow, inside the work area,
    // so OK and Cancel are never below the screen.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void FollowOptions();
    void AddPageKeys();
    struct Entry
    {
        int number = 0;
        QPointer<QWidget> page;
        std::function<bool()> apply;
        bool shown = false;
    };

    void CreatePages();
    void AddPage(int number, QWidget *page, std::function<bool()> apply);
    void Prepare(int page);

    QTabWidget *m_pages = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    std::vector<Entry> m_entries;
    int m_page = 0;
    CCacheOptionsPage *m_cachePage = nullptr;
    CFTPOptionsPage *m_ftpPage = nullptr;
    CAutoCompleteOptionsPage *m_autoCompletePage = nullptr;
    CFavoritesPage *m_favoritesPage = nullptr;
};
