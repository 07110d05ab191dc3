#pragma once

#include "content/CControlPanelWindow.h"

class CEmail;

// The e-mail side panel: the mail-folder view in a panel window (template
// 184, control 754), faded in over 100 ms. No panel list creates it.
class CEmailPanel : public CControlPanelWindow
{
    Q_OBJECT

public:
    enum { IDD = 184, IDC_VIEW = 754 };
    static constexpr int FadeMs = 100;

    explicit CEmailPanel(QWidget *parent = nullptr, bool autoDelete = false);

    CEmail *View() const { return m_view; }

private:
    CEmail *m_view;
};
