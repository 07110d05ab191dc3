#pragma once

#include "core/records/TalLogin.h"

#include <QString>

class QFileInfo;

namespace WinMsgCom {

// One entry of the file-like lists: a local or FTP file or folder, a favourite
// or saved link, a menu entry or a transfer job.
class CFileProperties : public TalProperties::TalLogin
{
public:
    // Platform attribute bits.
    enum FileAttribute : quint32 {
        ReadOnly = 1, Hidden = 2, System = 4, Folder = 16, Archive = 32, Normal = 128, Temporary = 256,
        Compressed = 2048, Offline = 4096, Encrypted = 16384
    };
    enum SortKey { ByItem = 0, ByName = 1, ByExtension = 2, ByType = 3, ByShortName = 4, BySize = 5,
                   ByLocation = 6, ByCreated = 8, ByLastActive = 9, ByModified = 10 };
    static constexpr int FolderIcon = 485;
    static constexpr int FileIcon = 486;

    explicit CFileProperties(bool autoDelete = false);
    CFileProperties(const CFileProperties &other);
    explicit CFileProperties(const QFileInfo &info);
    CFileProperties &operator=(const CFileProperties &other);
    CFileProperties &operator=(const TalLogin &login);

    void Reset() override;
    QString Dump() const override { return {}; }
    // The favourites and sessions item attributes (the login's own included).
    bool Read(const QString &line) override { return ReadAttributes(line); }
    bool Write(QString &out) const override { return WriteAttributes(out); }
    bool ReadAttributes(const QString &line);
    bool WriteAttributes(QString &out) const;
    virtual void CopyLogin(const TalLogin &login);
    // A local file or folder found on disk.
    virtual void FillFromFileInfo(const QFileInfo &info);
    // An entry of an FTP listing: the location gets a trailing "/".
    virtual void FillFromListing(const QString &name, const QString &folder, qint64 bytes, bool isFolder,
                                 qint64 modified);
    virtual void Copy(const CFileProperties &other);

    quintptr GetItem() const { return m_item; }
    void SetItem(quintptr item) { m_item = item; }
    QString GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    QString GetExtension() const { return m_extension; }
    void SetExtension(const QString &extension) { m_extension = extension; }
    void SetTypeName(const QString &typeName) { m_typeName = typeName; }
    QString GetShortName() const { return m_shortName; }
    void SetShortName(const QString &shortName) { m_shortName = shortName; }
    quint32 GetSize() const { return m_sizeKB; }
    void SetSize(quint32 sizeKB) { m_sizeKB = sizeKB; }
    int GetFileCount() const { return m_fileCount; }
    void SetFileCount(int count) { m_fileCount = count; }
    quint32 GetAttributes() const { return m_attributes; }
    void SetAttributes(quint32 attributes) { m_attributes = attributes; }
    qint64 GetCreated() const { return m_created; }
    void SetCreated(qint64 seconds) { m_created = seconds; }
    qint64 GetLastActive() const { return m_lastActive; }
    void SetLastActive(qint64 seconds) { m_lastActive = seconds; }
    qint64 GetModified() const { return m_modified; }
    void SetModified(qint64 seconds) { m_modified = seconds; }
    bool IsListed() const { return m_listed; }
    void SetListed(bool listed) { m_listed = listed; }
    QString GetTransferPath() const { return m_transferPath; }
    void SetTransferPath(const QString &path) { m_transferPath = path; }
    qint64 GetSerial() const { return m_serial; }
    void SetSerial(qint64 serial) { m_serial = serial; }
    int GetIconIndex() const { return m_iconIndex; }
    void SetIconIndex(int index) { m_iconIndex = index; }
    QString GetId() const { return m_id; }
    void SetId(const QString &id) { m_id = id; }
    QString GetIconPath() const { return m_iconPath; }
    void SetIconPath(const QString &path) { m_iconPath = path; }
    QString GetPreviousLocation() const { return m_previousLocation; }
    void SetPreviousLocation(const QString &location) { m_previousLocation = location; }
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString &description) { m_description = description; }
    bool IsWebsiteIcon() const { return m_websiteIcon; }
    void SetWebsiteIcon(bool on) { m_websiteIcon = on; }
    int GetPathStyle() const { return m_pathStyle; }
    void SetPathStyle(int style) { m_pathStyle = style; }

    bool IsFolder() const { return m_attributes & Folder; }
    QString GetHref() const { return m_location; }
    void SetHref(const QString &location);
    unsigned GetHits() const { return m_hits; }
    void SetHits(unsigned hits, bool touch);

    QString GetPath(bool withName) const;
    QString GetLocationWithoutPrefix(const QString &prefix) const;
    QString GetTitle(int maxLen) const;
    QString GetLocationShort(int maxLen) const;
    QString GetDescriptionShort(int maxLen) const;
    QString GetTypeText() const;
    QString GetSizeText() const;
    QString GetAttributeText() const;
    bool ContainsText(const QString &text) const;
    int Compare(const CFileProperties &other, int key) const;
    QString GetTipText(int kind) const;

    // Kilobytes as the lists show them: 1 to 1023 bytes count as 1 KB.
    static quint32 SizeInKB(qint64 bytes);

private:
    void fixDefaultIcon();

    quintptr m_item = 0;
    QString m_name;
    QString m_extension;
    QString m_typeName;
    QString m_shortName;
    QString m_location;
    quint32 m_sizeKB = 0;
    int m_fileCount = 0;
    quint32 m_attributes = 0;
    qint64 m_created = 0;
    qint64 m_lastActive = 0;
    qint64 m_modified = 0;
    bool m_listed = false;
    QString m_transferPath;
    qint64 m_serial = 0;
    int m_iconIndex = 0;
    unsigned m_hits = 1;
    QString m_id;
    QString m_iconPath;
    QString m_previousLocation;
    QString m_description;
    bool m_websiteIcon = false;
    int m_pathStyle = 3;
};

// Empty for 0; otherwise digit-grouped kilobytes, or scaled to MB, GB or TB.
void FormatFileSize(QString &out, bool scaled, quint32 sizeKB);
// Empty for 0; otherwise the program's time-stamp format in local time.
void FormatDateTime(QString &out, qint64 seconds);
// The desktop's name for files of this extension, or the extension without dots.
QString GetShellTypeName(const QString &extension);
// Name, extension and type from the last component of a path; "%20" and "%26"
// are decoded.
void SetFileNameFromPath(const QString &path, CFileProperties *target);

} // namespace WinMsgCom
