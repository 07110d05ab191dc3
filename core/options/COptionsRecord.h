#pragma once

#include "core/records/ObjectEx.h"
#include "core/storage/IXmlParser.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Tells the readers of one options record that its values changed and are
// saved (COptionsModel::Commit).
class COptionsNotifier : public QObject
{
    Q_OBJECT
signals:
    void changed();
};

// The shape every options record shares. A record lives in one section of
// one database, in one of two forms:
//   "<options_name>" ... "</options_name>" with "<property id=..." lines, or
//   "<database id=\"name\"" ... "</database>" with "<obj id=..." lines.
// Load resets the record, then reads the section: property lines in any
// order, unknown ids skipped, a later line winning over an earlier one.
// Save replaces the section's property lines in the database's lines (the
// file is written when that database is saved) and never creates a missing
// section. A damaged section (no end line; in the database form also a line
// cut short) is read as far as it can be and never saved over, so nothing
// after it is lost.
// Values: flags are exactly "true" (anything else, "TRUE" included, is
// false), numbers are decimal (the leading digits count, none gives 0),
// keywords outside a record's list keep the field as it is.
class COptionsRecord : public ObjectWrapperEx::ObjectEx, public XmlObj::XmlInterface::IXmlParser
{
public:
    struct Section
    {
        QString beginTag;
        QString endTag;
        QString itemPrefix;
        int database = 1;
        // How messages name the section.
        QString name;
        // Whether a line that is not a whole item damages the section (the
        // database form); otherwise only a missing end line does, and a save
        // replaces cut property lines with whole ones.
        bool wholeItemsOnly = false;
    };

    // "<options_name>" in the database (the gui database by default).
    static Section OptionsSection(const QString &name, int database = 1);
    // "<database id=\"id\"", which also matches a begin line with further attributes.
    static Section DatabaseSection(const QString &id, int database);

    explicit COptionsRecord(const QString &name, int database = 1, bool autoDelete = false);
    explicit COptionsRecord(Section section, bool autoDelete = false);
    // A copy has its own notifier: the readers follow the record they
    // connected to, never a copy of it.
    COptionsRecord(const COptionsRecord &other);
    COptionsRecord &operator=(const COptionsRecord &other);
    ~COptionsRecord() override;

    // Emits changed() after the record's values are committed.
    COptionsNotifier *Notifier() const { return m_notifier.get(); }

    // Every value to its default.
    virtual void Reset() = 0;

    // Reset, then the section of the record's database (or of the document).
    // False when the document or section is missing (the defaults stay) or
    // the section is damaged (its readable lines are in use); LastError says which.
    bool Load();
    bool Load(XmlObj::Lines *document);
    bool LoadFrom(XmlObj::Lines &document) { return Load(&document); }
    // Replaces the section's property lines; false, with the document as it
    // was, when the section is missing or damaged.
    bool Save();
    bool Save(XmlObj::Lines *document);
    // Save, except while the program starts up (nothing is saved then).
    bool SaveUnlessStarting();
    QString LastError() const { return m_lastError; }
    int GetDatabaseType() const { return m_section.database; }

    bool ParseItems(XmlObj::Lines &section) override;
    QString GetBeginTag() const override { return m_section.beginTag; }
    QString GetEndTag() const override { return m_section.endTag; }
    QString GetItemPrefix() const override { return m_section.itemPrefix; }

    // The value encodings, for the records' readers.
    static bool ReadFlag(const QString &line, const QString &name);
    static int ReadNumber(const QString &line, const QString &name);
    static QString ReadText(const QString &line, const QString &name);
    // The index of the attribute's keyword in the list, or current when it is not there.
    static int ReadKeyword(const QString &line, const QString &name, const QStringList &keywords, int current);

protected:
    // One property line of the section, by its id (empty when it has none).
    virtual void ReadProperty(const QString &id, const QString &line) = 0;
    // Starts a property line: the prefix and the id attribute; the caller
    // appends the value attributes (XmlObj::Attribute) and closes it.
    QString BeginProperty(const QString &id) const;
    static void AppendProperty(XmlObj::Lines *output, QString line);
    // Appends the closed property line of the id with its value attributes.
    void AppendProperty(XmlObj::Lines *output, const QString &id, const QString &attributes) const;

private:
    Section m_section;
    QString m_lastError;
    std::unique_ptr<COptionsNotifier> m_notifier;
};
