#pragma once

#include "controls/CBaseTabCtrl.h"

#include <QFont>

// The program's tab look: colours derived from the button face, an
// optional vertical gradient, light and dark edges, the tab's image and a
// caption shortened with an ellipsis, bold on the selected tab.
class CEnTabCtrl : public CBaseTabCtrl
{
    Q_OBJECT

public:
    enum StyleFlag : quint32 {
        ETC_FLAT = 0x01,
        ETC_COLOR = 0x02,
        ETC_SELECTION = 0x04,
        ETC_GRADIENT = 0x08,
        ETC_BACKTABS = 0x10,
    };

    explicit CEnTabCtrl(QWidget *parent = nullptr);

    void SetItemMargin(int margin) { m_margin = margin; }
    int GetItemMargin() const { return m_margin; }
    void SetDrawStyle(bool enable, quint32 flags, bool reverseGradient);
    quint32 StyleFlags() const { return m_flags; }

    static QColor Darken(const QColor &colour, float factor);
    static QColor Lighten(const QColor &colour, float factor);
    // Band colour i (of height h) of a gradient from start to end.
    static QColor GradientBand(const QColor &start, const QColor &end, int i, int h);

    void DrawItem(TabDrawItem *item) override;
    void DrawMainBorder(TabDrawItem *item) override;
    void DrawItemBorder(TabDrawItem *item) override;
    QColor GetTabColor(bool selected) const override;
    QColor GetTabTextColor(bool selected) const override;

    // The caption as drawn: at most 99 characters, elided to the width.
    QString FitText(const QString &caption, int width, const QFont &font) const;

    // Font of the task bar's tabs; the selected tab uses a bold copy.
    static QFont &TabFont();

private:
    QColor Base() const;

    quint32 m_flags = 0;
    int m_margin = 0;
    bool m_reverseGradient = true;
    int m_textLimit = 100;
    int m_textFormat = Qt::AlignHCenter;
};
