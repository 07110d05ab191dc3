#pragma once

#include "core/program/CRegistry.h"
#include "core/records/ObjectEx.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

// The parsed command line. Switches count only as separate arguments before
// the address; "--" or the first argument that is not a switch starts the
// address, and everything from there on is the address. "-ftp", "-http",
// "-open" and "-autoexit" take the next argument when it is their element.
class CRegistry::LoadExternalInfo : public ObjectWrapperEx::ObjectEx
{
public:
    enum Entry { Ftp, Http, LockApp, AutoExit, Tray, Open, Command, EntryCount };

    explicit LoadExternalInfo(bool autoDelete = false);

    // Clears every entry.
    void Reset();

    // Parses the process's arguments.
    bool ParseCommand();
    // Parses the arguments after the program; true when anything was found.
    bool ParseCommand(const QStringList &arguments);

    bool HasArguments() const { return m_hasArguments; }
    bool IsSet(Entry entry) const { return m_entries[entry].on; }
    QString GetText(Entry entry) const { return m_entries[entry].text; }

    // An ftp element without its password attribute: passwords do not
    // travel on command lines, where every user can read them.
    static QString RemovePassword(const QString &element);

private:
    struct Switch
    {
        bool on = false;
        QString text;
    };

    void set(Entry entry, const QString &text);
    // Sets the flag switches, gathers the elements and returns the address
    // arguments.
    QStringList readSwitches(const QStringList &arguments, QMap<Entry, QString> &elements);

    bool m_hasArguments = false;
    std::array<Switch, EntryCount> m_entries;
};
