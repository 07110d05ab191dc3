#pragma once

#include <QComboBox>

// In-place combo box of one report cell. The owner creates it when it
// answers the start of an edit and fills in the choices; the control places
// it. Like the edit it reports its end once, with the key that ended it
// (Tab, Enter or Escape; Enter when it simply loses the focus), and then
// deletes itself.
class CReportComboCtrl : public QComboBox
{
    Q_OBJECT

public:
    CReportComboCtrl(int item, int subItem, QWidget *parent = nullptr);

    // An editable combo takes the key that started the edit as typed text.
    void PlaceCaret(int key);
    int Item() const { return m_item; }
    int SubItem() const { return m_subItem; }
    int LastKey() const { return m_lastKey; }
    void Finish();

signals:
    void ended(CReportComboCtrl *editor);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    int m_item;
    int m_subItem;
    bool m_done = false;
    int m_lastKey = 13;
};
