/*
 * Turns a hot key text such as "ctrl+n" into two codes, and these into a QKeySequence. Read splits
 * the text at the plus signs, ORs the codes of named keys into m_modifiers and puts a closing
 * character into m_key; ToKeySequence takes the two apart again. A named key such as f10 therefore
 * also sits in m_modifiers, with m_key at 0. The text lives apart from the codes: Write puts out
 * what SetText stored, and no method builds a text from the codes.
 */
#include "gui/GUIHotKey.h"

#include "core/storage/XmlLine.h"
#include "gui/VirtualKey.h"

#include <array>
#include <utility>

namespace {

const QString kHotKeyAttribute = QStringLiteral("hotkey");
const QLatin1String kCharTable("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

const std::array<std::pair<QLatin1String, quint16>, 16> kKeyNames{{
    {QLatin1String("ctrl"), GUIHotKey::Ctrl},
    {QLatin1String("alt"), GUIHotKey::Alt},
    {QLatin1String("shift"), GUIHotKey::Shift},
    {QLatin1String("esc"), VirtualKey::Escape},
    {QLatin1String("space"), VirtualKey::Space},
    {QLatin1String("end"), VirtualKey::End},
    {QLatin1String("home"), VirtualKey::Home},
    {QLatin1String("insert"), VirtualKey::Insert},
    {QLatin1String("delete"), VirtualKey::Delete},
    {QLatin1String("left"), VirtualKey::Left},
    {QLatin1String("up"), VirtualKey::Up},
    {QLatin1String("right"), VirtualKey::Right},
    {QLatin1String("down"), VirtualKey::Down},
    {QLatin1String("enter"), VirtualKey::Return},
    {QLatin1String("backspace"), VirtualKey::Back},
    {QLatin1String("tab"), VirtualKey::Tab},
}};

int QtKeyOfChar(quint16 code)
{
    if (code >= 'a' && code <= 'z')
        return Qt::Key_A + (code - 'a');
    if (code >= 'A' && code <= 'Z')
        return Qt::Key_A + (code - 'A');
    if (code >= '0' && code <= '9')
        return Qt::Key_0 + (code - '0');
    return 0;
}

} // namespace

GUIHotKey::GUIHotKey(bool autoDelete) : ObjectEx(autoDelete)
{
    GUIHotKey::Reset();
}

GUIHotKey::GUIHotKey(const GUIHotKey &other) : ObjectEx(false)
{
    GUIHotKey::Copy(other);
}

GUIHotKey &GUIHotKey::operator=(const GUIHotKey &other)
{
    Copy(other);
    return *this;
}

// The text is left out, so an assignment target keeps its own.
void GUIHotKey::Copy(const GUIHotKey &other)
{
    m_modifiers = other.m_modifiers;
    m_key = other.m_key;
}

void GUIHotKey::Reset()
{
    m_modifiers = 0;
    m_key = 0;
    m_text.clear();
}

bool GUIHotKey::Read(const QString &line)
{
    Reset();
    m_text = XmlObj::GetAttribute(line, kHotKeyAttribute);
    if (m_text.isEmpty())
        return true;
    // The tokens are copies, so the Reset below, which empties m_text, does not touch them.
    const QStringList tokens = SplitTokens(m_text);
    Reset();
    // A lone token is looked up as a named key, so "f10" gives the code of F10 and a single letter
    // gives 0.
    if (tokens.size() == 1) {
        m_modifiers = KeyNameCode(tokens.front().toLower());
        return true;
    }
    for (const QString &token : tokens) {
        const QString lower = token.toLower();
        const quint16 code = KeyNameCode(lower);
        if (code == 0) {
            // The first token that names no key ends the parse: for "ctrl+n" this stores 'n',
            // 0x6E, beside a modifier code of 0x11.
            m_key = CharCode(lower);
            break;
        }
        m_modifiers |= code;
    }
    return true;
}

bool GUIHotKey::Write(QString &out) const
{
    out += XmlObj::Attribute(kHotKeyAttribute, m_text);
    return true;
}

quint16 GUIHotKey::KeyNameCode(const QString &token) const
{
    const QString lower = token.toLower();
    for (const auto &[name, code] : kKeyNames) {
        if (lower == name)
            return code;
    }
    if (lower.size() < 2 || lower.size() > 3 || !lower.startsWith(QLatin1Char('f')))
        return 0;
    bool ok = false;
    const int number = lower.mid(1).toInt(&ok);
    // Turns down f0, f13 and a leading zero as in f01.
    if (!ok || number < 1 || number > 12 || lower.at(1) == QLatin1Char('0'))
        return 0;
    return quint16(VirtualKey::F1 + number - 1);
}

quint16 GUIHotKey::CharCode(const QString &token) const
{
    if (token.isEmpty() || !kCharTable.contains(token.front()))
        return 0;
    return token.front().unicode();
}

QKeySequence GUIHotKey::ToKeySequence() const
{
    const bool alt = (m_modifiers & Alt) != 0;
    const int named = m_modifiers & ~Alt;
    int combination = alt ? int(Qt::AltModifier) : 0;
    if (m_key != 0) {
        const int key = QtKeyOfChar(m_key);
        if (key == 0)
            return {};
        // Ctrl is 0x11 and Shift 0x10, so they share a bit; comparing the whole value tells them
        // apart, where a test for the Shift bit would also match Ctrl.
        if (named == Ctrl)
            combination |= int(Qt::ControlModifier);
        else if (named == Shift)
            combination |= int(Qt::ShiftModifier);
        else if (named != 0)
            return {};
        return QKeySequence(combination | key);
    }
    // Without a character the remaining code must itself be a key that ToQtKey can map, and Alt is
    // the one modifier added to it.
    const int key = VirtualKey::ToQtKey(named);
    if (key == 0)
        return {};
    return QKeySequence(combination | key);
}

QStringList GUIHotKey::SplitTokens(const QString &text)
{
    QStringList tokens;
    QString work;
    for (const QChar c : text) {
        if (c != QLatin1Char('+')) {
            work += c;
            continue;
        }
        tokens.append(work);
        work.clear();
    }
    // So "ctrl+" gives one token, while "ctrl++" gives "ctrl" and an empty one.
    if (!work.isEmpty())
        tokens.append(work);
    return tokens;
}
