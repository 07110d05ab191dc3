/*
 * Edits a toolbar as two std::lists, the available buttons and the toolbar's own, each mirrored by
 * a list control. Load copies a record in and fills the controls; Add, Remove and Move then change
 * list and control together and tell the owner through the request callback. Rows are used as
 * indexes into the lists, so both sides must change in step. m_loading silences the change
 * handlers while code fills the controls, and m_changed gathers the user's edits until Apply
 * writes the lists, background and style back to a record.
 */
#include "gui/CCustomizeToolbarPage.h"

#include "controls/CTalFileDlg.h"
#include "controls/CToolbarListCtrl.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/GUIStyle.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ButtonItem = CustomizeToolbarParameter::ButtonItem;

const QString SeparatorText = QStringLiteral("--------");

// Walks the list from its start. The index must lie between 0 and the size; the size itself gives
// end(), which insert takes as "append" but erase must not be given.
template<typename List>
typename List::iterator At(List &list, int index)
{
    return std::next(list.begin(), index);
}

QPushButton *MakeButton(QWidget *parent, int id, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    DialogTemplate::setId(button, id);
    // Inside a QDialog a push button is auto-default unless told otherwise; without this, Enter
    // could press Add or Move instead of the dialog's OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CCustomizeToolbarPage::CCustomizeToolbarPage(bool withBackground, QWidget *parent) : QWidget(parent)
{
    BuildControls(withBackground);
}

void CCustomizeToolbarPage::BuildControls(bool withBackground)
{
    DialogHelpers::SetWindowFont(this, nullptr);
    m_available = new QListWidget(this);
    DialogTemplate::setId(m_available, AvailableList);
    m_toolbar = new CToolbarListCtrl(this, RCS_SINGLESEL | RCS_SHOWSELALWAYS | RCS_NOSORT);
    DialogTemplate::setId(m_toolbar, ToolbarList);
    m_toolbar->DefineSubItem(GetLangString(Text::ToolbarButtons), 0);
    m_toolbar->ActivateColumn(0, 0);
    // The one column spans the list.
    m_toolbar->viewport()->installEventFilter(this);
    QPushButton *add = MakeButton(this, AddButton, GetLangString(Text::AddEntry) + QStringLiteral(" ->"));
    QPushButton *remove = MakeButton(this, RemoveButton, QStringLiteral("<- ") + GetLangString(Text::RemoveEntry));
    QPushButton *up = MakeButton(this, UpButton, QStringLiteral("\u25B2"));
    QPushButton *down = MakeButton(this, DownButton, QStringLiteral("\u25BC"));
    up->setToolTip(GetLangString(Text::MoveUp));
    down->setToolTip(GetLangString(Text::MoveDown));
    connect(add, &QPushButton::clicked, this, &CCustomizeToolbarPage::Add);
    connect(remove, &QPushButton::clicked, this, &CCustomizeToolbarPage::Remove);
    connect(up, &QPushButton::clicked, this, [this] { Move(true); });
    connect(down, &QPushButton::clicked, this, [this] { Move(false); });

    auto *textCaption = new QLabel(GetLangString(Text::TextOptions) + QLatin1Char(':'), this);
    DialogTemplate::setId(textCaption, TextCaption);
    auto *colourCaption = new QLabel(GetLangString(Text::ColourOptions) + QLatin1Char(':'), this);
    DialogTemplate::setId(colourCaption, ColourCaption);
    m_textBox = new QComboBox(this);
    DialogTemplate::setId(m_textBox, TextBox);
    m_colourBox = new QComboBox(this);
    DialogTemplate::setId(m_colourBox, ColourBox);
    // activated fires on a user's choice and not on setCurrentIndex, so Load can set both boxes
    // without sending requests to the owner.
    connect(m_textBox, &QComboBox::activated, this, &CCustomizeToolbarPage::OnTextChosen);
    connect(m_colourBox, &QComboBox::activated, this, &CCustomizeToolbarPage::OnColourChosen);
    m_largeIcons = new QCheckBox(GetLangString(Text::LargeIconsItem), this);
    DialogTemplate::setId(m_largeIcons, LargeIconsCheck);
    m_labelsExplain = new QLabel(this);
    DialogTemplate::setId(m_labelsExplain, LabelsExplain);
    // A click may have changed a label's check box.
    m_toolbar->SetNotifyHandler([this](ReportNotify &n) {
        // Only the signal is sent here. Whether a label flag really differs is found in Apply,
        // which compares the check boxes with the items and sets m_changed.
        if (n.code == RCN_ITEMCLICK && !m_loading)
            emit modified();
        return 0;
    });

    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(GetLangString(Text::AvailableButtons), this), 0, 0);
    lists->addWidget(m_available, 1, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_toolbar, 1, 2);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch(1);
    lists->addLayout(moves, 1, 3);
    auto *options = new QGridLayout;
    options->addWidget(textCaption, 0, 0);
    options->addWidget(m_textBox, 0, 1);
    options->addWidget(m_labelsExplain, 0, 2);
    options->addWidget(colourCaption, 1, 0);
    options->addWidget(m_colourBox, 1, 1);
    options->addWidget(m_largeIcons, 1, 2);
    auto *page = new QVBoxLayout(this);
    page->addLayout(lists, 1);
    page->addLayout(options);
    // Without the background the three pointers stay null, and Load and Apply test
    // m_backgroundCheck before they touch any of them.
    if (!withBackground)
        return;
    m_backgroundCheck = new QCheckBox(GetLangString(Text::BackgroundCheck), this);
    DialogTemplate::setId(m_backgroundCheck, BackgroundCheck);
    m_backgroundPath = new QComboBox(this);
    m_backgroundPath->setEditable(true);
    m_backgroundPath->setMaxVisibleItems(10);
    DialogTemplate::setId(m_backgroundPath, BackgroundPath);
    m_browse = MakeButton(this, BrowseButton, GetLangString(Text::Browse));
    connect(m_backgroundCheck, &QCheckBox::toggled, this, &CCustomizeToolbarPage::OnBackgroundToggled);
    connect(m_browse, &QPushButton::clicked, this, &CCustomizeToolbarPage::Browse);
    // Fires for typing and for text set by code alike, hence the m_loading test: Load fills this
    // box too.
    connect(m_backgroundPath, &QComboBox::editTextChanged, this, [this] {
        if (m_loading)
            return;
        m_changed = true;
        emit modified();
    });
    auto *background = new QHBoxLayout;
    background->addWidget(m_backgroundPath, 1);
    background->addWidget(m_browse);
    page->addWidget(m_backgroundCheck);
    page->addLayout(background);
}

