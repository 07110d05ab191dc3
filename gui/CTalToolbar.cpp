/*
 * Keeps the toolbar's items in two lists, shown and available, and builds the buttons of the
 * control from the shown one. Loading sorts the stored items into the lists; SetStyle then joins
 * each shown item with its row of the button table, picks the image strips and hands the result to
 * the base class. Later edits must change list and control in step. A row that is not admitted
 * keeps its item in the list without a button of its own, so a list position and a control
 * position can differ, and ControlIndexOf translates between them.
 */
#include "gui/CTalToolbar.h"

#include "controls/CXInfoTip.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/BitmapResource.h"
#include "gui/CToolBarButton.h"
#include "platform/Messenger.h"

#include <QCursor>
#include <QEvent>

namespace {

const QString kBeginTag = QStringLiteral("<toolbar id=\"100\"");
const QString kEndTag = QStringLiteral("</toolbar>");
const QString kItemPrefix = QStringLiteral("<gui_item");
// The id of the item line that carries the bar's own settings instead of a button. WriteItems
// spells the same word in its literal, so the two must change together.
const QString kSettingsId = QStringLiteral("toolbar");

struct TableRow
{
    int image;
    int command;
    quint8 style;
    // False keeps the button out of the control while its item may still stand in either list.
    bool admitted;
};

constexpr quint8 Button = CToolBarEx::StyleButton;
constexpr quint8 DropDown = CToolBarEx::StyleDropDown;
constexpr quint8 Whole = CToolBarEx::StyleWholeDropDown;

// The image numbers skip 28, 29 and 33, so a row's position in the table must not be taken for its
// image.
constexpr TableRow kButtonTable[] = {
    {0, Command::NewWindowButton, Button, true},
    {1, Command::OpenButton, DropDown, true},
    {2, Command::SavePageButton, DropDown, true},
    {3, Command::PrintPageButton, Button, true},
    {4, Command::ToolsButton, Whole, false},
    {5, Command::PanelsButton, Button, true},
    {6, Command::FavoritesButton, DropDown, true},
    {7, Command::HistoryButton, DropDown, true},
    {8, Command::HomeButton, Button, true},
    // Their arrows open the pages a step back or forward can reach.
    {9, Command::BackButton, DropDown, true},
    {10, Command::ForwardButton, DropDown, true},
    {11, Command::RefreshButton, DropDown, true},
    {12, Command::StopButton, DropDown, true},
    {13, Command::WindowsButton, Whole, true},
    {14, Command::ArrangeButton, Whole, true},
    {15, Command::FullScreenButton, Button, true},
    {16, Command::MenuButton, Whole, true},
    {17, Command::WindowButton, Whole, true},
    {18, Command::PropertiesButton, Button, true},
    {19, Command::CutButton, Button, true},
    {20, Command::CopyButton, Button, true},
    {21, Command::PasteButton, Button, true},
    {22, Command::FindButton, Button, true},
    {23, Command::SourceButton, Button, true},
    {24, Command::OpenFileButton, Button, true},
    {25, Command::FtpButton, Button, true},
    {26, Command::PrintButton, Button, true},
    {27, Command::PrintPreviewButton, Button, true},
    {30, Command::LockButton, Button, true},
    {31, Command::MaximizeAllButton, Button, true},
    {32, Command::TextSizeButton, Whole, true},
    {34, Command::EncodingButton, Whole, true},
    {35, Command::FeedsButton, Button, true},
};

struct StyleStrips
{
    int style;
    int plain;
    int coloured;
    int greyed;
};

constexpr StyleStrips kStyleStrips[] = {
    {GUIStyle::ClassicSmall, BitmapResource::ClassicSmallPlain, BitmapResource::ClassicSmallColoured,
     BitmapResource::ClassicSmallGreyed},
    {GUIStyle::ClassicLarge, BitmapResource::ClassicLargePlain, BitmapResource::ClassicLargeColoured,
     BitmapResource::ClassicLargeGreyed},
    {GUIStyle::ModernSmall, BitmapResource::ModernSmallPlain, BitmapResource::ModernSmallColoured,
     BitmapResource::ModernSmallGreyed},
    {GUIStyle::ModernLarge, BitmapResource::ModernLargePlain, BitmapResource::ModernLargeColoured,
     BitmapResource::ModernLargeGreyed},
};

// Null for an unknown style, which lets SetStyle refuse it before anything has changed.
const StyleStrips *StripsOf(int style)
{
    for (const StyleStrips &strips : kStyleStrips) {
        if (strips.style == style)
            return &strips;
    }
    return nullptr;
}

CImageList StripList(int bitmap)
{
    const QSize size = BitmapResource::ImageSize(bitmap);
    CImageList list(size.width(), size.height());
    list.AddStrip(BitmapResource::Load(bitmap));
    return list;
}

// Gives the first match or end(). Separators share the id 0, so they are addressed by position
// through At instead.
CTalToolbar::ItemList::iterator FindId(CTalToolbar::ItemList &items, int id)
{
    return std::find_if(items.begin(), items.end(), [id](const GUIitem &item) { return item.GetId() == id; });
}

bool HasId(const CTalToolbar::ItemList &items, int id)
{
    return std::any_of(items.begin(), items.end(), [id](const GUIitem &item) { return item.GetId() == id; });
}

// Gives end() for a position outside the list, since stepping past the end would be undefined;
// callers compare before they dereference.
CTalToolbar::ItemList::iterator At(CTalToolbar::ItemList &items, int index)
{
    if (index < 0 || index >= int(items.size()))
        return items.end();
    return std::next(items.begin(), index);
}

// Index greater than 0: before the item at that position; 0: the front;
// -1 (or past the end): the end.
void InsertAt(CTalToolbar::ItemList &items, int index, const GUIitem &item)
{
    if (index < 0 || index >= int(items.size())) {
        items.push_back(item);
        return;
    }
    items.insert(std::next(items.begin(), index), item);
}

} // namespace

