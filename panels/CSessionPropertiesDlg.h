#pragma once

#include "controls/CRDialog.h"
#include "panels/CSessionFile.h"

#include <memory>

class CTalMenu;
class CXPStyleButtonST;
class QTreeWidget;
class QTreeWidgetItem;

// The pages of one session file (title and address), in the file's order:
// add (at the top), change and remove pages, open some or all of them, and
// write the list back on OK. A page keeps every attribute it had.
class CSessionPropertiesDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 243, IDC_LIST = 1313, IDC_ADD = 674, IDC_REMOVE = 681, IDC_MODIFY = 675, IDC_OPEN = 1109 };

    explicit CSessionPropertiesDlg(QWidget *parent = nullptr);
    ~CSessionPropertiesDlg() override;

    // Opens the file and runs the dialog; the dialog's result.
    int Run(const QString &path);
    // The same without running: the list filled from the file.
    bool Prepare(const QString &path);

    QTreeWidget *List() const { return m_list; }
    bool IsModified() const { return m_modified; }
    QString Path() const { return m_path; }

    // The buttons' and menus' commands.
    void AddPage(const QString &title, const QString &address);
    bool ModifyPage(QTreeWidgetItem *row, const QString &title, const QString &address);
    void RemoveSelected();
    // The addresses of the selected rows, or of all, in list order.
    QStringList Addresses(bool all) const;
    void OpenPages(bool all);
    // Writes the list back when it changed; false (said in a box) when the write fails.
    bool SavePages();

    void accept() override;

private:
    void OnCommand(int command);
    void AskAddPage();
    void AskModifyPage();
    bool AskPage(int caption, QString &title, QString &address);
    void ShowOpenMenu();
    void ShowListMenu(const QPoint &pos);
    void FitColumns();
    void SetCaption(int pages);

    QTreeWidget *m_list = nullptr;
    CSessionFile m_session;
    QString m_path;
    bool m_modified = false;
    std::unique_ptr<CTalMenu> m_openMenu;
    std::unique_ptr<CTalMenu> m_listMenu;
};
