/*
 * Walks a document's lines to find one section, gather its item lines and judge whether the
 * section can be rewritten without losing anything. LoadSection and SaveSection both start from
 * the same ScanSection and then part ways: loading gives the record whatever could be read and
 * still reports damage, while saving leaves a missing or damaged section untouched. Damage travels
 * as text, and an empty text means the section is sound.
 */
#include "core/storage/SectionScan.h"

namespace XmlObj {

namespace {

const QLatin1String kSectionStart("<database");
const QLatin1String kOptionsStart("<options_");
const QLatin1String kDocumentEnd("</program");
const QLatin1String kItemEndText("/>");

bool IsWholeItem(const QString &line, const QString &itemPrefix)
{
    // A line cut inside a value has an odd number of quotes, so it fails here even when it happens
    // to end in "/>".
    return line.startsWith(itemPrefix) && line.endsWith(kItemEndText) && line.count(QLatin1Char('"')) % 2 == 0;
}

// An element of another kind, kept where it stands when the items are saved.
bool IsOtherElement(const QString &line, const QString &itemPrefix)
{
    return !line.startsWith(itemPrefix) && line.startsWith(QLatin1Char('<')) && line.endsWith(QLatin1Char('>'))
        && line.count(QLatin1Char('"')) % 2 == 0;
}

} // namespace

SectionScan ScanSection(const Lines *document, const QString &beginTag, const QString &endTag,
                        const QString &itemPrefix, bool wholeItemsOnly)
{
    SectionScan scan;
    if (!document)
        return scan;
    // Counts from 1 over the whole document, not the section, so the damage text points at the
    // line's place in the file.
    int number = 0;
    bool ended = false;
    for (const QString &raw : document->GetList()) {
        ++number;
        const QString line = raw.trimmed();
        if (!scan.found) {
            scan.found = line.startsWith(beginTag);
            continue;
        }
        if (line.startsWith(endTag)) {
            ended = true;
            break;
        }
        // Another section's start means this one lost its end line. Stopping here keeps the
        // neighbour's items out, and ended stays false so the loss is reported below.
        if (line.startsWith(kSectionStart) || line.startsWith(kOptionsStart) || line.startsWith(kDocumentEnd))
            break;
        if (line.isEmpty())
            continue;
        // With wholeItemsOnly a cut item falls through to the damage branch; without it the prefix
        // is enough. Only the first bad line is named.
        if (IsWholeItem(line, itemPrefix) || (!wholeItemsOnly && line.startsWith(itemPrefix)))
            scan.items.Insert(line, -1);
        else if (!wholeItemsOnly || IsOtherElement(line, itemPrefix))
            continue;
        else if (scan.damage.isEmpty())
            scan.damage = QStringLiteral("line %1 is not a whole item").arg(number);
    }
    if (scan.found && !ended) {
        const QLatin1String missing("its end line is missing");
        scan.damage = scan.damage.isEmpty() ? QString(missing) : scan.damage + QLatin1String("; ") + missing;
    }
    return scan;
}

} // namespace XmlObj

namespace XmlObj {

namespace {

QString Missing(const QString &name)
{
    return QStringLiteral("The section %1 is missing.").arg(name);
}

QString Damaged(const QString &name, const QString &reason)
{
    return QStringLiteral("The section %1 is damaged (%2). Its readable items are in use; it is not saved over.")
        .arg(name, reason);
}

} // namespace

bool LoadSection(XmlInterface::IXmlParser &record, Lines *document, const QString &name, QString &error,
                 bool wholeItemsOnly)
{
    error.clear();
    SectionScan scan =
        ScanSection(document, record.GetBeginTag(), record.GetEndTag(), record.GetItemPrefix(), wholeItemsOnly);
    if (!scan.found) {
        error = Missing(name);
        return false;
    }
    // Handed over before the damage is looked at, so the record has the readable items even when
    // false is returned.
    record.ParseItems(scan.items);
    if (scan.damage.isEmpty())
        return true;
    error = Damaged(name, scan.damage);
    return false;
}

bool SaveSection(XmlInterface::IXmlParser &record, Lines *document, const QString &name, QString &error,
                 bool wholeItemsOnly)
{
    error.clear();
    // Scanned afresh, so damage is found even if the record was never loaded from this document.
    const SectionScan scan =
        ScanSection(document, record.GetBeginTag(), record.GetEndTag(), record.GetItemPrefix(), wholeItemsOnly);
    if (!scan.found) {
        error = Missing(name);
        return false;
    }
    if (!scan.damage.isEmpty()) {
        error = Damaged(name, scan.damage);
        return false;
    }
    return record.Save(nullptr, document, record.GetBeginTag(), record.GetEndTag(), record.GetItemPrefix());
}

} // namespace XmlObj