const std::vector<int> &CTalToolbar::DefaultButtons()
{
    // 0 is a separator.
    static const std::vector<int> buttons = {Command::OpenButton, Command::SavePageButton, Command::PrintPageButton,
                                             0, Command::HistoryButton, Command::BackButton, Command::ForwardButton,
                                             Command::RefreshButton, Command::StopButton, Command::HomeButton, 0,
                                             Command::PanelsButton, Command::FavoritesButton, Command::FeedsButton,
                                             0, Command::ArrangeButton, Command::WindowsButton,
                                             Command::MaximizeAllButton, Command::FullScreenButton};
    return buttons;
}

CTalToolbar::CTalToolbar(QWidget *parent) : CToolBarEx(parent)
{
    setObjectName(QStringLiteral("TalToolbar"));
    InitButtonTable();
}

CTalToolbar::~CTalToolbar() = default;

// Returns the text label setting, or -1 when loading fails or the stored style is unknown; Make
// takes a negative result as failure. The settings just read are passed back through SetStyle
// because that call creates the buttons.
int CTalToolbar::Init(Platform::Hwnd notify)
{
    m_notifyWnd = notify;
    if (!Load())
        return -1;
    if (!SetStyle(m_style.GetTextLabel(), m_style.GetColor(), m_style.GetStoredStyle()))
        return -1;
    return m_style.GetTextLabel();
}

bool CTalToolbar::Load()
{
    // ParseItems appends and skips ids it already finds in a list, so without clearing, a second
    // load would keep the old items and ignore the stored ones.
    m_availableItems.clear();
    m_shownItems.clear();
    return Parse(GetDatabase(CDatabaseManager::Gui), kBeginTag, kEndTag);
}

// The section is written first and the database saved after it; if the first step fails, the save
// is not attempted.
bool CTalToolbar::Save()
{
    if (!IXmlParser::Save(nullptr, GetDatabase(CDatabaseManager::Gui), kBeginTag, kEndTag, kItemPrefix))
        return false;
    return SaveDatabase(CDatabaseManager::Gui, false);
}

