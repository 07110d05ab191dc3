#pragma once

#include <QProxyStyle>

class CTalMenu;
class QStyleOptionMenuItem;

// The look of every CTalMenu: an icon cell at the left edge with a raised
// box under the pointer and a sunken one for a checked item, the check mark
// or radio bullet from the program-wide pair for a checked item without a
// picture, a highlight bar that leaves the icon cell out, bold text for a
// marked item, embossed grey text for a disabled one and an etched line for
// a separator. Other widgets are drawn by the application's style.
class CTalMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The drawing flags of one item; at most the first rule that applies
    // sets them: a checked item without picture, a disabled item, an item
    // without picture, an item with picture (under the pointer or not).
    struct DrawState
    {
        bool plainCheck = false;
        bool disabled = false;
        bool hasIcon = false;
        bool selectedIcon = false;

        bool Any() const { return plainCheck || disabled || hasIcon || selectedIcon; }
        bool operator==(const DrawState &other) const = default;
    };

    // The one instance all menus share, made on first use and owned by the application.
    static CTalMenuStyle *Instance();
    static DrawState GetDrawState(bool checked, bool disabled, bool hasIcon, bool selected);
    // A check mark and a radio bullet drawn at that size, for the program-wide pair.
    static QList<QPixmap> MakeCheckImages(const QSize &size);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;

private:
    explicit CTalMenuStyle(QStyle *base);

    void DrawItem(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu) const;
    void DrawSeparator(const QStyleOptionMenuItem *item, QPainter *painter) const;
    void DrawIconCell(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                      const DrawState &state, bool marked) const;
    void DrawCheckMark(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                       const QAction *action) const;
    void DrawItemText(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                      const QColor &textColour, bool marked) const;
    void DrawSubmenuArrow(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                          const QColor &colour) const;
};
