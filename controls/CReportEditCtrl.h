#pragma once

#include <QLineEdit>
#include <QPointer>

#include <QToolButton>

// The key code an in-place editor ends with for a Qt key: 9 for Tab, 13 for
// Enter, 27 for Escape, 0 for any key that does not end the edit.
int ReportEditEndKey(int qtKey);

// In-place editor of one report cell, with an optional "..." button. It
// reports its end once, with the key that ended it (Tab, Enter or Escape;
// Enter when it simply loses the focus), and then deletes itself.
class CReportEditCtrl : public QLineEdit
{
    Q_OBJECT

public:
    CReportEditCtrl(int item, int subItem, bool button, QWidget *parent);

    // Places the editor over the cell; with a button the edit makes room for it.
    void Place(const QRect &cell);
    void PlaceCaret(int key);
    int Item() const { return m_item; }
    int SubItem() const { return m_subItem; }
    bool HasButton() const { return m_button != nullptr; }
    QToolButton *Button() const { return m_button; }
    int LastKey() const { return m_lastKey; }
    void Finish();

signals:
    void ended(CReportEditCtrl *editor);
    void buttonPressed(CReportEditCtrl *editor);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    int m_item;
    int m_subItem;
    QPointer<QToolButton> m_button;
    bool m_wantButton;
    bool m_done = false;
    int m_lastKey = 13;
};