// Applies label, colour and style and rebuilds all buttons from the shown list. With an unknown
// style it returns false and leaves table, images and settings as they were.
bool CTalToolbar::SetStyle(int textLabel, int color, int style)
{
    const StyleStrips *strips = StripsOf(style);
    if (!strips)
        return false;
    // Starts again from the fixed rows, which also drops separators put in by
    // InsertSeparatorEntry.
    InitButtonTable();
    Entries work;
    GetButtons(work);

    const CImageList plain = StripList(strips->plain);
    const CImageList coloured = StripList(strips->coloured);
    switch (color) {
    case GUIStyle::ColorBlackWhite:
        SetImageLists(plain, plain);
        break;
    case GUIStyle::ColorFull:
        SetImageLists(coloured, coloured);
        break;
    // Any other colour value is accepted and mixes the two strips, coloured as the first list and
    // plain as the second.
    default:
        SetImageLists(coloured, plain);
        break;
    }
    m_disabledImages = StripList(strips->greyed);
    SetDisabledImageList(m_disabledImages);

    m_style.SetTextLabel(textLabel);
    m_style.SetColor(color);
    m_style.SetStyle(style);
    // Derived anew on each style change, because ShowButtonTip decides by this mode and not by the
    // stored label setting.
    m_textMode = TextModeFor(textLabel);
    SetButtons(work, m_textMode);
    return true;
}

void CTalToolbar::InitButtonTable()
{
    // The constructor and each SetStyle call come through here, so the old rows must go first or
    // every button would be listed twice.
    m_buttonTable.clear();
    for (const TableRow &row : kButtonTable) {
        TBBUTTONEX entry;
        entry.button.image = row.image;
        entry.button.command = row.command;
        entry.button.state = StateEnabled;
        entry.button.style = row.style;
        entry.admitted = row.admitted;
        // Only the id is filled in here. GetButtons and AddOrRemoveButton put the real item, with
        // its label and tip, into their copy of the entry.
        entry.item.SetId(row.command);
        m_buttonTable.push_back(entry);
    }
}

CToolBarEx::TBBUTTONEX CTalToolbar::SeparatorEntry()
{
    TBBUTTONEX entry;
    entry.button.image = 0;
    entry.button.command = 0;
    entry.button.state = StateEnabled;
    entry.button.style = StyleSeparator;
    entry.admitted = true;
    return entry;
}

// Changes the table only, not the shown items. The index must be that of an existing row, so
// nothing can be appended this way.
void CTalToolbar::InsertSeparatorEntry(int index)
{
    if (index < 0 || index >= int(m_buttonTable.size()))
        return;
    m_buttonTable.insert(m_buttonTable.begin() + index, SeparatorEntry());
}

// The pointer leads into m_buttonTable and is valid only until the table is rebuilt or gets
// another row.
const CToolBarEx::TBBUTTONEX *CTalToolbar::TableEntry(int command) const
{
    // A separator row in the table has command 0 too and would otherwise be found as if it were a
    // button.
    if (command == 0)
        return nullptr;
    for (const TBBUTTONEX &entry : m_buttonTable) {
        if (entry.button.command == command)
            return &entry;
    }
    return nullptr;
}

// Hands out a copy held in m_found, so the result outlives a rebuild of the table, but the next
// successful call overwrites it.
const CToolBarEx::TBBUTTONEX *CTalToolbar::FindButton(int command)
{
    const TBBUTTONEX *entry = TableEntry(command);
    if (!entry)
        return nullptr;
    m_found = *entry;
    return &m_found;
}

void CTalToolbar::GetButtons(Entries &out) const
{
    out.clear();
    for (const GUIitem &item : m_shownItems) {
        const TBBUTTONEX *entry = TableEntry(item.GetId());
        // An item without a table row is shown as a separator, whether its id is 0 or a command
        // the table does not know.
        if (!entry) {
            out.push_back(SeparatorEntry());
            continue;
        }
        TBBUTTONEX copy = *entry;
        copy.item = item;
        out.push_back(copy);
    }
}

