/*
 * Keeps one indexed list of file type icons, each entry holding a key, a small image and a large
 * one. SetBuiltinIcons empties the list and adds the built-in pairs, the unknown-file icon and the
 * folder icon; Preload appends small icons by file extension, on a worker thread or at once.
 * FindType turns a key into an index, and smallImage and largeImage turn the index into a picture.
 * m_mutex guards the list and the icon folders. shutdown ends the worker before it empties the
 * list.
 */
#include "core/windows/TalFileIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QThread>

namespace {

const QString kBuiltinKey = QStringLiteral("$$$");
const QString kUnknownKey = QStringLiteral("*");
const QString kFolderKey = QStringLiteral(".");

// Icon file names by name, best match first: the size asked for, then
// larger pictures that scale down well, then smaller ones.
QHash<QString, QString> indexIcons(const QStringList &folders, const QStringList &themes, int size)
{
    const QList<int> sizes = {size, size * 2, 32, 48, 24, 64, 22, 16};
    const QStringList contexts = {QStringLiteral("mimetypes"), QStringLiteral("places")};
    QHash<QString, QString> index;
    for (const QString &folder : folders) {
        for (const QString &theme : themes) {
            for (int edge : sizes) {
                for (const QString &context : contexts) {
                    // For size 16 and the theme hicolor this is hicolor/16x16/mimetypes below an
                    // icon folder. A directory that does not exist simply lists no files.
                    const QDir dir(QStringLiteral("%1/%2/%3x%3/%4").arg(folder, theme).arg(edge).arg(context));
                    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files | QDir::Readable);
                    for (const QFileInfo &file : files)
                        index.insert(file.completeBaseName(), file.absoluteFilePath());
                }
            }
        }
    }
    return index;
}

QImage loadIcon(const QHash<QString, QString> &index, const QStringList &names, int size)
{
    // Names are tried in order; one that is not indexed or whose file cannot be decoded gives way
    // to the next. When none is left, the result is a null image.
    for (const QString &name : names) {
        const QString path = index.value(name);
        if (path.isEmpty())
            continue;
        QImage image(path);
        if (image.isNull())
            continue;
        // KeepAspectRatio leaves a picture that is not square smaller on one side: 32 x 16 becomes
        // 16 x 8 for size 16.
        if (image.width() != size || image.height() != size)
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return {};
}

// The fill stops at FillLimit entries, so the types people meet most come
// first: common pages, pictures and documents, then other text and media.
int fillRank(const QString &mimeName)
{
    static const QStringList common = {
        QStringLiteral("text/plain"),
        QStringLiteral("text/html"),
        QStringLiteral("text/css"),
        QStringLiteral("text/csv"),
        QStringLiteral("text/javascript"),
        QStringLiteral("application/javascript"),
        QStringLiteral("image/png"),
        QStringLiteral("image/jpeg"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/svg+xml"),
        QStringLiteral("image/webp"),
        QStringLiteral("image/bmp"),
        QStringLiteral("image/vnd.microsoft.icon"),
        QStringLiteral("audio/mpeg"),
        QStringLiteral("audio/ogg"),
        QStringLiteral("video/mp4"),
        QStringLiteral("video/webm"),
        QStringLiteral("application/pdf"),
        QStringLiteral("application/zip"),
        QStringLiteral("application/gzip"),
        QStringLiteral("application/x-compressed-tar"),
        QStringLiteral("application/x-tar"),
        QStringLiteral("application/x-7z-compressed"),
        QStringLiteral("application/json"),
        QStringLiteral("application/xml"),
        QStringLiteral("application/msword"),
        QStringLiteral("application/vnd.ms-excel"),
        QStringLiteral("application/rtf"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/vnd.oasis.opendocument.text"),
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
    };
    if (common.contains(mimeName))
        return 0;
    for (const QLatin1String group : {QLatin1String("text/"), QLatin1String("image/"), QLatin1String("audio/"),
                                      QLatin1String("video/")}) {
        if (mimeName.startsWith(group))
            return 1;
    }
    return 2;
}

// Drawn when no theme has the icon, so that indexes never shift.
QImage drawnIcon(int size, bool folder)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(folder ? QColor(230, 190, 90) : QColor(250, 250, 250));
    // Size 16 gives margin 2, so the folder covers x 1 to 14 and y 4 to 13. The extra 1 comes off
    // because the outline reaches one pixel beyond the given width and height.
    const int margin = size / 8;
    if (folder)
        painter.drawRect(margin / 2, margin * 2, size - margin - 1, size - margin * 3 - 1);
    else
        painter.drawRect(margin * 2, margin / 2, size - margin * 4 - 1, size - margin - 1);
    return image;
}

} // namespace

TalFileIcons::TalFileIcons(QObject *parent)
    : QObject(parent)
    , m_iconFolders(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                              QStandardPaths::LocateDirectory))
{
}

