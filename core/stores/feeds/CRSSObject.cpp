/*
 * Turns the text of a feed into a channel with its image, items and attachments, and renders these
 * as plain text or as an HTML page. CChannel::Parse drives the work: it takes out the items and
 * the image, lets each parse its own part, and reads the channel's fields from what is left. The
 * GetDescription methods build the output from the parsed fields, escaping feed text on its way
 * into HTML. Address, own name, error text and the not-a-feed mark are set from outside and travel
 * with the channel when it is copied.
 */
#include "core/stores/feeds/CRSSObject.h"

#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/FeedText.h"
#include "core/text/TextIds.h"

#include <QUrl>

#include <utility>

using namespace FeedText;

namespace {

// Characters kept of an item's description; the three dots come on top, so a shortened one is 143
// long.
constexpr qsizetype DescriptionLimit = 140;
// An address of 63 characters is still shown whole as a label; a longer one is cut to 60 plus
// three dots, again 63.
constexpr qsizetype UrlLabelLimit = 63;

// Double quotes are escaped too, which lets anchor put the result inside a quoted attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Only web addresses become links on a feed page; anything else (a script
// address, a local file) is shown as text.
bool isWebLink(const QString &link)
{
    // A relative address has no scheme, so it is refused as well.
    const QString scheme = QUrl(link.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString anchor(const QString &link, const QString &label)
{
    // The label stays visible when the link is refused; the link itself is dropped.
    if (!isWebLink(link))
        return escaped(label);
    return QLatin1String("<a href=\"") + escaped(link.trimmed()) + QLatin1String("\">") + escaped(label)
           + QLatin1String("</a>");
}

// Leaves a paragraph open that pageEnd closes, so the two must be used as a pair. The content
// policy in the head keeps the page from loading scripts, images or styles.
QString pageStart(const QString &title, const QString &link)
{
    return QLatin1String("<html><head>"
                         "<meta name=\"GENERATOR\" content=\"Taliro Pro\">"
                         "<meta name=\"ProgId\" content=\"Taliro Pro.Editor.Document\">"
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">"
                         "<title>")
           + escaped(title) + QLatin1String("</title></head><body><p><b>") + anchor(link, title)
           + QLatin1String("</b><br><br>");
}

QString pageEnd()
{
    return QStringLiteral("</p></body></html>");
}

QString caption(int id)
{
    return GetLangString(id) + QLatin1String(": ");
}

// "News" with 12 items becomes "News (12)"; an empty list shows as (0).
QString countedLabel(const QString &name, qsizetype count)
{
    return name + QLatin1String(" (") + QString::number(count) + QLatin1Char(')');
}

} // namespace

// CEnclosure

CRSSObject::CItem::CEnclosure::CEnclosure(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

// A copy never deletes itself, whatever its source was made with, since it may be a local or a
// member. The copy constructors of the other classes here follow the same rule.
CRSSObject::CItem::CEnclosure::CEnclosure(const CEnclosure &other) : ObjectEx(false)
{
    Copy(other);
}

CRSSObject::CItem::CEnclosure &CRSSObject::CItem::CEnclosure::operator=(const CEnclosure &other)
{
    Copy(other);
    return *this;
}

void CRSSObject::CItem::CEnclosure::Copy(const CEnclosure &other)
{
    m_url = other.m_url;
    m_length = other.m_length;
    m_type = other.m_type;
}

QString CRSSObject::CItem::CEnclosure::Dump() const
{
    return QStringLiteral("enclosure:\nUrl = %1\nType = %2\nLength = %3\n").arg(m_url, m_type).arg(m_length);
}

void CRSSObject::CItem::CEnclosure::Reset()
{
    m_url.clear();
    m_length = 0;
    m_type.clear();
}

// Reads the tag's attributes, not an element's content. Empty attributes leave the fields as they
// were, which is why CItem::Parse resets the enclosure beforehand.
bool CRSSObject::CItem::CEnclosure::Parse(const QString &attributes)
{
    if (attributes.isEmpty())
        return false;
    m_url = AttributeValue(attributes, u"url");
    // Ampersands in an address come escaped in a feed and have to be plain before the address is
    // used.
    DecodeEntities(m_url);
    m_type = AttributeValue(attributes, u"type");
    m_length = ReadNumber(AttributeValue(attributes, u"length"));
    return true;
}

// Appends to the text, where the item's and channel's own versions replace it. Nothing is added
// without an address, and shorten counts for plain text alone.
void CRSSObject::CItem::CEnclosure::GetDescription(QString &out, bool shorten, bool html) const
{
    if (m_url.isEmpty())
        return;
    // Whole kilobytes, rounded down: 2047 bytes show as 1, and anything under 1024 as 0.
    const QString size = QString::number(m_length / 1024);
    if (html) {
        out += QLatin1String("<br>") + caption(Text::AttachmentCaption) + escaped(m_url) + QLatin1String("<br>")
               + anchor(m_url, m_url) + QLatin1String("<br>") + caption(Text::Size) + size
               + QLatin1String(" KB<br>") + caption(Text::TypeCaption) + escaped(m_type) + QLatin1String("<br>");
        return;
    }
    out += QLatin1Char('\n') + caption(Text::AttachmentCaption) + (shorten ? Shorten(m_url) : m_url)
           + QLatin1Char('\n') + caption(Text::Size) + size + QLatin1String(" KB\n") + caption(Text::TypeCaption)
           + m_type;
}

// CItem

CRSSObject::CItem::CItem(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CRSSObject::CItem::CItem(const CItem &other) : ObjectEx(false)
{
    Copy(other);
}

// Lets CChannel::Parse hand over a finished item's strings. User data and the enclosure are
// copied, so the source keeps those.
CRSSObject::CItem::CItem(CItem &&other) noexcept
    : ObjectEx(false), m_userData(other.m_userData), m_title(std::move(other.m_title)),
      m_link(std::move(other.m_link)), m_description(std::move(other.m_description)),
      m_author(std::move(other.m_author)), m_pubDate(std::move(other.m_pubDate)),
      m_comments(std::move(other.m_comments)), m_category(std::move(other.m_category)),
      m_guid(std::move(other.m_guid)), m_enclosure(other.m_enclosure)
{
}

CRSSObject::CItem &CRSSObject::CItem::operator=(const CItem &other)
{
    Copy(other);
    return *this;
}

void CRSSObject::CItem::Copy(const CItem &other)
{
    // Copied along, so FindItem finds the same item in a copy of the channel.
    m_userData = other.m_userData;
    m_title = other.m_title;
    m_link = other.m_link;
    m_description = other.m_description;
    m_author = other.m_author;
    m_pubDate = other.m_pubDate;
    m_comments = other.m_comments;
    m_category = other.m_category;
    m_guid = other.m_guid;
    m_enclosure.Copy(other.m_enclosure);
}

QString CRSSObject::CItem::Dump() const
{
    // All eight texts go in with one call, so a percent sign and digit within a title are not
    // taken for a placeholder.
    return QStringLiteral("\nitem\nTitle = %1\nLink = %2\nDescription = %3\nAuthor = %4\nPubDate = %5\n"
                          "Comments = %6\nCategory = %7\nGuid = %8\n")
               .arg(m_title, m_link, m_description, m_author, m_pubDate, m_comments, m_category, m_guid)
           + m_enclosure.Dump();
}

void CRSSObject::CItem::Reset()
{
    m_userData = 0;
    m_title.clear();
    m_link.clear();
    m_description.clear();
    m_author.clear();
    m_pubDate.clear();
    m_comments.clear();
    m_category.clear();
    m_guid.clear();
    m_enclosure.Reset();
}

bool CRSSObject::CItem::Parse(const QString &text)
{
    // Comes before the empty check, so a reused item holds nothing old even when parsing fails.
    // The user data goes back to 0 as well and has to be set after parsing.
    Reset();
    if (text.isEmpty())
        return false;
    // A working copy, as each extraction takes its element out of the text it is given.
    QString rest = text;
    m_title = ExtractElement(rest, u"title");
    m_link = ExtractElement(rest, u"link");
    m_description = ExtractElement(rest, u"description");
    m_author = ExtractElement(rest, u"author");
    m_pubDate = ExtractElement(rest, u"pubDate");
    m_comments = ExtractElement(rest, u"comments");
    m_category = ExtractElement(rest, u"category");
    m_guid = ExtractElement(rest, u"guid");
    QString enclosure;
    bool hasEnclosure = false;
    // The data sits in the attributes, so the content is ignored and the flag tells whether the
    // tag was there.
    ExtractElement(rest, u"enclosure", &enclosure, &hasEnclosure);
    if (hasEnclosure)
        m_enclosure.Parse(enclosure);

    StripMarkup(m_title);
    // The link is only decoded, not stripped like the text fields.
    DecodeEntities(m_link);
    for (QString *field : {&m_description, &m_author, &m_pubDate, &m_comments, &m_category, &m_guid})
        StripMarkup(*field);
    // Measured after the markup is gone, so the limit counts readable text and cannot cut a tag in
    // half. 150 characters become the first 140 and three dots.
    if (m_description.size() > DescriptionLimit)
        m_description = m_description.left(DescriptionLimit) + QLatin1String("...");
    // Any text that is not empty counts as an item, even if no known field was found in it.
    return true;
}

void CRSSObject::CItem::GetDescription(QString &out, bool shorten, bool html) const
{
    if (html) {
        out = pageStart(m_title, m_link);
        out += escaped(m_description) + QLatin1String("<br><br>") + escaped(m_author) + QLatin1String("<br>")
               + escaped(m_pubDate) + QLatin1String("<br>") + escaped(m_category) + QLatin1String("<br>")
               + escaped(m_guid) + QLatin1String("<br>");
        // Appended to the open page, so it has to come before pageEnd.
        m_enclosure.GetDescription(out, shorten, true);
        out += pageEnd();
        return;
    }
    out = WrapText(m_title) + QLatin1Char('\n');
    // The short form leaves out the block of an empty description; the full form writes its blank
    // lines regardless.
    if (shorten) {
        out += Shorten(m_link) + QLatin1Char('\n');
        if (!m_description.isEmpty())
            out += QLatin1Char('\n') + WrapText(m_description) + QLatin1String("\n\n");
    } else {
        out += m_link + QLatin1String("\n\n") + m_description + QLatin1String("\n\n");
    }
    for (const QString *field : {&m_author, &m_pubDate}) {
        if (!field->isEmpty())
            out += *field + QLatin1Char('\n');
    }
    for (const QString *field : {&m_category, &m_guid}) {
        if (!field->isEmpty())
            out += *field + QLatin1String("\n\n");
    }
    m_enclosure.GetDescription(out, true, false);
}

// CImage

CRSSObject::CImage::CImage(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CRSSObject::CImage::CImage(const CImage &other) : ObjectEx(false)
{
    Copy(other);
}

CRSSObject::CImage &CRSSObject::CImage::operator=(const CImage &other)
{
    Copy(other);
    return *this;
}

void CRSSObject::CImage::Copy(const CImage &other)
{
    m_url = other.m_url;
    m_title = other.m_title;
    m_link = other.m_link;
    m_width = other.m_width;
    m_height = other.m_height;
}

QString CRSSObject::CImage::Dump() const
{
    return QStringLiteral("\nimage\nUrl = %1\nTitle = %2\nWidth = %3\nHeight = %4\nLink = %5\n")
        .arg(m_url, m_title)
        .arg(m_width)
        .arg(m_height)
        .arg(m_link);
}

void CRSSObject::CImage::Reset()
{
    m_url.clear();
    m_title.clear();
    m_link.clear();
    m_width = 0;
    m_height = 0;
}

bool CRSSObject::CImage::Parse(const QString &text)
{
    // Also clears the image when the text is empty and false is returned.
    Reset();
    if (text.isEmpty())
        return false;
    QString rest = text;
    m_url = ExtractElement(rest, u"url");
    m_title = ExtractElement(rest, u"title");
    m_width = ReadNumber(ExtractElement(rest, u"width"));
    m_height = ReadNumber(ExtractElement(rest, u"height"));
    m_link = ExtractElement(rest, u"link");
    // The title is readable text and loses its markup; the two addresses only have their entities
    // decoded.
    StripMarkup(m_title);
    DecodeEntities(m_url);
    DecodeEntities(m_link);
    return true;
}

// CChannel

CRSSObject::CChannel::CChannel(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CRSSObject::CChannel::CChannel(const CChannel &other) : ObjectEx(false)
{
    Copy(other);
}

CRSSObject::CChannel &CRSSObject::CChannel::operator=(const CChannel &other)
{
    Copy(other);
    return *this;
}

void CRSSObject::CChannel::Copy(const CChannel &other)
{
    m_url = other.m_url;
    m_altName = other.m_altName;
    m_title = other.m_title;
    m_link = other.m_link;
    m_description = other.m_description;
    m_copyright = other.m_copyright;
    m_language = other.m_language;
    m_lastBuildDate = other.m_lastBuildDate;
    m_image.Copy(other.m_image);
    // Shared until either side changes an item: a feed may hold a hundred
    // thousand items, and most copies only pass them on.
    m_items = other.m_items;
    // These carry a failed fetch to the receiver, as CRSS sends a copy of its channel.
    m_errorText = other.m_errorText;
    m_notAFeed = other.m_notAFeed;
}

QString CRSSObject::CChannel::Dump() const
{
    QString dump = QStringLiteral("\nchannel\nTitle = %1\nLink = %2\nDescription = %3\nLanguage = %4\n"
                                  "LastBuildDate = %5\n")
                       .arg(m_title, m_link, m_description, m_language, m_lastBuildDate)
                   + m_image.Dump();
    for (const CItem &item : m_items)
        dump += item.Dump();
    return dump;
}

// Clears the address and the person's own name too, which do not come from the feed.
void CRSSObject::CChannel::Reset()
{
    m_url.clear();
    m_altName.clear();
    m_title.clear();
    m_link.clear();
    m_description.clear();
    m_copyright.clear();
    m_language.clear();
    m_lastBuildDate.clear();
    m_image.Reset();
    m_items.clear();
    m_errorText.clear();
    m_notAFeed = false;
}

// Does not reset first, unlike the item and the image, because the address and own name set before
// the fetch must survive. Items are added to those already in the list, so a channel to be parsed
// afresh needs a Reset and its address set again.
bool CRSSObject::CChannel::Parse(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The items and the image go first, so that their own titles, links and
    // descriptions are gone before the channel's are looked for.
    QString rest = TakeElements(text, u"item", [this](const QString &content) {
        CItem item;
        // An item without content fails to parse and is left out.
        if (item.Parse(content))
            m_items.append(std::move(item));
    });
    bool hasImage = false;
    const QString image = ExtractElement(rest, u"image", nullptr, &hasImage);
    // An empty image element is taken out of the text but leaves the image fields alone.
    if (hasImage && !image.isEmpty())
        m_image.Parse(image);
    // What is left of an unclosed item never lends its fields to the channel.
    for (qsizetype at = rest.indexOf(QLatin1String("<item")); at >= 0; at = rest.indexOf(QLatin1String("<item"), at + 1)) {
        // The character after the name decides: in a longer name such as "items" a letter follows,
        // and the search goes on. At the very end of the text a closing bracket is assumed, so a
        // cut-off tag counts as an item.
        const QChar next = at + 5 < rest.size() ? rest.at(at + 5) : QLatin1Char('>');
        if (next == QLatin1Char('>') || next == QLatin1Char('/') || next.isSpace()) {
            // Channel fields that stand after the unclosed item are lost with it.
            rest.truncate(at);
            break;
        }
    }

    m_title = ExtractElement(rest, u"title");
    m_link = ExtractElement(rest, u"link");
    m_description = ExtractElement(rest, u"description");
    m_copyright = ExtractElement(rest, u"copyright");
    m_language = ExtractElement(rest, u"language");
    m_lastBuildDate = ExtractElement(rest, u"lastBuildDate");
    for (QString *field : {&m_title, &m_link, &m_description, &m_copyright, &m_language, &m_lastBuildDate})
        StripMarkup(*field);
    // Decoded on top of the stripping, so both may hold plain angle brackets and must be escaped
    // for HTML, as GetDescription does.
    DecodeEntities(m_title);
    DecodeEntities(m_description);
    // True even when no field and no item was found; only empty text fails.
    return true;
}

QString CRSSObject::CChannel::GetLabel(bool withCount) const
{
    // The person's own name goes before the feed's title, and the address stands in when both are
    // empty.
    QString name = m_altName;
    if (name.isEmpty())
        name = m_title;
    if (name.isEmpty())
        name = m_url.size() > UrlLabelLimit ? m_url.left(60) + QLatin1String("...") : m_url;
    return withCount ? countedLabel(name, m_items.size()) : name;
}

// Walking the list for writing gives this channel its own items if they were shared with a copy,
// so a change through the pointer stays out of the copy. The pointer holds until the list changes.
// Items never given user data hold 0, so a search for 0 finds the first of those.
CRSSObject::CItem *CRSSObject::CChannel::FindItem(quintptr userData)
{
    for (CItem &item : m_items) {
        if (item.GetUserData() == userData)
            return &item;
    }
    return nullptr;
}

void CRSSObject::CChannel::GetDescription(QString &out, bool shorten, bool html) const
{
    // Tells a feed whose content arrived from one known by its address alone, for which the page
    // shows the error text instead. The language is not counted.
    const bool delivered = !m_title.isEmpty() || !m_link.isEmpty() || !m_description.isEmpty()
                           || !m_copyright.isEmpty() || !m_lastBuildDate.isEmpty();
    if (html) {
        out = pageStart(m_title, m_link) + escaped(m_description) + QLatin1String("<br><br>") + escaped(m_copyright)
              + QLatin1String("<br>") + escaped(m_lastBuildDate) + QLatin1String("<br>");
        if (!m_url.isEmpty()) {
            out += delivered ? QStringLiteral("<br>")
                             : caption(Text::DownloadPrefix) + escaped(m_errorText) + QLatin1String("<br><br>");
            out += caption(Text::AddressColumn) + escaped(m_url);
        }
        out += pageEnd();
        return;
    }
    out.clear();
    // The item count is part of the title line, so a feed without a title shows none.
    if (!m_title.isEmpty())
        out += countedLabel(WrapText(m_title), m_items.size()) + QLatin1Char('\n');
    if (!m_link.isEmpty())
        out += (shorten ? Shorten(m_link) : m_link) + QLatin1Char('\n');
    if (!m_description.isEmpty())
        out += QLatin1Char('\n') + (shorten ? WrapText(m_description) : m_description) + QLatin1String("\n\n");
    if (!m_copyright.isEmpty())
        out += WrapText(m_copyright) + QLatin1Char('\n');
    if (!m_lastBuildDate.isEmpty())
        out += m_lastBuildDate + QLatin1Char('\n');
    if (m_url.isEmpty())
        return;
    // The text is still empty here just when all five fields tested for "delivered" are, so both
    // forms show the error in the same case.
    out += out.isEmpty() ? caption(Text::DownloadPrefix) + m_errorText + QLatin1Char('\n') : QStringLiteral("\n");
    out += caption(Text::AddressColumn) + (shorten ? Shorten(m_url) : m_url);
}
