#include "webview/WebViewHost.h"

#include <QQuickWidget>
#include <QQuickWindow>

// A hidden child of the kind the engine's view draws with marks the window
// as one that composes textures; it stays, since the mark would go with it.
void WebViewHost::PrepareWindow(QWidget *window)
{
    if (!window)
        return;
    auto *marker = new QQuickWidget(window);
    marker->setObjectName(QStringLiteral("WebViewHostMarker"));
    marker->setGeometry(0, 0, 0, 0);
    marker->hide();
}

QMetaObject::Connection WebViewHost::AtNextFrame(QWidget *within, QObject *context, const std::function<void()> &then)
{
    if (!within)
        return {};
    const QList<QQuickWidget *> views = within->findChildren<QQuickWidget *>();
    for (QQuickWidget *view : views) {
        if (!view->isVisible() || !view->quickWindow())
            continue;
        return QObject::connect(view->quickWindow(), &QQuickWindow::afterRendering, context, then,
                                Qt::SingleShotConnection);
    }
    return {};
}