TalFileIcons::~TalFileIcons()
{
    shutdown();
}

TalFileIcons &TalFileIcons::global()
{
    static TalFileIcons cache;
    return cache;
}

void TalFileIcons::SetBuiltinIcons(const QList<QImage> &smallIcons, const QList<QImage> &largeIcons)
{
    {
        // The lock ends before the adding starts because AddIcon takes the same mutex. Emptying
        // the list invalidates earlier indexes and drops preloaded icons, so Preload belongs after
        // this call.
        const QMutexLocker lock(&m_mutex);
        m_entries.clear();
    }
    if (!smallIcons.isEmpty() && !largeIcons.isEmpty()) {
        // Surplus images of the longer list are left out: 5 small and 3 large make three entries.
        // They share one key, so FindType finds only the first and the others are reached by
        // index.
        const qsizetype pairs = qMin(smallIcons.size(), largeIcons.size());
        for (qsizetype i = 0; i < pairs; ++i)
            AddIcon(smallIcons.at(i), largeIcons.at(i), kBuiltinKey);
    }
    addStandardIcons();
}

void TalFileIcons::addStandardIcons()
{
    const Lookup where = lookup();
    const QHash<QString, QString> small = indexIcons(where.folders, where.themes, SmallSize);
    const QHash<QString, QString> large = indexIcons(where.folders, where.themes, LargeSize);
    const QStringList unknown = {QStringLiteral("unknown"), QStringLiteral("text-x-generic"),
                                 QStringLiteral("application-octet-stream")};
    const QStringList folder = {QStringLiteral("folder")};
    // A drawn picture stands in for a missing one, so both entries are added whatever themes are
    // installed.
    const auto pick = [](const QImage &found, int size, bool isFolder) {
        return found.isNull() ? drawnIcon(size, isFolder) : found;
    };
    AddIcon(pick(loadIcon(small, unknown, SmallSize), SmallSize, false),
            pick(loadIcon(large, unknown, LargeSize), LargeSize, false), kUnknownKey);
    AddIcon(pick(loadIcon(small, folder, SmallSize), SmallSize, true),
            pick(loadIcon(large, folder, LargeSize), LargeSize, true), kFolderKey);
}

TalFileIcons::Lookup TalFileIcons::lookup() const
{
    // Gathered on the caller's thread and passed on by value, so the worker neither asks QIcon,
    // which belongs to the GUI, nor reads m_iconFolders.
    Lookup where;
    {
        const QMutexLocker lock(&m_mutex);
        where.folders = m_iconFolders;
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !QIcon::themeName().isEmpty())
        where.themes.append(QIcon::themeName());
    for (const QString &theme : {QStringLiteral("Adwaita"), QStringLiteral("breeze"), QStringLiteral("hicolor")}) {
        if (!where.themes.contains(theme))
            where.themes.append(theme);
    }
    return where;
}

void TalFileIcons::Preload(bool wait)
{
    // No second worker while one exists, and none after shutdown. Once a preload has finished,
    // another call runs again and skips the keys already present.
    if (m_thread || m_stopped)
        return;
    const Lookup where = lookup();
    if (wait) {
        fill(where);
        emit preloaded();
        return;
    }
    m_thread = QThread::create([this, where] { fill(where); });
    // With this object as the receiver, the slot runs on its thread and needs an event loop there;
    // the worker is not deleted from within itself.
    connect(m_thread, &QThread::finished, this, &TalFileIcons::finishPreload);
    m_thread->start();
}

