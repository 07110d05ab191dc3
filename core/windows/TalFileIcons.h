#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>

class QThread;

// The cache of file-type icons the file lists draw from. Entry i is image i
// of the small (16x16) and large (32x32) lists. Keys: "$$$" built-in, "*"
// unknown type, "." folder, else an extension such as ".txt". Only QImages are
// kept, so the fill can run on a worker thread; the user interface turns them
// into pixmaps. Entries are published whole under a lock.
class TalFileIcons : public QObject
{
    Q_OBJECT
public:
    static constexpr int SmallSize = 16;
    static constexpr int LargeSize = 32;
    // The fill stops once the cache holds more entries than this.
    static constexpr int FillLimit = 200;

    explicit TalFileIcons(QObject *parent = nullptr);
    ~TalFileIcons() override;

    // The program's one cache.
    static TalFileIcons &global();

    void SetBuiltinIcons(const QList<QImage> &smallIcons, const QList<QImage> &largeIcons);
    // Adds the icons of the known file types; with wait in the calling
    // thread, else on a worker thread. preloaded() follows either way.
    void Preload(bool wait);
    int FindType(const QString &key) const;
    // The type's description; the file need not exist, and an extension
    // alone (".txt") will do.
    static QString GetTypeName(const QString &path);
    int AddIcon(const QImage &smallIcon, const QImage &largeIcon, const QString &key);

    int count() const;
    QStringList keys() const;
    QImage smallImage(int index) const;
    // Null for entries the fill added: it grows only the small list.
    QImage largeImage(int index) const;

    // Folders holding icon themes (e.g. /usr/share/icons); the XDG data
    // folders by default.
    void setIconFolders(const QStringList &folders);
    // Ends a running fill and makes lookups fail; the destructor calls it.
    void shutdown();

signals:
    void preloaded();

private:
    struct Entry {
        QString key;
        QImage small;
        QImage large;
    };
    struct Lookup {
        QStringList folders;
        QStringList themes;
    };

    void addStandardIcons();
    void fill(const Lookup &lookup);
    Lookup lookup() const;
    void finishPreload();

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
    QStringList m_iconFolders;
    std::atomic_bool m_stopped{false};
    QThread *m_thread = nullptr;
};
