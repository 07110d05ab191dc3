/*
 * Stores the program's associations and autostart setting as registry values, and carries a URL
 * between processes in a file that reading uses up. The registrations first build lists of
 * entries, each one a key's default value, and hand a whole list to Registry::setValues in one
 * call. The tests for default browser and autostart search the stored commands for the given text,
 * and succeed only when DesktopIntegration agrees with the registry.
 */
#include "core/program/RegistryValues.h"

#include "core/program/DesktopIntegration.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/Registry.h"

#include <QFile>

using Platform::Registry;
using Platform::RegistryEntry;
using Platform::RegistryValue;

namespace {

const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunValue = QStringLiteral("Taliro Pro");
const QString kHttpOpenKey = QStringLiteral("http\\shell\\open\\command");
const QString kProductName = QStringLiteral("Taliro Pro");
// The %1 is stored as it stands, to be filled in when a document is opened, so this text must not
// go through arg().
const QString kDdeFile = QStringLiteral("\"file://%1\",,-1,,,,,");
const QString kTempUrlFile = QStringLiteral("temp.url");
const QString kStartUrlFile = QStringLiteral("start.url");

// The leading decimal number of the text, as the registry's 32-bit value;
// 0 for an empty text or one without digits.
quint32 leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A sign counts as part of the number, and the scan stops at the first character that is not a
    // digit: "12abc" gives 12, and "-" alone gives 0.
    qsizetype end = trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0;
    while (end < trimmed.size() && end < 19 && trimmed.at(end) >= QLatin1Char('0') && trimmed.at(end) <= QLatin1Char('9'))
        ++end;
    // The cast keeps the low 32 bits: "-1" becomes 4294967295 and "4294967296" becomes 0.
    return quint32(trimmed.left(end).toLongLong());
}

QString keyPath(const QString &root, const QString &subkey)
{
    return root + QLatin1Char('\\') + subkey;
}

RegistryEntry defaultEntry(const QString &root, const QString &subkey, const QString &text)
{
    return Registry::textEntry(keyPath(root, subkey), QString(), text);
}

// Each table key starts with a backslash because it is appended straight to the type: the type
// htmlfile gives "htmlfile\shell\open\command", and keyPath then puts the root in front.
QList<RegistryEntry> fileTypeEntries(const QString &root, const QString &type, const QString &programPath)
{
    const QString command = OpenCommand(programPath);
    // The default value of \shell names the verb used when none is chosen: opennew here, open in
    // the protocol table.
    const QList<QPair<QString, QString>> table = {
        {QStringLiteral("\\DefaultIcon"), programPath + QStringLiteral(",1")},
        {QStringLiteral("\\shell"), QStringLiteral("opennew")},
        {QStringLiteral("\\shell\\open"), QStringLiteral("Open in S&ame Window")},
        {QStringLiteral("\\shell\\open\\command"), command},
        {QStringLiteral("\\shell\\open\\ddeexec\\Application"), kProductName},
        {QStringLiteral("\\shell\\open\\ddeexec\\Topic"), QStringLiteral("WWW_OpenURL")},
        {QStringLiteral("\\shell\\open\\ddeexec"), kDdeFile},
        {QStringLiteral("\\shell\\open\\opennew"), QStringLiteral("&Open")},
        {QStringLiteral("\\shell\\open\\opennew\\command"), command},
        {QStringLiteral("\\shell\\open\\opennew\\ddeexec\\Application"), kProductName},
        {QStringLiteral("\\shell\\open\\opennew\\ddeexec\\IfExec"), QStringLiteral("*")},
        {QStringLiteral("\\shell\\open\\opennew\\ddeexec\\Topic"), QStringLiteral("WWW_OpenURLNewWindow")},
        {QStringLiteral("\\shell\\open\\opennew\\ddeexec"), kDdeFile},
        {QStringLiteral("\\shell\\opennew\\command"), command},
    };
    QList<RegistryEntry> entries;
    for (const auto &[key, text] : table)
        entries.append(defaultEntry(root, type + key, text));
    return entries;
}

// Repeats the 14 entries of fileTypeEntries under four roots, which makes 56 for one type.
QList<RegistryEntry> fileTypeInAllRootsEntries(const QString &type, const QString &programPath)
{
    QList<RegistryEntry> entries;
    for (const QString &root : {HkeyClassesRoot, HkeyLocalMachine, HkeyUsers, HkeyCurrentUser})
        entries += fileTypeEntries(root, type, programPath);
    return entries;
}