// 0 gives the available items, 1 the shown ones, anything else null. These are the live lists: a
// change made through the pointer reaches the control only when SetStyle runs again.
CTalToolbar::ItemList *CTalToolbar::GetItemList(int which)
{
    switch (which) {
    case 0:
        return &m_availableItems;
    case 1:
        return &m_shownItems;
    default:
        return nullptr;
    }
}

// Works on the lists alone, so the caller has to rebuild the control afterwards, as ResetToDefault
// does. Command 0, or one that is not available, appends a separator.
void CTalToolbar::ShowButton(int command)
{
    const auto it = command == 0 ? m_availableItems.end() : FindId(m_availableItems, command);
    if (it == m_availableItems.end()) {
        m_shownItems.push_back(GUIitem());
        return;
    }
    // Copied before the erase, which destroys the element the iterator points to.
    GUIitem item = *it;
    item.SetVisible(true);
    m_availableItems.erase(it);
    m_shownItems.push_back(item);
}

// Changes list and control together. A separator is removed by its index, a button by its command;
// the index then plays no part. Each early return leaves both sides untouched.
void CTalToolbar::AddOrRemoveButton(int command, int index, bool add)
{
    if (command == 0 && add) {
        // The control position is worked out before the list grows, while the index still refers
        // to the order the control shows.
        InsertButton(ControlIndexOf(index), SeparatorEntry());
        InsertAt(m_shownItems, index, GUIitem());
    } else if (command == 0) {
        const auto it = At(m_shownItems, index);
        if (it == m_shownItems.end())
            return;
        // The item must still be in the list here, because ControlIndexOf counts along it and
        // gives -1 for a position past its end.
        if (IsAdmitted(*it))
            DeleteButton(ControlIndexOf(index));
        m_shownItems.erase(it);
    } else if (add) {
        const auto it = FindId(m_availableItems, command);
        const TBBUTTONEX *entry = FindButton(command);
        if (it == m_availableItems.end() || !entry)
            return;
        GUIitem item = *it;
        item.SetVisible(true);
        TBBUTTONEX button = *entry;
        button.item = item;
        // A button that is not admitted still moves to the shown list, so its place is kept and
        // saved.
        if (button.admitted)
            InsertButton(ControlIndexOf(index), button);
        InsertAt(m_shownItems, index, item);
        m_availableItems.erase(it);
    } else {
        const auto it = FindId(m_shownItems, command);
        if (it == m_shownItems.end() || !FindButton(command))
            return;
        if (IsAdmitted(*it))
            DeleteButton(CommandToIndex(command));
        GUIitem item = *it;
        // The flag is stored with the item, and ParseItems uses it on the next load to choose the
        // list.
        item.SetVisible(false);
        m_availableItems.push_back(item);
        m_shownItems.erase(it);
    }
    Relayout();
}

// Moves an item one place and wraps at the ends: of five items, index 0 towards the start goes to
// 4, and index 4 towards the end goes to 0.
void CTalToolbar::MoveButton(int index, bool towardsStart)
{
    const int count = int(m_shownItems.size());
    if (index < 0 || index >= count)
        return;
    int target = 0;
    if (towardsStart)
        target = index == 0 ? count - 1 : index - 1;
    else
        target = index == count - 1 ? 0 : index + 1;
    const auto it = At(m_shownItems, index);
    const GUIitem item = *it;
    // Taken before the erase, while the list still matches the control.
    const int from = ControlIndexOf(index);
    m_shownItems.erase(it);
    // The list is one shorter now, so a target of count - 1 is its end, and the item lands exactly
    // at the target.
    m_shownItems.insert(std::next(m_shownItems.begin(), target), item);
    // The new position is counted in the changed list. With Open, Tools and Copy shown and Tools
    // not admitted, moving Copy from 2 to 1 gives control position 1 before and after, so the
    // buttons stay as they are.
    if (IsAdmitted(item))
        MoveButtonTo(from, ControlIndexOf(target));
}

