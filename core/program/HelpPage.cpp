#include "core/program/HelpPage.h"

#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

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
    if (shipped.isEmpty() || readAll(path) == shipped)
        return;
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write(shipped) != shipped.size() || !file.commit())
        qCWarning(lcHelpPage, "cannot write the help page %s: %s", qPrintable(path), qPrintable(file.errorString()));
}

} // namespace

QString HelpPage::LocalPath()
{
    return CRegistry::GetAppFolder() + QStringLiteral("help/index.html");
}

QString HelpPage::Address()
{
    const QString address = CRegistry::ExpandAppDir(GetLangString(Text::HelpPageUrl));
    if (QDir::cleanPath(address) == QDir::cleanPath(LocalPath()))
        putInPlace(LocalPath());
    return address;
}
