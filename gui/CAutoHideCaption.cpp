/*
 * Shows the caption strip of an auto-hide bar, with its title, a pin and a close button. It keeps
 * no state of its own: Refresh and paintEvent ask m_bar, and clicks go back to it. A change of
 * window title calls Refresh by itself; after other changes of the bar's state it has to be
 * called.
 */
#include "gui/CAutoHideCaption.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CAutoHidePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int ButtonExtent = 16;

// A push pin, upright when pinned (the bar stays open), lying when it hides itself.
QIcon PinIcon()
{
    QIcon icon;
    for (const bool pinned : {false, true}) {
        QPixmap picture(ButtonExtent, ButtonExtent);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x2e, 0x34, 0x36), 1.5));
        if (pinned) {
            painter.drawRect(QRectF(5.5, 2.5, 5, 6));
            painter.drawLine(QPointF(3.5, 8.5), QPointF(12.5, 8.5));
            painter.drawLine(QPointF(8, 8.5), QPointF(8, 14));
        } else {
            painter.drawRect(QRectF(7.5, 5.5, 6, 5));
            painter.drawLine(QPointF(7.5, 3.5), QPointF(7.5, 12.5));
            painter.drawLine(QPointF(2, 8), QPointF(7.5, 8));
        }
        // Painting must have ended before the pixmap is handed to the icon, which takes a copy.
        painter.end();
        // With one picture for On and one for Off, the checkable button changes pictures by itself
        // when its checked state changes.
        icon.addPixmap(picture, QIcon::Normal, pinned ? QIcon::On : QIcon::Off);
    }
    return icon;
}

QToolButton *CaptionButton(QWidget *parent, const QIcon &icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(ButtonExtent - 4, ButtonExtent - 4));
    button->setFixedSize(ButtonExtent, ButtonExtent);
    button->setToolTip(tip);
    // A click on the caption leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CAutoHideCaption::CAutoHideCaption(CAutoHidePanel *bar) : QWidget(bar), m_bar(bar)
{
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumWidth(0);
    // The title's own width is ignored, so a long title is cut off and does not keep the bar from
    // getting narrow.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pin = CaptionButton(this, PinIcon(), GetLangString(Text::AutoHidePin));
    m_pin->setCheckable(true);
    m_hide = CaptionButton(this, style()->standardIcon(QStyle::SP_TitleBarCloseButton), GetLangString(Text::Close));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 2, 1);
    layout->setSpacing(1);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_pin);
    layout->addWidget(m_hide);
    // A collapsed bar's caption keeps its height, its parts hidden.
    setMinimumHeight(ButtonExtent + 2);
    connect(m_pin, &QToolButton::clicked, bar, [bar] { bar->ClickPin(); });
    connect(m_hide, &QToolButton::clicked, bar, [bar] { bar->OnHideButton(); });
    connect(bar, &QWidget::windowTitleChanged, this, [this] { Refresh(); });
}

void CAutoHideCaption::Refresh()
{
    const bool collapsed = m_bar->IsCollapsed() && m_bar->IsTimerEnabled();
    m_title->setText(m_bar->windowTitle());
    m_title->setVisible(!collapsed);
    m_pin->setVisible(!collapsed && m_bar->IsPinShown());
    // setChecked does not emit clicked, so bringing the pin into line here does not call ClickPin
    // again.
    m_pin->setChecked(!m_bar->IsAutoHide());
    m_hide->setVisible(!collapsed);
    update();
}

void CAutoHideCaption::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (m_bar->IsCollapsed() && m_bar->IsTimerEnabled()) {
        painter.fillRect(rect(), CAutoHidePanel::StripColour(palette()));
        return;
    }
    const QColor caption = palette().color(m_bar->IsCaptionActive() ? QPalette::Active : QPalette::Inactive,
                                           QPalette::Highlight);
    // The bottom row of pixels is left out: at a height of 18, rows 0 to 16 are filled.
    painter.fillRect(rect().adjusted(0, 0, 0, -1), caption.lighter(170));
}
