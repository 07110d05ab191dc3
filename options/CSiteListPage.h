#pragma once

#include "options/COptionsPage.h"

#include <QString>
#include <QStringList>

#include <functional>

class DialogTemplate;
class QPushButton;
class QTreeWidget;

// An options page around one program-wide list of site entries (the blocked
// addresses, the sites allowed to open popups): the list with Insert, Edit
// and Remove, and an "Options >>" menu that empties the list or exports and
// imports it as a small file. Edits of the list are in force at once;
// Apply saves the record.
class CSiteListPage : public COptionsPage
{
    Q_OBJECT

public:
    enum {
        IDC_LIST = 806,
        IDC_INSERT = 1103,
        IDC_EDIT = 1123,
        IDC_REMOVE = 681,
        IDC_OPTIONS = 712,
        IDC_CLICK_NOTE = 1329,
        ID_REMOVE_ALL = 10036,
        ID_IMPORT = 10661,
        ID_EXPORT = 10662,
    };

    struct Setup
    {
        int title = 0;
        int header = 0;
        int editCaption = 0;
        int editPrompt = 0;
        int icon = 0;
        // The import and export file: its extension, section line and item prefix.
        QString extension;
        QString sectionLine;
        QString itemPrefix;
        std::function<QStringList &()> list;
        // The record's add operation (empty text, no active page).
        std::function<bool(QString &text, int *index)> add;
    };

    // Writes the list as an import file; false when the file cannot be written.
    bool ExportTo(const QString &path);
    // Merges the entries of an import file into the list; false when the
    // file cannot be read or holds no entry after its section line.
    bool ImportFrom(const QString &path);
    void RemoveAll();
    void Insert();
    void EditSelected();
    void RemoveSelected();

    QTreeWidget *List() const { return m_list; }
    int SelectedRow() const;
    void SelectRow(int row);

protected:
    CSiteListPage(Setup setup, QWidget *parent);

    // Builds the list, its buttons and the note at the template rectangle of the list.
    void BuildList(DialogTemplate &tpl, const QRect &listRect, int buttonsTop);
    // The list and its buttons, greyed or not; Options >> too when it goes with them.
    void EnableList(bool enabled, bool withOptions);
    void FillList(QStringList entries, bool merge);

private:
    void ResizeColumn();
    void ShowOptionsMenu();
    void PromptExport();
    void PromptImport();

    Setup m_setup;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_insert = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_options = nullptr;
};
