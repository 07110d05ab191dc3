/*
 * Resolves the address of the help page and, when it is the program's own local page, first brings
 * the copy in the data folder up to date from the built-in resource. A failed copy is logged, and
 * the address is returned all the same.
 */
#include "core/program/HelpPage.h"

#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstring>

Q_LOGGING_CATEGORY(lcHelpPage, "taliro.help")

namespace {

const QString kShippedPage = QStringLiteral(":/help/index.html");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed write is told in the log: the page then opens as missing.
void putInPlace(const QString &path)
{
    const QByteArray shipped = readAll(kShippedPage);
    // An empty resource must not replace a good copy, and an identical copy is not written again.
    if (shipped.isEmpty() || readAll(path) == shipped)
        return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcHelpPage, "cannot make the folder of the help page %s", qPrintable(path));
        return;
    }
    if (const int error = Platform::AtomicFile::write(path, shipped))
        qCWarning(lcHelpPage, "cannot write the help page %s: %s", qPrintable(path), std::strerror(error));
}

} // namespace

QString HelpPage::LocalPath()
{
    return CRegistry::GetAppFolder() + QStringLiteral("help/index.html");
}

QString HelpPage::Address()
{
    const QString address = CRegistry::ExpandAppDir(GetLangString(Text::HelpPageUrl));
    // Cleaned paths are compared, so a doubled slash does not hide a match; an address elsewhere
    // writes nothing.
    if (QDir::cleanPath(address) == QDir::cleanPath(LocalPath()))
        putInPlace(LocalPath());
    return address;
}
