/*
 * Lets the person keep a list of their own pictures for an animated icon bar and mark the one to
 * use. The constructor saves the bar's size mode, selection and entries, then fills the list from
 * the entries below the built-in ids. Adding, removing and marking change just the list on the
 * page, though marking also sends the bar a preview at once. Apply writes the rows back to the bar
 * ahead of the built-in icons. Cancel restores what was saved when the page opened, also after an
 * Apply.
 */
#include "gui/CCustomizeBusyIconsDlg.h"

#include "controls/CTalFileDlg.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/HtmlViewMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "platform/Messenger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString MarkText = QStringLiteral(" * ");
const QString NoMarkText = QStringLiteral(" ");

QPushButton *MakeButton(QWidget *parent, int id, int textId)
{
    auto *button = new QPushButton(GetLangString(textId), parent);
    DialogTemplate::setId(button, id);
    // Keeps the Enter key in a surrounding dialog from pressing this button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCustomizeBusyIconsDlg::CCustomizeBusyIconsDlg(IAnimatedIconBar *bar, QWidget *parent) : QWidget(parent), m_bar(bar)
{
    DialogHelpers::SetWindowFont(this, nullptr);
    auto *explanation = new QLabel(GetLangString(Text::BusyIconsExplain), this);
    DialogTemplate::setId(explanation, Explanation);
    m_list = new QTreeWidget(this);
    DialogTemplate::setId(m_list, IconList);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({MarkText, GetLangString(Text::AddressColumn)});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    QPushButton *add = MakeButton(this, AddButton, Text::AddEntry);
    QPushButton *remove = MakeButton(this, RemoveButton, Text::RemoveEntry);
    QPushButton *modify = MakeButton(this, ModifyButton, Text::Modify);
    QPushButton *select = MakeButton(this, SelectButton, Text::SetDefault);
    connect(add, &QPushButton::clicked, this, &CCustomizeBusyIconsDlg::Add);
    connect(remove, &QPushButton::clicked, this, &CCustomizeBusyIconsDlg::Remove);
    connect(select, &QPushButton::clicked, this, &CCustomizeBusyIconsDlg::SelectIcon);
    // A picture is changed by removing it and adding another: Modify stays
    // on the page, greyed and hidden.
    modify->setEnabled(false);
    modify->hide();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, remove, modify, select})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto *page = new QVBoxLayout(this);
    page->addWidget(explanation);
    page->addWidget(m_list, 1);
    page->addLayout(buttons);

    // Without a bar the page stays greyed and nothing is saved; Apply and Cancel then return at
    // once.
    if (!m_bar) {
        setEnabled(false);
        return;
    }
    m_savedSize = m_bar->GetSizeMode();
    m_savedSelection = m_bar->ChosenPosition();
    m_savedIcons = m_bar->IconEntries();
    for (const IAnimatedIconBar::IconEntry &entry : std::as_const(m_savedIcons)) {
        if (entry.id >= FirstBuiltInId)
            continue;
        auto *row = new QTreeWidgetItem(m_list, {NoMarkText, entry.path});
        m_list->setCurrentItem(row);
    }
    // The saved selection counts through the whole list, built-in icons included. It equals a row
    // number because the person's pictures come first: with two pictures, 1 marks the second row,
    // while 3 is a built-in icon and marks none.
    if (m_savedSelection >= 0 && m_savedSelection < m_list->topLevelItemCount())
        Mark(m_savedSelection);
}

QStringList CCustomizeBusyIconsDlg::Paths() const
{
    QStringList paths;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        paths << m_list->topLevelItem(i)->text(1);
    return paths;
}

// Rewrites the first column of each row, so at most one carries the mark. A row of -1 clears the
// marks and leaves the current row alone.
void CCustomizeBusyIconsDlg::Mark(int row)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setText(0, i == row ? MarkText : NoMarkText);
    m_markedRow = row;
    if (row >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(row));
}

void CCustomizeBusyIconsDlg::Request(Message::AnimateBar::Request kind, Platform::LParam value)
{
    if (m_bar && m_bar->BarWindow())
        Platform::Messenger::sendMessage(m_bar->BarWindow(), Message::AnimateBar::Bar, Message::WParamOf(kind), value);
}

void CCustomizeBusyIconsDlg::Preview(const QString &path)
{
    if (m_bar && m_bar->BarWindow())
        WinMsgCom::SendRecord(m_bar->BarWindow(), Message::AnimateBar::Bar.With<Message::AnimateBar::Request::Preview>(),
                              WinMsgCom::NewTextRecord(path));
}

