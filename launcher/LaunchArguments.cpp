#include "launcher/LaunchArguments.h"

#include "core/program/LoadExternalInfo.h"
#include "platform/UrlPassword.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLaunchArguments, "taliro.launcher")

namespace {

const QString kEndOfSwitches = QStringLiteral("--");
const QStringList kSwitches = {QStringLiteral("-tray"), QStringLiteral("-lockapp")};

// Switches whose element (the next argument) goes to the browser with them.
struct ElementSwitch
{
    QLatin1String name;
    QLatin1String elementStart;
};
const ElementSwitch kElementSwitches[] = {
    {QLatin1String("-autoexit"), QLatin1String("<")},
    {QLatin1String("-ftp"), QLatin1String("<ftp")},
    {QLatin1String("-http"), QLatin1String("<http")},
    {QLatin1String("-open"), QLatin1String("<open")},
};

const ElementSwitch *findElementSwitch(const QString &argument)
{
    for (const ElementSwitch &element : kElementSwitches) {
        if (argument == element.name)
            return &element;
    }
    return nullptr;
}

qsizetype lineBreakAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r'))
            return i;
    }
    return -1;
}

QString withoutLeadingSpace(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// The files that carry an address hold one line.
QString address(const QString &argument)
{
    const QString text = withoutLeadingSpace(argument);
    const qsizetype lineBreak = lineBreakAt(text);
    if (lineBreak < 0)
        return text;
    qCWarning(lcLaunchArguments, "the address ends at its line break");
    return text.left(lineBreak);
}

// Passwords do not go onto the browser's command line, where every user
// can read them: an ftp element loses its password attribute, and an
// address in another element loses the password written into it.
QString withoutPassword(const ElementSwitch &element, const QString &text)
{
    if (element.name == QLatin1String("-ftp"))
        return CRegistry::LoadExternalInfo::RemovePassword(text);
    if (!Platform::UrlPassword::isIn(text))
        return text;
    qCWarning(lcLaunchArguments, "a password in the %s element was left out", qPrintable(element.name));
    return Platform::UrlPassword::remove(text);
}

// Adds an element switch and its element; answers how many arguments it
// took. Without its element the switch is dropped and the next argument is
// read on its own; an element that breaks the line goes with its switch.
qsizetype takeElement(const ElementSwitch &element, const QString &next, QStringList &switches)
{
    if (!next.startsWith(element.elementStart)) {
        qCWarning(lcLaunchArguments, "%s without its element was ignored", qPrintable(element.name));
        return 1;
    }
    if (lineBreakAt(next) >= 0) {
        qCWarning(lcLaunchArguments, "%s was ignored: its element breaks the line", qPrintable(element.name));
        return 2;
    }
    switches << element.name << withoutPassword(element, next);
    return 2;
}

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList &arguments)
{
    LaunchArguments result;
    bool switchesEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!switchesEnded && argument == kEndOfSwitches) {
            switchesEnded = true;
            continue;
        }
        if (!switchesEnded && kSwitches.contains(argument)) {
            if (!result.switches.contains(argument))
                result.switches.append(argument);
            continue;
        }
        if (const ElementSwitch *element = switchesEnded ? nullptr : findElementSwitch(argument)) {
            i += takeElement(*element, arguments.value(i + 1), result.switches) - 1;
            continue;
        }
        // Nothing else reaches the browser as a switch: the engine and the
        // toolkit read some (a plugin path, the engine's own flags).
        if (!switchesEnded && argument.startsWith(QLatin1Char('-'))) {
            qCWarning(lcLaunchArguments, "unknown switch %s was ignored (an address that begins with \"-\" "
                                         "goes after \"--\")",
                      qPrintable(argument));
            continue;
        }
        if (result.url.isEmpty())
            result.url = address(argument);
    }
    return result;
}

QString LaunchArguments::handOverText() const
{
    return (QStringList{url} + switches).join(QLatin1Char('\n'));
}

LaunchArguments LaunchArguments::fromHandOverText(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    LaunchArguments result;
    result.url = lines.takeFirst();
    result.switches = parse(lines).switches;
    return result;
}
