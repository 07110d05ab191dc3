#pragma once

#include "controls/ITalInterface.h"

#include <QDialog>
#include <QRect>
#include <QStringList>

class CTalListCtrl;

// The borderless drop-down list of suggestions that a combo box opens under
// itself (template 153). It tells its receiver, with the caller's id:
// code 0 and the text when an item is clicked or Return pressed on it; code
// 4 on Escape, Up on the first item or Down on the last; code 5 and the
// selected text (empty for none) whenever a key is released.
class CStringListDlg : public QDialog, public ITalInterface
{
    Q_OBJECT

public:
    enum { IDD = 153, IDC_LIST = 614 };
    enum Code { Chosen = 0, Leave = 4, KeyReleased = 5 };

    explicit CStringListDlg(QWidget *parent = nullptr);

    // The strings belong to the caller and must outlive the open list.
    bool Open(int callerId, ITalInterface *receiver, const QStringList *strings, bool infoTip, const QRect &screenRect);
    bool IsOpen() const { return m_open; }
    bool Close();
    int GetId() const { return m_callerId; }
    int GetSelection() const;
    bool SelectItem(int index);
    bool DeleteItem(int index);
    QString GetItemString(int index) const;
    int GetActiveState() const { return m_activeState; }
    CTalListCtrl *List() const { return m_list; }

    // Answers every request with 1: not handled.
    int Invoke(int sender, int code, void *data) override;

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Fill();
    void ChooseSelected();
    void Tell(int code, const QString &text);

    CTalListCtrl *m_list;
    int m_callerId = -1;
    bool m_open = false;
    ITalInterface *m_receiver = nullptr;
    const QStringList *m_strings = nullptr;
    bool m_infoTip = false;
    QString m_lastText;
    int m_lastIndex = -1;
    int m_activeState = 0;
};
