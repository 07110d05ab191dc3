/*
 * Ties a fixed table of charsets to menu commands and builds the encoding menu from it. An entry's
 * position in the table is the index for Charset and Label and, added to FirstCharsetCommand, its
 * command. CommandOf and CharsetOf convert in opposite directions, with the empty charset standing
 * for AutoCommand, the page's own choice.
 */
#include "webview/PageEncoding.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CTalMenu.h"

#include <QAction>
#include <QSize>

namespace {

struct Entry
{
    const char *charset;
    const char *label;
};

// The order here is both the menu's order and the command numbering, so inserting or moving an
// entry changes the commands of those behind it.
constexpr Entry kEncodings[] = {
    {"UTF-8", "Unicode (UTF-8)"},
    {"windows-1252", "Western European (Windows)"},
    {"ISO-8859-1", "Western European (ISO)"},
    {"ISO-8859-15", "Western European (ISO-8859-15)"},
    {"windows-1250", "Central European (Windows)"},
    {"ISO-8859-2", "Central European (ISO)"},
    {"windows-1251", "Cyrillic (Windows)"},
    {"KOI8-R", "Cyrillic (KOI8-R)"},
    {"ISO-8859-5", "Cyrillic (ISO)"},
    {"windows-1253", "Greek (Windows)"},
    {"ISO-8859-7", "Greek (ISO)"},
    {"windows-1254", "Turkish (Windows)"},
    {"windows-1255", "Hebrew (Windows)"},
    {"windows-1256", "Arabic (Windows)"},
    {"windows-1257", "Baltic (Windows)"},
    {"Shift_JIS", "Japanese (Shift-JIS)"},
    {"EUC-JP", "Japanese (EUC)"},
    {"GB18030", "Chinese Simplified (GB18030)"},
    {"Big5", "Chinese Traditional (Big5)"},
    {"EUC-KR", "Korean (EUC)"},
};

constexpr int kCount = int(sizeof(kEncodings) / sizeof(kEncodings[0]));

} // namespace

int PageEncoding::Count()
{
    return kCount;
}

QString PageEncoding::Charset(int index)
{
    return index >= 0 && index < kCount ? QString::fromLatin1(kEncodings[index].charset) : QString();
}

QString PageEncoding::Label(int index)
{
    return index >= 0 && index < kCount ? QString::fromLatin1(kEncodings[index].label) : QString();
}

int PageEncoding::CommandOf(const QString &charset)
{
    // Case is ignored, so "shift_jis" matches the entry at index 15 and gives FirstCharsetCommand
    // + 15. A charset outside the table gives 0.
    if (charset.isEmpty())
        return AutoCommand;
    for (int i = 0; i < kCount; ++i) {
        if (charset.compare(QLatin1String(kEncodings[i].charset), Qt::CaseInsensitive) == 0)
            return FirstCharsetCommand + i;
    }
    return 0;
}

bool PageEncoding::IsCommand(int command)
{
    // One range covers the automatic command and all charsets, which needs AutoCommand to lie
    // below FirstCharsetCommand.
    return command >= AutoCommand && command < FirstCharsetCommand + kCount;
}

QString PageEncoding::CharsetOf(int command)
{
    // A command outside the table also gives an empty string, the same answer as AutoCommand;
    // IsCommand is what tells foreign commands apart.
    return command == AutoCommand ? QString() : Charset(command - FirstCharsetCommand);
}

QMenu *PageEncoding::BuildMenu(QWidget *parent, const QString &forced, const QString &pageCharset, bool enabled)
{
    auto *menu = new CTalMenu(false, parent);
    menu->Create(QSize(16, 16), QSize(16, 16), QSize());
    menu->setTitle(GetLangString(Text::Encoding));
    const int inForce = forced.isEmpty() ? AutoCommand : CommandOf(forced);
    const int pageCommand = CommandOf(pageCharset);
    QAction *automatic = menu->InsertItem(-1, GetLangString(Text::EncodingAuto), AutoCommand);
    automatic->setCheckable(true);
    automatic->setChecked(inForce == AutoCommand);
    // Disabled items keep their check marks, so the menu still shows the encoding when it cannot
    // be changed.
    automatic->setEnabled(enabled);
    menu->AddSeparator();
    for (int i = 0; i < kCount; ++i) {
        QAction *action = menu->InsertItem(-1, Label(i), FirstCharsetCommand + i);
        action->setCheckable(true);
        // The page's own encoding is the one in force until another is chosen.
        const int command = FirstCharsetCommand + i;
        // With nothing forced on a UTF-8 page, both the automatic item and UTF-8 are checked; with
        // KOI8-R forced, only KOI8-R is.
        action->setChecked(command == inForce || (inForce == AutoCommand && command == pageCommand));
        action->setEnabled(enabled);
    }
    return menu;
}