void CCustomizeToolbarPage::Load(const Parameter &parameter)
{
    // Held until the end, so that filling the controls neither marks the page as changed nor emits
    // modified().
    m_loading = true;
    m_availableItems = parameter.available;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The labels must be in place before the sort, since the comparison looks them up by command
    // id. Case is ignored, and an id without a label compares as an empty string.
    m_labels = parameter.labels;
    m_availableItems.sort([&collator, this](const ButtonItem &a, const ButtonItem &b) {
        return collator.compare(m_labels.value(a.item.GetId()), m_labels.value(b.item.GetId())) < 0;
    });
    m_toolbarItems = parameter.toolbar;
    m_textOptions = parameter.textOptions;
    m_colourOptions = parameter.colourOptions;
    m_icons = parameter.icons;
    QList<QIcon> images;
    m_imageIndex.clear();
    // The image list is addressed by position, the icons by command id. QMap runs in key order, so
    // icons for ids 5, 9 and 12 get the positions 0, 1 and 2.
    for (auto it = m_icons.cbegin(); it != m_icons.cend(); ++it) {
        m_imageIndex.insert(it.key(), int(images.size()));
        images.append(it.value());
    }
    m_toolbar->SetImageList(images, QSize(16, 16));
    m_background.Copy(parameter.background);
    m_classic = parameter.classic;
    m_largeIcons->setChecked(parameter.largeIcons);
    m_changed = false;
    // The options and their current rows must be set before FillLists, which reads the text choice
    // to decide whether the toolbar rows get check boxes.
    FillOptions();
    m_textBox->setCurrentIndex(parameter.textRow);
    m_colourBox->setCurrentIndex(parameter.colourRow);
    FillLists();
    if (m_backgroundCheck) {
        m_backgroundCheck->setChecked(m_background.enabled);
        // setChecked emits toggled only when the state changes, so the handler is called directly
        // to enable or disable the path box and Browse in either case.
        OnBackgroundToggled(m_background.enabled);
        m_backgroundPath->clear();
        m_backgroundPath->addItems(m_background.paths);
        // Comes after addItems, because filling an empty combo box selects its first entry and
        // would replace the text.
        m_backgroundPath->setEditText(m_background.GetCurrentPath());
    }
    m_loading = false;
}

