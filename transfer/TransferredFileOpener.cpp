/*
 * Opens a file in three steps: check that it is there, ask if it is risky, hand it to the desktop.
 * The question and the hand-over can each be replaced by a function.
 */
#include "transfer/TransferredFileOpener.h"

#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/Shell.h"
#include "transfer/OpenTransferredFile.h"

#include <QFileInfo>

bool TransferredFileOpener::Open(const QString &path, QWidget *parent) const
{
    const QFileInfo info(path);
    // A folder fails this test too and is reported like a missing file.
    if (!info.isFile()) {
        ShowMessageBox(GetLangString(Text::FileNotThere) + QStringLiteral("\n\n") + path, MB_ICONINFORMATION, parent);
        return false;
    }
    // A no ends it without a box, as the user already knows.
    if (TransferredFile::IsRisky(path) && !Ask(path, parent))
        return false;
    if (HandOver(info.absoluteFilePath()))
        return true;
    ShowMessageBox(GetLangString(Text::FileCannotBeOpened) + QStringLiteral("\n\n") + path, MB_ICONINFORMATION, parent);
    return false;
}

bool TransferredFileOpener::Ask(const QString &path, QWidget *parent) const
{
    if (m_question)
        return m_question(path, parent);
    const QString text = GetLangString(Text::OpenRiskyFile) + QStringLiteral("\n\n") + path;
    // The second button, No, is the default, so pressing Enter does not open the file.
    return ShowMessageBox(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, parent) == IDYES;
}

bool TransferredFileOpener::HandOver(const QString &path) const
{
    return m_hand ? m_hand(path) : Platform::openLocalPath(path);
}
