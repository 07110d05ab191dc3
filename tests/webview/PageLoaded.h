#pragma once

#include "webview/CTalView.h"
#include "webview/CTalWebPage.h"

#include <QUrl>
#include <QWebEngineHistory>

// A view has loaded an address once its history stands on the address and no
// load is going on. The page takes the address as the load is asked for,
// before the load starts, so the address alone says nothing of the load.
inline bool PageLoaded(const CTalView *view, const QString &url)
{
    return view && view->Page() && !view->GetBusy() && view->Page()->history()->currentItem().url() == QUrl(url);
}
