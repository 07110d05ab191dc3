#pragma once

#include "core/ObjectEx.h"

#include <QDialog>
#include <QIcon>

class QCheckBox;
class QLabel;
class QListWidget;

// The program-wide modeless list of error messages that workers and views
// hand to the main frame. Entries stay until the user closes the dialog.
class CErrorMsgDlg : public QDialog
{
    Q_OBJECT

public:
    enum ControlId { IDC_HEADER_ICON = 1090, IDC_HEADER = 1091, IDC_LIST = 1092, IDC_BRING_FORWARD = 1093 };

    // One entry: the text, its caption and details, and the sender's data
    // pointer (not owned).
    class MsgObj : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit MsgObj(bool autoDelete = false) : ObjectEx(autoDelete) {}

        QString text;
        QString caption;
        QString details;
        void *data = nullptr;
    };

    explicit CErrorMsgDlg(QWidget *parent = nullptr);

    bool IsShown() const { return isVisible(); }
    // Shows the dialog without taking the focus from the user's window.
    bool Show();
    void SetHeader(const QIcon &icon, const QString &heading, bool bold);
    // Appends the entry's caption and text; while the bring-forward option
    // is on the dialog comes to the front.
    void AddMessage(const MsgObj &entry);
    int Count() const;
    QString EntryText(int row) const;

    // The program-wide option behind check box 1093.
    static bool IsBringForward();
    static void SetBringForward(bool on);

private:
    QLabel *m_icon;
    QLabel *m_heading;
    QListWidget *m_list;
    QCheckBox *m_bringForward;
};
