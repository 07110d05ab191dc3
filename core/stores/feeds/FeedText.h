#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

// Text helpers of the feed reader and of the other readers of the same
// text format (the provider and relay lists).
namespace FeedText {

// Cuts the first element `name` out of `text` and answers its content. The
// opening tag may carry attributes (given in `attributes` when asked for);
// the closing tag is looked for after it. Only that one element is removed,
// so a second identical element is found by the next call. `found` is false,
// and `text` unchanged, when there is no such element or it is not closed.
QString ExtractElement(QString &text, QStringView name, QString *attributes = nullptr, bool *found = nullptr);

// Hands the content of every element `name` to `take`, in order, in one pass
// over the text, and answers the text without them. The elements are found
// as by repeated ExtractElement calls, and the pass stops at the first one
// that is not closed.
QString TakeElements(const QString &text, QStringView name, const std::function<void(const QString &)> &take);

// The value of one attribute (name="value" or name='value') of an opening
// tag's attribute text; empty when it is missing.
QString AttributeValue(QStringView attributes, QStringView name);

// Trims white space, then removes CDATA markers and a few line-level tags.
void StripMarkup(QString &text);

// Replaces the fixed table of character entities.
void DecodeEntities(QString &text);

// A copy broken into lines of about 60 characters, for tooltips.
QString WrapText(const QString &text);

// A decimal number as C's atol reads it, clamped to the 32-bit range.
qint32 ReadNumber(QStringView text);

// The text shortened to 80 characters and "..." when longer than 83.
QString Shorten(const QString &text);

} // namespace FeedText

namespace FeedText {

// A fetched feed's bytes as text: by the byte order mark, else by the
// encoding its XML declaration names, else as UTF-8.
QString DecodeFeed(const QByteArray &body);

// The text of the first channel element of a feed (its tag may carry
// attributes); empty when there is none.
QString ChannelText(const QString &feed);

} // namespace FeedText
