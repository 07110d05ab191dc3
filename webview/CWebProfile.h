#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

// The program's web-engine profile: cookies, cache and site data kept in the
// user's data folder. Downloads the engine is asked for are never run by the
// engine; they are handed over to the program's own transfer code.
class CWebProfile : public QObject
{
    Q_OBJECT

public:
    explicit CWebProfile(QObject *parent = nullptr);

    QWebEngineProfile *profile() const { return m_profile; }

    // A file name safe to create in a chosen folder: no path separators, no
    // "..", no control characters; taken from the URL when none is offered,
    // and "download" when nothing usable is left.
    static QString SafeFileName(const QString &suggested, const QUrl &url);

signals:
    // A download for HandleFileDownload, with its safe suggested name.
    void downloadWanted(const QUrl &url, const QString &fileName);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);

    QWebEngineProfile *m_profile = nullptr;
};
