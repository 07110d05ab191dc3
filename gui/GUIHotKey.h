#pragma once

#include "core/records/ObjectEx.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

// The hot key of a GUI item as the GUI database stores it: the "hotkey"
// attribute ("ctrl+n", "f10") read into two key codes. The codes are an OR
// of key-name codes and one character code, so some texts share codes
// (ctrl+shift+n reads as ctrl+n).
class GUIHotKey : public ObjectWrapperEx::ObjectEx
{
public:
    static constexpr quint16 Ctrl = 0x11;
    static constexpr quint16 Alt = 0x2000;
    static constexpr quint16 Shift = 0x10;

    explicit GUIHotKey(bool autoDelete = false);
    // Copies carry the two codes, never the text.
    GUIHotKey(const GUIHotKey &other);
    GUIHotKey &operator=(const GUIHotKey &other);

    virtual void Copy(const GUIHotKey &other);
    // Parses the "hotkey" attribute of an item line; always true. The text
    // is empty again afterwards.
    virtual bool Read(const QString &line);
    // Appends the "hotkey" attribute with the current text.
    virtual bool Write(QString &out) const;
    virtual void Reset();
    // Code of a named key ("ctrl", "f5", ...), compared lower-cased; 0 for others.
    virtual quint16 KeyNameCode(const QString &token) const;
    // The first character of a letter or digit token, lower-cased; else 0.
    virtual quint16 CharCode(const QString &token) const;

    quint16 GetModifiers() const { return m_modifiers; }
    void SetModifiers(quint16 modifiers) { m_modifiers = modifiers; }
    quint16 GetKey() const { return m_key; }
    void SetKey(quint16 key) { m_key = key; }
    const QString &GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }

    // The key sequence the two codes stand for; empty when they name no key
    // Qt can express (no codes, or a character with a named key beside it).
    QKeySequence ToKeySequence() const;

    // Splits at every "+": the "+" ends the token before it, even an empty
    // one; a non-empty rest after the last "+" is a further token.
    static QStringList SplitTokens(const QString &text);

    bool operator==(const GUIHotKey &other) const
    {
        return m_modifiers == other.m_modifiers && m_key == other.m_key;
    }

private:
    quint16 m_modifiers = 0;
    quint16 m_key = 0;
    QString m_text;
};
