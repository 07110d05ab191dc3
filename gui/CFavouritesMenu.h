#pragma once

#include "gui/CTalMenu.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>

namespace WinMsgCom {
class CFileProperties;
}

// A menu filled from the entries of a folder: subfolders become submenus and
// files become items with command ids from a range. A ".url" entry stands
// for the address it holds; any other entry is only ever opened as a
// document, after the user agrees, and never run.
class CFavouritesMenu : public CTalMenu
{
    Q_OBJECT
public:
    // The Fill option that lists subfolders as submenus.
    static constexpr int WithSubfolders = 1;
    // Longer names are cut, with "...".
    static constexpr int TitleLength = 50;

    enum class OpenResult {
        Address,   // a ".url" entry: its address went to the caller
        Opened,    // the desktop opened the file as a document
        Declined,  // the user said no
        Refused,   // unknown, missing, empty or a program the desktop would run
    };

    // Answers the yes/no question; true for yes.
    using Question = std::function<bool(const QString &text)>;
    using DocumentOpener = std::function<bool(const QUrl &file)>;
    using AddressOpener = std::function<void(const QString &address)>;

    explicit CFavouritesMenu(QWidget *parent = nullptr);

    // Fills target (this menu when null, emptied first) with the folder's entries, folders
    // first, each level sorted by name, with ids firstId..lastId. Entries past
    // the range are left out. False when the folder cannot be read.
    // True when the folder could be read, also when the ids ran out.
    bool Fill(const QString &folder, int firstId, int lastId, int option, CTalMenu *target = nullptr);
    // As Fill: 1 when every entry was listed, 0 when the folder cannot be
    // read, Overflow when the ids ran out: the last id then is the item
    // "..." at the end of the top menu, and nothing more is listed.
    int Build(const QString &folder, int firstId, int lastId, int option, CTalMenu *target = nullptr);
    static constexpr int Overflow = -999;
    bool Contains(int command) const { return m_paths.contains(command); }
    // The file of a command; empty when the menu has no such command.
    QString GetPath(int command) const { return m_paths.value(command); }
    // The file of a command, with the record filled from it; empty when none.
    QString GetCommandUrl(int command, WinMsgCom::CFileProperties *record = nullptr) const;
    OpenResult OpenEntry(int command, const AddressOpener &openAddress) const;

    // A ".url" file hands its address to openAddress; any other file is
    // opened as a document after the question, unless the desktop would run it.
    static OpenResult OpenFile(const QString &path, const AddressOpener &openAddress);
    // The address a ".url" file holds; empty when it holds none.
    static QString ReadShortcutAddress(const QString &path);
    static bool IsShortcutFile(const QString &path);
    // Hooks for tests and for the program's own message box.
    static void SetQuestion(Question question);
    static void SetDocumentOpener(DocumentOpener opener);

private:
    int FillLevel(const QString &folder, int nextId, int lastId, int option, CTalMenu *target);

    CTalMenu *m_top = nullptr;
    bool m_overflowed = false;

    QHash<int, QString> m_paths;
};
