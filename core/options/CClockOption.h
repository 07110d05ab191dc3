#pragma once

#include "core/options/COptionsRecord.h"
#include "core/records/CTalFont.h"

#include <QColor>

// The clock's settings: its format, colours, font, width, whether a click
// opens the calendar and whether the clock is switched off. Stored as the
// section "<options_taskbar_clock_config>" of the gui database in three
// "<format" lines: 100 the format and flags, 101 the colours (as the stored
// signed numbers, 0x00BBGGRR), 102 the font's own element.
class CClockOption : public COptionsRecord
{
public:
    enum Item { FormatItem, TextColorItem, BkColorItem, FontItem, WidthItem, CalendarItem };
    static constexpr int DefaultWidth = 170;
    static constexpr int MaxWidth = 370;
    static constexpr qint32 White = 16777215;

    explicit CClockOption(bool autoDelete = false);
    CClockOption(const CClockOption &other);
    CClockOption &operator=(const CClockOption &other);

    virtual void Copy(const CClockOption &other);
    // One item to its default.
    virtual void Reset(int item);
    virtual bool IsDefault(int item) const;
    // Every item to its default and the clock switched on.
    virtual void ResetAll();
    void Reset() override { ResetAll(); }

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    static QString DefaultFormat();
    static LogFont DefaultLogFont();
    // A stored colour number as a colour, and back.
    static QColor ToColor(qint32 colorRef);
    static qint32 FromColor(const QColor &color);

    QString GetFormat() const { return m_format; }
    void SetFormat(const QString &format) { m_format = format; }
    qint32 GetTextColor() const { return m_textColor; }
    void SetTextColor(qint32 color) { m_textColor = color; }
    qint32 GetBkColor() const { return m_bkColor; }
    void SetBkColor(qint32 color) { m_bkColor = color; }
    CTalFont &GetFont() { return m_font; }
    const CTalFont &GetFont() const { return m_font; }
    // The configured width, or 0 when applyDisable is set and the clock is off.
    int GetWidth(bool applyDisable) const;
    void SetWidth(int width) { m_width = width; }
    bool IsCalendarEnabled() const { return m_calendar; }
    void SetCalendarEnabled(bool on) { m_calendar = on; }
    bool IsClockDisabled() const { return m_disabled; }
    void SetClockDisabled(bool on) { m_disabled = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    QString m_format;
    qint32 m_textColor = White;
    qint32 m_bkColor = 0;
    CTalFont m_font;
    int m_width = DefaultWidth;
    bool m_calendar = true;
    bool m_disabled = false;
};

// The program's record, held by the options model.
CClockOption &GetClockOptions();