// Each box lists its options last first.
void CCustomizeToolbarPage::FillOptions()
{
    m_textBox->clear();
    // The id travels as item data, so the handlers find an option by id and need not turn the
    // reversed row back into an index: options 1, 2, 3 stand in rows 0, 1, 2 as 3, 2, 1.
    for (auto it = m_textOptions.crbegin(); it != m_textOptions.crend(); ++it)
        m_textBox->addItem(it->label, it->id);
    m_colourBox->clear();
    for (auto it = m_colourOptions.crbegin(); it != m_colourOptions.crend(); ++it)
        m_colourBox->addItem(it->label, it->id);
}

// The row is made without a parent list; the caller passes it to addItem, which takes ownership.
// Id 0 stands for a separator and gets no icon.
QListWidgetItem *CCustomizeToolbarPage::MakeRow(const ButtonItem &button) const
{
    const int id = button.item.GetId();
    auto *row = new QListWidgetItem(id == 0 ? SeparatorText : m_labels.value(id));
    if (id != 0)
        row->setIcon(m_icons.value(id));
    return row;
}

// Gives -1 for no check box, which covers separators and text modes without per-button labels;
// otherwise 1 or 0 as the button shows its label or not.
int CCustomizeToolbarPage::CheckOf(const ButtonItem &button, bool withCheck) const
{
    if (!withCheck || button.item.GetId() == 0)
        return -1;
    return button.item.IsShowLabel() ? 1 : 0;
}

// Rows stand in the order of their items, so a row is its item's index.
void CCustomizeToolbarPage::InsertToolbarRow(int row, const ButtonItem &button, int check)
{
    const int id = button.item.GetId();
    // A command without an icon gets -1, the same as a separator.
    const int image = id == 0 ? -1 : m_imageIndex.value(id, -1);
    m_toolbar->Model().InsertItem(row, id == 0 ? SeparatorText : m_labels.value(id), image, check);
    m_toolbar->Refresh();
}

int CCustomizeToolbarPage::SelectedToolbarRow() const
{
    // The model's answer is taken as an item number, which is not the same as a display row, so it
    // is converted before it can serve as an index into m_toolbarItems.
    const int item = m_toolbar->Model().GetFirstSelectedRow();
    return item < 0 ? -1 : m_toolbar->Model().GetRowOfItem(item);
}

void CCustomizeToolbarPage::SelectToolbarRow(int row)
{
    m_toolbar->SelectItems({m_toolbar->Model().RowToItem(row)}, false);
    m_toolbar->EnsureVisible(m_toolbar->Model().RowToItem(row), true);
}

