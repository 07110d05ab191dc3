/*
 * Loads generated HTML into a web page after switching off scripts, plugins, automatic images and
 * access from local content.
 */
#include "content/feeds/FeedPage.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

void ShowFeedPage(QWebEnginePage *page, const QString &html)
{
    // The settings come before setHtml so that they already hold when the content loads; they stay
    // on the page afterwards.
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page->setHtml(html, QUrl(QStringLiteral("about:blank")));
}
