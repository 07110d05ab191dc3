#pragma once

#include "app/mainframe/FileDownload.h"

#include <QObject>

class CWebProfile;

// What the program's web profile keeps of the files its pages offer: the
// question asked about one, and the address asked about last (the same
// address handed over twice in a row is asked about once). A child of the
// profile, so it lasts as long as the profile does.
class DownloadHandOff : public QObject
{
    Q_OBJECT

public:
    // The profile's hand-off, made on first use.
    static DownloadHandOff &Of(CWebProfile *profile);

    // Null restores the program's own dialog.
    void SetQuestion(DownloadQuestion question) { m_question = std::move(question); }
    DownloadChoice Ask(const QString &url, const QString &fileName) const;
    // True when the address is the one asked about last; else it becomes that one.
    bool IsRepeat(const QString &url);
    void ForgetLast() { m_lastUrl.clear(); }

private:
    explicit DownloadHandOff(QObject *profile);

    DownloadQuestion m_question;
    QString m_lastUrl;
};
