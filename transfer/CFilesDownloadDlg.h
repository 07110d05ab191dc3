#pragma once

#include "controls/CRDialog.h"

#include <QList>
#include <QString>

class CTalListCtrl;
class ITalInterface;

// The modeless list of files to download that the main frame keeps and
// shows on message 2106: eight columns, one row per file record. Nothing in
// the program fills it yet, so its Select All, Pause and Delete buttons stay
// disabled; the fourth hides it and Escape closes it.
class CFilesDownloadDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 155, IDC_LIST = 619, IDC_HIDE = 620, IDC_SELECT_ALL = 621, IDC_PAUSE = 622, IDC_DELETE = 623,
           IDC_SEPARATOR = 750 };

    // One row: an id, the first column's text, two figures shown with
    // decimals, a whole number and four texts.
    struct FileObj
    {
        int id = 0;
        QString name;
        double first = 0;
        int count = 0;
        double second = 0;
        QString texts[4];

        int GetId() const { return id; }
        QString GetName() const { return name; }
    };

    explicit CFilesDownloadDlg(QWidget *parent = nullptr);

    // Shows the dialog modeless; the owner hears of it through Invoke.
    bool Create(ITalInterface *owner);
    bool HasWindow() const { return m_created; }
    ITalInterface *GetOwner() const { return m_owner; }
    // Destroys the window; the records stay.
    void Close();

    void AddRow(const FileObj &row);
    bool RemoveRow(int id);
    bool UpdateRow(const FileObj &row);
    int RowCount() const { return int(m_rows.size()); }
    CTalListCtrl *List() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void InitList();
    void SetRowText(int row, const FileObj &record);

    CTalListCtrl *m_list;
    QList<FileObj> m_rows;
    ITalInterface *m_owner = nullptr;
    bool m_created = false;
};
