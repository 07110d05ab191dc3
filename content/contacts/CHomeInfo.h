#pragma once

#include <QString>

#include <array>

// The home part of an address-book entry: eleven texts.
class CHomeInfo
{
public:
    static constexpr int TextCount = 11;

    CHomeInfo() { CHomeInfo::Reset(); }
    CHomeInfo(const CHomeInfo &other) { CHomeInfo::Copy(other); }
    CHomeInfo &operator=(const CHomeInfo &other)
    {
        Copy(other);
        return *this;
    }
    virtual ~CHomeInfo() = default;

    virtual void Copy(const CHomeInfo &other) { m_texts = other.m_texts; }
    virtual void Reset() { m_texts.fill(QString()); }
    virtual QString Dump() const { return {}; }

    QString GetText(int index) const { return m_texts.at(index); }
    void SetText(int index, const QString &text) { m_texts.at(index) = text; }

private:
    std::array<QString, TextCount> m_texts;
};
