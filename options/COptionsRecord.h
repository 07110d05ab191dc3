#pragma once

#include "core/IXmlParser.h"
#include "core/ObjectEx.h"

#include <QString>

// The shape every options record shares: one section "<options_name>" of a
// database with one "<property id=..." line per setting. Load resets the
// record and reads the section (a missing line keeps its default); Save
// writes the section back into the database's lines, and the file is
// written when that database is saved.
class COptionsRecord : public ObjectWrapperEx::ObjectEx, public XmlObj::XmlInterface::IXmlParser
{
public:
    explicit COptionsRecord(const QString &name, int database = 1);

    virtual void Reset() = 0;
    bool Load();
    bool Save();
    // Reads the record from a document instead of the database.
    bool LoadFrom(XmlObj::Lines &document);

    bool ParseItems(XmlObj::Lines &section) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override { return QStringLiteral("<property "); }

protected:
    // One property line of the section, by its id.
    virtual void ReadProperty(const QString &id, const QString &line) = 0;
    // Starts a property line: the prefix and the id attribute; the caller
    // appends the value attributes (XmlObj::Attribute) and closes it.
    static QString BeginProperty(const QString &id);
    static void AppendProperty(XmlObj::Lines *output, QString line);

private:
    QString m_name;
    int m_database;
};
