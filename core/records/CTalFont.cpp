/*
 * Turns a font description into a QFont and converts it to and from one stored element line.
 * Setters and Read change m_logFont; CreateFromLogFont, directly or through Recreate, then builds
 * m_font by way of makeFont and sets m_created. Until that happens, GetFont still returns the
 * earlier font. Copying and Write require m_created, so a description that was edited but never
 * made into a font is neither copied nor written. The name tables translate between the numbers in
 * the description and the Windows constant names in the stored text.
 */
#include "core/records/CTalFont.h"

#include "core/storage/XmlLine.h"

#include <QStringList>

namespace {

struct Name
{
    int value;
    const char *name;
};

// The first name of a value is the one written; later ones are read too.
const Name kWeights[] = {
    {0, "FW_DONTCARE"},    {100, "FW_THIN"},      {200, "FW_EXTRALIGHT"}, {200, "FW_ULTRALIGHT"},
    {300, "FW_LIGHT"},     {400, "FW_NORMAL"},    {400, "FW_REGULAR"},    {500, "FW_MEDIUM"},
    {600, "FW_SEMIBOLD"},  {600, "FW_DEMIBOLD"},  {700, "FW_BOLD"},       {800, "FW_EXTRABOLD"},
    {800, "FW_ULTRABOLD"}, {900, "FW_HEAVY"},     {900, "FW_BLACK"},
};

const Name kCharSets[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},        {128, "SHIFTJIS_CHARSET"},   {129, "HANGUL_CHARSET"},
    {130, "JOHAB_CHARSET"},     {134, "GB2312_CHARSET"},     {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},     {162, "TURKISH_CHARSET"},    {177, "HEBREW_CHARSET"},
    {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},     {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

const Name kOutPrecisions[] = {
    {0, "OUT_DEFAULT_PRECIS"}, {1, "OUT_STRING_PRECIS"}, {2, "OUT_CHARACTER_PRECIS"},
    {3, "OUT_STROKE_PRECIS"},  {4, "OUT_TT_PRECIS"},     {5, "OUT_DEVICE_PRECIS"},
    {6, "OUT_RASTER_PRECIS"},  {7, "OUT_TT_ONLY_PRECIS"}, {8, "OUT_OUTLINE_PRECIS"},
};

const Name kClipPrecisions[] = {
    {0, "CLIP_DEFAULT_PRECIS"}, {1, "CLIP_CHARACTER_PRECIS"}, {2, "CLIP_STROKE_PRECIS"},
    {15, "CLIP_MASK"},          {16, "CLIP_LH_ANGLES"},       {32, "CLIP_TT_ALWAYS"},
    {128, "CLIP_EMBEDDED"},
};

const Name kQualities[] = {{0, "DEFAULT_QUALITY"}, {1, "DRAFT_QUALITY"}, {2, "PROOF_QUALITY"}};

const Name kFamilies[] = {
    {0, "FF_DONTCARE"}, {16, "FF_ROMAN"},  {32, "FF_SWISS"},
    {48, "FF_MODERN"},  {64, "FF_SCRIPT"}, {80, "FF_DECORATIVE"},
};

// Returns the first exact match, so 400 gives "FW_NORMAL". A value not in the table, such as 450,
// gives an empty text, which valueOf reads back as 0.
template<std::size_t N>
QString nameOf(const Name (&table)[N], int value)
{
    for (const Name &entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    return {};
}

// Case is ignored and aliases count, so "fw_regular" gives 400. Only names are understood: a
// missing attribute or a plain number such as "700" gives 0.
template<std::size_t N>
int valueOf(const Name (&table)[N], const QString &text)
{
    for (const Name &entry : table) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return 0;
}

QString boolText(quint8 value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Only "true", in any case, sets the flag; "1" gives 0. The drawing code just tests for nonzero,
// but comparing two LogFont values treats 1 and 255 as different.
quint8 boolByte(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 255 : 0;
}

QFont::StyleHint styleHint(quint8 pitchAndFamily)
{
    // The upper four bits hold the family and the lower ones the pitch: 49 is masked to 48 and
    // gives TypeWriter.
    switch (pitchAndFamily & 0xF0) {
    case 16: return QFont::Serif;
    case 32: return QFont::SansSerif;
    case 48: return QFont::TypeWriter;
    case 64: return QFont::Cursive;
    case 80: return QFont::Decorative;
    default: return QFont::AnyStyle;
    }
}

} // namespace

CTalFont::CTalFont(const CTalFont *source)
{
    CopyFrom(source);
}

CTalFont::CTalFont(const CTalFont &other)
{
    CopyFrom(&other);
}

CTalFont &CTalFont::operator=(const CTalFont &other)
{
    // Needed for correctness, not speed: CopyFrom drops the current font first, so on
    // self-assignment it would then find no font to copy.
    if (this != &other)
        CopyFrom(&other);
    return *this;
}

// On failure this object loses its font but keeps its own earlier description; nothing is taken
// from a source without a font.
bool CTalFont::CopyFrom(const CTalFont *source)
{
    DeleteObject();
    if (!source || !source->HasFont())
        return false;
    return CreateFromLogFont(source->m_logFont);
}

// Recreate passes in m_logFont itself, so DeleteObject must not clear the description before it is
// assigned here.
bool CTalFont::CreateFromLogFont(const LogFont &logFont)
{
    DeleteObject();
    m_logFont = logFont;
    // The limit of 31 characters matches the Windows face name field, which holds 32 with its
    // terminator. It is applied again here because a LogFont from a caller has not passed through
    // SetFaceName.
    m_logFont.faceName.truncate(MaxFaceNameLength);
    m_font = makeFont(m_logFont);
    m_created = true;
    return true;
}

bool CTalFont::Recreate()
{
    return CreateFromLogFont(m_logFont);
}

// The description survives, so Recreate can bring the same font back.
void CTalFont::DeleteObject()
{
    m_font = QFont();
    m_created = false;
}

// Works without a font too, as it reports the description; a null pointer is skipped and the
// result is still true.
bool CTalFont::GetLogFont(LogFont *out) const
{
    if (out)
        *out = m_logFont;
    return true;
}

void CTalFont::SetFaceName(const QString &face)
{
    m_logFont.faceName = face.left(MaxFaceNameLength);
}

// With now false, the false result means that the change is waiting, not that it failed.
bool CTalFont::Apply(bool now)
{
    return now && Recreate();
}

bool CTalFont::ChangeFaceName(const QString &face, bool apply)
{
    SetFaceName(face);
    return Apply(apply);
}

bool CTalFont::ChangeHeight(qint32 height, bool apply)
{
    SetHeight(height);
    return Apply(apply);
}

// Replaces any finer weight: turning bold off on a font of weight 300 sets 400, not 300.
bool CTalFont::ChangeBold(bool bold, bool apply)
{
    SetWeight(bold ? 700 : 400);
    return Apply(apply);
}

bool CTalFont::ChangeItalic(quint8 italic, bool apply)
{
    SetItalic(italic);
    return Apply(apply);
}

bool CTalFont::ChangeUnderline(quint8 underline, bool apply)
{
    SetUnderline(underline);
    return Apply(apply);
}

// The single changes are held back so that the font is built once, from the complete description,
// by the last call.
void CTalFont::SetFont(const QString &face, qint32 height, bool bold, quint8 italic, quint8 underline)
{
    ChangeFaceName(face, false);
    ChangeHeight(height, false);
    ChangeBold(bold, false);
    ChangeItalic(italic, false);
    ChangeUnderline(underline, false);
    Apply(true);
}

// Each field is overwritten, so nothing of the former description remains when attributes are
// missing. The font is made at the end, when all fields are in place.
bool CTalFont::Read(const QString &line)
{
    const auto attribute = [&line](const char *name) { return XmlObj::GetAttribute(line, QLatin1String(name)); };
    SetFaceName(attribute("lfFaceName"));
    SetHeight(XmlObj::ToInt(attribute("lfHeight")));
    SetWidth(XmlObj::ToInt(attribute("lfWidth")));
    SetEscapement(XmlObj::ToInt(attribute("lfEscapement")));
    SetOrientation(XmlObj::ToInt(attribute("lfOrientation")));
    SetWeight(valueOf(kWeights, attribute("lfWeight")));
    SetItalic(boolByte(attribute("lfItalic")));
    SetUnderline(boolByte(attribute("lfUnderline")));
    SetStrikeOut(boolByte(attribute("lfStrikeOut")));
    SetCharSet(quint8(valueOf(kCharSets, attribute("lfCharSet"))));
    SetOutPrecision(quint8(valueOf(kOutPrecisions, attribute("lfOutPrecision"))));
    SetClipPrecision(quint8(valueOf(kClipPrecisions, attribute("lfClipPrecision"))));
    SetQuality(quint8(valueOf(kQualities, attribute("lfQuality"))));
    SetPitchAndFamily(quint8(valueOf(kFamilies, attribute("lfPitchAndFamily"))));
    return Recreate();
}

bool CTalFont::Write(QString &out) const
{
    if (!m_created)
        return false;
    const LogFont &f = m_logFont;
    // The line is built separately and assigned at the end, so it replaces what out held instead
    // of being appended.
    QString line = QStringLiteral("<font ");
    line += XmlObj::Attribute(QStringLiteral("lfFaceName"), f.faceName);
    line += XmlObj::Attribute(QStringLiteral("lfHeight"), qint64(f.height));
    line += XmlObj::Attribute(QStringLiteral("lfWidth"), qint64(f.width));
    line += XmlObj::Attribute(QStringLiteral("lfEscapement"), qint64(f.escapement));
    line += XmlObj::Attribute(QStringLiteral("lfOrientation"), qint64(f.orientation));
    line += XmlObj::Attribute(QStringLiteral("lfWeight"), nameOf(kWeights, f.weight));
    line += XmlObj::Attribute(QStringLiteral("lfItalic"), boolText(f.italic));
    line += XmlObj::Attribute(QStringLiteral("lfUnderline"), boolText(f.underline));
    line += XmlObj::Attribute(QStringLiteral("lfStrikeOut"), boolText(f.strikeOut));
    line += XmlObj::Attribute(QStringLiteral("lfCharSet"), nameOf(kCharSets, f.charSet));
    line += XmlObj::Attribute(QStringLiteral("lfOutPrecision"), nameOf(kOutPrecisions, f.outPrecision));
    line += XmlObj::Attribute(QStringLiteral("lfClipPrecision"), nameOf(kClipPrecisions, f.clipPrecision));
    line += XmlObj::Attribute(QStringLiteral("lfQuality"), nameOf(kQualities, f.quality));
    line += XmlObj::Attribute(QStringLiteral("lfPitchAndFamily"), nameOf(kFamilies, f.pitchAndFamily));
    XmlObj::CloseItem(line);
    out = line;
    return true;
}

// Width, escapement, orientation, character set and the two precisions are kept for storage but
// have no effect on the QFont.
QFont CTalFont::makeFont(const LogFont &logFont)
{
    QFont font;
    if (!logFont.faceName.isEmpty())
        font.setFamilies(QStringList{logFont.faceName});
    // A negative height is the character height in pixels, a positive one
    // the cell height; both are near enough to the pixel size.
    if (logFont.height != 0)
        font.setPixelSize(qAbs(logFont.height));
    // Weight 0 means no preference and becomes Normal; other positive weights are held within the
    // 1 to 1000 that QFont accepts, so 1200 becomes 1000.
    font.setWeight(logFont.weight > 0 ? QFont::Weight(qBound(1, int(logFont.weight), 1000)) : QFont::Normal);
    font.setItalic(logFont.italic != 0);
    font.setUnderline(logFont.underline != 0);
    font.setStrikeOut(logFont.strikeOut != 0);
    // Quality 1 is DRAFT_QUALITY and turns smoothing off. The style hint helps Qt choose a
    // substitute when the named face is not installed.
    font.setStyleHint(styleHint(logFont.pitchAndFamily),
                      logFont.quality == 1 ? QFont::NoAntialias : QFont::PreferDefault);
    // The low two bits are the pitch, where 1 means fixed: 49 is a modern family with fixed pitch.
    if ((logFont.pitchAndFamily & 0x03) == 1)
        font.setFixedPitch(true);
    return font;
}
