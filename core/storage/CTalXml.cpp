/*
 * Finds a section by its nested begin tags and feeds its lines to a visitor. The file is loaded
 * completely first, then searched in a single forward pass that never goes back.
 */
#include "core/storage/CTalXml.h"

#include "core/storage/CXmlFileStream.h"

namespace XmlObj {

namespace {
bool StartsAfterBlanks(const QString &line, const QString &tag)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    // A prefix match, so `<menu id="100"` also finds a line where more attributes follow.
    return QStringView(line).mid(start).startsWith(tag);
}
} // namespace

int CTalXml::WalkSection(const QString &path, const Lines &tags, XmlInterface::IXmlObj &visitor)
{
    CXmlFileStream file;
    if (!file.Load(path, true))
        return CannotOpen;
    const auto &wanted = tags.GetList();
    if (wanted.empty())
        return NotFound;
    const QString &target = wanted.back();
    auto current = wanted.begin();
    const auto &lines = file.GetLines().GetList();
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (!StartsAfterBlanks(*line, *current))
            continue;
        if (*current != target) {
            ++current;
            continue;
        }
        if (visitor.OnBegin(*line) != 0)
            return Found;
        // Nothing here looks for an end tag: the visitor must answer 1, or the walk runs to the
        // last line and still counts as Found.
        for (++line; line != lines.end(); ++line) {
            if (visitor.OnItem(*line) == 1)
                break;
        }
        return Found;
    }
    return NotFound;
}

} // namespace XmlObj
