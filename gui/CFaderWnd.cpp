/*
 * Lays a snapshot over a widget, fades it to transparent and deletes it; the call returns as soon
 * as the animation starts.
 */
#include "gui/CFaderWnd.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

void CFaderWnd::Fade(QWidget *window, bool, int durationMs)
{
    if (!window || !window->isVisible() || durationMs <= 0)
        return;
    // Both sides must exceed the limit to skip the fade: a 900 by 30 bar still fades, a 500 by 450
    // panel does not.
    if (window->width() > MaxFadedExtent && window->height() > MaxFadedExtent)
        return;
    QWidget *host = window->isWindow() ? nullptr : window->parentWidget();
    auto *copy = new QLabel(host, host ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint);
    copy->setAttribute(Qt::WA_TransparentForMouseEvents);
    copy->setPixmap(window->grab());
    copy->setGeometry(host ? window->geometry() : window->frameGeometry());
    auto *effect = new QGraphicsOpacityEffect(copy);
    copy->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", copy);
    fade->setDuration(durationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The effect and the animation are children of the copy, so this one deletion frees all three.
    QObject::connect(fade, &QPropertyAnimation::finished, copy, &QObject::deleteLater);
    copy->show();
    copy->raise();
    fade->start();
}