void TalFileIcons::finishPreload()
{
    // shutdown may have deleted the worker while its finished signal was still queued.
    if (!m_thread)
        return;
    // finished is emitted just before the thread ends, and a QThread must not be deleted while it
    // runs.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit preloaded();
}

void TalFileIcons::fill(const Lookup &where)
{
    const QHash<QString, QString> index = indexIcons(where.folders, where.themes, SmallSize);
    if (index.isEmpty())
        return;
    QList<QMimeType> types = QMimeDatabase().allMimeTypes();
    // Equal ranks are ordered by name, which keeps the order the same from run to run.
    std::sort(types.begin(), types.end(), [](const QMimeType &a, const QMimeType &b) {
        const int rankA = fillRank(a.name());
        const int rankB = fillRank(b.name());
        return rankA != rankB ? rankA < rankB : a.name() < b.name();
    });
    for (const QMimeType &type : types) {
        if (m_stopped)
            return;
        // Read and scaled before the lock is taken, so look-ups wait only for the short append.
        // The type's own icon comes first, then the generic one.
        const QImage image = loadIcon(index, {type.iconName(), type.genericIconName()}, SmallSize);
        if (image.isNull())
            continue;
        for (const QString &suffix : type.suffixes()) {
            const QString key = QLatin1Char('.') + suffix.toLower();
            const QMutexLocker lock(&m_mutex);
            // The limit counts all entries, built-in ones included.
            if (m_stopped || m_entries.size() > FillLimit)
                return;
            // The first type to claim an extension keeps it. Preloaded entries have no large
            // image, so largeImage returns a null one for them.
            if (std::none_of(m_entries.cbegin(), m_entries.cend(),
                             [&key](const Entry &entry) { return entry.key == key; }))
                m_entries.append({key, image, QImage()});
        }
    }
}

int TalFileIcons::FindType(const QString &key) const
{
    if (m_stopped)
        return -1;
    const QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // The first match wins, so a key added again later is not found here.
        if (m_entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString TalFileIcons::GetTypeName(const QString &path)
{
    // Callers often pass the extension alone (".txt").
    const bool extensionOnly = path.startsWith(QLatin1Char('.')) && !path.contains(QLatin1Char('/'));
    // ".txt" becomes "file.txt". MatchExtension goes by the name alone, so the file need not
    // exist.
    const QString name = extensionOnly ? QStringLiteral("file") + path : path;
    return QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
}

int TalFileIcons::AddIcon(const QImage &smallIcon, const QImage &largeIcon, const QString &key)
{
    const QMutexLocker lock(&m_mutex);
    // Appending keeps earlier indexes valid until the list is emptied. An existing key is not
    // replaced.
    m_entries.append({key.toLower(), smallIcon, largeIcon});
    return int(m_entries.size() - 1);
}

int TalFileIcons::count() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

QStringList TalFileIcons::keys() const
{
    const QMutexLocker lock(&m_mutex);
    QStringList result;
    for (const Entry &entry : m_entries)
        result.append(entry.key);
    return result;
}

QImage TalFileIcons::smallImage(int index) const
{
    const QMutexLocker lock(&m_mutex);
    // An index of -1 from FindType gives a null image rather than an out-of-range read.
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).small : QImage();
}

QImage TalFileIcons::largeImage(int index) const
{
    const QMutexLocker lock(&m_mutex);
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).large : QImage();
}

void TalFileIcons::setIconFolders(const QStringList &folders)
{
    const QMutexLocker lock(&m_mutex);
    // Takes effect at the next look-up; a running fill keeps the folders it was given.
    m_iconFolders = folders;
}

void TalFileIcons::shutdown()
{
    // Set before the wait, so that fill leaves at its next check. The mutex is not held meanwhile,
    // because fill may need it to get that far.
    m_stopped = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    const QMutexLocker lock(&m_mutex);
    m_entries.clear();
}
