/*
 * Runs file prompts on an Options record that carries both the input and the result. DoModal turns
 * the record into a QFileDialog, and after an OK ApplyResult writes the choice back;
 * PromptFileName wraps this for a single name. Filters travel as NUL-separated pairs of label and
 * pattern, written with "|" in the code, converted by withNuls and taken apart by ToNameFilters.
 */
#include "controls/CTalFileDlg.h"

#include "controls/ControlsText.h"
#include "core/program/CRegistry.h"
#include "core/storage/CTalFile.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPushButton>

namespace {

QString withNuls(QString text)
{
    return text.replace(u'|', QChar(0));
}

// The extension: from the last "." of the whole path to its end.
QString extensionOf(const QString &path)
{
    // A path without a dot comes back whole and so matches neither ".url" nor ".lnk" in
    // ApplyResult.
    const int dot = path.lastIndexOf(u'.');
    return dot < 0 ? path : path.mid(dot);
}

} // namespace

// The constructor calls this too, and there a derived class's override does not run yet. The owner
// window is only forgotten, not deleted.
void CTalFileDlg::Options::Reset()
{
    m_defExt.clear();
    m_fileName.clear();
    m_pathName.clear();
    m_title.clear();
    m_filter.clear();
    m_initialDir.clear();
    m_editFileName.clear();
    m_open = m_places1 = m_places2 = m_multi = false;
    m_owner = nullptr;
    m_paths.clear();
}

void CTalFileDlg::Options::SetInitialDir(const QString &path)
{
    const QString expanded = CRegistry::ExpandAppDir(path);
    switch (CTalFile::GetPathType(expanded)) {
    case 1:
        m_initialDir = CTalFile::GetFolder(expanded);
        break;
    case 0:
        m_initialDir = expanded;
        break;
    default:
        m_initialDir.clear();
        break;
    }
}

void CTalFileDlg::Options::SetEditFileName(const QString &name)
{
    m_editFileName = CRegistry::ExpandAppDir(name);
}

void CTalFileDlg::ApplyResult(Options &options, const QStringList &chosen)
{
    if (chosen.isEmpty())
        return;
    // The record's start folder follows the choice, so a record that is used again opens there.
    options.SetInitialDir(chosen.first());
    // A multiple selection fills only the path list; title and path name keep their earlier
    // values.
    if (options.IsMultiSelect()) {
        options.GetPathList() = chosen;
        return;
    }
    QString path = chosen.first();
    // Taken before a link is resolved, so the title is the name of the link file and not of its
    // target.
    options.SetTitle(QFileInfo(path).fileName());
    const QString ext = extensionOf(path);
    if (ext.compare(u".url", Qt::CaseInsensitive) == 0) {
        QString url;
        CTalFile file;
        // A failed read leaves an empty path name although DoModal still reports OK, so callers
        // must allow for an empty path.
        if (!file.ReadValue(url, path, QStringLiteral("URL")))
            url.clear();
        path = url;
    } else if (ext.compare(u".lnk", Qt::CaseInsensitive) == 0) {
        TalUtil::ResolveShortcut(path);
    }
    options.SetPathName(path);
}

