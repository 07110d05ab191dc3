#pragma once

#include "content/CControlPanelWindow.h"

class CContacts;

// The contacts side panel: the contacts tree in a panel window (template
// 185, control 753), faded in over 200 ms. No panel list creates it.
class CContactsPanel : public CControlPanelWindow
{
    Q_OBJECT

public:
    enum { IDD = 185, IDC_TREE = 753 };
    static constexpr int FadeMs = 200;

    explicit CContactsPanel(QWidget *parent = nullptr, bool autoDelete = false);

    CContacts *Tree() const { return m_tree; }

private:
    CContacts *m_tree;
};
