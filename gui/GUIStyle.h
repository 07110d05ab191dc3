#pragma once

#include "core/records/CTalSize.h"
#include "core/records/ObjectEx.h"

#include <QString>

// The look of a bar: icon look and size, colour mode and GUI language, as
// one line of the GUI database.
class GUIStyle : public ObjectWrapperEx::ObjectEx
{
public:
    enum Value : int {
        ClassicSmall = 10,
        ClassicLarge = 11,
        ModernSmall = 12,
        ModernLarge = 13,
        ColorBlackWhite = 14,
        ColorCombo = 15,
        ColorFull = 16,
        TextRight = 20,
        TextBottom = 21,
        NoText = 22,
    };

    explicit GUIStyle(bool autoDelete = false);
    // A copy takes language, style and colour; forceSmall stays clear.
    GUIStyle(const GUIStyle &other);
    GUIStyle &operator=(const GUIStyle &other);

    virtual void Copy(const GUIStyle &other);
    // Takes "language", "style" and "color"; an unknown or missing style or
    // colour text leaves that field as it was.
    virtual bool Read(const QString &line);
    virtual bool Write(QString &out) const;
    virtual void Reset();

    // The effective style: with forceSmall set, the small variant.
    int GetStyle() const;
    int GetStoredStyle() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    int GetColor() const { return m_color; }
    void SetColor(int color) { m_color = color; }
    const QString &GetLanguage() const { return m_language; }
    void SetLanguage(const QString &language) { m_language = language; }
    bool IsForceSmall() const { return m_forceSmall; }
    void SetForceSmall(bool forceSmall) { m_forceSmall = forceSmall; }
    // Switches the effective style between its small and large variant.
    void SetLargeIcons(bool large);

    static QString StyleText(int style);
    static QString ColorText(int color);

private:
    bool m_forceSmall = false;
    QString m_language;
    int m_style = ClassicLarge;
    int m_color = ColorCombo;
};

// The icon size of the bars, menus and panels drawn in a style.
CTalSize GetGuiIconSize(const GUIStyle &style);