bool CTalToolbar::IsAdmitted(const GUIitem &item) const
{
    const TBBUTTONEX *entry = TableEntry(item.GetId());
    // Items without a table row count as admitted because GetButtons gives them a separator.
    return !entry || entry->admitted;
}

// Counts the admitted items in front of the given one. With Open, Tools and Copy shown and Tools
// not admitted, index 2 gives 1. A position outside the list, its end included, gives -1.
int CTalToolbar::ControlIndexOf(int itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= int(m_shownItems.size()))
        return -1;
    int index = 0;
    for (auto it = m_shownItems.begin(); itemIndex > 0; ++it, --itemIndex) {
        if (IsAdmitted(*it))
            ++index;
    }
    return index;
}

void CTalToolbar::ResetToDefault()
{
    // ShowButton takes items from the available list, so everything shown has to go back there
    // first. Moving the items keeps their own labels and tips.
    for (GUIitem &item : m_shownItems) {
        item.SetVisible(false);
        m_availableItems.push_back(item);
    }
    m_shownItems.clear();
    for (int command : DefaultButtons())
        ShowButton(command);
    // Rebuilds the control from the new list. Only the label placement returns to its default;
    // colour and style stay.
    SetStyle(GUIStyle::TextRight, m_style.GetColor(), m_style.GetStoredStyle());
}

// Takes the text mode of the control, not the stored label setting, hence the conversion. The
// control is rebuilt as a whole.
void CTalToolbar::SetItemLists(const ItemList &shown, const ItemList &available, int textMode)
{
    m_shownItems = shown;
    m_availableItems = available;
    SetStyle(TextLabelFor(textMode), m_style.GetColor(), m_style.GetStoredStyle());
}

// Either pointer may be null when the caller wants just one list.
void CTalToolbar::GetItemLists(ItemList *available, ItemList *shown) const
{
    const auto copy = [this](const ItemList &from, ItemList *to) {
        if (!to)
            return;
        to->clear();
        // Taken by value, so the icon number is set in the caller's copy and not in the bar's own
        // item. An item without a table row gets -1.
        for (GUIitem item : from) {
            const TBBUTTONEX *entry = TableEntry(item.GetId());
            item.SetIcon(entry ? entry->button.image : -1);
            to->push_back(item);
        }
    };
    copy(m_availableItems, available);
    copy(m_shownItems, shown);
}

bool CTalToolbar::ParseItems(XmlObj::Lines &section)
{
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (!line.startsWith(kItemPrefix))
            continue;
        // The settings line has the same prefix as the button lines and must be caught before it
        // is read as an item.
        if (XmlObj::GetAttribute(line, QStringLiteral("id")) == kSettingsId) {
            m_style.Read(line);
            m_bandState = XmlObj::GetAttribute(line, QStringLiteral("state"));
            continue;
        }
        GUIitem item;
        item.Read(line);
        const int id = item.GetId();
        // The first line for a button wins, in whichever list it landed. Id 0 may repeat, since a
        // bar can have several separators.
        if (id != 0 && (HasId(m_shownItems, id) || HasId(m_availableItems, id)))
            continue;
        (item.IsVisible() ? m_shownItems : m_availableItems).push_back(item);
    }
    return true;
}

// Writes the settings line, then the shown and the available items in list order. ParseItems
// appends in the order it reads, so this order is what keeps the arrangement of the buttons.
bool CTalToolbar::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    QString settings = kItemPrefix + QStringLiteral(" id=\"toolbar\" ");
    m_style.Write(settings);
    // Closes the tag, so it has to come after the style attributes. The state is escaped because a
    // quote in it would end the attribute early.
    settings += QStringLiteral("state=\"") + XmlObj::EscapeValue(m_bandState) + QStringLiteral("\"/>");
    output->Insert(settings, -1);
    const auto writeItem = [output](const GUIitem &item) {
        QString line = kItemPrefix + QLatin1Char(' ');
        item.Write(line);
        XmlObj::CloseItem(line);
        output->Insert(line, -1);
    };
    for (const GUIitem &item : m_shownItems)
        writeItem(item);
    for (const GUIitem &item : m_availableItems)
        writeItem(item);
    return true;
}