// Protocols go under HKEY_CLASSES_ROOT alone. For "http" the \shell\open\command entry is the key
// that IsDefaultBrowser reads, so that path and kHttpOpenKey must change together.
QList<RegistryEntry> protocolEntries(const QString &protocol, const QString &programPath)
{
    const QString command = OpenCommand(programPath);
    const QList<QPair<QString, QString>> table = {
        {QStringLiteral("\\shell"), QStringLiteral("open")},
        {QStringLiteral("\\shell\\command"), command},
        {QStringLiteral("\\shell\\open\\command"), command},
        {QStringLiteral("\\shell\\open\\ddeexec\\Application"), kProductName},
        {QStringLiteral("\\shell\\open\\ddeexec\\ifExec"), QStringLiteral("*")},
        {QStringLiteral("\\shell\\open\\ddeexec\\Topic"), QStringLiteral("WWW_OpenURL")},
    };
    QList<RegistryEntry> entries;
    for (const auto &[key, text] : table)
        entries.append(defaultEntry(HkeyClassesRoot, protocol + key, text));
    return entries;
}

QString readText(const QString &root, const QString &subkey, const QString &name)
{
    QString text;
    int type = 0;
    RegReadValue(root, subkey, name, text, type);
    return text;
}

} // namespace

bool RegWriteValue(const QString &root, const QString &subkey, const QString &name, const QString &text, int type)
{
    const QString key = keyPath(root, subkey);
    if (type == RegDword)
        return Registry::setNumber(key, name, leadingNumber(text));
    return Registry::setText(key, name, text);
}

bool RegReadValue(const QString &root, const QString &subkey, const QString &name, QString &out, int &type)
{
    const RegistryValue value = Registry::value(keyPath(root, subkey), name);
    type = int(value.type);
    switch (value.type) {
    case RegistryValue::Number:
        out = QString::number(value.number);
        break;
    case RegistryValue::Bytes:
        out = QString::fromUtf8(value.bytes.left(value.bytes.indexOf('\0') < 0 ? -1 : value.bytes.indexOf('\0')));
        break;
    default:
        out = value.text;
    }
    return true;
}

