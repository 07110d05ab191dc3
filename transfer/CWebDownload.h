#pragma once

#include "transfer/CTalOperation.h"

#include <QPointer>
#include <QWebEngineDownloadRequest>

// A download the web engine started (a link, a form's result, a "blob:" or
// "data:" address, a saved target), run by the engine itself, so that the
// page's cookies, referrer and form data go with it. The engine writes a
// partial file beside the target ("name.XXXXXX.part"), which takes the
// target's name once complete: nothing is replaced without asking. Pause,
// resume and stop act on the engine's request; a stop or a failure deletes
// the partial file.
//
// Made and started while the profile's downloadRequested signal is being
// handled: the engine drops a request that is not accepted by then.
class CWebDownload : public CTalOperation
{
    Q_OBJECT

public:
    explicit CWebDownload(QWebEngineDownloadRequest *request, QObject *parent = nullptr);
    ~CWebDownload() override;

    // The folder to save into and the file's name (empty: the engine's
    // suggestion), reduced to one safe file-name component that stays in
    // the folder. False when no folder is given or the request is gone or
    // no longer waiting.
    bool Init(const QString &folder, const QString &fileName = QString());

    bool Start() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;

    QString GetPartialPath() const;
    QWebEngineDownloadRequest *GetRequest() const { return m_request; }

protected:
    void PollBytes() override;

private:
    void onEngineStateChanged();
    void endWithFailure(const QString &text);

    QPointer<QWebEngineDownloadRequest> m_request;
    QString m_partialName;
};