bool CCustomizeToolbarPage::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base class, so the list still handles its own
    // resize.
    if (watched == m_toolbar->viewport() && event->type() == QEvent::Resize)
        m_toolbar->SetColumnWidth(0, m_toolbar->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

void CCustomizeToolbarPage::FillLists()
{
    m_available->clear();
    // Row 0 is the separator, which can be added any number of times. Items with id 0 are left out
    // below, so row k stands for the k-th real button, as Add expects.
    m_available->addItem(SeparatorText);
    for (const ButtonItem &button : m_availableItems) {
        if (button.item.GetId() != 0)
            m_available->addItem(MakeRow(button));
    }
    m_toolbar->Model().DeleteAllItems();
    int row = 0;
    // Rows go in without check boxes; FollowTextMode then sets them for the whole list in one
    // pass.
    for (const ButtonItem &button : m_toolbarItems)
        InsertToolbarRow(row++, button, -1);
    FollowTextMode(SelectedTextLabel());
}

int CCustomizeToolbarPage::SelectedTextLabel() const
{
    const int row = m_textBox->currentIndex();
    // With no row chosen the page acts as if labels stood to the right, so check boxes are
    // offered.
    return row < 0 ? GUIStyle::TextRight : m_textBox->itemData(row).toInt();
}

// Labels to the right of the icons are shown per button: the toolbar list
// then offers a check box on each row.
void CCustomizeToolbarPage::FollowTextMode(int textLabel)
{
    const bool checks = textLabel == GUIStyle::TextRight;
    // The old value is put back rather than false, because Load also comes through here and must
    // stay silent until it has finished.
    const bool loading = m_loading;
    m_loading = true;
    int row = 0;
    for (const ButtonItem &button : m_toolbarItems) {
        // The row advances for separators as well, before they are skipped; otherwise the checks
        // below a separator would land one row too high.
        const int item = m_toolbar->Model().RowToItem(row++);
        if (button.item.GetId() != 0)
            m_toolbar->Model().SetItemCheck(item, 0, CheckOf(button, checks));
    }
    m_toolbar->Refresh();
    m_loading = loading;
    m_labelsExplain->setText(checks ? GetLangString(Text::LabelChecksExplain) : QString());
}

// The owner gets a pointer to the caller's local copy, valid for the length of the call. Without
// an owner the answer is 1; Add, Remove and Move ignore the answer.
int CCustomizeToolbarPage::Ask(int code, ButtonItem &item)
{
    return m_request ? m_request(code, &item) : 1;
}

void CCustomizeToolbarPage::Info(int textId)
{
    ShowMessageBox(GetLangString(textId), MB_ICONINFORMATION, window());
}

void CCustomizeToolbarPage::Add()
{
    const int row = m_available->currentRow();
    if (row < 0) {
        Info(Text::SelectButtonToAdd);
        return;
    }
    ButtonItem work;
    // For row 0 the search is skipped and work stays a default-constructed item, with nothing
    // taken from the available list.
    if (row > 0) {
        // Row k shows the k-th available button that is not a separator.
        int seen = 0;
        for (auto it = m_availableItems.begin(); it != m_availableItems.end(); ++it) {
            // Separators are passed over without being counted. With ids 7, 0, 4 and row 2, 7
            // makes seen 1 and is skipped, 0 is not counted, and 4 makes seen 2 and is taken.
            if (it->item.GetId() == 0 || ++seen < row)
                continue;
            work = *it;
            m_availableItems.erase(it);
            break;
        }
        // takeItem hands the row over to the caller, so it must be deleted here.
        delete m_available->takeItem(row);
    }
    work.item.SetVisible(true);
    work.position = SelectedToolbarRow();
    // The new button goes in front of the selected one, or at the end if none is selected. With
    // four buttons and no selection the index is 4, while the owner still receives position -1.
    const int at = work.position < 0 ? int(m_toolbarItems.size()) : work.position;
    m_toolbarItems.insert(At(m_toolbarItems, at), work);
    InsertToolbarRow(at, work, CheckOf(work, SelectedTextLabel() == GUIStyle::TextRight));
    m_toolbar->EnsureVisible(m_toolbar->Model().RowToItem(at), true);
    Ask(5, work);
    m_changed = true;
    emit modified();
}

void CCustomizeToolbarPage::Remove()
{
    const int row = SelectedToolbarRow();
    if (row < 0 || row >= int(m_toolbarItems.size())) {
        Info(Text::SelectButtonToRemove);
        return;
    }
    auto it = At(m_toolbarItems, row);
    ButtonItem work = *it;
    // Tells the owner which row the button held, as it has left the list by the time the request
    // is sent.
    work.position = row;
    m_toolbarItems.erase(it);
    m_toolbar->Model().DeleteItem(m_toolbar->Model().RowToItem(row));
    m_toolbar->Refresh();
    Ask(6, work);
    work.item.SetVisible(false);
    // A separator just disappears, since row 0 of the available list offers it anyway. A real
    // button is appended to both the list and the control, unsorted, which keeps the row counting
    // in Add right; the next Load sorts again.
    if (work.item.GetId() != 0) {
        m_availableItems.push_back(work);
        m_available->addItem(MakeRow(work));
    }
    m_changed = true;
    emit modified();
}

void CCustomizeToolbarPage::Move(bool up)
{
    const int source = SelectedToolbarRow();
    const int count = int(m_toolbarItems.size());
    if (source < 0 || source >= count) {
        Info(Text::SelectButtonToMove);
        return;
    }
    // Moves wrap around: of four buttons, row 0 moved up goes to 3 and row 3 moved down goes to 0.
    // The target counts in the list after removal, so b in a, b, c, d moved down goes in at 2 and
    // gives a, c, b, d.
    const int target = up ? (source == 0 ? count - 1 : source - 1) : (source == count - 1 ? 0 : source + 1);
    auto it = At(m_toolbarItems, source);
    ButtonItem work = *it;
    // The owner is told the row the button came from; the direction is in the code, 7 or 8, and
    // the wrap is left for it to work out.
    work.position = source;
    m_toolbarItems.erase(it);
    // The row keeps the check the user gave it.
    const int check = m_toolbar->Model().GetItemCheck(m_toolbar->Model().RowToItem(source), 0);
    m_toolbar->Model().DeleteItem(m_toolbar->Model().RowToItem(source));
    m_toolbarItems.insert(At(m_toolbarItems, target), work);
    InsertToolbarRow(target, work, check);
    // Keeps the moved button selected, so that repeated clicks carry the same one along.
    SelectToolbarRow(target);
    Ask(up ? 7 : 8, work);
    m_changed = true;
    emit modified();
}

void CCustomizeToolbarPage::OnTextChosen(int row)
{
    const QVariant id = m_textBox->itemData(row);
    for (Parameter::Option &option : m_textOptions) {
        if (option.id != id.toInt())
            continue;
        if (m_request)
            m_request(11, &option);
        // Runs with or without an owner, as the check boxes on the toolbar rows depend on the new
        // text mode.
        FollowTextMode(option.id);
        break;
    }
    if (!m_textOptions.isEmpty())
        m_changed = true;
}

void CCustomizeToolbarPage::OnColourChosen(int row)
{
    const QVariant id = m_colourBox->itemData(row);
    for (Parameter::Option &option : m_colourOptions) {
        // The choice changes nothing on the page itself; the owner is told and the page is marked
        // as changed.
        if (option.id == id.toInt() && m_request)
            m_request(10, &option);
    }
    m_changed = true;
}

// Needs the background controls, as it uses the path box and Browse without a test. Load calls it
// too, and then it stops before marking a change.
void CCustomizeToolbarPage::OnBackgroundToggled(bool on)
{
    m_background.enabled = on;
    m_backgroundPath->setEnabled(on);
    m_browse->setEnabled(on);
    if (m_loading)
        return;
    m_changed = true;
    emit modified();
}

void CCustomizeToolbarPage::Browse()
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::ChooseBackground));
    options.SetFilter(CTalFileDlg::GetFilterString(2));
    options.SetOpenDialog(true);
    options.SetPathName(m_backgroundPath->currentText());
    options.SetParentWnd(this);
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT)
        return;
    m_backgroundPath->setEditText(options.GetPathName());
    // Needed when the chosen file is the one already shown: the text then stays the same and
    // editTextChanged does not fire.
    m_changed = true;
    emit modified();
}