namespace {

bool writeUrlFile(const QString &name, const QString &url)
{
    return Platform::AtomicFile::write(Platform::dataPath(name), url.toUtf8()) == 0;
}

// Reading removes the file, so a second call gives an empty text, just as a file that is missing
// or cannot be opened does.
QString readWholeUrlFile(const QString &name)
{
    QFile file(Platform::dataPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    file.remove();
    return text;
}

QString readUrlFile(const QString &name)
{
    // Cuts at the first line feed, then drops carriage returns: a URL line ending in CR LF and
    // followed by "-tray" gives the bare URL. The later lines are lost, as the file has been
    // removed by then.
    return readWholeUrlFile(name).section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

} // namespace

bool WriteTempUrlFile(const QString &url)
{
    return writeUrlFile(kTempUrlFile, url);
}

QString ReadTempUrlFile()
{
    return readUrlFile(kTempUrlFile);
}

// Uses up the same file as ReadTempUrlFile, so one hand-over can be read through either function
// but not through both.
QString ReadTempUrlFileText()
{
    return readWholeUrlFile(kTempUrlFile);
}

void RemoveLeftHandOverFiles()
{
    QFile::remove(Platform::dataPath(kTempUrlFile));
    QFile::remove(Platform::dataPath(kStartUrlFile));
}

bool IsDefaultBrowser(const QString &text)
{
    // The stored command is the quoted path followed by %1, so a search finds the bare path inside
    // it where a comparison would fail.
    return readText(HkeyClassesRoot, kHttpOpenKey, QString()).contains(text) && DesktopIntegration::isDefaultBrowser();
}

bool IsAutostartEnabled(const QString &text)
{
    // Every string contains the empty text, so without the first check an empty argument would
    // match even a missing value.
    return !text.isEmpty() && readText(HkeyCurrentUser, kRunKey, kRunValue).contains(text)
           && DesktopIntegration::isAutostartEnabled();
}

void SetAutostart(const QString &text)
{
    // Switching off stores an empty text instead of removing the value; IsAutostartEnabled then
    // finds no match in it.
    RegWriteValue(HkeyCurrentUser, kRunKey, kRunValue, text, RegSz);
    // The registry keeps the whole command, but the desktop gets the path alone: "/opt/app/launch
    // -tray" is passed on as "/opt/app/launch". A text without the suffix is passed on unchanged.
    const QString suffix = QStringLiteral(" -tray");
    if (text.isEmpty())
        DesktopIntegration::setAutostart(QString(), false);
    else
        DesktopIntegration::setAutostart(text.endsWith(suffix) ? text.chopped(suffix.size()) : text, true);
}

QString AutostartCommand(const QString &programPath)
{
    // SetAutostart cuts off this same suffix, space included, so the two literals must stay alike.
    return programPath + QStringLiteral(" -tray");
}

QString OpenCommand(const QString &programPath)
{
    // One arg() call with both texts does not search the inserted text for placeholders, so the
    // literal %1 survives, as does a path that holds a percent sign: /opt/app gives "/opt/app" in
    // quotes, then %1.
    return QStringLiteral("\"%1\" %2").arg(programPath, QStringLiteral("%1"));
}

void RegisterFileType(const QString &root, const QString &type, const QString &programPath)
{
    Registry::setValues(fileTypeEntries(root, type, programPath));
}

void RegisterFileTypeInAllRoots(const QString &type, const QString &programPath)
{
    Registry::setValues(fileTypeInAllRootsEntries(type, programPath));
}

void RegisterProtocol(const QString &protocol, const QString &programPath)
{
    Registry::setValues(protocolEntries(protocol, programPath));
}

void RegisterAssociations(const QString &programPath)
{
    // Everything is gathered first and written by one setValues call: 600 entries, of which the
    // ten file types at 56 each make up 560 and the four protocols at 6 each 24.
    QList<RegistryEntry> entries;
    // The local server of another program's automation class is left alone:
    // only Taliro Pro's own classes point at the program.
    for (const QString &key : {QStringLiteral("CLSID\\{211E947C-FAB5-44C8-BE37-FF6641B4F9CD}\\LocalServer32"),
                               QStringLiteral("CLSID\\{6CDCF6A3-08F2-4D9C-AF94-9300DCB167B0}\\LocalServer32"),
                               QStringLiteral("TypeLib\\{F8CDC779-C56D-65C8-AB16-1061FEC0B18A}\\1.0\\0\\win32")})
        entries.append(defaultEntry(HkeyClassesRoot, key, programPath));
    entries.append(defaultEntry(
        HkeyLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform"),
        QStringLiteral("Moravel Taliro Pro")));

    const QString command = OpenCommand(programPath);
    for (const QString &type : {QStringLiteral("ftp"), QStringLiteral("htmlfile"), QStringLiteral("HTTP"),
                                QStringLiteral("https"), QStringLiteral("InternetShortcut"), QStringLiteral("mhtmlfile"),
                                QStringLiteral("StartMenuInternet")})
        entries.append(defaultEntry(HkeyLocalMachine,
                                    QStringLiteral("SOFTWARE\\Classes\\%1\\shell\\talirolaunch.exe\\command").arg(type), command));
    entries.append(defaultEntry(HkeyClassesRoot, QStringLiteral("ftp\\shell\\open\\command"), command));

    for (const QString &type :
         {QStringLiteral("htmlfile"), QStringLiteral("mhtmlfile"), QStringLiteral("InternetShortcut"),
          QStringLiteral("ITS FILE"), QStringLiteral("MacromediaFlashPaper.MacromediaFlashPaper"),
          QStringLiteral("MS-ITSS FILE"), QStringLiteral("odcfile"), QStringLiteral("xbmfile"), QStringLiteral("xmlfile"),
          QStringLiteral("xslfile")})
        entries += fileTypeInAllRootsEntries(type, programPath);
    for (const QString &protocol : {QStringLiteral("ftp"), QStringLiteral("http"), QStringLiteral("https"),
                                    QStringLiteral("gopher")})
        entries += protocolEntries(protocol, programPath);
    // The extensions only name a type; the commands behind them are those of the htmlfile and
    // mhtmlfile entries added above.
    entries.append(defaultEntry(HkeyClassesRoot, QStringLiteral(".htm"), QStringLiteral("htmlfile")));
    entries.append(defaultEntry(HkeyClassesRoot, QStringLiteral(".html"), QStringLiteral("htmlfile")));
    entries.append(defaultEntry(HkeyClassesRoot, QStringLiteral(".mht"), QStringLiteral("mhtmlfile")));
    entries.append(defaultEntry(HkeyClassesRoot, QStringLiteral(".mhtml"), QStringLiteral("mhtmlfile")));
    Registry::setValues(entries);

    // A desktop names its default browser by desktop file, so that file has to be written before
    // the program is made the default.
    if (DesktopIntegration::writeDesktopFile(programPath))
        DesktopIntegration::makeDefaultBrowser();
}
