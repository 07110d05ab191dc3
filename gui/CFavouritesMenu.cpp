/*
 * Turns a folder on disk into a menu and opens the entry the user picks. Build empties the target
 * menu and m_paths, then FillLevel walks the folder recursively, giving each listed file an id and
 * recording its path under that id in m_paths. Later look-ups and OpenEntry go from the command id
 * through m_paths to the file, so ids are valid only until the next successful fill. OpenFile then
 * decides between handing out an address, asking before opening a document, and refusing. Two
 * replaceable hooks, shared by the whole process, stand in for the message box and the desktop's
 * opener.
 */
#include "gui/CFavouritesMenu.h"

#include "controls/MessageBoxes.h"
#include "core/records/CFileProperties.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/text/TextIds.h"
#include "core/windows/TalFileIcons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

namespace {

// The hook lives in a function-local static, so it exists from its first use on; an empty one
// means the built-in message box is used.
CFavouritesMenu::Question &question()
{
    static CFavouritesMenu::Question hook;
    return hook;
}

CFavouritesMenu::DocumentOpener &documentOpener()
{
    static CFavouritesMenu::DocumentOpener hook;
    return hook;
}

bool ask(const QString &text)
{
    if (question())
        return question()(text);
    // The second button, No, is the default, so pressing Enter without reading does not open the
    // file.
    return ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QApplication::activeWindow()) == IDYES;
}

bool openDocument(const QUrl &file)
{
    if (documentOpener())
        return documentOpener()(file);
    return QDesktopServices::openUrl(file);
}

// The desktop would start these rather than show them.
bool isRunnable(const QFileInfo &info)
{
    return info.isExecutable() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
}

// A folder's name, or a file's without its extension, cut to the length the
// favourites show everywhere. A menu reads "&" as the mark of its shortcut
// key: a name shows it as it is.
QString entryText(const QFileInfo &info)
{
    WinMsgCom::CFileProperties entry;
    entry.SetName(info.fileName());
    entry.SetExtension(CTalFile::GetExtension(info.fileName()));
    entry.SetAttributes(info.isDir() ? WinMsgCom::CFileProperties::Folder : WinMsgCom::CFileProperties::Normal);
    return CTalMenu::AsWritten(entry.GetTitle(CFavouritesMenu::TitleLength));
}

QPixmap smallPixmap(const QIcon &icon)
{
    return icon.pixmap(QSize(TalFileIcons::SmallSize, TalFileIcons::SmallSize));
}

// A folder shows closed, and open while its submenu is hot.
QList<QPixmap> folderPictures()
{
    const QStyle *style = QApplication::style();
    return {smallPixmap(style->standardIcon(QStyle::SP_DirClosedIcon)),
            smallPixmap(style->standardIcon(QStyle::SP_DirOpenIcon))};
}

QPixmap filePicture(const QFileInfo &info)
{
    const QStyle *style = QApplication::style();
    if (CFavouritesMenu::IsShortcutFile(info.fileName()))
        return smallPixmap(QIcon::fromTheme(QStringLiteral("text-html"), style->standardIcon(QStyle::SP_FileLinkIcon)));
    const TalFileIcons &icons = TalFileIcons::global();
    // A name without an extension skips the look-up, which would otherwise search for a bare dot;
    // "report.pdf" is looked up as ".pdf". A type that is unknown or has no picture ends at the
    // style's plain file icon.
    const int type = info.suffix().isEmpty() ? -1 : icons.FindType(QLatin1Char('.') + info.suffix());
    const QImage picture = type < 0 ? QImage() : icons.smallImage(type);
    if (!picture.isNull())
        return QPixmap::fromImage(picture);
    return smallPixmap(style->standardIcon(QStyle::SP_FileIcon));
}

} // namespace

CFavouritesMenu::CFavouritesMenu(QWidget *parent) : CTalMenu(false, parent)
{
}

bool CFavouritesMenu::Fill(const QString &folder, int firstId, int lastId, int option, CTalMenu *target)
{
    return Build(folder, firstId, lastId, option, target) != 0;
}

int CFavouritesMenu::Build(const QString &folder, int firstId, int lastId, int option, CTalMenu *target)
{
    const QFileInfo info(folder);
    // Checked before anything is cleared: when the folder cannot be read, the earlier entries and
    // their paths stay usable.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return 0;
    CTalMenu *menu = target ? target : this;
    m_top = menu;
    m_overflowed = false;
    // A refill replaces what an earlier fill put there, submenus included.
    for (QAction *action : menu->actions())
        delete action->menu();
    menu->clear();
    m_paths.clear();
    FillLevel(info.absoluteFilePath(), firstId, lastId, option, menu);
    return m_overflowed ? Overflow : 1;
}

