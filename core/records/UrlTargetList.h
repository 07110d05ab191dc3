#pragma once

#include "core/records/UrlTarget.h"

#include <QList>
#include <QString>

namespace TalUtil {

// The links of a page with their targets and the page's base target. A side
// panel's web view fills it after each load and opens in the main window
// the links listed with the target "_main" (or all, when the base is "_main").
class UrlTargetList
{
public:
    void Reset();

    // The base target of a BASE element: one of "_main", "_blank", "_parent",
    // "_search", "_self", "_top" (without regard to case), else empty.
    static QString KnownBaseTarget(const QString &baseElementTarget);

    QString GetBaseTarget() const { return m_baseTarget; }
    void SetBaseTarget(const QString &target) { m_baseTarget = KnownBaseTarget(target); }

    // Appends a link; one without a target takes the base target.
    void AddLink(const QString &href, const QString &target);

    // An entry with exactly this href and this target (target compared
    // without regard to case).
    bool Find(const QString &href, const QString &target) const;

    const QList<UrlTarget> &GetList() const { return m_list; }
    bool IsEmpty() const { return m_list.isEmpty(); }

private:
    QString m_baseTarget;
    QList<UrlTarget> m_list;
};

} // namespace TalUtil
