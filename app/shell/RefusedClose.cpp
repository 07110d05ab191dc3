#include "app/shell/RefusedClose.h"

#include "core/storage/DatabaseWords.h"

#include <QDir>

using Platform::DiskError;

namespace {

// The state of the disk when the program ended, as the next start tells it.
QString WasRefused(DiskError::Kind kind, const QString &folder)
{
    const QString where = QDir::toNativeSeparators(folder);
    switch (kind) {
    case DiskError::Full:
        return QStringLiteral("the disk that holds its data folder %1 was full").arg(where);
    case DiskError::ReadOnly:
        return QStringLiteral("its data folder %1 was read-only").arg(where);
    case DiskError::NotAllowed:
        return QStringLiteral("it was not allowed to write in its data folder %1").arg(where);
    case DiskError::Gone:
        return QStringLiteral("its data folder %1 was gone").arg(where);
    case DiskError::ReadFailed:
        return QStringLiteral("a file in its data folder %1 could not be read from the disk").arg(where);
    case DiskError::Failed:
        break;
    }
    return QStringLiteral("the disk that holds its data folder %1 refused to write").arg(where);
}

} // namespace

void RefusedClose::Add(const QString &what, DiskError::Kind kind)
{
    if (m_kept.isEmpty())
        m_kind = kind;
    if (!m_kept.contains(what))
        m_kept.append(what);
}

QString RefusedClose::KeptList() const
{
    return DatabaseWords::Listed(m_kept);
}

// Short, so that the box shows it whole; the choices come before the list,
// so that a long list never pushes them out of sight.
QString RefusedClose::Question(const QString &folder) const
{
    return QStringLiteral("Taliro Pro cannot save before it ends: %1.\n%2, then choose Retry to save again, or Cancel "
                          "to end without this session's changes to %3.")
        .arg(DiskError::describe(m_kind, folder), DiskError::remedy(m_kind), KeptList());
}

QString RefusedClose::Report(const QString &folder) const
{
    return QStringLiteral("When Taliro Pro last ended, %1, so it could not save that session's changes to %2; what "
                          "was saved before is kept. %3 before it ends again.")
        .arg(WasRefused(m_kind, folder), KeptList(), DiskError::remedy(m_kind));
}
