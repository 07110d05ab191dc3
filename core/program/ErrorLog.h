#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The program's error log "errorlog.txt" in the data folder: every error line
// of the current run, rewritten whole on each error (UTF-16LE, CR LF after
// each line), and the error shown by the main frame.
class ErrorLog
{
public:
    static constexpr int MaxErrorText = 255;

    // Appends the line, rewrites the file and shows the text: with post by
    // posting 2085 and 2105 to the main frame, else by sending 2105 and
    // waiting. Nothing happens while the program is closing.
    static void Write(const QString &errorText, bool post, const QString &context);

    // Adds the line to this run's and rewrites the file, showing nothing,
    // while the program closes too: for what went wrong out of a person's
    // sight, such as a message to the launcher that never left.
    static void Keep(const QString &errorText, const QString &context);

    // Adds one line to the file as it stands, keeping the lines of earlier
    // runs, and shows nothing: for the launcher, which has no window.
    static bool Append(const QString &errorText, const QString &context);

    // "h:mm:ss AP, ddd dd-MMM-yyyy => context : text", the text cut to 255 characters.
    static QString FormatLine(const QDateTime &time, const QString &context, const QString &errorText);
    // The exception's own message; a fixed text for exceptions that carry none.
    static QString Describe(std::exception_ptr error);

    // The application tells the log when it has begun to close.
    static void SetClosingCheck(std::function<bool()> isClosing);

    // The lines written in this run.
    static QStringList Lines();
};

void WriteErrorLog(std::exception_ptr error, bool post, const QString &context);
void WriteErrorLog(const std::exception &error, bool post, const QString &context);
