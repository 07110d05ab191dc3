/*
 * Formats error lines, keeps this run's list of them and rewrites the log file from that list,
 * then has the main frame show the text. Write does all of this, Keep stops after the file, and
 * Append bypasses the list and adds to what the file already holds. One mutex guards the list, the
 * closing check and the file writes; it is released before a message is shown. The free functions
 * at the end turn an exception into text and pass it to Write.
 */
#include "core/program/ErrorLog.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "core/windows/TargetWindows.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/Messenger.h"

#include <QFile>
#include <QLocale>
#include <QMutex>

namespace {


QMutex logMutex;
QStringList runLines;
std::function<bool()> closingCheck;

bool IsClosing()
{
    std::function<bool()> check;
    {
        // The check is copied out and called without the lock, so a check that itself uses the log
        // cannot deadlock on this non-recursive mutex.
        QMutexLocker locker(&logMutex);
        check = closingCheck;
    }
    return check && check();
}

QString LogPath()
{
    return Platform::dataPath(QStringLiteral("errorlog.txt"));
}

QByteArray Encode(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        const QString withEnd = line + QStringLiteral("\r\n");
        // Low byte first, one pair per UTF-16 unit whatever the machine's byte order: "A" becomes
        // 41 00. No byte order mark is written.
        for (const QChar c : withEnd) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    return bytes;
}

bool SaveBytes(const QByteArray &bytes)
{
    return Platform::AtomicFile::write(LogPath(), bytes) == 0;
}

void SaveLines(const QStringList &lines)
{
    SaveBytes(Encode(lines));
}

void Show(const QString &text, bool post)
{
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!post) {
        ObjectWrapperEx::CStringEx record(false);
        record.SetString(text);
        WinMsgCom::SendRecord(mainFrame, Message::MainFrame::MessageBox,
                              Message::WParamOf(Message::MainFrame::BoxStyle::Stop), &record);
        return;
    }
    // Posted ahead of the text, so the frame's request is queued before the box's.
    Platform::Messenger::postMessage(mainFrame, Message::ShowFrame,
                                     Message::WParamOf(Message::MainFrame::ShowKind::WithCode),
                                     Message::LParamOf(Message::MainFrame::ShowCode::Minimize));
    WinMsgCom::PostRecord(mainFrame, Message::MainFrame::MessageBox,
                          Message::WParamOf(Message::MainFrame::BoxStyle::Stop), WinMsgCom::NewTextRecord(text));
}

} // namespace

void ErrorLog::Write(const QString &errorText, bool post, const QString &context)
{
    try {
        if (IsClosing())
            return;
        // Cut here as well as in FormatLine, because the shown text does not pass through
        // FormatLine.
        const QString text = errorText.left(MaxErrorText);
        {
            QMutexLocker locker(&logMutex);
            runLines.append(FormatLine(QDateTime::currentDateTime(), context, text));
            SaveLines(runLines);
        }
        // Closing may have begun during the write; the line then stays in the file but is not
        // shown. The lock is already released, since a sent message waits for the main frame,
        // which may log an error itself.
        if (IsClosing())
            return;
        Show(context.isEmpty() ? text : context + QStringLiteral("\n\n") + text, post);
    } catch (...) {
        // The error road itself must not throw: it runs inside the handlers of exceptions.
        qWarning("An error could not be written to the error log");
    }
}

void ErrorLog::Keep(const QString &errorText, const QString &context)
{
    QMutexLocker locker(&logMutex);
    // The line joins the run's list, so later rewrites by Write carry it too.
    runLines.append(FormatLine(QDateTime::currentDateTime(), context, errorText));
    if (!SaveBytes(Encode(runLines)))
        qWarning("An error could not be written to the error log");
}

// The line does not enter the run's list: Lines does not return it, and a later Write or Keep in
// the same process rewrites the file without it.
bool ErrorLog::Append(const QString &errorText, const QString &context)
{
    QMutexLocker locker(&logMutex);
    QByteArray bytes;
    QFile existing(LogPath());
    if (existing.open(QIODevice::ReadOnly))
        bytes = existing.readAll();
    // A file cut in the middle of a character keeps its whole characters.
    bytes.truncate(bytes.size() & ~qsizetype(1));
    return SaveBytes(bytes + Encode({FormatLine(QDateTime::currentDateTime(), context, errorText)}));
}

QString ErrorLog::FormatLine(const QDateTime &time, const QString &context, const QString &errorText)
{
    // The C locale keeps day and month names in English whatever the user's language.
    const QString stamp = QLocale::c().toString(time, QStringLiteral("h:mm:ss AP, ddd dd-MMM-yyyy"));
    return stamp + QStringLiteral(" => ") + context + QStringLiteral(" : ") + errorText.left(MaxErrorText);
}

QString ErrorLog::Describe(std::exception_ptr error)
{
    try {
        // Rethrowing is how the exception behind the pointer is reached. A null pointer skips it
        // and ends at the fixed text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

void ErrorLog::SetClosingCheck(std::function<bool()> isClosing)
{
    QMutexLocker locker(&logMutex);
    closingCheck = std::move(isClosing);
}

QStringList ErrorLog::Lines()
{
    QMutexLocker locker(&logMutex);
    return runLines;
}

void WriteErrorLog(std::exception_ptr error, bool post, const QString &context)
{
    // No exception means no entry, whereas Describe would give a null pointer the fixed text.
    if (!error)
        return;
    ErrorLog::Write(ErrorLog::Describe(error), post, context);
}

void WriteErrorLog(const std::exception &error, bool post, const QString &context)
{
    ErrorLog::Write(QString::fromUtf8(error.what()), post, context);
}
