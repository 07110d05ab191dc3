#pragma once

#include "core/records/ListEx.h"

#include <QString>

// The line-oriented XML dialect of every stored file: one element per line,
// a section is found by its begin-tag line, attributes are read by name.
namespace XmlObj {

using Lines = STLContainerEx::ListEx<QString>;

// Value of the attribute `name` on an item line, unescaped; empty when absent.
// The name matches only as a whole attribute name (at the line start or
// after a blank, outside any quoted value).
QString GetAttribute(const QString &line, const QString &name);
// The same value as it stands in the line, still escaped: a view into line.
QStringView AttributeText(QStringView line, QStringView name);

// Token before the first separator (trimmed). The text keeps only what
// follows the separator, and stays as it is when nothing follows.
QString NextToken(QString &text, QChar separator);

// Appends the trimmed section (begin line to end line) of source to target.
bool ReadXmlSection(const QString &beginTag, const QString &endTag, Lines *source, Lines *target);

// Replaces the item lines of a section of the document with the new items,
// indented one tab deeper than the begin line; other lines of the section stay.
bool ReplaceXmlSection(const QString &beginTag, const QString &endTag, const QString &itemPrefix,
                       const Lines *items, Lines *document);
// Whether the lines a replace cuts out are left to the process's end
// (LeaveToProcessEnd) rather than freed one by one; the database manager
// turns it on when the close tells it the program ends.
void LeaveReplacedLinesToProcessEnd(bool on);
bool ReplacedLinesLeftToProcessEnd();

void AppendLines(Lines &target, const Lines &source);

// Stored values escape the four characters that would end or confuse a value.
QString EscapeValue(const QString &value);
QString UnescapeValue(const QString &value);

// `name="value" ` with the value escaped: the form every writer appends.
QString Attribute(const QString &name, const QString &value);
QString Attribute(const QString &name, qint64 value);
QString Attribute(const QString &name, bool value);
// Ends an item line: the last attribute's quote is followed directly by "/>".
void CloseItem(QString &line);

// Decimal conversion of stored numbers: leading blanks and a sign allowed,
// stops at the first non-digit, no digits gives 0; out-of-range values clamp.
int ToInt(const QString &text);
qint64 ToInt64(const QString &text);
// Exactly "true" is true.
bool ToBool(const QString &text);

} // namespace XmlObj
