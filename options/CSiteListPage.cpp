/*
 * Edits one list of site entries in place and shows it in a one-column tree. m_setup.list()
 * returns a reference to the record's own list, and the code relies on tree row n standing for
 * entry n, so an insertion, edit or removal has to change both sides alike. The constructor
 * creates no controls: a derived page calls BuildList first, and the other methods then work on
 * the tree made there. Export writes the entries as item lines of a section, and import reads such
 * lines back and merges them through FillList.
 */
#include "options/CSiteListPage.h"

#include "controls/CMessageBox.h"
#include "controls/CSingleEditDlg.h"
#include "controls/CTalFileDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/net/SiteEntryList.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Closes the section on export. Import does not look for it.
const QString EndLine = QStringLiteral("</database>");

QString FileMessage(int text, const QString &path)
{
    return GetLangString(text) + QLatin1String("\n\n") + path;
}

} // namespace

CSiteListPage::CSiteListPage(Setup setup, QWidget *parent)
    : COptionsPage(GetLangString(setup.title), parent), m_setup(std::move(setup))
{
}

void CSiteListPage::BuildList(DialogTemplate &tpl, const QRect &listRect, int buttonsTop)
{
    m_list = tpl.add(IDC_LIST, new QTreeWidget, listRect);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({GetLangString(m_setup.header)});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column keeps the width that ResizeColumn gives it instead of being stretched to the edge
    // of the tree.
    m_list->header()->setStretchLastSection(false);
    const int left = listRect.left();
    m_insert = tpl.add(IDC_INSERT, new QPushButton(GetLangString(Text::AddEntry)), QRect(left, buttonsTop, 50, 14));
    m_edit = tpl.add(IDC_EDIT, new QPushButton(GetLangString(Text::Edit)), QRect(left + 54, buttonsTop, 50, 14));
    m_remove = tpl.add(IDC_REMOVE, new QPushButton(GetLangString(Text::RemoveEntry)), QRect(left + 108, buttonsTop, 50, 14));
    // QRect::right() is left + width - 1, so this aligns the right edges: for a list at left 7
    // with width 266, right() is 272 and the button covers 213 to 272.
    m_options = tpl.add(IDC_OPTIONS, new QPushButton(GetLangString(Text::OptionsMenu) + QLatin1String(" >>")),
                        QRect(listRect.right() - 59, buttonsTop, 60, 14));
    // Checkable so that the button can stay pressed while its menu is open; ShowOptionsMenu sets
    // and clears the state.
    m_options->setCheckable(true);
    tpl.add(IDC_CLICK_NOTE, new QLabel(GetLangString(Text::ClickToOpen)), QRect(left, buttonsTop + 18, 150, 10));
    connect(m_insert, &QPushButton::clicked, this, &CSiteListPage::Insert);
    connect(m_edit, &QPushButton::clicked, this, &CSiteListPage::EditSelected);
    connect(m_remove, &QPushButton::clicked, this, &CSiteListPage::RemoveSelected);
    connect(m_options, &QPushButton::clicked, this, &CSiteListPage::ShowOptionsMenu);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CSiteListPage::EditSelected);
    FillList(m_setup.list(), false);
}

void CSiteListPage::EnableList(bool enabled, bool withOptions)
{
    for (QWidget *control : {static_cast<QWidget *>(m_list), static_cast<QWidget *>(m_insert),
                             static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_remove)})
        control->setEnabled(enabled);
    if (withOptions)
        m_options->setEnabled(enabled);
}

