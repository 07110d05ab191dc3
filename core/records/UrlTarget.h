#pragma once

#include <QString>

namespace TalUtil {

// One link of a page: its address and the frame name it opens in.
class UrlTarget
{
public:
    UrlTarget() = default;
    UrlTarget(const QString &href, const QString &target) : m_href(href), m_target(target) {}

    void Reset() { *this = UrlTarget(); }

    QString GetHref() const { return m_href; }
    void SetHref(const QString &href) { m_href = href; }
    QString GetTarget() const { return m_target; }
    void SetTarget(const QString &target) { m_target = target; }

private:
    QString m_href;
    QString m_target;
};

} // namespace TalUtil
