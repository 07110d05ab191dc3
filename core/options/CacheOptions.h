#pragma once

#include "core/options/COptionsRecord.h"

// The cache options. The web engine keeps its own cache in the data folder;
// nothing reads the record but its own page. Stored as "<options_cache>" in
// the gui database.
class CacheOptions : public COptionsRecord
{
public:
    enum PageCheck { Automatically = 0, EveryVisit = 1, EveryStart = 2, NoCheck = 3 };

    CacheOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetPageCheck() const { return m_pageCheck; }
    void SetPageCheck(int check) { m_pageCheck = check; }
    QString GetCachePath() const { return m_cachePath; }
    void SetCachePath(const QString &path) { m_cachePath = path; }
    int GetDiskUse() const { return m_diskUse; }
    void SetDiskUse(int megabytes) { m_diskUse = megabytes; }
    bool IsAutoEmptyCache() const { return m_autoEmpty; }
    void SetAutoEmptyCache(bool on) { m_autoEmpty = on; }
    bool IsAutoDeleteCookies() const { return m_autoDeleteCookies; }
    void SetAutoDeleteCookies(bool on) { m_autoDeleteCookies = on; }

    // The cache folder in the data folder.
    static QString DefaultCachePath();

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_pageCheck = Automatically;
    QString m_cachePath;
    int m_diskUse = 100;
    bool m_autoEmpty = false;
    bool m_autoDeleteCookies = false;
};

// The program's record, held by the options model.
CacheOptions &GetCacheOptions();
