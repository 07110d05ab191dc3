#pragma once

#include <QString>

class QWebEnginePage;

// Shows a generated feed page in `page`: on an about:blank base, so that it
// reaches no local file and no site's storage, with scripts and local-content
// access off, whatever the feed put into it.
void ShowFeedPage(QWebEnginePage *page, const QString &html);