bool CCustomizeToolbarPage::Apply(Parameter &parameter)
{
    // The path matters only while the picture is switched on. A path that names no file stops
    // Apply before anything is written to the record.
    if (m_backgroundCheck && m_background.enabled) {
        const QString path = m_backgroundPath->currentText().trimmed();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            Info(Text::BackgroundNotFound);
            m_backgroundPath->setFocus();
            return false;
        }
        // A known path is just made current; a new one goes to the front of both the list and the
        // box. With paths a and b, typing c gives c, a, b and current 0.
        const int known = m_background.IndexOf(path);
        if (known >= 0) {
            m_background.current = known;
        } else {
            m_background.paths.prepend(path);
            m_background.current = 0;
            m_backgroundPath->insertItem(0, path);
        }
    }
    parameter.background.Copy(m_background);
    int row = 0;
    for (ButtonItem &button : m_toolbarItems) {
        const int check = m_toolbar->Model().GetItemCheck(m_toolbar->Model().RowToItem(row++), 0);
        if (button.item.GetId() == 0)
            continue;
        button.item.SetVisible(true);
        // A check of -1 means the row has no box, and the stored flag is kept. Otherwise a
        // difference is written back: check 1 on a button that hides its label turns the label on
        // and counts as a change.
        if (check >= 0 && (check != 0) != button.item.IsShowLabel()) {
            button.item.SetShowLabel(check != 0);
            m_changed = true;
        }
    }
    parameter.available = m_availableItems;
    parameter.toolbar = m_toolbarItems;
    // Must come before m_changed is cleared, because it copies that flag into the record.
    FillCancel(parameter);
    m_changed = false;
    return true;
}

// The style keeps its kind: only the size follows the check box.
void CCustomizeToolbarPage::FillCancel(Parameter &parameter) const
{
    // Reports edits since the last Load or successful Apply, both of which clear the flag.
    parameter.changed = m_changed;
    const bool large = m_largeIcons->isChecked();
    parameter.largeIcons = large;
    parameter.style = m_classic ? (large ? GUIStyle::ClassicLarge : GUIStyle::ClassicSmall)
                                : (large ? GUIStyle::ModernLarge : GUIStyle::ModernSmall);
}

const std::list<CustomizeToolbarParameter::ButtonItem> &CCustomizeToolbarPage::GetButtonList(int which) const
{
    // Any value other than 0 gives the toolbar's list. The reference is to the live list, so later
    // edits show through it.
    return which == 0 ? m_availableItems : m_toolbarItems;
}
