#pragma once

#include <QDialog>

class QTabWidget;

// The options sheet. It loads and saves the program-wide options records,
// and shows the pages that exist so far, built afresh each time it opens.
class CTalOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTalOptionsDlg(QWidget *parent = nullptr);

    // Loads every options record from its database (start-up).
    static bool LoadOptions();
    // Writes every options record into its database's lines.
    static bool SaveOptions();

    // Opens the sheet modeless at a page.
    void OpenAtPage(int page);
    bool IsOpen() const { return isVisible(); }
    int GetPage() const { return m_page; }
    // Ends an open sheet with the code.
    void EndSheet(int code);

    // Set by a page's OK: the gui database file is written when the sheet closes.
    static void SetOptionsApplied(bool on);
    static bool IsOptionsApplied();

    QTabWidget *Pages() const { return m_pages; }

public slots:
    void accept() override;
    void done(int code) override;

private:
    void CreatePages();
    void AddPage(QWidget *page);

    QTabWidget *m_pages = nullptr;
    int m_page = 0;
};
