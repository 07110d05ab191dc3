#pragma once

#include "core/COptionsRecord.h"
#include "options/COptionsPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The Sessions options page: where session files are kept, or none at all.
class CSessionsPage : public COptionsPage
{
    Q_OBJECT

public:
    class Options : public COptionsRecord
    {
    public:
        Options();

        void Reset() override;
        bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

        // The sessions folder when the default is used, else the stored one.
        QString GetSessionPath() const;
        void SetSessionPath(const QString &path) { m_path = path; }
        bool IsDefaultFolder() const { return m_default; }
        void SetDefaultFolder(bool on) { m_default = on; }
        bool IsSessionsDisabled() const { return m_disabled; }
        void SetSessionsDisabled(bool on) { m_disabled = on; }

    protected:
        void ReadProperty(const QString &id, const QString &line) override;

    private:
        QString m_path;
        bool m_default = true;
        bool m_disabled = false;
    };

    enum { IDD = 226, IDC_FOLDER = 685, IDC_BROWSE = 600, IDC_USE_DEFAULT = 1197, IDC_DISABLE = 1199 };

    explicit CSessionsPage(QWidget *parent = nullptr);

    static Options &GetOptions();
    bool OnApply() override;

private:
    void EnableControls();
    void Browse();

    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QCheckBox *m_useDefault = nullptr;
    QCheckBox *m_disable = nullptr;
};

bool LoadSessionsOptions();
bool SaveSessionsOptions();
