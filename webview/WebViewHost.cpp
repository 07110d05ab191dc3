#include "webview/WebViewHost.h"

#include <QQuickWidget>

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
