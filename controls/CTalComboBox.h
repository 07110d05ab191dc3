#pragma once

#include "controls/ITalInterface.h"

#include <QComboBox>
#include <QIcon>
#include <QStringList>

class CStringListDlg;

// Drop-down list with optional icons that keeps no two equal texts, can
// normalise their case, and tells its owner (code 2, the chosen text) on
// every selection change and once per Enter key. Its list opens as the
// program's own string list under the box.
class CTalComboBox : public QComboBox, public ITalInterface
{
    Q_OBJECT

public:
    explicit CTalComboBox(QWidget *parent = nullptr);

    bool Setup(ITalInterface *owner, int ownerId, int caseMode, const QList<QIcon> &icons = {});
    int AddItem(const QString &text, int image = -1, int selectedImage = -1, bool atFront = false);
    bool SetItems(const QStringList &texts, int image = -1, int selectedImage = -1);
    void RemoveAll();
    int FindText(const QString &text, QString *found, bool prefix) const;
    bool DeleteItem(int index);
    bool RemoveText(const QString &text);
    QString GetItemText(int index) const;
    int SelectItem(int index);
    QString GetWindowText() const { return currentText(); }
    void ShowDropDown(bool show);
    int GetCount() const { return m_texts.size(); }
    int GetOwnerId() const { return m_ownerId; }
    const QStringList &GetTexts() const { return m_texts; }
    // The open list under the box; null before it first opens.
    CStringListDlg *DropList() const { return m_dropList; }

    void showPopup() override;
    void hidePopup() override;
    // The string list's answers: a chosen text selects it, leaving closes the list.
    int Invoke(int sender, int code, void *data) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void TellOwner(const QString &text);

    int m_ownerId = -1;
    ITalInterface *m_owner = nullptr;
    QList<QIcon> m_icons;
    QStringList m_texts;
    int m_caseMode = 2;
    bool m_enterReported = false;
    CStringListDlg *m_dropList = nullptr;
};
