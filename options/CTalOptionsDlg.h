#pragma once

#include <QDialog>

// The options sheet. Its pages come later; for now it loads and saves the
// program-wide options records and can be opened and ended.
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

private:
    int m_page = 0;
};