// Without merge the entries argument is ignored and replaced by the sorted record. With merge, the
// new entries go to the end of both record and tree, so the existing rows keep their index.
void CSiteListPage::FillList(QStringList entries, bool merge)
{
    QStringList &record = m_setup.list();
    if (!merge) {
        // At opening the record's own list is put in order.
        SiteEntryList::Sort(record);
        entries = record;
    } else {
        SiteEntryList::Sort(entries);
    }
    int added = -1;
    for (const QString &entry : std::as_const(entries)) {
        if (merge) {
            // The search also sees what this loop has appended. With a record of a and b and an
            // import of b, c and c, b is skipped, the first c goes to index 2 and the second c is
            // found there.
            if (SiteEntryList::Find(record, entry, false) >= 0)
                continue;
            record.append(entry);
            added = int(record.size()) - 1;
        }
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{entry}));
    }
    ResizeColumn();
    // Filling the page at opening is no change by the user, so it returns before SetModified.
    if (!merge) {
        SelectRow(0);
        return;
    }
    if (added >= 0)
        SelectRow(added);
    SetModified();
}

void CSiteListPage::ResizeColumn()
{
    m_list->resizeColumnToContents(0);
    // The header's own width is the minimum, so the title stays readable when the list is empty or
    // its entries are short.
    m_list->setColumnWidth(0, qMax(m_list->columnWidth(0), m_list->header()->sectionSizeHint(0)));
}

int CSiteListPage::SelectedRow() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    return item ? m_list->indexOfTopLevelItem(item) : -1;
}

void CSiteListPage::SelectRow(int row)
{
    // topLevelItem returns null for a row out of range, so callers may pass 0 for an empty list.
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (!item)
        return;
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
}

void CSiteListPage::Insert()
{
    QString text;
    int index = -1;
    if (m_setup.add(text, &index)) {
        SetModified();
        // The add operation has already put the entry in the record. It must append it there,
        // because the new row goes to the end of the tree.
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
        ResizeColumn();
    }
    // For an entry listed already, add returns false but can still set index, and that row is then
    // selected. An index left at -1 selects the first row.
    SelectRow(index >= 0 ? index : 0);
}

void CSiteListPage::EditSelected()
{
    QStringList &record = m_setup.list();
    const int row = SelectedRow();
    if (row < 0 || row >= record.size())
        return;
    SetModified();
    CSingleEditDlg::Option1 option;
    option.caption = GetLangString(m_setup.editCaption);
    option.prompt = GetLangString(m_setup.editPrompt);
    option.text = record.at(row);
    option.icon = CTalOptionsDlg::GetIcon(m_setup.icon);
    CSingleEditDlg dialog(CSingleEditDlg::IDD, this);
    dialog.SetOption(option);
    if (dialog.DoModal() != IDOK)
        return;
    const QString entry = SiteEntryList::Normalize(dialog.GetOption().text);
    if (entry.isEmpty()) {
        ShowMessageBox(GetLangString(Text::NoSiteEntry), MB_ICONINFORMATION, this);
        return;
    }
    const qsizetype existing = SiteEntryList::Find(record, entry, false);
    // A match at the edited row is the entry itself and does not count as a duplicate.
    if (existing >= 0 && existing != row) {
        // The edited entry became one listed already: one of them is enough.
        record.removeAt(row);
        // takeTopLevelItem hands over ownership of the item, so it must be deleted here.
        delete m_list->takeTopLevelItem(row);
        // Removing a row moves the later ones up by one: if row 1 was edited into the entry at 4,
        // that entry is now at 3, while a match at 0 stays at 0.
        SelectRow(int(existing > row ? existing - 1 : existing));
        return;
    }
    record[row] = entry;
    m_list->topLevelItem(row)->setText(0, entry);
    ResizeColumn();
    SelectRow(row);
}

void CSiteListPage::RemoveSelected()
{
    QStringList &record = m_setup.list();
    const int row = SelectedRow();
    if (row < 0 || row >= record.size())
        return;
    SetModified();
    delete m_list->takeTopLevelItem(row);
    record.removeAt(row);
    SelectRow(0);
}

void CSiteListPage::RemoveAll()
{
    m_setup.list().clear();
    m_list->clear();
}

