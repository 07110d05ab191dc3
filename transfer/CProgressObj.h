#pragma once

#include <QString>
#include <QtGlobal>

// The progress record of one file row of the transfer panel: the copy the
// panel keeps of a transfer's last figures, so the row stays right after
// the transfer itself has been released.
struct CProgressObj
{
    enum Direction { Upload = 1, Download = 2 };
    // Where the row stands. Only Running rows change any more.
    enum Stage { Waiting, Running, Paused, Done, Failed, Cancelled };

    quint32 serial = 0;
    // The serial of the transfer that moves the file: the row's own, or
    // for the later files of an FTP run, that run's.
    quint32 transfer = 0;
    // 10 FTP, 11 HTTP, 12 a download the web engine runs.
    int kind = 11;
    Direction direction = Download;
    Stage stage = Waiting;
    QString name;
    // The site the row sits under, as the transfer names it.
    QString host;
    QString remote;
    // The full local path of the file.
    QString local;
    // -1 while the size is not known.
    qint64 totalBytes = -1;
    qint64 doneBytes = 0;
    double bytesPerSecond = 0;
    // -1 while not known.
    qint64 secondsLeft = -1;
    // Seconds since the epoch; 0 for none.
    qint64 modified = 0;
    // What the transfer says while no bytes flow, or why it failed.
    QString info;
    // What the transfer says about its file while bytes flow (it began again).
    QString notice;
    // Bytes are flowing: the figures apply, not the message.
    bool hasProgress = false;
    bool openWhenDone = false;
    // The completion notice was given.
    bool notified = false;

    bool IsEnded() const { return stage == Done || stage == Failed || stage == Cancelled; }
    bool IsDownload() const { return direction == Download; }
    // The site without a leading "www.", as the site row shows it.
    QString SiteText() const;
};
