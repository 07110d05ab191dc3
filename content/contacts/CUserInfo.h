/*
 * Keeps a fixed set of texts, addressed by index, that can be copied and emptied as one.
 */
#pragma once

#include <QString>

#include <array>

// The three texts an address-book name and a mail account share.
class CUserInfo
{
public:
    static constexpr int TextCount = 3;

    CUserInfo() { CUserInfo::Reset(); }
    CUserInfo(const CUserInfo &other) { CUserInfo::Copy(other); }
    CUserInfo &operator=(const CUserInfo &other)
    {
        Copy(other);
        return *this;
    }
    virtual ~CUserInfo() = default;

    virtual void Copy(const CUserInfo &other) { m_texts = other.m_texts; }
    virtual void Reset() { m_texts.fill(QString()); }
    virtual QString Dump() const { return {}; }

    // The index runs from 0 to 2; at() checks it and throws std::out_of_range otherwise, also for
    // a negative one, which becomes a huge unsigned value.
    QString GetText(int index) const { return m_texts.at(index); }
    void SetText(int index, const QString &text) { m_texts.at(index) = text; }

private:
    std::array<QString, TextCount> m_texts;
};
