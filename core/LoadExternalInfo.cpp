#include "core/LoadExternalInfo.h"

#include "core/XmlLine.h"

#include <QCoreApplication>
#include <QLoggingCategory>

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

// In order of precedence: only the first one given is taken.
const ElementSwitch kElementSwitches[] = {
    {"-ftp", "<ftp", CRegistry::LoadExternalInfo::Ftp},
    {"-http", "<http", CRegistry::LoadExternalInfo::Http},
    {"-open", "<open", CRegistry::LoadExternalInfo::Open},
};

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
    return ParseCommand(QCoreApplication::arguments().mid(1));
}

void CRegistry::LoadExternalInfo::set(Entry entry, const QString &text)
{
    m_entries[entry] = {true, text};
}

bool CRegistry::LoadExternalInfo::ParseCommand(const QStringList &arguments)
{
    Reset();
    QMap<Entry, QString> elements;
    QStringList address;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString next = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (argument == kEngineArguments)
            break;
        if (argument == kEndOfSwitches) {
            address = arguments.mid(i + 1);
            break;
        }
        if (argument == QLatin1String("-lockapp")) {
            set(LockApp, {});
            continue;
        }
        if (argument == QLatin1String("-tray")) {
            set(Tray, {});
            continue;
        }
        if (argument == QLatin1String("-autoexit")) {
            const bool hasElement = next.startsWith(QLatin1Char('<'));
            set(AutoExit, hasElement ? next : QString());
            i += hasElement ? 1 : 0;
            continue;
        }
        const auto element = std::find_if(std::begin(kElementSwitches), std::end(kElementSwitches),
                                          [&](const ElementSwitch &s) { return argument == QLatin1String(s.name); });
        if (element != std::end(kElementSwitches)) {
            // A switch without its element is dropped; the next argument is read on its own.
            if (next.startsWith(QLatin1String(element->elementStart))) {
                elements.insert(element->entry, next);
                ++i;
            }
            continue;
        }
        if (argument.startsWith(QLatin1Char('-'))) {
            qCWarning(lcCommandLine) << "Unknown switch ignored:" << argument;
            continue;
        }
        address = arguments.mid(i);
        break;
    }

    for (const ElementSwitch &s : kElementSwitches) {
        if (!elements.contains(s.entry))
            continue;
        set(s.entry, s.entry == Ftp ? RemovePassword(elements.value(s.entry)) : elements.value(s.entry));
        break;
    }
    const bool found = std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Switch &s) { return s.on; });
    const QString command = address.join(QLatin1Char(' '));
    if (!found && !command.isEmpty())
        set(Command, command);
    m_hasArguments = found || !command.isEmpty();
    return m_hasArguments;
}

QString CRegistry::LoadExternalInfo::RemovePassword(const QString &element)
{
    const QString key = QStringLiteral("password=");
    QString cleaned = element;
    bool inValue = false;
    for (qsizetype i = 1; i < cleaned.size(); ++i) {
        if (cleaned.at(i) == QLatin1Char('"')) {
            inValue = !inValue;
            continue;
        }
        if (inValue || !cleaned.at(i - 1).isSpace() || !QStringView(cleaned).mid(i).startsWith(key))
            continue;
        // From the blanks before the name to the end of the value.
        qsizetype begin = i;
        while (begin > 0 && cleaned.at(begin - 1).isSpace())
            --begin;
        qsizetype end = i + key.size();
        if (end < cleaned.size() && cleaned.at(end) == QLatin1Char('"')) {
            const qsizetype close = cleaned.indexOf(QLatin1Char('"'), end + 1);
            end = close < 0 ? cleaned.size() : close + 1;
        } else {
            while (end < cleaned.size() && !cleaned.at(end).isSpace() && !QStringView(cleaned).mid(end).startsWith(u"/>"))
                ++end;
        }
        cleaned.remove(begin, end - begin);
        qCWarning(lcCommandLine) << "A password on the command line was ignored; the FTP login asks for it.";
        i = qMax<qsizetype>(begin, 1) - 1;
    }
    return cleaned;
}
