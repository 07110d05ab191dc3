#pragma once

#include "controls/CRDialog.h"
#include "gui/ITalPanel.h"

// A side-panel page that is a panel window around one control which is a
// page itself: the window places, shows and fades; label, picture and
// content are the control's.
class CControlPanelWindow : public CRDialog, public ITalPanel
{
    Q_OBJECT

public:
    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    // Raises and fades in a page that comes into view.
    bool Show(int showCommand) override;
    void Move(const QRect &rect) override;
    QIcon GetIcon() override { return m_page->GetIcon(); }
    void SetAnimate(bool animate) override;
    QString GetLabel() const override { return m_page->GetLabel(); }
    int GetImageIndex() const override { return m_page->GetImageIndex(); }
    void SetImageIndex(int index) override { m_page->SetImageIndex(index); }
    void SetGUIStyle(const GUIStyle &) override {}
    void Activate() override;
    void Deactivate() override;
    void Refresh() override { m_page->Refresh(); }
    QWidget *Widget() override { return this; }

protected:
    // The page control goes under its id, anchored to fill the window.
    CControlPanelWindow(ITalPanel *page, int controlId, int fadeMs, QWidget *parent, bool autoDelete);

private:
    void FadeIn();

    ITalPanel *m_page;
    int m_fadeMs;
};
