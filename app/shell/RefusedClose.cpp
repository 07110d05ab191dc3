#include "app/shell/RefusedClose.h"

#include <QDir>

namespace {

// The state of the disk when the program ended, as the next start tells it.
QString WasRefused(DiskRefusal::Kind kind, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (kind) {
    case DiskRefusal::Full:
        return QStringLiteral("the disk that holds its data folder %1 was full").arg(where);
    case DiskRefusal::ReadOnly:
        return QStringLiteral("its data folder %1 was read-only").arg(where);
    case DiskRefusal::NotAllowed:
        return QStringLiteral("it was not allowed to write in its data folder %1").arg(where);
    case DiskRefusal::Gone:
        return QStringLiteral("its data folder %1 was gone").arg(where);
    case DiskRefusal::ReadFailed:
    case DiskRefusal::Failed:
        break;
    }
    return QStringLiteral("the disk that holds its data folder %1 refused to write").arg(where);
}

} // namespace

void RefusedClose::Add(const QString &file, DiskRefusal::Kind kind)
{
    if (m_kept.isEmpty())
        m_kind = kind;
    if (!m_kept.contains(file))
        m_kept.append(file);
}

QString RefusedClose::KeptList() const
{
    return QLatin1Char('"') + m_kept.join(QStringLiteral("\", \"")) + QLatin1Char('"');
}

QString RefusedClose::Question(const QString &folder) const
{
    return QStringLiteral("Taliro Pro cannot save before it ends: %1. These keep what was saved before, without the "
                          "changes of this session: %2.\n\n%3, then choose Retry to save them again, or Cancel to "
                          "end without those changes.")
        .arg(DiskRefusal::describe(m_kind, folder), KeptList(), DiskRefusal::remedy(m_kind));
}

QString RefusedClose::Report(const QString &folder) const
{
    return QStringLiteral("When Taliro Pro last ended, %1, so it could not save. These kept their last saved state, "
                          "without the changes of that session: %2. %3 before it ends again.")
        .arg(WasRefused(m_kind, folder), KeptList(), DiskRefusal::remedy(m_kind));
}
