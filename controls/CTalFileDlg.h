#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Every open and save prompt: the caller fills an Options record, runs
// DoModal and reads the results back from the record. A chosen ".url" file
// gives the address it holds, a chosen ".lnk" link its target.
class CTalFileDlg
{
public:
    class Options
    {
    public:
        Options() { Reset(); }
        virtual ~Options() = default;
        Options(const Options &other) = default;
        Options &operator=(const Options &other) = default;

        virtual void Copy(const Options &other) { *this = other; }
        virtual void Reset();

        void SetDefExt(const QString &ext) { m_defExt = ext; }
        void SetFileName(const QString &name) { m_fileName = name; }
        void SetPathName(const QString &path) { m_pathName = path; }
        void SetTitle(const QString &title) { m_title = title; }
        void SetFilter(const QString &filter) { m_filter = filter; }
        // Expands the application-folder placeholder; an existing file is cut
        // to its folder, a missing path becomes empty.
        void SetInitialDir(const QString &path);
        void SetEditFileName(const QString &name);
        void SetOpenDialog(bool open) { m_open = open; }
        void SetPlacesOption1(bool on) { m_places1 = on; }
        void SetPlacesOption2(bool on) { m_places2 = on; }
        void SetMultiSelect(bool on) { m_multi = on; }
        void SetParentWnd(QWidget *owner) { m_owner = owner; }

        QString GetDefExt() const { return m_defExt; }
        QString GetFileName() const { return m_fileName; }
        QString GetPathName() const { return m_pathName; }
        QString GetTitle() const { return m_title; }
        QString GetFilter() const { return m_filter; }
        QString GetInitialDir() const { return m_initialDir; }
        QString GetEditFileName() const { return m_editFileName; }
        bool IsOpenDialog() const { return m_open; }
        bool GetPlacesOption1() const { return m_places1; }
        bool GetPlacesOption2() const { return m_places2; }
        bool IsMultiSelect() const { return m_multi; }
        QWidget *GetParentWnd() const { return m_owner; }
        QStringList &GetPathList() { return m_paths; }

    private:
        QString m_defExt;
        QString m_fileName;
        QString m_pathName;
        QString m_title;
        QString m_filter;
        QString m_initialDir;
        QString m_editFileName;
        bool m_open = false;
        bool m_places1 = false;
        bool m_places2 = false;
        bool m_multi = false;
        QPointer<QWidget> m_owner;
        QStringList m_paths;
    };

    static constexpr int IDOK_RESULT = 10;

    // 10 when the user chose OK, 0 otherwise.
    static int DoModal(Options &options, bool overwritePrompt);
    // Stores the chosen files in the record as an OK of the dialog does.
    static void ApplyResult(Options &options, const QStringList &chosen);
    static QString PromptFileName(const QString &title, const QString &extension, bool open, QWidget *owner);
    // The kinds of filter GetFilterString gives; any other kind lists all files.
    enum FilterKind { WebPagesFilter = 0, SessionsFilter = 1, BitmapsFilter = 2, AllFilesFilter = 4 };
    static QString GetFilterString(int kind);
    static QString MakeExtensionFilter(const QString &extension);
    // The NUL-separated pairs as a file-dialog name filter list.
    static QStringList ToNameFilters(const QString &filter);
    // The path a save prompt returns: the extension added unless it has one.
    static QString EnsureExtension(const QString &path, const QString &extension);
};
