/*
 * Turns the command line into a set of entries, each with an on flag and a text. ParseCommand
 * clears the old entries, lets readSwitches set the plain switches and collect the element
 * switches, then keeps one element by precedence. Leftover words become the command only when no
 * switch was set. An FTP element loses its password before it is stored.
 */
#include "core/program/LoadExternalInfo.h"

#include "core/storage/XmlLine.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMap>

Q_LOGGING_CATEGORY(lcCommandLine, "taliro.commandline")

namespace {

const QString kEndOfSwitches = QStringLiteral("--");
// Everything after it belongs to the web engine.
const QString kEngineArguments = QStringLiteral("--webEngineArgs");

struct ElementSwitch
{
    const char *name;
    const char *elementStart;
    CRegistry::LoadExternalInfo::Entry entry;
};

// In order of precedence.
const ElementSwitch kElementSwitches[] = {
    {"-ftp", "<ftp", CRegistry::LoadExternalInfo::Ftp},
    {"-http", "<http", CRegistry::LoadExternalInfo::Http},
    {"-open", "<open", CRegistry::LoadExternalInfo::Open},
};

const ElementSwitch *findElementSwitch(const QString &argument)
{
    for (const ElementSwitch &s : kElementSwitches) {
        if (argument == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

} // namespace

CRegistry::LoadExternalInfo::LoadExternalInfo(bool autoDelete) : ObjectEx(autoDelete)
{
}

void CRegistry::LoadExternalInfo::Reset()
{
    m_hasArguments = false;
    m_entries = {};
}

bool CRegistry::LoadExternalInfo::ParseCommand()
{
    // The first argument is the program's own name.
    return ParseCommand(QCoreApplication::arguments().mid(1));
}

void CRegistry::LoadExternalInfo::set(Entry entry, const QString &text)
{
    m_entries[entry] = {true, text};
}

QStringList CRegistry::LoadExternalInfo::readSwitches(const QStringList &arguments, QMap<Entry, QString> &elements)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString next = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        // Switches read so far stay in force, but no command text is returned.
        if (argument == kEngineArguments)
            return {};
        // What follows is command text even if it begins with a dash: "-- -tray x" gives "-tray
        // x".
        if (argument == kEndOfSwitches)
            return arguments.mid(i + 1);
        if (argument == QLatin1String("-lockapp")) {
            set(LockApp, {});
        } else if (argument == QLatin1String("-tray")) {
            set(Tray, {});
        } else if (argument == QLatin1String("-autoexit")) {
            // The element is optional here; without one the next argument is read as a switch or
            // command of its own.
            const bool hasElement = next.startsWith(QLatin1Char('<'));
            set(AutoExit, hasElement ? next : QString());
            i += hasElement ? 1 : 0;
        } else if (const ElementSwitch *element = findElementSwitch(argument)) {
            // A switch without its element is dropped; the next argument is read on its own.
            if (next.startsWith(QLatin1String(element->elementStart))) {
                // A repeated switch replaces its earlier element, so the last one counts.
                elements.insert(element->entry, next);
                ++i;
            }
        } else if (argument.startsWith(QLatin1Char('-'))) {
            qCWarning(lcCommandLine) << "Unknown switch ignored:" << argument;
        } else {
            // The first plain word ends the switches; a "-tray" after it is part of the command.
            return arguments.mid(i);
        }
    }
    return {};
}

bool CRegistry::LoadExternalInfo::ParseCommand(const QStringList &arguments)
{
    Reset();
    QMap<Entry, QString> elements;
    const QString command = readSwitches(arguments, elements).join(QLatin1Char(' '));
    // Only the first of the element switches, in order of precedence, is taken.
    for (const ElementSwitch &s : kElementSwitches) {
        if (!elements.contains(s.entry))
            continue;
        set(s.entry, s.entry == Ftp ? RemovePassword(elements.value(s.entry)) : elements.value(s.entry));
        // With both "-http" and "-ftp" given, the table's order picks FTP, whatever their order on
        // the command line.
        break;
    }
    const bool found = std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Switch &s) { return s.on; });
    // A switch outranks leftover words: "-tray page" sets the tray entry and drops "page".
    if (!found && !command.isEmpty())
        set(Command, command);
    m_hasArguments = found || !command.isEmpty();
    return m_hasArguments;
}

// Cuts each password attribute with the blanks before it: <ftp host="a" password="x" user="b"/>
// becomes <ftp host="a" user="b"/>.
QString CRegistry::LoadExternalInfo::RemovePassword(const QString &element)
{
    const QString key = QStringLiteral("password=");
    QString cleaned = element;
    bool inValue = false;
    // Starts at 1 because the character before the name is examined.
    for (qsizetype i = 1; i < cleaned.size(); ++i) {
        if (cleaned.at(i) == QLatin1Char('"')) {
            inValue = !inValue;
            continue;
        }
        // The name counts only outside quotes and after a blank, so title="my password=x" and
        // oldpassword= are left alone.
        if (inValue || !cleaned.at(i - 1).isSpace() || !QStringView(cleaned).mid(i).startsWith(key))
            continue;
        // From the blanks before the name to the end of the value.
        qsizetype begin = i;
        while (begin > 0 && cleaned.at(begin - 1).isSpace())
            --begin;
        qsizetype end = i + key.size();
        if (end < cleaned.size() && cleaned.at(end) == QLatin1Char('"')) {
            const qsizetype close = cleaned.indexOf(QLatin1Char('"'), end + 1);
            // With no closing quote, everything to the end goes, so no part of the value remains.
            end = close < 0 ? cleaned.size() : close + 1;
        } else {
            // An unquoted value stops at a blank or at "/>", so <ftp password=x/> keeps its ending
            // as <ftp/>.
            while (end < cleaned.size() && !cleaned.at(end).isSpace() && !QStringView(cleaned).mid(end).startsWith(u"/>"))
                ++end;
        }
        cleaned.remove(begin, end - begin);
        qCWarning(lcCommandLine) << "A password on the command line was ignored; the FTP login asks for it.";
        // The loop's increment resumes at the cut, so a second password attribute directly behind
        // the first is found too.
        i = qMax<qsizetype>(begin, 1) - 1;
    }
    return cleaned;
}
