#pragma once

#include "core/records/ObjTag.h"
#include "core/records/TalUrl.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/IXmlParser.h"

#include <QString>

// A session file: a saved set of open pages, one "url" item line per page
// between a "<session" header and "</session>", in UTF-16 line form. The
// only reader and writer of that format.
//
// A file that does not read as a whole session (truncated, half a
// character, an unclosed item line, not a session at all) opens as a
// failure with a reason in LastError; the object stays empty and keeps no
// path, so a failed read can never be saved back over the file.
class CSessionFile : public XmlObj::XmlInterface::IXmlParser
{
public:
    CSessionFile();

    // Reads and parses the whole file. False when it cannot be read or is
    // damaged; the object is then empty and LastError says why.
    bool Open(const QString &path);
    // Writes the session through a temporary file renamed over the path;
    // false (and the old file untouched) when the disk refuses it: LastError
    // then says why in words and WriteError holds the error number. The
    // opened path stays as it was.
    bool Save(const QString &path);
    // Saves to the path of the last successful Open; false when there is none.
    bool SaveToOpenedFile();

    WinMsgCom::TalUrlList &GetUrlList() { return m_items; }
    void AddUrl(const WinMsgCom::TalUrl &url);
    // One "<session .../>" line per page, in order; false without pages.
    bool GetSessionLines(XmlObj::Lines &out);
    // The pages' addresses, in order; false without pages.
    bool GetAddressList(STLContainerEx::ListEx<QString> &out);

    QString GetPath() const { return m_path; }
    QString LastError() const { return m_lastError; }
    int WriteError() const { return m_writeError; }

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override { return QStringLiteral("<session"); }
    QString GetEndTag() const override { return QStringLiteral("</session>"); }
    QString GetItemPrefix() const override { return QStringLiteral("<url"); }
    virtual void Reset();
    // The label as the system's 8-bit encoding can hold it.
    virtual void AnsiLabel(XmlObj::ObjTag &record);

    // The previous session, kept in the data folder.
    static QString GetDefaultSessionPath();
    static QString Extension() { return QStringLiteral(".tal"); }

private:
    // Empty when the lines read from the file are a whole session, else why not.
    QString FindDamage(const QString &path) const;

    QString m_path;
    CXmlFileStream m_stream;
    WinMsgCom::TalUrlList m_items;
    WinMsgCom::TalUrl m_item;
    QString m_lastError;
    int m_writeError = 0;
};
