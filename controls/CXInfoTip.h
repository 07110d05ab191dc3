#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Balloon tip: comes up after a delay with its stem on a point, stays while
// the cursor stays within 10 pixels of it, and goes when the cursor moves
// away or a mouse button is pressed.
class CXInfoTip : public QWidget
{
    Q_OBJECT

public:
    struct TipToolInfo
    {
        QString text;
        QIcon icon;
    };

    explicit CXInfoTip(QWidget *parent = nullptr);
    ~CXInfoTip() override;

    void Show(const QString &text, const QPoint *at = nullptr, int side = -1, bool immediate = false);
    void Hide();
    void SetIcon(const QIcon &icon, const QSize &size = QSize(16, 16));
    void SetColors(const QColor &frame, const QColor &text, const QColor &background);
    void AddTool(QWidget *tool, const QString &text, const QIcon &icon = QIcon());
    void RemoveTool(QWidget *tool);
    // Relay of the mouse messages of windows that want balloon help.
    void RelayEvent(QWidget *target, QEvent *event);

    void SetShowDelay(int ms) { m_showDelay = ms; }
    int ShowDelay() const { return m_showDelay; }
    bool IsShowing() const { return m_showing; }
    bool IsImmediate() const { return m_immediate; }
    bool IsLeftSide() const { return m_leftSide; }
    QPoint Anchor() const { return m_anchor; }
    QString Text() const { return m_text; }
    QSize IconSize() const { return m_iconSize; }
    int WatchInterval() const { return m_watchTimer.isActive() ? m_watchTimer.interval() : -1; }
    bool IsMovedAway() const;

    // The balloon's body (without stem) and its outline, in tip coordinates.
    QRect BodyRect() const;
    QPainterPath Shape() const;
    QPoint TextOrigin() const;

    // Where the cursor is; tests and remote sessions may replace it.
    void SetCursorSource(std::function<QPoint()> source) { m_cursor = std::move(source); }
    static QFont &SharedFont();
    // The application's one shared tip, made on first use.
    static CXInfoTip *Shared();

signals:
    // The watch timer checked the cursor (and the balloon is still up).
    void watchTicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void OnShowTimer();
    void OnWatchTimer();
    QPoint CursorPos() const;
    void ReadSystemColours();

    int m_showDelay = 1000;
    QPoint m_anchor;
    QString m_text;
    QIcon m_icon;
    QSize m_iconSize;
    QHash<QWidget *, TipToolInfo> m_tools;
    bool m_leftSide = false;
    bool m_showing = false;
    bool m_immediate = false;
    QColor m_frame;
    QColor m_textColour;
    QColor m_background;
    QTimer m_showTimer;
    QTimer m_watchTimer;
    std::function<QPoint()> m_cursor;
};