void CSiteListPage::ShowOptionsMenu()
{
    const bool hasEntries = !m_setup.list().isEmpty();
    QMenu menu(this);
    QAction *removeAll = menu.addAction(GetLangString(Text::RemoveAll));
    removeAll->setEnabled(hasEntries);
    menu.addSeparator();
    QAction *import = menu.addAction(GetLangString(Text::ImportList) + QLatin1String("..."));
    QAction *exportList = menu.addAction(GetLangString(Text::ExportList) + QLatin1String("..."));
    exportList->setEnabled(hasEntries);
    m_options->setChecked(true);
    // exec waits for the menu to close and returns null when it is dismissed, which matches none
    // of the actions below.
    QAction *chosen = menu.exec(m_options->mapToGlobal(QPoint(m_options->width(), 0)));
    m_options->setChecked(false);
    if (chosen == removeAll)
        RemoveAll();
    else if (chosen == import)
        PromptImport();
    else if (chosen == exportList)
        PromptExport();
}

void CSiteListPage::PromptExport()
{
    const QString path = CTalFileDlg::PromptFileName(GetLangString(Text::ExportList), m_setup.extension, false, this);
    if (path.isEmpty())
        return;
    if (ExportTo(path))
        CMessageBox::ShowMessage(FileMessage(Text::ListExported, path), this, MB_ICONINFORMATION);
    else
        CMessageBox::ShowMessage(FileMessage(Text::FileNotWritten, path), this, MB_ICONERROR);
}

void CSiteListPage::PromptImport()
{
    const QString path = CTalFileDlg::PromptFileName(GetLangString(Text::ImportList), m_setup.extension, true, this);
    if (path.isEmpty())
        return;
    if (ImportFrom(path))
        CMessageBox::ShowMessage(FileMessage(Text::ListImported, path), this, MB_ICONINFORMATION);
    else
        CMessageBox::ShowMessage(FileMessage(Text::FileNotRead, path), this, MB_ICONERROR);
}

bool CSiteListPage::ExportTo(const QString &path)
{
    CXmlFileStream file;
    // Without its last character the section line also matches a line that continues with
    // attributes: "<list" would match both "<list>" and "<list version="1">". ImportFrom shortens
    // it the same way.
    const QString sectionPrefix = m_setup.sectionLine.chopped(1);
    file.CreateDefault(m_setup.sectionLine, m_setup.itemPrefix, EndLine);
    XmlObj::Lines items;
    for (const QString &entry : std::as_const(m_setup.list())) {
        // The value is escaped so that a quote in an entry cannot end the line's attribute.
        QString line = m_setup.itemPrefix + QLatin1Char(' ') + XmlObj::Attribute(QStringLiteral("url"), entry);
        XmlObj::CloseItem(line);
        items.Insert(line, -1);
    }
    // A failure here returns before Save, so nothing is written to the path.
    if (!XmlObj::ReplaceXmlSection(sectionPrefix, EndLine, m_setup.itemPrefix, &items, &file.GetLines()))
        return false;
    return file.Save(path, true);
}

bool CSiteListPage::ImportFrom(const QString &path)
{
    CXmlFileStream file;
    if (!file.Load(path, true))
        return false;
    const QString sectionPrefix = m_setup.sectionLine.chopped(1);
    bool inSection = false;
    QStringList entries;
    // Collection runs from the first section line to the end of the file.
    for (const QString &raw : std::as_const(file.GetLines().GetList())) {
        const QString line = raw.trimmed();
        if (!inSection) {
            // The section line itself is only consumed; items count from the next line on.
            inSection = line.startsWith(sectionPrefix);
            continue;
        }
        // Skips whatever is not an item, the closing line included, so the end of the section
        // needs no check of its own.
        if (!line.startsWith(m_setup.itemPrefix))
            continue;
        // Text that does not normalize to an entry is dropped, and the remaining items are still
        // imported.
        const QString entry = SiteEntryList::Normalize(XmlObj::GetAttribute(line, QStringLiteral("url")));
        if (!entry.isEmpty())
            entries.append(entry);
    }
    // Returns before the merge, so a file without a usable entry leaves the list and the modified
    // state as they were.
    if (entries.isEmpty())
        return false;
    FillList(entries, true);
    return true;
}
