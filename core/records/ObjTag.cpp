/*
 * Reads, writes and shortens the id and label of an item. Read takes the id first, since the label
 * is looked up by it through one function pointer shared by all tags, and falls back to the label
 * attribute when that gives nothing.
 */
#include "core/records/ObjTag.h"

#include "core/storage/XmlLine.h"

#include <atomic>

namespace XmlObj {

namespace {
std::atomic<ObjTag::LabelLookup> g_labelLookup{nullptr};

// Longest label that SetLabel stores unchanged.
constexpr int kLongestLabel = 100;
} // namespace

ObjTag::ObjTag()
{
    ObjTag::Reset();
}

ObjTag::ObjTag(const ObjTag &other)
{
    ObjTag::Copy(other);
}

ObjTag &ObjTag::operator=(const ObjTag &other)
{
    Copy(other);
    return *this;
}

void ObjTag::Copy(const ObjTag &other)
{
    m_id = other.m_id;
    m_label = other.m_label;
}

bool ObjTag::Read(const QString &line)
{
    m_id = ToInt(GetAttribute(line, QStringLiteral("id")));
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // stores a new one in between.
    const LabelLookup lookup = g_labelLookup.load();
    // A label from the lookup is stored directly and is not cut to the SetLabel limit.
    m_label = lookup ? lookup(m_id) : QString();
    if (m_label.isEmpty())
        SetLabel(GetAttribute(line, QStringLiteral("label")));
    return true;
}

bool ObjTag::Write(QString &out) const
{
    out += Attribute(QStringLiteral("id"), qint64(m_id));
    return true;
}

void ObjTag::Reset()
{
    m_id = 0;
    m_label.clear();
}

void ObjTag::SetLabel(const QString &label)
{
    if (label.size() <= kLongestLabel) {
        m_label = label;
        return;
    }
    m_label = label.left(kLongestLabel - 1) + QLatin1String("...");
}

QString ObjTag::GetShortLabel(int maxLength) const
{
    if (maxLength == -1) {
        QString name = m_label;
        // Replaces characters that Windows does not allow in file names, so "a/b:c" becomes
        // "a-b-c". The length is not limited here.
        for (const char c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
            name.replace(QLatin1Char(c), QLatin1Char('-'));
        return name;
    }
    if (m_label.size() <= maxLength - 3)
        return m_label;
    return m_label.left(maxLength) + QLatin1String("...");
}

void ObjTag::SetLabelLookup(LabelLookup lookup)
{
    // Affects later Read calls only; labels already stored stay as they are.
    g_labelLookup.store(lookup);
}

} // namespace XmlObj
