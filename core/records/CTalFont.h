#pragma once

#include <QFont>
#include <QString>

// The description a font is made from, field by field as stored files
// keep it.
struct LogFont
{
    qint32 height = 0;
    qint32 width = 0;
    qint32 escapement = 0;
    qint32 orientation = 0;
    qint32 weight = 0;
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = 0;
    quint8 outPrecision = 0;
    quint8 clipPrecision = 0;
    quint8 quality = 0;
    quint8 pitchAndFamily = 0;
    QString faceName;

    bool operator==(const LogFont &other) const = default;
};

// A font that keeps its description beside the QFont made from it, lets
// the caller change single fields and make the font again, and reads and
// writes the description as one element line of the stored XML format.
class CTalFont
{
public:
    static constexpr int MaxFaceNameLength = 31;

    CTalFont() = default;
    explicit CTalFont(const CTalFont *source);
    CTalFont(const CTalFont &other);
    CTalFont &operator=(const CTalFont &other);
    virtual ~CTalFont() = default;

    // Makes this font from the source's; false, without a font, for a null
    // source or one without a font.
    bool CopyFrom(const CTalFont *source);
    bool CreateFromLogFont(const LogFont &logFont);
    bool Recreate();
    void DeleteObject();

    bool HasFont() const { return m_created; }
    // The font to draw with; the application's default until one is made.
    QFont GetFont() const { return m_font; }

    bool GetLogFont(LogFont *out) const;
    const LogFont &GetLogFont() const { return m_logFont; }

    // Each setter changes the description only; Recreate makes the font.
    void SetFaceName(const QString &face);
    void SetHeight(qint32 value) { m_logFont.height = value; }
    void SetWidth(qint32 value) { m_logFont.width = value; }
    void SetEscapement(qint32 value) { m_logFont.escapement = value; }
    void SetOrientation(qint32 value) { m_logFont.orientation = value; }
    void SetWeight(qint32 value) { m_logFont.weight = value; }
    void SetItalic(quint8 value) { m_logFont.italic = value; }
    void SetUnderline(quint8 value) { m_logFont.underline = value; }
    void SetStrikeOut(quint8 value) { m_logFont.strikeOut = value; }
    void SetCharSet(quint8 value) { m_logFont.charSet = value; }
    void SetOutPrecision(quint8 value) { m_logFont.outPrecision = value; }
    void SetClipPrecision(quint8 value) { m_logFont.clipPrecision = value; }
    void SetQuality(quint8 value) { m_logFont.quality = value; }
    void SetPitchAndFamily(quint8 value) { m_logFont.pitchAndFamily = value; }

    QString GetFaceName() const { return m_logFont.faceName; }
    qint32 GetHeight() const { return m_logFont.height; }
    qint32 GetWidth() const { return m_logFont.width; }
    qint32 GetEscapement() const { return m_logFont.escapement; }
    qint32 GetOrientation() const { return m_logFont.orientation; }
    qint32 GetWeight() const { return m_logFont.weight; }
    quint8 GetItalic() const { return m_logFont.italic; }
    quint8 GetUnderline() const { return m_logFont.underline; }
    quint8 GetStrikeOut() const { return m_logFont.strikeOut; }
    quint8 GetCharSet() const { return m_logFont.charSet; }
    quint8 GetOutPrecision() const { return m_logFont.outPrecision; }
    quint8 GetClipPrecision() const { return m_logFont.clipPrecision; }
    quint8 GetQuality() const { return m_logFont.quality; }
    quint8 GetPitchAndFamily() const { return m_logFont.pitchAndFamily; }

    // With now set, makes the font again and returns the result; else false.
    bool Apply(bool now);
    bool ChangeFaceName(const QString &face, bool apply);
    bool ChangeHeight(qint32 height, bool apply);
    bool ChangeBold(bool bold, bool apply);
    bool ChangeItalic(quint8 italic, bool apply);
    bool ChangeUnderline(quint8 underline, bool apply);
    void SetFont(const QString &face, qint32 height, bool bold, quint8 italic, quint8 underline);

    // Reads a "<font .../>" line (the element name is not checked); values
    // that are missing or not understood become 0. False only when no font
    // could be made.
    virtual bool Read(const QString &line);
    // Writes the element line; false, leaving out unchanged, without a font.
    virtual bool Write(QString &out) const;

private:
    static QFont makeFont(const LogFont &logFont);

    LogFont m_logFont;
    QFont m_font;
    bool m_created = false;
};
