#include "launcher/LaunchArguments.h"

namespace {

const QStringList kSwitches = {QStringLiteral("-tray"), QStringLiteral("-lockapp")};

QString withoutLeadingSpace(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList &arguments)
{
    LaunchArguments result;
    bool switchesEnded = false;
    for (const QString &argument : arguments) {
        if (!switchesEnded && argument == QLatin1String("--")) {
            switchesEnded = true;
            continue;
        }
        if (!switchesEnded && kSwitches.contains(argument)) {
            if (!result.switches.contains(argument))
                result.switches.append(argument);
            continue;
        }
        if (result.url.isEmpty())
            result.url = withoutLeadingSpace(argument);
    }
    return result;
}
