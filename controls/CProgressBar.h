#pragma once

#include "controls/CTextProgressCtrl.h"
#include "controls/StatusPaneBar.h"

#include <QPointer>

namespace WinMsgCom {

// A progress bar that places itself in one pane of a status bar: a short
// message stays at the pane's left, the bar fills a percentage of the rest,
// and Clear gives the pane its previous text back. With in-status-bar off
// it is a plain progress bar with a percentage.
class CProgressBar : public CTextProgressCtrl
{
    Q_OBJECT

public:
    explicit CProgressBar(QWidget *parent = nullptr);
    ~CProgressBar() override;

    QColor SetBarColour(const QColor &colour);
    QColor SetBkColour(const QColor &colour);
    bool SetRange(int lower, int upper, int step);
    int SetPos(int pos);
    int OffsetPos(int delta);
    void SetStep(int step);
    int StepIt();

    bool Create(const QString &message, int size, int maximum, bool smooth, int pane);
    void SetText(const QString &message);
    void SetSize(int percent);
    void SetStatusBar(StatusPaneBar *bar) { m_statusBar = bar; }
    StatusPaneBar *GetStatusBar() const;
    void SetInStatusBar(bool inStatusBar) { m_inStatusBar = inStatusBar; }
    bool Resize();
    void Clear();

    QString Message() const { return m_message; }
    QString PreviousPaneText() const { return m_previousText; }
    int Pane() const { return m_pane; }

private:
    void MakeVisible();

    QPointer<StatusPaneBar> m_statusBar;
    int m_size = 0;
    int m_pane = 0;
    QString m_message;
    QString m_previousText;
    QRect m_lastRect;
    bool m_inStatusBar = true;
};

} // namespace WinMsgCom
