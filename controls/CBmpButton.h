/*
 * Declares a push button that keeps its look in plain fields, which the setters change and the
 * paint reads. Setters with an int repaint argument schedule a paint only when it is 1.
 * SetDrawBorder just stores its flag, so the change appears at the next paint. The hot state has
 * no setter: it follows the pointer and the focus.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

// Owner-drawn icon button and colour swatch: an icon beside or above the
// caption, a flat look with a hot state, rest and hot colours, a system tip.
// The icons stay the caller's.
class CBmpButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CBmpButton(QWidget *parent = nullptr, bool defaultButton = false);

    void SetIcon(const QIcon &hot, const QIcon &rest = QIcon(), const QSize &size = QSize(16, 16));
    void SetAlign(int align);
    int GetAlign() const { return m_align; }
    void SetShowText(bool show);
    bool GetShowText() const { return m_showCaption; }
    void SetFlat(bool flat);
    bool GetFlat() const { return m_flat; }
    void SetDrawBorder(bool draw) { m_drawBorder = draw; }
    void SetFlatFocus(bool flatFocus, int repaint = 1);
    bool GetFlatFocus() const { return m_flatFocus; }
    bool GetDefault() const { return m_default; }
    // -1 leaves the default cursor.
    int SetButtonCursor(int shape);
    // Returns 0 and keeps the old tip when text is null, otherwise 1. With activate false the text
    // is stored but not shown.
    int SetTooltipText(const QString *text, bool activate = true);
    void ActivateTooltip(bool activate);
    void SetTransparent(int repaint = 1);
    bool IsHot() const { return m_hot; }

    void SetNormalBkColor(const QColor &c, int repaint = 1);
    void ResetNormalBkColor(int repaint = 1);
    QColor GetNormalBkColor() const { return m_restBk; }
    void SetNormalTextColor(const QColor &c, int repaint = 1);
    void ResetNormalTextColor(int repaint = 1);
    QColor GetNormalTextColor() const { return m_restText; }
    void SetHotBkColor(const QColor &c, int repaint = 1);
    void ResetHotBkColor(int repaint = 1);
    QColor GetHotBkColor() const { return m_hotBk; }
    void SetHotTextColor(const QColor &c, int repaint = 1);
    void ResetHotTextColor(int repaint = 1);
    QColor GetHotTextColor() const { return m_hotText; }
    void SetBkColors(const QColor &c);
    void SetTextColors(const QColor &c);

    // Where the icon goes for the current alignment.
    QRect IconRect(bool hasCaption, const QRect &item, QRect &caption, bool pressed) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Repaint(int flag);

    // 0 puts the icon left of the caption, 1 above it, 2 right of it; SetAlign ignores other
    // values.
    int m_align = 0;
    bool m_showCaption = true;
    bool m_drawBorder = true;
    bool m_flat = true;
    bool m_hot = false;
    bool m_flatFocus = false;
    QIcon m_hotIcon;
    QIcon m_restIcon;
    // Reset to an invalid size when the hot icon is null.
    QSize m_iconSize;
    // Parent background for transparent mode, filled by a paint that finds it null.
    QPixmap m_background;
    bool m_transparent = false;
    bool m_default = false;
    QColor m_restBk;
    QColor m_restText;
    QColor m_hotBk;
    QColor m_hotText;
    // Kept apart from the widget's own tool tip so that ActivateTooltip can switch it off and on
    // again.
    QString m_tipText;
};
