#pragma once

#include "platform/Shell.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

// The program's text file and the home of its file, path and shell helpers.
// Paths use '/'. Text files are written as UTF-8 with CR LF line ends; lines
// that are not valid UTF-8 are read as Latin-1, so older 8-bit files still
// read as they were written.
class CTalFile : public QFile
{
public:
    // How WriteLines treats an existing file.
    enum class WriteMode { Replace, Append };

    // What RunProgram may do with the file. Execute is only for a program
    // the user chose to run just now, or one of this program's own files;
    // never for a name taken from stored data (favourites, sessions,
    // downloads), which is opened as a document instead.
    enum class RunMode { OpenDocument, Execute };

    // BrowseForFolder's results.
    enum BrowseResult { FolderChosen = 1, BrowseCancelled = 2, NotAFileSystemFolder = 4 };

    using FolderBrowser = std::function<int(const QString &title, QString &path, QObject *owner, int flags)>;

    CTalFile();
    ~CTalFile() override;

    bool OpenText(const QString &path);
    bool ReadValue(QString &out, const QString &path, const QString &key);
    bool WriteInternetShortcut(const QString &url, const QString &path);
    bool WriteTextFile(const QString &path, const QString &text);
    bool ReadTextLine(const QString &path, QString &out);
    bool WriteLines(const QStringList &lines, const QString &path, WriteMode mode);

    // Reads the next line of the open file, without its line end, into the
    // line buffer and out; false at the end of the file.
    bool ReadString(QString &out);
    const QString &CurrentLine() const { return m_line; }

    // testOnly: true when path is an existing file. Otherwise deletes the
    // file and is true only when a file was there and is gone now.
    static bool RemoveFile(const QString &path, bool testOnly);
    // 1 existing file, 0 existing folder, -1 missing, empty or holding "?".
    static int GetPathType(const QString &path);
    static bool IsDirectory(QString &path, bool fromUrl);
    // Creates every missing folder of the path; the current folder stays.
    static bool CreateDirectories(const QString &path);
    static void MakeUniqueFolderName(const QString &folder, QString &name, QString &outPath);
    static void GetDroppedFiles(const QMimeData *drop, QStringList &files);

    static QString GetFolder(const QString &path);
    static QString GetExtension(const QString &path);
    static void EnsureExtension(QString &path, const QString &extension, bool keepExisting);
    static void RemoveExtension(QString &path, const QString &extension);
    static void MakeValidFileName(QString &name);
    static bool HasInvalidNameChars(const QString &text);
    static bool SplitFileSpec(const QString &spec, QString &name, QString &extension, const QString &separator);
    static QString GetProgramFolder();
    // The folder with a trailing '/', or empty when the desktop has none.
    static QString GetSpecialFolder(Platform::SpecialFolder folder);

    static bool RunProgram(const QString &file, const QStringList &parameters, bool show, RunMode mode);
    static bool OpenFolder(const QString &path);
    // Runs the folder browser set by the user interface; without one the
    // result is BrowseCancelled.
    static int BrowseForFolder(const QString &title, QString &path, QObject *owner, int flags);
    static void SetFolderBrowser(FolderBrowser browser);

private:
    bool openForReading(const QString &path);
    static QString decodeLine(const QByteArray &bytes);

    QString m_line;
};
