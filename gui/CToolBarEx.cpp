/*
 * Keeps a toolbar as a row of slots, each pairing an entry with its Qt action and, unless it is a
 * separator, its button. SetButtons drops all slots and builds new ones from the admitted entries,
 * while InsertButton, DeleteButton and MoveButtonTo edit the row in place. An index counts in both
 * m_slots and the order of the Qt actions, so the two must stay in step. Button signals arrive
 * queued at virtual hooks, whose defaults post the command or ask for a menu.
 */
#include "gui/CToolBarEx.h"

#include "core/windows/TargetWindows.h"
#include "gui/CToolBarButton.h"
#include "platform/Messenger.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// The whole drop-down bit is tested first, so a style of 0x88, with both bits set, gives
// WholeDropDown.
CToolBarButton::Kind KindOf(quint8 style)
{
    if (style & CToolBarEx::StyleWholeDropDown)
        return CToolBarButton::WholeDropDown;
    if (style & CToolBarEx::StyleDropDown)
        return CToolBarButton::DropDown;
    return CToolBarButton::Plain;
}

} // namespace

CToolBarEx::CToolBarEx(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
}

CToolBarEx::~CToolBarEx() = default;

bool CToolBarEx::Create(QWidget *parent)
{
    if (!parent)
        return false;
    setParent(parent);
    return true;
}

void CToolBarEx::SetButtons(const Entries &entries, int textOption)
{
    // Kept whole, with the entries that are not admitted. Later insertions, deletions and moves
    // change only m_slots.
    m_entries = entries;
    // Set before the buttons are made, because MakeSlot reads it through ApplyLook.
    m_textOption = textOption;
    ClearButtons();
    for (const TBBUTTONEX &entry : m_entries) {
        if (entry.admitted)
            m_slots.push_back(MakeSlot(entry, nullptr));
    }
    Relayout();
}

// Deleting the action of a button deletes the button too, since the action made by addWidget owns
// its widget. No button pointer taken from a slot may be used after this.
void CToolBarEx::ClearButtons()
{
    for (Slot &slot : m_slots) {
        removeAction(slot.action);
        delete slot.action;
    }
    m_slots.clear();
}

// Builds the Qt side of one entry in front of the given action, or at the end when that is null.
// The slot is only returned, so the caller must store it in m_slots at the matching position.
CToolBarEx::Slot CToolBarEx::MakeSlot(const TBBUTTONEX &entry, QAction *before)
{
    Slot slot;
    slot.entry = entry;
    if (entry.IsSeparator()) {
        slot.action = before ? insertSeparator(before) : addSeparator();
        return slot;
    }
    const int command = entry.button.command;
    auto *button = new CToolBarButton(command, KindOf(entry.button.style), this);
    // A state of 0x05 gives an enabled and checked button, 0x04 an enabled one that is not
    // checkable until CheckButton is called.
    button->setEnabled(entry.button.state & StateEnabled);
    if (entry.button.state & StateChecked) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    button->installEventFilter(this);
    button->SetHoldOpensDropDown(HoldOpensDropDown(command));
    // Queued, so that an owner may rebuild the bar (and delete the button)
    // from any hook, a drop-down menu included.
    connect(button, &CToolBarButton::commandClicked, this, [this](int id) { OnButtonCommand(id); },
            Qt::QueuedConnection);
    connect(button, &CToolBarButton::dropDownPressed, this, [this](int id) { OnDropDown(id); },
            Qt::QueuedConnection);
    connect(button, &CToolBarButton::rightPressed, this,
            [this](int id, const QPoint &at) { OnButtonRightPress(id, at); }, Qt::QueuedConnection);
    connect(button, &CToolBarButton::doubleClicked, this, [this](int id) { OnButtonDoubleClick(id); },
            Qt::QueuedConnection);
    ApplyLook(button, entry);
    slot.button = button;
    slot.action = before ? insertWidget(before, button) : addWidget(button);
    return slot;
}

// Without a normal picture the icon stays empty, even if the hot list has one. A missing hot
// picture is replaced by the normal one, and a missing disabled picture is left out, so that Qt
// derives a greyed one.
QIcon CToolBarEx::IconFor(int image) const
{
    QIcon icon;
    const QPixmap normal = m_normal.GetPixmap(image);
    if (normal.isNull())
        return icon;
    icon.addPixmap(normal, QIcon::Normal);
    const QPixmap hot = m_hot.GetPixmap(image);
    icon.addPixmap(hot.isNull() ? normal : hot, QIcon::Active);
    const QPixmap disabled = m_disabled.GetPixmap(image);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

void CToolBarEx::ApplyLook(CToolBarButton *button, const TBBUTTONEX &entry) const
{
    const int command = entry.button.command;
    button->setIcon(IconFor(entry.button.image));
    if (!m_normal.IsNull())
        button->setIconSize(m_normal.GetImageSize());
    button->setText(GetButtonText(command));
    switch (m_textOption) {
    case LabelsBelow:
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case LabelsRight:
        button->setToolButtonStyle(ShowsLabel(command) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        break;
    // Covers NoLabels and any value outside the enumeration.
    default:
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    }
}

void CToolBarEx::SetImageLists(const CImageList &hot, const CImageList &normal)
{
    m_hot = hot;
    m_normal = normal;
    if (!normal.IsNull())
        setIconSize(normal.GetImageSize());
    // Buttons already on the bar take the new pictures without a rebuild; separators have no
    // button to change.
    for (const Slot &slot : m_slots) {
        if (slot.button)
            ApplyLook(slot.button, slot.entry);
    }
}

void CToolBarEx::SetDisabledImageList(const CImageList &disabled)
{
    m_disabled = disabled;
    for (const Slot &slot : m_slots) {
        if (slot.button)
            ApplyLook(slot.button, slot.entry);
    }
}

// The first match wins. Separators are passed over, so the command stored in a separator's entry
// is never found.
int CToolBarEx::CommandToIndex(int command) const
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].button && m_slots[i].entry.button.command == command)
            return int(i);
    }
    return -1;
}

