/*
 * Turns the panel's window state into one item line and back. Read and Write share the prefix and
 * must use the same attribute names, or a stored value is lost on the next load.
 */
#include "transfer/TransferPanelState.h"

#include "core/storage/XmlLine.h"

namespace {

const QString kPrefix = QStringLiteral("<obj");

// Replaces an outlying value by 300 instead of moving it to the nearer limit: with limits 10 and
// 700, both 5 and 900 give 300, while 10 and 700 stay.
int within(int value, int low, int high)
{
    return value < low || value > high ? 300 : value;
}

} // namespace

bool TransferPanelState::Read(const QString &line)
{
    const QString item = line.trimmed();
    // Checked before the first assignment, so a foreign line leaves the fields as they were.
    if (!item.startsWith(kPrefix) || XmlObj::GetAttribute(item, QStringLiteral("id")) != QLatin1String("panel"))
        return false;
    dock = XmlObj::GetAttribute(item, QStringLiteral("dock"));
    docked = XmlObj::ToBool(XmlObj::GetAttribute(item, QStringLiteral("is_docking")));
    dockWidth = within(XmlObj::ToInt(XmlObj::GetAttribute(item, QStringLiteral("d_width"))), 10, 700);
    dockHeight = within(XmlObj::ToInt(XmlObj::GetAttribute(item, QStringLiteral("d_height"))), 10, 500);
    floatWidth = XmlObj::ToInt(XmlObj::GetAttribute(item, QStringLiteral("f_width")));
    floatHeight = XmlObj::ToInt(XmlObj::GetAttribute(item, QStringLiteral("f_height")));
    autoHide = XmlObj::ToBool(XmlObj::GetAttribute(item, QStringLiteral("autohide")));
    visible = XmlObj::ToBool(XmlObj::GetAttribute(item, QStringLiteral("isvisible")));
    return true;
}

QString TransferPanelState::Write() const
{
    QString line = kPrefix + u' ' + XmlObj::Attribute(QStringLiteral("id"), QStringLiteral("panel"))
        + XmlObj::Attribute(QStringLiteral("dock"), dock) + XmlObj::Attribute(QStringLiteral("is_docking"), docked)
        + XmlObj::Attribute(QStringLiteral("d_width"), qint64(dockWidth))
        + XmlObj::Attribute(QStringLiteral("d_height"), qint64(dockHeight))
        + XmlObj::Attribute(QStringLiteral("f_width"), qint64(floatWidth))
        + XmlObj::Attribute(QStringLiteral("f_height"), qint64(floatHeight))
        + XmlObj::Attribute(QStringLiteral("autohide"), autoHide)
        + XmlObj::Attribute(QStringLiteral("isvisible"), visible);
    // Closes the item only after the last attribute has been added.
    XmlObj::CloseItem(line);
    return line;
}
