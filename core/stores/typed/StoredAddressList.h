#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <list>
#include <optional>

// The typed-address list as the address database stores it, and the rules
// by which adding its stored lines in turn keeps some of them. They are pure
// functions of the lines, so the load of a long list finds the lines that
// stay on the thread that read the file.
namespace StoredAddressList {

// The list is cut back to KeptEntries when it holds more than MaxEntries.
constexpr int MaxEntries = 500;
constexpr int KeptEntries = 250;
// Longer addresses are shown but not kept.
constexpr int MaxKeptLength = 1023;

using LineIterator = std::list<QString>::const_iterator;

QString BeginTag();
QString EndTag();
QString ItemPrefix();

// Addresses the list never keeps: empty, not worth keeping, a blank page,
// too long.
bool IsUnrecorded(QStringView href);
// The kept form of an address: a password in it is neither shown nor stored
// (the page got it when it was opened), and it is trimmed. A view of href,
// or of the text added to made where the password had to go.
QStringView RecordedForm(QStringView href, std::list<QString> &made);
// How many entries a list of count keeps before one more is added.
int EntriesBeforeAdding(qsizetype count);

// Where the list's items begin in a whole document: the line after its
// section's begin line; none when the document holds no list.
std::optional<LineIterator> SectionItems(const std::list<QString> &document);
// The item lines (trimmed) from begin up to the section's end line.
QList<QStringView> ItemLines(LineIterator begin, LineIterator end);
// The item lines (trimmed) from begin up to the section's end line that stay
// when each is added in turn to the empty list, in the list's order.
QList<QStringView> LinesThatStay(LineIterator begin, LineIterator end);
// The same for the list's section in a whole document, as texts; none when
// the document holds no list.
std::optional<QStringList> DocumentLinesThatStay(const std::list<QString> &document);

} // namespace StoredAddressList