// Returns the next free id, so numbering runs on through the submenus and back into the parent
// level. Folders use up no ids. With a range of 100 to 103 the first three files get 100, 101 and
// 102, and a fourth file produces the "..." item with id 103.
int CFavouritesMenu::FillLevel(const QString &folder, int nextId, int lastId, int option, CTalMenu *target)
{
    const QDir dir(folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase | QDir::LocaleAware;
    if (option & WithSubfolders) {
        // Hidden folders are listed like any other; hidden files are not.
        const QFileInfoList folders =
            dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::Readable, order);
        for (const QFileInfo &sub : folders) {
            // A link may point back to a folder above it, and following it would make the
            // recursion go round in circles.
            if (sub.isSymLink())
                continue;
            CTalMenu *submenu = target->InsertPopup(QString(), -1, folderPictures());
            // Set as it is: InsertPopup's text would have its "\t" read as a tab.
            submenu->setTitle(entryText(sub));
            nextId = FillLevel(sub.absoluteFilePath(), nextId, lastId, option, submenu);
            // The "..." item is already in the top menu, so each level stops at once and leaves
            // the rest of its folders and files unlisted.
            if (m_overflowed)
                return nextId;
        }
    }
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, order);
    for (const QFileInfo &file : files) {
        if (nextId >= lastId) {
            // The last id stands for everything that did not fit.
            CMenuObj::CTalMenuItem more;
            more.SetRawText(QStringLiteral("..."));
            more.SetId(lastId);
            m_top->InsertItemRecord(-1, more);
            m_overflowed = true;
            return nextId;
        }
        CMenuObj::CTalMenuItem entry;
        entry.SetRawText(entryText(file));
        entry.SetId(nextId);
        target->InsertItemRecord(-1, entry, filePicture(file));
        // The "..." item gets no entry here, so OpenEntry refuses its id like an unknown one.
        m_paths.insert(nextId, file.absoluteFilePath());
        ++nextId;
    }
    return nextId;
}

QString CFavouritesMenu::GetCommandUrl(int command, WinMsgCom::CFileProperties *record) const
{
    // An id missing from m_paths gives an empty path, and the record is then left untouched.
    const QString path = GetPath(command);
    if (path.isEmpty())
        return {};
    if (record)
        record->FillFromFileInfo(QFileInfo(path));
    return path;
}

CFavouritesMenu::OpenResult CFavouritesMenu::OpenEntry(int command, const AddressOpener &openAddress) const
{
    const QString path = GetPath(command);
    if (path.isEmpty())
        return OpenResult::Refused;
    return OpenFile(path, openAddress);
}

CFavouritesMenu::OpenResult CFavouritesMenu::OpenFile(const QString &path, const AddressOpener &openAddress)
{
    const QFileInfo info(path);
    // Tested at opening time, since the file may have been deleted or replaced since the menu was
    // filled.
    if (path.isEmpty() || !info.isFile())
        return OpenResult::Refused;
    // Comes before the runnable test, so a ".url" file with its executable bit set is still only
    // read for its address.
    if (IsShortcutFile(path)) {
        const QString address = ReadShortcutAddress(path);
        // A shortcut file may come from anywhere: only web, FTP and file addresses open.
        if (address.isEmpty() || !openAddress || !CFavouritesStore::IsOpenableAddress(address))
            return OpenResult::Refused;
        openAddress(address);
        return OpenResult::Address;
    }
    // Refused before the question, so the user is not asked about a file that would not be opened
    // anyway.
    if (isRunnable(info))
        return OpenResult::Refused;
    if (!ask(GetLangString(Text::OpenFileQuestion)))
        return OpenResult::Declined;
    return openDocument(QUrl::fromLocalFile(info.absoluteFilePath())) ? OpenResult::Opened : OpenResult::Refused;
}

QString CFavouritesMenu::ReadShortcutAddress(const QString &path)
{
    CTalFile file;
    QString address;
    // The text is trimmed so that stray blanks around the value do not become part of the address.
    if (!file.ReadValue(address, path, QStringLiteral("URL")))
        return {};
    return address.trimmed();
}

bool CFavouritesMenu::IsShortcutFile(const QString &path)
{
    return path.endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
}

void CFavouritesMenu::SetQuestion(Question hook)
{
    question() = std::move(hook);
}

void CFavouritesMenu::SetDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}