int CToolBarEx::GetCommandAt(int index) const
{
    if (index < 0 || index >= GetButtonCount())
        return -1;
    const Slot &slot = m_slots[std::size_t(index)];
    return slot.button ? slot.entry.button.command : 0;
}

bool CToolBarEx::IsSeparatorAt(int index) const
{
    return index >= 0 && index < GetButtonCount() && !m_slots[std::size_t(index)].button;
}

CToolBarButton *CToolBarEx::ButtonAt(int index) const
{
    if (index < 0 || index >= GetButtonCount())
        return nullptr;
    return m_slots[std::size_t(index)].button;
}

CToolBarButton *CToolBarEx::ButtonOf(int command) const
{
    return ButtonAt(CommandToIndex(command));
}

QAction *CToolBarEx::ActionAt(int index) const
{
    if (index < 0 || index >= GetButtonCount())
        return nullptr;
    return m_slots[std::size_t(index)].action;
}

bool CToolBarEx::InsertButton(int index, const TBBUTTONEX &entry)
{
    if (index < 0 || index > GetButtonCount())
        index = GetButtonCount();
    // ActionAt answers null for the index just past the end, which makes MakeSlot append: index 3
    // on a bar of three buttons becomes the fourth.
    m_slots.insert(m_slots.begin() + index, MakeSlot(entry, ActionAt(index)));
    return true;
}

bool CToolBarEx::DeleteButton(int index)
{
    if (index < 0 || index >= GetButtonCount())
        return false;
    // Copied out before the erase, because the action is still needed afterwards.
    Slot slot = m_slots[std::size_t(index)];
    m_slots.erase(m_slots.begin() + index);
    removeAction(slot.action);
    delete slot.action;
    return true;
}

// The target is the position after the move. With A B C D, moving 0 to 2 first leaves B C D, then
// gives B C A D, and the action goes in front of D at index 3. For the last position ActionAt
// answers null and insertAction appends.
bool CToolBarEx::MoveButtonTo(int from, int to)
{
    const int count = GetButtonCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    if (from == to)
        return true;
    Slot slot = m_slots[std::size_t(from)];
    m_slots.erase(m_slots.begin() + from);
    m_slots.insert(m_slots.begin() + to, slot);
    removeAction(slot.action);
    insertAction(ActionAt(to + 1), slot.action);
    return true;
}

bool CToolBarEx::EnableButton(int command, bool enable)
{
    CToolBarButton *button = ButtonOf(command);
    if (!button)
        return false;
    button->setEnabled(enable);
    return true;
}

bool CToolBarEx::CheckButton(int command, bool check)
{
    CToolBarButton *button = ButtonOf(command);
    if (!button)
        return false;
    // A button that is not checkable ignores setChecked.
    button->setCheckable(true);
    button->setChecked(check);
    return true;
}

bool CToolBarEx::IsButtonEnabled(int command) const
{
    const CToolBarButton *button = ButtonOf(command);
    return button && button->isEnabled();
}

bool CToolBarEx::IsButtonChecked(int command) const
{
    const CToolBarButton *button = ButtonOf(command);
    return button && button->isChecked();
}

// Answers a null rectangle when no button has the command. A button 24 wide and 22 high at screen
// position (100, 50) gives left 100, top 72, width 24 and height 0.
QRect CToolBarEx::GetDropDownRect(int command) const
{
    const CToolBarButton *button = ButtonOf(command);
    if (!button)
        return {};
    const QPoint bottomLeft = button->mapToGlobal(QPoint(0, button->height()));
    return QRect(bottomLeft, QSize(button->width(), 0));
}

void CToolBarEx::Relayout()
{
    adjustSize();
    updateGeometry();
}

bool CToolBarEx::ShowsLabel(int) const
{
    return true;
}

bool CToolBarEx::TipsNeeded() const
{
    return true;
}

QString CToolBarEx::GetButtonText(int) const
{
    return {};
}

QString CToolBarEx::GetButtonTip(int) const
{
    return {};
}

bool CToolBarEx::ShowButtonTip(int)
{
    return true;
}

void CToolBarEx::OnButtonDoubleClick(int)
{
}

void CToolBarEx::OnButtonRightPress(int, const QPoint &)
{
}

bool CToolBarEx::HoldOpensDropDown(int) const
{
    return false;
}

void CToolBarEx::OnButtonCommand(int command)
{
    Platform::Messenger::postMessage(GetMainFrameHwnd(), Platform::CommandMessage, Platform::WParam(command), 0);
}

void CToolBarEx::OnDropDown(int command)
{
    emit dropDownRequested(command, GetDropDownRect(command));
}

void CToolBarEx::RelayButtonEvent(CToolBarButton *, QEvent *)
{
}

bool CToolBarEx::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<CToolBarButton *>(watched);
    if (!button)
        return QToolBar::eventFilter(watched, event);
    // The hook must leave the button alive, since it is used again below.
    RelayButtonEvent(button, event);
    if (event->type() != QEvent::ToolTip)
        return false;
    const int command = button->GetCommand();
    if (TipsNeeded() && ShowButtonTip(command)) {
        const QString tip = GetButtonTip(command);
        if (!tip.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, button);
    }
    // The tooltip event ends here even when no tip was shown, so the button's own tooltip handling
    // never runs. Other events answer false above and go on to the button.
    return true;
}
