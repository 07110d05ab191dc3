#include "core/records/UrlTargetList.h"

namespace TalUtil {

void UrlTargetList::Reset()
{
    m_baseTarget.clear();
    m_list.clear();
}

QString UrlTargetList::KnownBaseTarget(const QString &baseElementTarget)
{
    static const QStringList names = {QStringLiteral("_main"), QStringLiteral("_blank"),
                                      QStringLiteral("_parent"), QStringLiteral("_search"),
                                      QStringLiteral("_self"), QStringLiteral("_top")};
    const QString target = baseElementTarget.trimmed();
    for (const QString &name : names) {
        if (target.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

void UrlTargetList::AddLink(const QString &href, const QString &target)
{
    m_list.append(UrlTarget(href, target.isEmpty() ? m_baseTarget : target));
}

bool UrlTargetList::Find(const QString &href, const QString &target) const
{
    return std::any_of(m_list.cbegin(), m_list.cend(), [&](const UrlTarget &entry) {
        return entry.GetHref() == href && entry.GetTarget().compare(target, Qt::CaseInsensitive) == 0;
    });
}

} // namespace TalUtil
