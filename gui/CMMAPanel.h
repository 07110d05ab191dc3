#pragma once

#include "core/messages/BarMessages.h"
#include "core/messages/CTalMsg.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;

// The small bar beside the animated icon bar that holds the maximize-all
// buttons band. It keeps no band layout of its own; its context menu and
// its relayout are the bar container's.
class CMMAPanel : public QWidget, public WinMsgCom::CTalMsg
{
    Q_OBJECT
public:
    // The band Message::Bars::ShowBand names (wParam) to lay this panel out again.
    static constexpr int LayoutBand = 6;
    static constexpr int MinLayoutWidth = 100;

    explicit CMMAPanel(QWidget *parent = nullptr);
    ~CMMAPanel() override;

    bool Create(QWidget *parent);
    // A panel made as a child of parent with its maximize-all buttons in the
    // given style and colour; null when either cannot be created.
    static std::unique_ptr<CMMAPanel> Make(QWidget *parent, int style, int colour);
    // Adds or removes a band (the maximize-all buttons).
    void InsertBand(QWidget *band);
    void RemoveBand(QWidget *band);
    bool HasBand(QWidget *band) const;

    QString GetBandState() const { return {}; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *m_layout;
};
