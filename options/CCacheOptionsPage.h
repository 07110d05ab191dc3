#pragma once

#include "core/COptionsRecord.h"
#include "options/COptionsPage.h"

class CXPStyleButtonST;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

// The cache settings. The web engine keeps its own cache in the data
// folder; the sheet does not show this page and nothing reads the record
// but its own page, so it keeps its defaults unless it is applied.
class CCacheOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    class Options : public COptionsRecord
    {
    public:
        enum PageCheck { Automatically = 0, EveryVisit = 1, EveryStart = 2, NoCheck = 3 };

        Options();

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

    enum {
        IDD = 195,
        IDC_ICON = 1148,
        IDC_CHECK_LABEL = 1152,
        IDC_AUTOMATICALLY = 817,
        IDC_EVERY_VISIT = 818,
        IDC_EVERY_START = 819,
        IDC_NO_CHECK = 820,
        IDC_FOLDER_LABEL = 821,
        IDC_FOLDER = 664,
        IDC_BROWSE = 600,
        IDC_DISK_LABEL = 822,
        IDC_SLIDER = 825,
        IDC_DISK_USE = 823,
        IDC_SPIN = 824,
        IDC_MB = 826,
        IDC_EMPTY_CACHE = 1128,
        IDC_DELETE_COOKIES = 1139,
        IDC_AUTO_EMPTY = 1145,
        IDC_AUTO_DELETE_COOKIES = 834,
    };

    explicit CCacheOptionsPage(QWidget *parent = nullptr);

    static Options &GetOptions();
    bool OnApply() override;

private:
    void SelectPageCheck(int check);
    void Browse();

    QRadioButton *m_checks[4] = {};
    QLineEdit *m_folder = nullptr;
    CXPStyleButtonST *m_browse = nullptr;
    CXPStyleButtonST *m_emptyCache = nullptr;
    CXPStyleButtonST *m_deleteCookies = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_diskUse = nullptr;
    QSpinBox *m_spin = nullptr;
    QCheckBox *m_autoEmpty = nullptr;
    QCheckBox *m_autoDeleteCookies = nullptr;
    int m_pageCheck = Options::Automatically;
};

bool LoadCacheOptions();
bool SaveCacheOptions();