QStringList CTalFileDlg::ToNameFilters(const QString &filter)
{
    QStringList parts = filter.split(QChar(0));
    QStringList filters;
    // "*.tal|*.tal|*.*|*.*|" with NULs for the bars splits into five parts, the last one empty.
    // The loop takes the pairs at 0 and 2 and stops at 4, which has no partner. An empty label
    // ends the list early.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty())
            break;
        QString pattern = parts.at(i + 1);
        // Qt reads the patterns from the closing parentheses, separated by blanks: "*.htm;*.html"
        // becomes "(*.htm *.html)".
        pattern.replace(u';', u' ');
        filters << parts.at(i) + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

int CTalFileDlg::DoModal(Options &options, bool overwritePrompt)
{
    QFileDialog dialog(options.GetParentWnd(), options.GetTitle(), options.GetInitialDir());
    dialog.setAcceptMode(options.IsOpenDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Multiple selection counts only when opening; a save prompt accepts a name that does not
    // exist yet.
    dialog.setFileMode(options.IsOpenDialog() ? (options.IsMultiSelect() ? QFileDialog::ExistingFiles
                                                                         : QFileDialog::ExistingFile)
                                              : QFileDialog::AnyFile);
    // Shortcuts are resolved here, not by the dialog.
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    dialog.setDefaultSuffix(QString(options.GetDefExt()).remove(u'.'));
    const QStringList filters = ToNameFilters(options.GetFilter());
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // The edit file name takes precedence over the plain file name, but is ignored for a multiple
    // selection.
    if (!options.IsMultiSelect() && !options.GetEditFileName().isEmpty())
        dialog.selectFile(options.GetEditFileName().left(259));
    else if (!options.GetFileName().isEmpty())
        dialog.selectFile(options.GetFileName());
    dialog.setLabelText(QFileDialog::Accept, ControlsText::get(options.IsOpenDialog() ? Text::Open : Text::Save));
    dialog.setLabelText(QFileDialog::Reject, ControlsText::get(Text::Cancel));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    ApplyResult(options, dialog.selectedFiles());
    return IDOK_RESULT;
}

QString CTalFileDlg::EnsureExtension(const QString &path, const QString &extension)
{
    // With ".tal", "a" becomes "a.tal", while "a.TAL" and "a.txt" stay as they are. The extension
    // must bring its own dot.
    if (extension.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + extension;
}

QString CTalFileDlg::PromptFileName(const QString &title, const QString &extension, bool open, QWidget *owner)
{
    // One record serves all calls, so the start folder of the last accepted prompt carries over.
    // After a cancel the function returns before reading the path name, which may still be that of
    // an earlier prompt.
    static Options options;
    options.SetTitle(title);
    options.SetFilter(MakeExtensionFilter(extension));
    options.SetOpenDialog(open);
    options.SetParentWnd(owner);
    if (DoModal(options, true) == 0)
        return {};
    const QString path = options.GetPathName();
    if (open)
        return CTalFile::RemoveFile(path, true) ? path : QString();
    return EnsureExtension(path, extension);
}

QString CTalFileDlg::MakeExtensionFilter(const QString &extension)
{
    // Only ".ext" is replaced, so the "*.*" pair survives: ".tal" gives "*.tal|*.tal|*.*|*.*|".
    QString filter = QStringLiteral("*.ext|*.ext|*.*|*.*|");
    filter.replace(QStringLiteral(".ext"), extension);
    return withNuls(filter);
}

QString CTalFileDlg::GetFilterString(int kind)
{
    static QMutex lock;
    static QHash<int, QString> cache;
    // Held to the end, so that lookup and insertion in the shared cache are one step. Labels are
    // fetched once per key and then stay as they were.
    const QMutexLocker locker(&lock);
    // Every kind outside 0 to 3, AllFilesFilter (4) among them, shares the one entry under -1.
    const int key = (kind >= 0 && kind <= 3) ? kind : -1;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QString all = ControlsText::get(Text::AllFiles) + QStringLiteral(" (*.*)|*.*|");
    QString text;
    switch (key) {
    case 0:
    case 3:
        text = ControlsText::get(Text::WebPages)
            + QStringLiteral(" (*.htm;*.html;*.shtml;*.asp)|*.htm;*.html;*.shtml;*.asp|") + all;
        break;
    case 1:
        text = ControlsText::get(Text::TaliroFiles) + QStringLiteral(" (*.tal)|*.tal|") + all;
        break;
    case 2:
        text = ControlsText::get(Text::BitmapImages) + QStringLiteral(" (*.bmp)|*.bmp|") + all;
        break;
    default:
        text = all;
        break;
    }
    text = withNuls(text);
    cache.insert(key, text);
    return text;
}
