#include "launcher/LaunchArguments.h"

#include "core/program/LoadExternalInfo.h"

namespace {

const QStringList kSwitches = {QStringLiteral("-tray"), QStringLiteral("-lockapp")};

// Switches whose element (the next argument) goes to the browser with them.
struct ElementSwitch
{
    QLatin1String name;
    QLatin1String elementStart;
};
const ElementSwitch kElementSwitches[] = {
    {QLatin1String("-ftp"), QLatin1String("<ftp")},
    {QLatin1String("-http"), QLatin1String("<http")},
    {QLatin1String("-open"), QLatin1String("<open")},
};

QString withoutLeadingSpace(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// An element switch and its element; an ftp element loses its password,
// which would be readable on the browser's command line.
bool takeElement(const QStringList &arguments, qsizetype at, QStringList &switches)
{
    const QString next = arguments.value(at + 1);
    for (const ElementSwitch &element : kElementSwitches) {
        if (arguments.at(at) != element.name || !next.startsWith(element.elementStart))
            continue;
        const bool ftp = element.name == QLatin1String("-ftp");
        switches << element.name << (ftp ? CRegistry::LoadExternalInfo::RemovePassword(next) : next);
        return true;
    }
    return false;
}

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList &arguments)
{
    LaunchArguments result;
    bool switchesEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!switchesEnded && argument == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        if (!switchesEnded && kSwitches.contains(argument)) {
            if (!result.switches.contains(argument))
                result.switches.append(argument);
            continue;
        }
        if (!switchesEnded && takeElement(arguments, i, result.switches)) {
            ++i;
            continue;
        }
        if (result.url.isEmpty())
            result.url = withoutLeadingSpace(argument);
    }
    return result;
}
