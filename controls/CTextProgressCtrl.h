#pragma once

#include <QColor>
#include <QProgressBar>

// Progress bar that draws a text over itself: its window text, or while
// that is empty the percentage. Positions are kept as given, unclamped.
class CTextProgressCtrl : public QProgressBar
{
    Q_OBJECT

public:
    explicit CTextProgressCtrl(QWidget *parent = nullptr);

    void SetRange32(int lower, int upper);
    int SetPosition(int pos);
    int DeltaPos(int delta);
    int SetStepSize(int step);
    int StepIt();
    int Position() const { return m_pos; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }

    QColor SetBarColor(const QColor &colour);
    QColor SetBkColor(const QColor &colour);
    void SetTextColour(const QColor &colour) { m_textColour = colour; update(); }
    QColor BarColour() const { return m_bar; }
    QColor BkColour() const { return m_bk; }
    QColor TextColour() const { return m_textColour; }
    void SetShowText(bool show) { m_showText = show; update(); }
    bool ShowText() const { return m_showText; }
    void SetWindowText(const QString &text) { m_windowText = text; update(); }
    // The text drawn over the bar.
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    int m_step = 10;
    QColor m_bar;
    QColor m_bk;
    QColor m_textColour;
    bool m_showText = false;
    QString m_windowText;
};