QString CTalToolbar::GetBeginTag() const
{
    return kBeginTag;
}

QString CTalToolbar::GetEndTag() const
{
    return kEndTag;
}

QString CTalToolbar::GetItemPrefix() const
{
    return kItemPrefix;
}

// Null for a button that is merely available, so its text and tip come out empty. The pointer is
// valid as long as the item stays in the shown list.
const GUIitem *CTalToolbar::FindShown(int command) const
{
    for (const GUIitem &item : m_shownItems) {
        if (item.GetId() == command)
            return &item;
    }
    return nullptr;
}

bool CTalToolbar::ShowsLabel(int command) const
{
    return std::any_of(m_shownItems.begin(), m_shownItems.end(),
                       [command](const GUIitem &item) { return item.GetId() == command && item.IsShowLabel(); });
}

QString CTalToolbar::GetButtonText(int command) const
{
    const GUIitem *item = FindShown(command);
    return item ? item->GetLabel() : QString();
}

QString CTalToolbar::GetButtonTip(int command) const
{
    const GUIitem *item = FindShown(command);
    return item ? item->GetTip() : QString();
}

// The result is false in every case, also after a tip has been shown. Tips appear only with labels
// at the right or without labels, and not while the shared tip is already up.
bool CTalToolbar::ShowButtonTip(int command)
{
    CXInfoTip *tip = CXInfoTip::Shared();
    if (tip->IsShowing() || (m_textMode != LabelsRight && m_textMode != NoLabels))
        return false;
    const QString text = GetButtonTip(command);
    if (text.isEmpty())
        return false;
    const QPoint cursor = QCursor::pos();
    tip->Show(text, &cursor, -1, false);
    return false;
}

void CTalToolbar::OnButtonRightPress(int command, const QPoint &)
{
    // Back and Forward open their lists of pages, as a held press does.
    if (HoldOpensDropDown(command)) {
        OnDropDown(command);
        return;
    }
    // Posted, not sent, so the press is finished before the menu request is handled.
    Platform::Messenger::postMessage(m_notifyWnd, Message::Bars::ContextMenu, 0, 0);
}

bool CTalToolbar::HoldOpensDropDown(int command) const
{
    return command == Command::BackButton || command == Command::ForwardButton;
}

void CTalToolbar::RelayButtonEvent(CToolBarButton *button, QEvent *event)
{
    CXInfoTip::Shared()->RelayEvent(button, event);
}

// Unknown settings fall back to labels at the right. TextLabelFor is the reverse and has the same
// fallback, so a new mode needs a case in both.
int CTalToolbar::TextModeFor(int textLabel)
{
    switch (textLabel) {
    case GUIStyle::TextBottom:
        return LabelsBelow;
    case GUIStyle::NoText:
        return NoLabels;
    default:
        return LabelsRight;
    }
}

int CTalToolbar::TextLabelFor(int textMode)
{
    switch (textMode) {
    case LabelsBelow:
        return GUIStyle::TextBottom;
    case NoLabels:
        return GUIStyle::NoText;
    default:
        return GUIStyle::TextRight;
    }
}

// Gives null if the control cannot be created or Init fails; the half-made bar is then destroyed
// on return.
std::unique_ptr<CTalToolbar> CTalToolbar::Make(QWidget *parent, Platform::Hwnd notify)
{
    auto bar = std::make_unique<CTalToolbar>(parent);
    if (!bar->Create(parent) || bar->Init(notify) < 0)
        return nullptr;
    return bar;
}
