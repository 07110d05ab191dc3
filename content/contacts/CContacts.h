#pragma once

#include "controls/CTreeCtrl2.h"
#include "gui/ITalPanel.h"

// The contacts tree: a side-panel page that shows numbered placeholder
// contacts. It reads and writes no data and has no commands.
class CContacts : public CTreeCtrl2, public ITalPanel
{
    Q_OBJECT

public:
    static constexpr int PlaceholderCount = 50;

    explicit CContacts(QWidget *parent = nullptr);

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    bool Show(int showCommand) override;
    void Move(const QRect &) override {}
    QIcon GetIcon() override;
    void SetAnimate(bool animate) override { m_animate = animate; }
    QString GetLabel() const override;
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &) override {}
    // Fills the tree once.
    void Activate() override;
    // Empties a filled tree.
    void Deactivate() override;
    void Refresh() override;
    QWidget *Widget() override { return this; }

    bool IsFilled() const { return m_filled; }
    // The tree's pictures: a contact, a group and three more of the kind.
    static QList<QIcon> Pictures();

private:
    void SetUp();

    bool m_filled = false;
    int m_imageIndex = 0;
};
