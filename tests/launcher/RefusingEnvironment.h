#pragma once

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>

// Where the disk refuses writes, for the library preloaded into a program.
struct Refusal
{
    QString pathText;
    QString error = QStringLiteral("ENOSPC");
    int from = 1;
    // The file whose making fills the disk; empty for a disk full from the start.
    QString whileFlag;
    // Only bytes are refused: names, temporaries and renames still go, as
    // on a disk without a free block.
    bool bytesOnly = false;
};

// The variables that preload the refusing library into a program and tell
// it what to refuse.
inline QProcessEnvironment RefusingEnvironment(const Refusal &refusal,
                                               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TALIRO_FAIL_AT_WRITE_LIBRARY));
    environment.insert(QStringLiteral("TALIRO_FAIL_AT_WRITE"), QString::number(refusal.from));
    environment.insert(QStringLiteral("TALIRO_FAIL_WRITE_PATH"), refusal.pathText);
    environment.insert(QStringLiteral("TALIRO_FAIL_WRITE_ERROR"), refusal.error);
    if (!refusal.whileFlag.isEmpty())
        environment.insert(QStringLiteral("TALIRO_FAIL_WRITE_WHILE"), refusal.whileFlag);
    if (refusal.bytesOnly)
        environment.insert(QStringLiteral("TALIRO_FAIL_WRITE_BYTES_ONLY"), QStringLiteral("1"));
    // A sanitizer build's runtime would refuse to come after the preloaded library.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}

// The disk fails reads of the file (end: those that reach its last bytes,
// all, once: its first read), for the library preloaded into a program.
inline QProcessEnvironment ReadFailingEnvironment(const QString &file, const QString &how,
                                                  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TALIRO_FAIL_AT_READ_LIBRARY));
    environment.insert(QStringLiteral("TALIRO_FAIL_READ_FILE"), QFileInfo(file).canonicalFilePath());
    environment.insert(QStringLiteral("TALIRO_FAIL_READ"), how);
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}
