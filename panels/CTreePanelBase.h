#pragma once

#include "gui/GUIStyle.h"
#include "gui/ITalPanel.h"
#include "panels/IPanelTree.h"
#include "platform/MessageReceiver.h"

#include <QWidget>

class QHBoxLayout;
class QToolButton;

// What every tree side panel shares: a row of small buttons over a tree,
// the buttons' pictures in the GUI style's colour look, and the container's
// placement calls. A panel adds its buttons and its tree in its constructor.
class CTreePanelBase : public QWidget, public ITalPanel, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    CTreePanelBase(QWidget *parent, bool autoDelete);

    QToolButton *Button(int id) const;

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    bool Show(int showCommand) override;
    void Move(const QRect &rect) override;
    void SetAnimate(bool animate) override { m_animate = animate; }
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &style) override;
    QWidget *Widget() override { return this; }
    // Pass to the panel's tree; a panel without one set by SetTree handles them itself.
    void Activate() override;
    void Deactivate() override;
    void Refresh() override;

protected:
    // A button of the row; a click runs OnButton(id).
    QToolButton *AddButton(int id, const QString &icon, int tip);
    // Closes the button row and puts the tree, with its dialog id, under it.
    // A panelTree is the tree that Activate, Deactivate and Refresh reach.
    void SetTree(QWidget *tree, int id, IPanelTree *panelTree = nullptr);
    virtual void OnButton(int id) { OnCommand(id); }
    // Fades the panel in through an opacity effect, dropped once it is opaque.
    void FadeIn();

private:
    QHBoxLayout *m_row = nullptr;
    QWidget *m_tree = nullptr;
    IPanelTree *m_panelTree = nullptr;
    int m_imageIndex = 0;
    // The GUI style's colour look; combined until a style is set.
    int m_colour = GUIStyle::ColorCombo;
};
