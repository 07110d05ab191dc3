#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Shows the whole text of a report cell whose text is cut off, over the
// cell, fading in. It is shown only once for the same cell; the mouse
// leaving it, a key or a click hides it, and clicks go on to the owner.
class CReportTipCtrl : public QWidget
{
    Q_OBJECT

public:
    // owner: the widget whose coordinates Show takes (the report's item area);
    // spacing: the room left and right of the text.
    CReportTipCtrl(QWidget *owner, int spacing);

    // True when the tip is shown: the text does not fit the rectangle.
    bool Show(const QRect &rect, const QString &text, const QFont *font = nullptr);
    void Hide();
    void SetSpacing(int spacing) { m_spacing = spacing; }
    QString Text() const { return m_text; }
    // Time between two fading steps (each adds 10 of 255 opacity).
    void SetFadeInterval(int milliseconds) { m_fade.setInterval(milliseconds); }
    int Opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FadeStep();
    void ApplyOpacity();
    void PassOn(QEvent::Type type, QMouseEvent *event);

    QPointer<QWidget> m_owner;
    int m_spacing;
    QString m_text;
    QFont m_font;
    QRect m_last;
    QRect m_stay;
    int m_opacity = 0;
    QTimer m_fade;
    QElapsedTimer m_lastPress;
};