void CCustomizeBusyIconsDlg::Info(int textId)
{
    ShowMessageBox(GetLangString(textId), MB_ICONINFORMATION, window());
}

void CCustomizeBusyIconsDlg::Add()
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::ChooseBackground));
    options.SetFilter(CTalFileDlg::MakeExtensionFilter(QStringLiteral(".gif")));
    options.SetOpenDialog(true);
    options.SetParentWnd(this);
    if (CTalFileDlg::DoModal(options, false) == CTalFileDlg::IDOK_RESULT)
        AddPath(options.GetPathName());
}

// A new row becomes current but gets no mark and no preview. Apply numbers rows from 1, so the
// 99th row takes id 99 and one more would run into the built-in ids.
void CCustomizeBusyIconsDlg::AddPath(const QString &path)
{
    // Ids from 100 on are the built-in icons'.
    if (path.isEmpty() || m_list->topLevelItemCount() >= FirstBuiltInId - 1)
        return;
    auto *row = new QTreeWidgetItem(m_list, {NoMarkText, path});
    m_list->setCurrentItem(row);
    emit modified();
}

void CCustomizeBusyIconsDlg::Remove()
{
    QTreeWidgetItem *current = m_list->currentItem();
    if (!current) {
        Info(Text::SelectIconFirst);
        return;
    }
    // The index has to be read before the delete, which also takes the item out of the tree.
    const int row = m_list->indexOfTopLevelItem(current);
    delete current;
    // When the marked picture goes, the first remaining row takes over the mark and is previewed;
    // with no rows left, nothing is marked.
    if (row == m_markedRow) {
        m_markedRow = -1;
        if (m_list->topLevelItemCount() > 0) {
            Mark(0);
            Preview(m_list->topLevelItem(0)->text(1));
        }
    } else if (row < m_markedRow) {
        // Rows below the removed one move up: with row 3 marked, removing row 1 leaves the same
        // picture marked as row 2.
        --m_markedRow;
    }
    emit modified();
}

void CCustomizeBusyIconsDlg::SelectIcon()
{
    QTreeWidgetItem *current = m_list->currentItem();
    if (!current) {
        Info(Text::SelectIconFirst);
        return;
    }
    Mark(m_list->indexOfTopLevelItem(current));
    Preview(current->text(1));
    emit modified();
}

void CCustomizeBusyIconsDlg::Apply()
{
    if (!m_bar)
        return;
    QList<IAnimatedIconBar::IconEntry> icons = m_bar->IconEntries();
    // Drops the person's old entries from the front, leaving the built-in icons in their order.
    while (!icons.isEmpty() && icons.constFirst().id < FirstBuiltInId)
        icons.removeFirst();
    const QStringList paths = Paths();
    // Prepending from the last row back keeps the page's order: two rows go in as id 2, then id 1,
    // giving 1, 2, then the built-in icons.
    for (int i = int(paths.size()) - 1; i >= 0; --i)
        icons.prepend({i + 1, QString(), paths.at(i)});
    m_bar->SetIconEntries(icons);
    if (icons.isEmpty())
        return;
    // Select carries a position, not an id, so the new entries must be in the bar before it is
    // sent.
    Request(Message::AnimateBar::Request::Select, PositionInUse(icons));
}

// The person's marked picture; else the built-in icon in use when the page
// opened, wherever the person's pictures moved it; else the first.
int CCustomizeBusyIconsDlg::PositionInUse(const QList<IAnimatedIconBar::IconEntry> &icons) const
{
    if (m_markedRow >= 0)
        return m_markedRow;
    if (m_savedSelection < 0 || m_savedSelection >= m_savedIcons.size())
        return 0;
    const int id = m_savedIcons.at(m_savedSelection).id;
    for (int position = 0; position < icons.size(); ++position) {
        // Only built-in ids are matched, since Apply renumbers the person's pictures and an equal
        // low id may be another picture. A built-in icon saved at position 3 behind two pictures
        // is found at 2 once one of them is removed.
        if (icons.at(position).id == id && id >= FirstBuiltInId)
            return position;
    }
    return 0;
}

void CCustomizeBusyIconsDlg::Cancel()
{
    if (!m_bar)
        return;
    // The entries go back first, because the saved selection is a position in that list.
    m_bar->SetIconEntries(m_savedIcons);
    Request(Message::AnimateBar::Request::Select, m_savedSelection);
    Request(Message::AnimateBar::Request::ShowBand, m_savedSize);
}
