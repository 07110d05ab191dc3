#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

// A status bar with numbered panes: pane 0 stretches, the others keep
// their width. Progress bars place themselves over a pane.
class StatusPaneBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusPaneBar(QWidget *parent = nullptr);

    int AddPane(int width, const QString &text = QString());
    int PaneCount() const { return m_panes.size(); }
    QString PaneText(int pane) const;
    void SetPaneText(int pane, const QString &text);
    QRect GetItemRect(int pane) const;
    QLabel *Pane(int pane) const;

private:
    QList<QLabel *> m_panes;
};
